// SkeletalAnimation.DrawOrderTimeline: the skeleton's draw order: per key an array of
// setup slot indices, or null for the setup order; rewritten on every
// application; alpha is ignored.
#pragma once

#include "Managed/SkeletalAnimation/Core/Timeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(DrawOrderTimeline, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    INTERFACES(Timeline_o),
    FIELD(Public, vo::Array<float>*, frames),
    FIELD(Public, vo::Array<vo::Array<int32_t>*>*, drawOrders),
    CTOR(Public, (int32_t frameCount)),
    PROPERTY(Public, vo::Array<float>*, Frames, get, set),
    PROPERTY(Public, vo::Array<vo::Array<int32_t>*>*, DrawOrders, get, set),
    PROPERTY(Public, int32_t, FrameCount, get),
    METHOD(Public, void, SetFrame, (int32_t frameIndex, float time, vo::Array<int32_t>* drawOrder)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
