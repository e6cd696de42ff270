// SkeletalAnimation.EventTimeline: the events of an animation, one per key time;
// Apply appends the keys crossed since lastTime, keys of one time together.
#pragma once

#include "Managed/SkeletalAnimation/Core/Timeline.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(EventTimeline, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    INTERFACES(Timeline_o),
    FIELD(Public, vo::Array<float>*, frames),
    FIELD(Public, vo::Array<SkeletonEvent_o*>*, events),
    CTOR(Public, (int32_t frameCount)),
    PROPERTY(Public, vo::Array<float>*, Frames, get, set),
    PROPERTY(Public, vo::Array<SkeletonEvent_o*>*, Events, get, set),
    PROPERTY(Public, int32_t, FrameCount, get),
    METHOD(Public, void, SetFrame, (int32_t frameIndex, float time, SkeletonEvent_o* e)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
