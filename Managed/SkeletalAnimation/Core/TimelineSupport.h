// What the timeline kinds share: their arrays, the percent between two keys
// and the wrap of angles into [-180, 180].
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cmath>
#include <cstdint>

namespace SkeletalAnimation
{
// A new zeroed float array of count entries; a negative count raises
// OverflowException, as the runtime's array creation does.
vo::Array<float>* NewTimelineFloats(int32_t count);
// The same check for any element count.
void CheckTimelineLength(int32_t count);

// The percent of time between the key times before and after it, clamped.
inline float KeyPercent(float time, float previousTime, float keyTime)
{
    float percent = 1.0f - (time - keyTime) / (previousTime - keyTime);
    if (percent < 0.0f)
        percent = 0.0f;
    else if (percent > 1.0f)
        percent = 1.0f;
    return percent;
}

// The key search of the timelines over keys of step values each, times
// first: the index of the first key whose time is above target (searching
// every key but the last, so two keys give step). Keys of one timeline
// always number two or more where it is called.
inline int32_t SearchKeys(vo::Array<float>* values, float target, int32_t step)
{
    const float* f = values->Data();
    int32_t low = 0;
    int32_t high = static_cast<int32_t>(values->maxLength) / step - 2;
    if (high == 0)
        return step;
    if (high < 0)
        vo::RaiseIndexOutOfRangeException();
    int32_t current = static_cast<int32_t>(static_cast<uint32_t>(high) >> 1);
    for (;;)
    {
        // current < high here, so the key read lies inside the array.
        if (f[static_cast<intptr_t>(current + 1) * step] <= target)
            low = current + 1;
        else
            high = current;
        if (low == high)
            return (low + 1) * step;
        current = static_cast<int32_t>(static_cast<uint32_t>(low + high) >> 1);
    }
}

// While above 180 subtract 360, then while below -180 add 360. A value so
// large that 360 is below its precision (or infinite) is first reduced by
// the float remainder, so the loops always end; below that bound the result
// is what the loops alone give.
inline float WrapDegrees(float value)
{
    if (!(std::fabs(value) <= 16777216.0f))
        value = std::fmod(value, 360.0f);
    while (value > 180.0f)
        value += -360.0f;
    while (value < -180.0f)
        value += 360.0f;
    return value;
}
} // namespace SkeletalAnimation
