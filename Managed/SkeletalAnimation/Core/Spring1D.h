// SkeletalAnimation.Spring1D: moves a number towards a target like a
// damped mass on a spring, one implicit-Euler step at a time (stable for any
// step). velocity is the driven value's rate; dampingRatio 0 oscillates, 1
// is critical; angularFrequency in radians per second. SetByDecay raises
// ArgumentOutOfRangeException for a ratio outside (0, 1] or a duration or
// frequency of 0 or less, and changes nothing then. Configure is the same
// setting under the name the game's scripts call.
#pragma once

#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_STRUCT(Spring1D, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, velocity),
    FIELD(Public, float, dampingRatio),
    FIELD(Public, float, angularFrequency),
    CTOR(Public, (float dampingRatio, float angularFrequency)),
    METHOD(Public, void, SetByDecay, (float ratio, float duration, float frequency)),
    METHOD(Public, void, Configure, (float ratio, float duration, float frequency)),
    METHOD(Public, float, Step, (float x, float target, float dt)),
    STATIC_METHOD(Public, void, StepValue,
                  (float* x, float* v, float target, float dampingRatio, float angularFrequency, float dt)));
} // namespace SkeletalAnimation
