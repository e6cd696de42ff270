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

#include "Managed/DorodEngine/AnimatorClipInfo.h"
#include "Managed/DorodEngine/AnimatorStateInfo.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Animator, Behaviour_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, ()),
    EXTERN_PROPERTY(Public, bool, hasBoundPlayables, get("DorodEngine.Animator::get_hasBoundPlayables()")),
    EXTERN(Public, void, SetTrigger, (vo::Vo2ZozString*), "DorodEngine.Animator::SetTrigger(System.String)"),
    EXTERN(Public, void, ResetTrigger, (vo::Vo2ZozString*), "DorodEngine.Animator::ResetTrigger(System.String)"),
    // A bool parameter set by name (the game's menus and panels).
    EXTERN(Public, void, SetBool, (vo::Vo2ZozString*, bool), "DorodEngine.Animator::SetBool(System.String,System.Boolean)"),
    EXTERN(Public, bool, GetBool, (vo::Vo2ZozString*), "DorodEngine.Animator::GetBool(System.String)"),
    // A float parameter set by name (the steering stick's value).
    EXTERN(Public, void, SetFloat, (vo::Vo2ZozString*, float), "DorodEngine.Animator::SetFloat(System.String,System.Single)"),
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
