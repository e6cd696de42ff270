// SkeletalAnimation.TranslateTimeline: a bone's position, keyed as offsets from the
// setup position (time, x, y per frame).
#pragma once

#include "Managed/SkeletalAnimation/Core/CurveTimeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(TranslateTimeline, CurveTimeline_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, int32_t, boneIndex),
    FIELD(Public, vo::Array<float>*, frames),
    CTOR(Public, (int32_t frameCount), (frameCount)),
    PROPERTY(Public, int32_t, BoneIndex, get, set),
    PROPERTY(Public, vo::Array<float>*, Frames, get, set),
    METHOD(Public, void, SetFrame, (int32_t frameIndex, float time, float x, float y)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
