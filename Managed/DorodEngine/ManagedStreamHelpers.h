// DorodEngine.ManagedStreamHelpers: how the engine reads a managed stream
// (System.IO.Stream) it was given, such as the source of a bundle loaded from
// a stream. Each function checks before touching the stream and writes its
// result at the address the engine passes; nothing is written when a check
// raises.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(ManagedStreamHelpers, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassSealed | vo::kClassAbstract,
    // ArgumentNullException for a null stream; ArgumentException "Stream was
    // not readable." or "Stream does not support seeking." (parameter "stream").
    NO_CTOR(),
    STATIC_METHOD(Protected, void, ValidateLoadFromStream, (vo::Vo2ZozObject* stream)),
    // A null result address raises ArgumentException (parameter
    // "returnValueAddress") before the stream checks.
    STATIC_METHOD(Protected, void, ManagedStreamRead,
                  (vo::Array<uint8_t>* buffer, int32_t offset, int32_t count, vo::Vo2ZozObject* stream,
                   void* returnValueAddress)),
    STATIC_METHOD(Protected, void, ManagedStreamSeek,
                  (int64_t offset, uint32_t origin, vo::Vo2ZozObject* stream, void* returnValueAddress)),
    STATIC_METHOD(Protected, void, ManagedStreamLength, (vo::Vo2ZozObject* stream, void* returnValueAddress)));
} // namespace DorodEngine
