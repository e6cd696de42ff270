// SkeletalAnimation.ScaleTimeline: a bone's scale, keyed as factors of the setup
// scale (time, x, y per frame, as the translate kind stores them).
#pragma once

#include "Managed/SkeletalAnimation/Core/TranslateTimeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(ScaleTimeline, TranslateTimeline_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    CTOR(Public, (int32_t frameCount), (frameCount)),
    METHOD(Public | Virtual, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));
} // namespace SkeletalAnimation
