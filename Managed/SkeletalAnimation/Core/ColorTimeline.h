// SkeletalAnimation.ColorTimeline: a slot's colour (time, r, g, b, a per frame), set
// at alpha 1 or more and blended below.
#pragma once

#include "Managed/SkeletalAnimation/Core/CurveTimeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(ColorTimeline, CurveTimeline_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, int32_t, slotIndex),
    FIELD(Public, vo::Array<float>*, frames),
    CTOR(Public, (int32_t frameCount), (frameCount)),
    PROPERTY(Public, int32_t, SlotIndex, get, set),
    PROPERTY(Public, vo::Array<float>*, Frames, get, set),
    METHOD(Public, void, SetFrame, (int32_t frameIndex, float time, float r, float g, float b, float a)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
