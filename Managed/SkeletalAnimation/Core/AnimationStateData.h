// SkeletalAnimation.AnimationStateData: the mix table of the animation
// states of one skeleton data: crossfade durations by the ordered pair of
// animations (compared by identity), and defaultMix for other pairs.
#pragma once

#include "Managed/SkeletalAnimation/Core/Animation.h"
#include "Managed/SkeletalAnimation/Core/SkeletonData.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

namespace SkeletalAnimation
{
// The table's key: from and to animation.
VO_MANAGED_STRUCT(AnimationPair, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassSealed,
    FIELD(Public, Animation_o*, from),
    FIELD(Public, Animation_o*, to));

using MixTable = vo::Dictionary<AnimationPair_v, float>;

VO_MANAGED_CLASS(AnimationStateData, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private | InitOnly, SkeletonData_o*, skeletonData),
    FIELD(Private, MixTable*, animationToMixTime),
    FIELD(Private, float, defaultMix),
    CTOR(Public, (SkeletonData_o * skeletonData)),
    PROPERTY(Public, SkeletonData_o*, SkeletonData, get),
    PROPERTY(Public, float, DefaultMix, get, set),
    // Unknown names raise ArgumentException naming them (from first).
    METHOD_AS(Public, void, SetMixByName, SetMix, (vo::Vo2ZozString * fromName, vo::Vo2ZozString* toName, float duration)),
    METHOD(Public, void, SetMix, (Animation_o * from, Animation_o* to, float duration)),
    METHOD(Public, float, GetMix, (Animation_o * from, Animation_o* to)));
} // namespace SkeletalAnimation
