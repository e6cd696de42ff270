/*
 * Collects the events whose key times lie after lastTime and up to and including time. SetFrame
 * fills two parallel arrays and Apply scans them in index order, so the times must ascend. A step
 * that runs backwards is treated as a loop and handled in two passes.
 */
#include "Managed/SkeletalAnimation/Core/EventTimeline.h"
#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/TimelineSupport.h"

#include <cstdint>

namespace SkeletalAnimation
{
void EventTimeline_o::Constructor(int32_t frameCount)
{
    frames = NewTimelineFloats(frameCount);
    events = vo::Array<SkeletonEvent_o*>::New(frameCount);
}

int32_t EventTimeline_o::get_FrameCount()
{
    return static_cast<int32_t>(frames->maxLength);
}

void EventTimeline_o::SetFrame(int32_t frameIndex, float time, SkeletonEvent_o* e)
{
    frames->At(static_cast<uintptr_t>(frameIndex)) = time;
    events->At(static_cast<uintptr_t>(frameIndex)) = e;
}

void EventTimeline_o::Apply(Skeleton_o* skeleton, float lastTime, float time, EventList* firedEvents, float alpha)
{
    if (firedEvents == nullptr)
        return;
    const float* f = frames->Data();
    const int32_t n = static_cast<int32_t>(frames->maxLength);
    if (n == 0)
        vo::RaiseIndexOutOfRangeException();
    // With keys 0, 0.5, 1, a step from 0.9 to 0.1 first fires key 1 through the recursive call,
    // then key 0 below. The INT32_MAX test keeps that call from recursing again.
    if (lastTime > time)
    {
        // Wrapped around: the keys after lastTime first.
        if (time != static_cast<float>(INT32_MAX))
            Apply(skeleton, lastTime, static_cast<float>(INT32_MAX), firedEvents, alpha);
        lastTime = -1.0f;
    }
    else if (lastTime >= f[n - 1])
        return;
    if (time < f[0])
        return;
    int32_t k = 0;
    if (lastTime >= f[0])
    {
        // The search lands after lastTime, so a key exactly there is not fired again; stepping
        // back then includes every key that shares the found time.
        k = Animation_o::BinarySearch(frames, lastTime);
        const float keyTime = f[k];
        while (k > 0 && f[k - 1] == keyTime)
            --k;
    }
    for (; k < n && time >= f[k]; ++k)
        firedEvents->Add(events->Data()[k]);
}
vo::Array<float>* EventTimeline_o::get_Frames()
{
    return frames;
}
void EventTimeline_o::set_Frames(vo::Array<float>* value)
{
    frames = value;
}
vo::Array<SkeletonEvent_o*>* EventTimeline_o::get_Events()
{
    return events;
}
void EventTimeline_o::set_Events(vo::Array<SkeletonEvent_o*>* value)
{
    events = value;
}
} // namespace SkeletalAnimation
