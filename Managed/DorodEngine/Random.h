// DorodEngine.Random: the script random numbers, drawn from the engine's one
// shared generator. Its state (Random.State, the generator's four words) can
// be read and put back, so that a caller can draw a sequence of its own
// without moving everyone else's.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Random_o;

VO_MANAGED_STRUCT(Random_State, kCoreModuleAssembly, "", vo::kClassNestedPublic | vo::kClassSealed | vo::kClassSerializable,
    NESTED(Random_o, "State"),
    FIELD(Private, int32_t, s0),
    FIELD(Private, int32_t, s1),
    FIELD(Private, int32_t, s2),
    FIELD(Private, int32_t, s3));

VO_MANAGED_CLASS(Random, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    STATIC_METHOD(Public, void, InitState, (int32_t seed)),
    STATIC_METHOD(Public | SpecialName, Random_State_v, get_state, ()),
    STATIC_METHOD(Public | SpecialName, void, set_state, (Random_State_v value)),
    // 0 to 1, both included.
    STATIC_METHOD(Public | SpecialName, float, get_value, ()),
    // Between min and max, both included.
    STATIC_METHOD(Public, float, Range, (float min, float max)),
    // From min up to, not including, max (min itself when they are equal),
    // through RandomRangeInt.
    STATIC_METHOD(Public, int32_t, Range, (int32_t min, int32_t max)),
    STATIC_METHOD(Private, int32_t, RandomRangeInt, (int32_t min, int32_t max)));
} // namespace DorodEngine
