// DorodEngine.Animator: the managed face of the engine's animator component.
// What the UI's animation transition asks: whether a controller graph is
// bound, and resetting and setting a trigger by name; and what the skeleton
// animator translator reads: the layer count and weights, each layer's
// current and next state and the clips of both; and a name's hash, as the
// states' hashes are made. The engine answers from the controller
// playables of the outputs that feed the animator: without them nothing is
// bound, no layers, zeroed states and no clips, and the parameter calls
// change nothing.
#pragma once

#include "Managed/DorodEngine/AnimationModule/AnimatorClipInfo.h"
#include "Managed/DorodEngine/AnimationModule/AnimatorStateInfo.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/AnimationModule/AnimationModule.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Animator, Behaviour_o, kAnimationModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, ()),
    EXTERN_PROPERTY(Public, bool, hasBoundPlayables, get("DorodEngine.Animator::get_hasBoundPlayables()")),
    // The parameter calls by name pass the name on unchanged (null too).
    METHOD(Public, void, SetFloat, (vo::Vo2ZozString* name, float value)),
    METHOD(Public, bool, GetBool, (vo::Vo2ZozString* name)),
    // A bool parameter set by name (the game's menus and panels).
    METHOD(Public, void, SetBool, (vo::Vo2ZozString* name, bool value)),
    METHOD(Public, void, SetTrigger, (vo::Vo2ZozString* name)),
    METHOD(Public, void, ResetTrigger, (vo::Vo2ZozString* name)),
    EXTERN(Private, void, SetFloatString, (vo::Vo2ZozString*, float),
           "DorodEngine.Animator::SetFloatString(System.String,System.Single)"),
    EXTERN(Private, bool, GetBoolString, (vo::Vo2ZozString*), "DorodEngine.Animator::GetBoolString(System.String)"),
    EXTERN(Private, void, SetBoolString, (vo::Vo2ZozString*, bool),
           "DorodEngine.Animator::SetBoolString(System.String,System.Boolean)"),
    EXTERN(Private, void, SetTriggerString, (vo::Vo2ZozString*), "DorodEngine.Animator::SetTriggerString(System.String)"),
    EXTERN(Private, void, ResetTriggerString, (vo::Vo2ZozString*),
           "DorodEngine.Animator::ResetTriggerString(System.String)"),
    // A state by name: every layer (-1) and the state's own time (negative
    // infinity), or the given layer and normalized time.
    METHOD(Public, void, Play, (vo::Vo2ZozString* stateName)),
    METHOD(Public, void, Play, (vo::Vo2ZozString* stateName, int32_t layer, float normalizedTime)),
    EXTERN(Public, void, Play, (int32_t, int32_t, float), "DorodEngine.Animator::Play(System.Int32,System.Int32,System.Single)"),
    // A parameter name's hash (CRC-32 of its UTF-8 text; 0 for null or "").
    STATIC_EXTERN(Public, int32_t, StringToHash, (vo::Vo2ZozString*), "DorodEngine.Animator::StringToHash(System.String)"),
    EXTERN_PROPERTY(Public, int32_t, layerCount, get("DorodEngine.Animator::get_layerCount()")),
    EXTERN(Public, float, GetLayerWeight, (int32_t), "DorodEngine.Animator::GetLayerWeight(System.Int32)"),
    // The natives return the state by value.
    METHOD(Public, AnimatorStateInfo_v, GetCurrentAnimatorStateInfo, (int32_t layerIndex)),
    METHOD(Public, AnimatorStateInfo_v, GetNextAnimatorStateInfo, (int32_t layerIndex)),
    EXTERN(Public, vo::Array<AnimatorClipInfo_v>*, GetCurrentAnimatorClipInfo, (int32_t),
           "DorodEngine.Animator::GetCurrentAnimatorClipInfo(System.Int32)"),
    EXTERN(Public, vo::Array<AnimatorClipInfo_v>*, GetNextAnimatorClipInfo, (int32_t),
           "DorodEngine.Animator::GetNextAnimatorClipInfo(System.Int32)"));
} // namespace DorodEngine
