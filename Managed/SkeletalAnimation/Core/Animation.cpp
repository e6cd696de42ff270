/*
 * Poses a skeleton by passing one time window, from lastTime to time, to each timeline in turn,
 * and searches flat arrays of key frames. Apply is Mix at full alpha, so the null check and the
 * loop wrapping live in Mix alone. The searches are static and use no animation state.
 */
#include "Managed/SkeletalAnimation/Core/Animation.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cmath>

namespace SkeletalAnimation
{
void Animation_o::Constructor(vo::Vo2ZozString* animationName, ExposedList<Timeline_o*>* animationTimelines,
                              float animationDuration)
{
    if (animationName == nullptr)
        RaiseArgumentNull("name");
    if (animationTimelines == nullptr)
        RaiseArgumentNull("timelines");
    name = animationName;
    timelines = animationTimelines;
    duration = animationDuration;
}

void Animation_o::Apply(Skeleton_o* skeleton, float lastTime, float time, bool loop, EventList* events)
{
    Mix(skeleton, lastTime, time, loop, events, 1.0f);
}

void Animation_o::Mix(Skeleton_o* skeleton, float lastTime, float time, bool loop, EventList* events, float alpha)
{
    if (skeleton == nullptr)
        RaiseArgumentNull("skeleton");
    // A remainder by 0 would be NaN. With duration 1, the window 0.9 to 1.2 becomes 0.9 to 0.2, so
    // after a wrap timelines receive a lastTime above time.
    if (loop && duration != 0.0f)
    {
        time = std::fmod(time, duration);
        lastTime = std::fmod(lastTime, duration);
    }
    ExposedList<Timeline_o*>* list = timelines;
    for (int32_t i = 0, n = list->Count; i < n; ++i)
        ApplyTimeline(list->Data()[i], skeleton, lastTime, time, events, alpha);
}

int32_t Animation_o::BinarySearchStep(vo::Array<float>* values, float target, int32_t step)
{
    if (step <= 0)
        RaiseArgumentOutOfRange("step");
    return SearchKeys(values, target, step);
}

int32_t Animation_o::BinarySearch(vo::Array<float>* values, float target)
{
    return BinarySearchStep(values, target, 1);
}

int32_t Animation_o::LinearSearch(vo::Array<float>* values, float target, int32_t step)
{
    // A step of 0 would keep the loop below from advancing.
    if (step <= 0)
        RaiseArgumentOutOfRange("step");
    // Start of the last whole frame: 6 values with step 3 give 3, so indices 0 and 3 are tested.
    // An array shorter than one step gives a negative value and the result -1.
    const intptr_t last = static_cast<intptr_t>(values->maxLength) - step;
    for (intptr_t i = 0; i <= last; i += step)
        if (values->Data()[i] > target)
            return static_cast<int32_t>(i);
    return -1;
}

vo::Vo2ZozString* Animation_o::get_Name()
{
    return name;
}
ExposedList<Timeline_o*>* Animation_o::get_Timelines()
{
    return timelines;
}
void Animation_o::set_Timelines(ExposedList<Timeline_o*>* value)
{
    timelines = value;
}
float Animation_o::get_Duration()
{
    return duration;
}
void Animation_o::set_Duration(float value)
{
    duration = value;
}
} // namespace SkeletalAnimation
