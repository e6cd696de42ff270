// SkeletalAnimation.FlipYTimeline: the flip kind writing a bone's flipY.
#pragma once

#include "Managed/SkeletalAnimation/Core/FlipXTimeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(FlipYTimeline, FlipXTimeline_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    CTOR(Public, (int32_t frameCount), (frameCount)),
    METHOD(Protected | Virtual, void, SetFlip, (Bone_o * bone, bool flip)));
} // namespace SkeletalAnimation
