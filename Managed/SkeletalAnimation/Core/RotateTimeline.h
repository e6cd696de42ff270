// SkeletalAnimation.RotateTimeline: a bone's rotation, keyed as angles added to the
// setup rotation (time, angle per frame), interpolated and blended the
// shorter way round.
#pragma once

#include "Managed/SkeletalAnimation/Core/CurveTimeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(RotateTimeline, CurveTimeline_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, int32_t, boneIndex),
    FIELD(Public, vo::Array<float>*, frames),
    CTOR(Public, (int32_t frameCount), (frameCount)),
    PROPERTY(Public, int32_t, BoneIndex, get, set),
    PROPERTY(Public, vo::Array<float>*, Frames, get, set),
    METHOD(Public, void, SetFrame, (int32_t frameIndex, float time, float angle)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
