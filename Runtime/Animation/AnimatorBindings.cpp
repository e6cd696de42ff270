/*
 * Answers the script calls of Animator and AnimationClip by forwarding them to the engine object
 * behind the managed receiver. Parameter calls turn the name into a CRC-32 hash, pass it to the
 * animator and hand the resulting code to one reporting helper. State queries return a plain
 * struct, and clip queries copy a native list into a managed array. The functions are reached
 * through a table of names and addresses, which has to be registered before managed code can call
 * them.
 */
#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/ScriptCreatedObjects.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/Crc32.h"

#include <cstdint>
#include <cstring>

namespace
{
// The receiver, or NullReferenceException (empty message) for a null or
// destroyed one.
Animator& AnimatorReceiver(ScriptingObjectPtr self)
{
    return *ScriptingWrapperToObjectOrThrow<Animator>(self);
}

// A failed call's message is built for the parameter and shown nowhere.
void AnimatorReportUnlessDone(Animator& animator, int32_t code, ScriptingStringPtr name)
{
    // The managed string is converted on the failure path alone, so a successful call, which may
    // run many times a frame, builds no native string.
    if (code != kAnimatorParameterDone)
        Animator::ReportParameterError(animator, code, ScriptingStringToCppString(name).c_str());
}

// Parameters are looked up by this hash, not by text, so the spelling and case of the name must
// match exactly. A null name hashes to 0.
uint32_t AnimatorNameHash(ScriptingStringPtr name)
{
    return ComputeCRC32OfScriptingString(name);
}

ScriptingBool Animator_CUSTOM_get_hasBoundPlayables(ScriptingObjectPtr self)
{
    return BoolToScriptingBool(AnimatorReceiver(self).HasBoundPlayables());
}

void Animator_CUSTOM_SetTrigger(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The receiver is resolved before the name is hashed, so a destroyed animator raises even when
    // the name is null as well.
    Animator& animator = AnimatorReceiver(self);
    AnimatorReportUnlessDone(animator, animator.SetTriggerID(AnimatorNameHash(name)), name);
}

void Animator_CUSTOM_ResetTrigger(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator& animator = AnimatorReceiver(self);
    AnimatorReportUnlessDone(animator, animator.ResetTriggerID(AnimatorNameHash(name)), name);
}

void Animator_CUSTOM_SetBool(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingBool value)
{
    Animator& animator = AnimatorReceiver(self);
    // Any nonzero managed bool counts as true.
    AnimatorReportUnlessDone(animator, animator.SetBoolID(AnimatorNameHash(name), value != 0), name);
}

void Animator_CUSTOM_SetFloat(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    Animator& animator = AnimatorReceiver(self);
    AnimatorReportUnlessDone(animator, animator.SetFloatID(AnimatorNameHash(name), value), name);
}

ScriptingBool Animator_CUSTOM_GetBool(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator& animator = AnimatorReceiver(self);
    // Starts as false, the answer a script gets when the parameter can't be read.
    bool value = false;
    AnimatorReportUnlessDone(animator, animator.GetBoolID(AnimatorNameHash(name), value), name);
    return BoolToScriptingBool(value);
}

int32_t Animator_CUSTOM_StringToHash(ScriptingStringPtr name)
{
    // The cast keeps the 32 bits and changes their reading: a hash of 0x80000000 or above reaches
    // the script as a negative number. Play casts back to unsigned, so the round trip loses
    // nothing.
    return static_cast<int32_t>(AnimatorNameHash(name));
}

int32_t Animator_CUSTOM_get_layerCount(ScriptingObjectPtr self)
{
    return AnimatorReceiver(self).GetLayerCount();
}

float Animator_CUSTOM_GetLayerWeight(ScriptingObjectPtr self, int32_t layer)
{
    return AnimatorReceiver(self).GetLayerWeight(layer);
}

AnimatorStateInfo Animator_CUSTOM_GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, int32_t layer)
{
    // The query's bool answer is ignored. When it refuses, for an invalid layer say, the script
    // receives the struct as constructed here.
    AnimatorStateInfo info;
    AnimatorReceiver(self).GetAnimatorStateInfo(layer, 0, info);
    return info;
}

AnimatorStateInfo Animator_CUSTOM_GetNextAnimatorStateInfo(ScriptingObjectPtr self, int32_t layer)
{
    AnimatorStateInfo info;
    // Kind 1 is the next state, which exists during a transition; kind 0 above is the current one.
    AnimatorReceiver(self).GetAnimatorStateInfo(layer, 1, info);
    return info;
}

// The script form of the clips: {clip instance ID, 0 once the clip no
// longer resolves; weight}.
ScriptingArrayPtr AnimatorClipInfoArray(Animator& animator, int32_t layer, bool current)
{
    dynamic_array<AnimatorClipInfo> infos(kMemTempAlloc);
    animator.GetAnimatorClipInfo(layer, current, infos);
    ScriptingClassPtr klass = GetAnimationScriptingClasses().animatorClipInfo;
    // Without the managed element class no array can be made, so the script gets null. A layer
    // without clips gives an empty array instead.
    if (klass == nullptr)
        return nullptr;
    // The element size is the native struct's, because whole structs are copied below. The managed
    // struct must keep the same fields in the same order.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, sizeof(AnimatorClipInfo), infos.size());
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < infos.size(); ++i)
    {
        // A copy, so that clearing the ID changes what the script sees and not the native list.
        AnimatorClipInfo info = infos[i];
        if (FindObjectInRegistry(info.clipInstanceID) == nullptr)
            info.clipInstanceID = 0;
        std::memcpy(ScriptingArrayElementAddress(array, i, sizeof(AnimatorClipInfo)), &info, sizeof(info));
    }
    return array;
}

ScriptingArrayPtr Animator_CUSTOM_GetCurrentAnimatorClipInfo(ScriptingObjectPtr self, int32_t layer)
{
    return AnimatorClipInfoArray(AnimatorReceiver(self), layer, true);
}

ScriptingArrayPtr Animator_CUSTOM_GetNextAnimatorClipInfo(ScriptingObjectPtr self, int32_t layer)
{
    return AnimatorClipInfoArray(AnimatorReceiver(self), layer, false);
}

// Play by state name hash; layer -1 looks in every layer, a normalized time
// of negative infinity keeps the state's own.
void Animator_CUSTOM_Play(ScriptingObjectPtr self, int32_t stateNameHash, int32_t layer, float normalizedTime)
{
    AnimatorReceiver(self).Play(layer, uint32_t(stateNameHash), normalizedTime);
}

// new AnimationClip(): an empty engine clip bound to the managed object.
void AnimationClip_CUSTOM_Internal_CreateAnimationClip(ScriptingObjectPtr self)
{
    CreateEngineObjectFromScript<AnimationClip>(self);
}

// The clip's length in seconds (its stop time).
float AnimationClip_CUSTOM_get_length(ScriptingObjectPtr self)
{
    // Unlike AnimatorReceiver, this helper's pointer is tested before use, and a null one gives a
    // length of 0.
    AnimationClip* clip = ScriptingReceiverOrThrow<AnimationClip>(self);
    return clip != nullptr ? clip->GetLength() : 0.0f;
}

// The cast drops the function's type, so the compiler can't check an entry against its managed
// declaration. Parameters and return type have to be kept equal by hand on both sides.
#define DOROD_ANIMATOR_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// The names are the keys by which calls are resolved, and some differ from the function beside
// them: "SetTriggerString" leads to Animator_CUSTOM_SetTrigger. Renaming a C++ function is
// harmless, while changing a string breaks the managed call.
const ScriptingInternalCallEntry s_AnimatorBindingsEntries[] = {
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::get_hasBoundPlayables", Animator_CUSTOM_get_hasBoundPlayables),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::SetTriggerString", Animator_CUSTOM_SetTrigger),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::ResetTriggerString", Animator_CUSTOM_ResetTrigger),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::SetBoolString", Animator_CUSTOM_SetBool),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::GetBoolString", Animator_CUSTOM_GetBool),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::SetFloatString", Animator_CUSTOM_SetFloat),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::Play", Animator_CUSTOM_Play),
    DOROD_ANIMATOR_ENTRY("DorodEngine.AnimationClip::Internal_CreateAnimationClip",
                         AnimationClip_CUSTOM_Internal_CreateAnimationClip),
    DOROD_ANIMATOR_ENTRY("DorodEngine.AnimationClip::get_length", AnimationClip_CUSTOM_get_length),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::StringToHash", Animator_CUSTOM_StringToHash),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::get_layerCount", Animator_CUSTOM_get_layerCount),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::GetLayerWeight", Animator_CUSTOM_GetLayerWeight),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::GetCurrentAnimatorStateInfo",
                         Animator_CUSTOM_GetCurrentAnimatorStateInfo),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::GetNextAnimatorStateInfo", Animator_CUSTOM_GetNextAnimatorStateInfo),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::GetCurrentAnimatorClipInfo",
                         Animator_CUSTOM_GetCurrentAnimatorClipInfo),
    DOROD_ANIMATOR_ENTRY("DorodEngine.Animator::GetNextAnimatorClipInfo", Animator_CUSTOM_GetNextAnimatorClipInfo),
};
#undef DOROD_ANIMATOR_ENTRY
} // namespace

void RegisterInternalCalls_Animator()
{
    // The count comes from the array itself, so a new row needs no change here.
    ScriptingAddInternalCalls(s_AnimatorBindingsEntries, sizeof(s_AnimatorBindingsEntries) / sizeof(s_AnimatorBindingsEntries[0]));
}
