// DorodEngine.ManagedStreamHelpers: how the engine reads a managed stream
// (System.IO.Stream) it was given, such as the source of a bundle loaded from
// a stream. Each function checks before touching the stream and writes its
// result at the address the engine passes; nothing is written when a check
// raises.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct ManagedStreamHelpers_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// ArgumentNullException for a null stream; ArgumentException "Stream was
// not readable." or "Stream does not support seeking." (parameter "stream").
void ManagedStreamHelpers_ValidateLoadFromStream(vo::Vo2ZozObject* stream);
// A null result address raises ArgumentException (parameter
// "returnValueAddress") before the stream checks.
void ManagedStreamHelpers_ManagedStreamRead(vo::Array<uint8_t>* buffer, int32_t offset, int32_t count,
                                            vo::Vo2ZozObject* stream, void* returnValueAddress);
void ManagedStreamHelpers_ManagedStreamSeek(int64_t offset, uint32_t origin, vo::Vo2ZozObject* stream,
                                            void* returnValueAddress);
void ManagedStreamHelpers_ManagedStreamLength(vo::Vo2ZozObject* stream, void* returnValueAddress);
} // namespace DorodEngine
