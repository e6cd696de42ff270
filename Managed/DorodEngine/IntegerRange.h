// DorodEngine.IntegerRange: a start and a length as 32-bit integers.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(IntegerRange, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, start),
    FIELD(Public, int32_t, length),
    // start + length, wrapping in 32 bits as managed integer arithmetic does.
    METHOD(Public | SpecialName, int32_t, get_end, ()));
static_assert(sizeof(IntegerRange_v) == 8, "IntegerRange is two packed integers");
} // namespace DorodEngine
