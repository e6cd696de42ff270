/*
 * Carries the managed animator's calls to the engine's natives. Parameter calls pass the name
 * itself, play-by-name calls turn it into a hash first, and the state queries return what the
 * native answers for one layer. No parameter or state is kept here, so a later query may answer
 * differently.
 */
#include "Managed/DorodEngine/AnimationModule/Animator.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

#include <limits>

namespace DorodEngine
{
void Animator_o::Constructor() {}

void Animator_o::SetFloat(vo::Vo2ZozString* name, float value)
{
    SetFloatString(name, value);
}

bool Animator_o::GetBool(vo::Vo2ZozString* name)
{
    return GetBoolString(name);
}

void Animator_o::SetBool(vo::Vo2ZozString* name, bool value)
{
    SetBoolString(name, value);
}

void Animator_o::SetTrigger(vo::Vo2ZozString* name)
{
    SetTriggerString(name);
}

void Animator_o::ResetTrigger(vo::Vo2ZozString* name)
{
    ResetTriggerString(name);
}

void Animator_o::Play(vo::Vo2ZozString* stateName)
{
    // The int32_t hash picks the native overload of Play, so neither by-name form calls itself.
    Play(StringToHash(stateName), -1, -std::numeric_limits<float>::infinity());
}

void Animator_o::Play(vo::Vo2ZozString* stateName, int32_t layer, float normalizedTime)
{
    Play(StringToHash(stateName), layer, normalizedTime);
}

AnimatorStateInfo_v Animator_o::GetCurrentAnimatorStateInfo(int32_t layerIndex)
{
    typedef AnimatorStateInfo_v (*Native)(vo::Vo2ZozObject*, int32_t);
    // The native takes the animator first, then the layer.
    return VO_INTERNAL_CALL(Native, "DorodEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)")(this, layerIndex);
}

AnimatorStateInfo_v Animator_o::GetNextAnimatorStateInfo(int32_t layerIndex)
{
    typedef AnimatorStateInfo_v (*Native)(vo::Vo2ZozObject*, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Animator::GetNextAnimatorStateInfo(System.Int32)")(this, layerIndex);
}
} // namespace DorodEngine
