// DorodEngine.Random: the script random numbers, drawn from the engine's one
// shared generator.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(Random, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    STATIC_METHOD(Public, void, InitState, (int32_t seed)),
    // 0 to 1, both included.
    STATIC_METHOD(Public | SpecialName, float, get_value, ()),
    // Between min and max, both included.
    STATIC_METHOD(Public, float, Range, (float min, float max)),
    // From min up to, not including, max (min itself when they are equal),
    // through RandomRangeInt.
    STATIC_METHOD(Public, int32_t, Range, (int32_t min, int32_t max)),
    STATIC_METHOD(Private, int32_t, RandomRangeInt, (int32_t min, int32_t max)));
} // namespace DorodEngine
