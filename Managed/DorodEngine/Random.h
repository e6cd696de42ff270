// DorodEngine.Random: the script random numbers, drawn from the engine's one
// shared generator.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Random_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

void Random_InitState(int32_t seed);
// 0 to 1, both included.
float Random_get_value();
// Between min and max, both included.
float Random_Range(float min, float max);
// From min up to, not including, max (min itself when they are equal); the
// overload Range(int, int) is the same.
int32_t Random_RandomRangeInt(int32_t min, int32_t max);
int32_t Random_RangeInt(int32_t min, int32_t max);
} // namespace DorodEngine
