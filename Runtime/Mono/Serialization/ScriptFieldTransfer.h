// The entry points through which a MonoBehaviour's transfers reach the
// serialized fields of its script: right after the behaviour's own engine
// fields, each transfer of MonoBehaviour calls the entry point of its
// transfer type with the managed instance, its class and the script's
// MonoScriptCache. The entry point runs the class's cached command list of
// the transfer's kind (a temporary list built for this call when the class
// has no cache or the kind no cached list):
//
//   StreamedBinaryWriter  key (3, 0)    StreamedBinaryReader  key (1, 0)
//   PPtrRemapper          key (7, 1)    TypeTreeGenerator     key (6, 0)
//   SafeBinaryReader      key (5, 0)
//
// Other transfer types have no script-field entry point here (the JSON
// module reaches script fields by itself). A kind whose callback table is
// not registered transfers nothing.
//
// Thread: the transfer's (main or an attached loading thread).
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

struct MonoScriptCache;
class StreamedBinaryReader;
class StreamedBinaryWriter;
class PPtrRemapper;
class TypeTreeGenerator;
class SafeBinaryReader;

// Each transfers instance's fields; nothing for a null instance or class.
// The reader's answer is false when the stored data was refused (a corrupt
// count, logged); the fields keep what they had from the refused count on.
bool TransferScriptFields(StreamedBinaryReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache);
void TransferScriptFields(StreamedBinaryWriter& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache);
void TransferScriptFields(PPtrRemapper& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache);
void TransferScriptFields(TypeTreeGenerator& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache);
void TransferScriptFields(SafeBinaryReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache);
// Every other transfer type: nothing.
template<class TransferFunction>
void TransferScriptFields(TransferFunction&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*)
{
}
