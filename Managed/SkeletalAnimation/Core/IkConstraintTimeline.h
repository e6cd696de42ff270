// SkeletalAnimation.IkConstraintTimeline: an IK constraint's mix (blended) and bend
// direction (set), per frame time, mix and bend direction.
#pragma once

#include "Managed/SkeletalAnimation/Core/CurveTimeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(IkConstraintTimeline, CurveTimeline_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, int32_t, ikConstraintIndex),
    FIELD(Public, vo::Array<float>*, frames),
    CTOR(Public, (int32_t frameCount), (frameCount)),
    PROPERTY(Public, int32_t, IkConstraintIndex, get, set),
    PROPERTY(Public, vo::Array<float>*, Frames, get, set),
    METHOD(Public, void, SetFrame, (int32_t frameIndex, float time, float mix, int32_t bendDirection)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
