/*
 * Supplies the crossfade duration AnimationState asks for when one entry replaces another.
 * Durations set by name are resolved to animation objects first and then stored through SetMix, so
 * lookups in GetMix need no names.
 */
#include "Managed/SkeletalAnimation/Core/AnimationStateData.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

namespace SkeletalAnimation
{
void AnimationStateData_o::Constructor(SkeletonData_o* data)
{
    skeletonData = data;
    animationToMixTime = MixTable::New();
}

SkeletonData_o* AnimationStateData_o::get_SkeletonData()
{
    return skeletonData;
}
float AnimationStateData_o::get_DefaultMix()
{
    return defaultMix;
}
void AnimationStateData_o::set_DefaultMix(float value)
{
    defaultMix = value;
}

void AnimationStateData_o::SetMixByName(vo::Vo2ZozString* fromName, vo::Vo2ZozString* toName, float duration)
{
    Animation_o* from = vo::NullCheck(skeletonData)->FindAnimation(fromName);
    if (from == nullptr)
        RaiseArgument(("Animation not found: " + Utf8Of(fromName)).c_str());
    // Needs no null check of its own, since the lookup above already made it.
    Animation_o* to = skeletonData->FindAnimation(toName);
    if (to == nullptr)
        RaiseArgument(("Animation not found: " + Utf8Of(toName)).c_str());
    SetMix(from, to, duration);
}

void AnimationStateData_o::SetMix(Animation_o* from, Animation_o* to, float duration)
{
    if (from == nullptr)
        RaiseArgumentNull("from");
    if (to == nullptr)
        RaiseArgumentNull("to");
    const AnimationPair_v key{from, to};
    // Add raises on a key that is already present, so removing first lets a pair be set again.
    animationToMixTime->Remove(key);
    animationToMixTime->Add(key, duration);
}

float AnimationStateData_o::GetMix(Animation_o* from, Animation_o* to)
{
    float duration = 0.0f;
    // Success of the lookup decides, not the value: a stored 0 still overrides defaultMix. Setting
    // walk to run leaves run to walk on the default.
    if (animationToMixTime->TryGetValue(AnimationPair_v{from, to}, &duration))
        return duration;
    return defaultMix;
}
} // namespace SkeletalAnimation
