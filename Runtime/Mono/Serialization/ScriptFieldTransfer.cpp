/*
 * Runs a script's serialized fields through the command list that belongs to the kind of transfer
 * at hand. The four void overloads differ only in their key and share RunEntryPoint, while the
 * streamed reader has its own body because its run reports whether the stored data was accepted.
 * Both paths get their list from FindCommandList, and a null list ends the transfer with nothing
 * done.
 */
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/StreamedReadFieldTransfer.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

namespace
{
// The list of key for the class: the cached one, else one built into
// temporary (freed by its owner, the caller's frame). Null when the kind has
// no table.
const FieldTransferCommandList* FindCommandList(ScriptingClassPtr klass, MonoScriptCache* scriptCache,
                                                FieldTransferKind key, FieldTransferCommandList& temporary)
{
    if (const FieldTransferCommandList* cached = GetCachedFieldTransferCommands(scriptCache, key))
        return cached;
    // Asked before building, so that a kind without a table leaves temporary untouched and the
    // callers see null.
    if (GetFieldCallbackTable(key) == nullptr)
        return nullptr;
    BuildFieldTransferCommandsForClass(klass, key, temporary);
    return &temporary;
}

template<class TransferFunction>
void RunEntryPoint(TransferFunction& transfer, FieldTransferKind key, ScriptingObjectPtr instance,
                   ScriptingClassPtr klass, MonoScriptCache* scriptCache)
{
    if (instance == nullptr || klass == nullptr)
        return;
    // Declared in this frame because list may point at it; it has to live until the run is over.
    FieldTransferCommandList temporary;
    if (const FieldTransferCommandList* list = FindCommandList(klass, scriptCache, key, temporary))
        RunFieldTransferCommandList(*list, &transfer, instance, klass);
}
} // namespace

bool TransferScriptFields(StreamedBinaryReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache)
{
    // Having nothing to read counts as success, since false stands for refused data.
    if (instance == nullptr || klass == nullptr)
        return true;
    FieldTransferCommandList temporary;
    const FieldTransferCommandList* list = FindCommandList(klass, scriptCache, kStreamedReadTransferKind, temporary);
    // The null test comes first: without a list the answer is true and the run, which dereferences
    // list, is not reached.
    return list == nullptr || RunStreamedReadCommandList(*list, transfer, instance, klass);
}

void TransferScriptFields(StreamedBinaryWriter& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache)
{
    RunEntryPoint(transfer, kWriteTransferKind, instance, klass, scriptCache);
}

void TransferScriptFields(PPtrRemapper& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache)
{
    RunEntryPoint(transfer, kRemapTransferKind, instance, klass, scriptCache);
}

void TransferScriptFields(TypeTreeGenerator& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache)
{
    RunEntryPoint(transfer, kTypeTreeTransferKind, instance, klass, scriptCache);
}

void TransferScriptFields(SafeBinaryReader& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* scriptCache)
{
    RunEntryPoint(transfer, kTolerantReadTransferKind, instance, klass, scriptCache);
}
