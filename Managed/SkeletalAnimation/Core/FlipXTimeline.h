// SkeletalAnimation.FlipXTimeline: a bone's flipX (time, flag per frame), set when
// a key is crossed; alpha is ignored. SetFlip is what the Y kind overrides.
#pragma once

#include "Managed/SkeletalAnimation/Core/Timeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(FlipXTimeline, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    INTERFACES(Timeline_o),
    FIELD(Public, int32_t, boneIndex),
    FIELD(Public, vo::Array<float>*, frames),
    CTOR(Public, (int32_t frameCount)),
    PROPERTY(Public, int32_t, BoneIndex, get, set),
    PROPERTY(Public, vo::Array<float>*, Frames, get, set),
    PROPERTY(Public, int32_t, FrameCount, get),
    METHOD(Public, void, SetFrame, (int32_t frameIndex, float time, bool flip)),
    METHOD(Protected | Virtual, void, SetFlip, (Bone_o * bone, bool flip)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
