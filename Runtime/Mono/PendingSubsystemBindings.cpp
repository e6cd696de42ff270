#include "Runtime/Mono/PendingSubsystemBindings.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/Crc32.h"

#include <cstdint>

namespace
{
// DorodEngine.Playables.PlayableHandle: the node's address and the version
// it was made with (16 bytes).
struct PlayableHandleValue
{
    void* node;
    uint32_t version;
    uint32_t padding;
};
static_assert(sizeof(PlayableHandleValue) == 16, "the managed handle's layout");

PlayableHandleQueries s_PlayableQueries;

bool IsNodeValidInItsGraph(const PlayableHandleValue& handle)
{
    return s_PlayableQueries.isNodeValid != nullptr && s_PlayableQueries.isNodeValid(handle.node, handle.version);
}

// The checks of a handle an operation needs: a version 0 was never made, a
// node no graph knows was deleted, and a null node is refused unless allowed.
bool CheckPlayableValidity(const PlayableHandleValue& handle, bool allowNull)
{
    if (handle.version == 0)
    {
        RaiseArgumentException("The playable passed as an argument is invalid. To create a valid playable, please use "
                               "the appropriate Create method");
        return false;
    }
    if (handle.node != nullptr)
    {
        if (IsNodeValidInItsGraph(handle))
            return true;
        RaiseInvalidOperationException("The playable passed as an argument is invalid. It may have been deleted.");
        return false;
    }
    if (!allowNull)
    {
        RaiseArgumentNullException("The playable passed as an argument is null. Call IsValid() on playables to "
                                   "verify that they are valid before you use them.");
        return false;
    }
    return true;
}

// Value types cross as untyped pointers to their bytes.
ScriptingBool PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal(void* handle)
{
    const PlayableHandleValue& value = *static_cast<const PlayableHandleValue*>(handle);
    return BoolToScriptingBool(value.node != nullptr && IsNodeValidInItsGraph(value));
}

ScriptingObjectPtr PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf(void* handle)
{
    const PlayableHandleValue& value = *static_cast<const PlayableHandleValue*>(handle);
    if (!CheckPlayableValidity(value, false) || s_PlayableQueries.getPlayableType == nullptr)
        return nullptr;
    return s_PlayableQueries.getPlayableType(value.node, value.version);
}

void (*s_SpriteAtlasRegisterHandler)(InstanceID) = nullptr;

void SpriteAtlasManager_CUSTOM_Register(ScriptingObjectPtr spriteAtlas)
{
    if (s_SpriteAtlasRegisterHandler != nullptr)
        s_SpriteAtlasRegisterHandler(GetInstanceIDFromScriptingWrapper(spriteAtlas));
}

// DorodEngine.Animator: no animator binds a controller graph yet, so none
// has bound playables and the trigger and bool parameter calls change
// nothing. The receiver is still checked.
ScriptingBool Animator_CUSTOM_get_hasBoundPlayables(ScriptingObjectPtr self)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
    return BoolToScriptingBool(false);
}

void Animator_CUSTOM_SetTrigger(ScriptingObjectPtr self, ScriptingStringPtr)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
}

void Animator_CUSTOM_ResetTrigger(ScriptingObjectPtr self, ScriptingStringPtr)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
}

void Animator_CUSTOM_SetBool(ScriptingObjectPtr self, ScriptingStringPtr, ScriptingBool)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
}

void Animator_CUSTOM_SetFloat(ScriptingObjectPtr self, ScriptingStringPtr, float)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
}

// Without a controller every bool parameter reads false.
ScriptingBool Animator_CUSTOM_GetBool(ScriptingObjectPtr self, ScriptingStringPtr)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
    return false;
}

// What the skeleton animator translator reads of an animator: no layers, a
// zeroed state (no state: full-path hash 0) and no clips for any layer, until
// animators bind controllers. A clip's wrapper comes from its instance ID;
// its length is 0 until clips carry curves.
struct AnimatorStateInfoValue
{
    int32_t words[9];
};

int32_t Animator_CUSTOM_get_layerCount(ScriptingObjectPtr self)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
    return 0;
}

float Animator_CUSTOM_GetLayerWeight(ScriptingObjectPtr self, int32_t)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
    return 0.0f;
}

// A state or parameter name's hash: the checksum of its UTF-8 text.
int32_t Animator_CUSTOM_StringToHash(ScriptingStringPtr name)
{
    return static_cast<int32_t>(ComputeCRC32OfScriptingString(name));
}

AnimatorStateInfoValue Animator_CUSTOM_GetAnimatorStateInfo(ScriptingObjectPtr self, int32_t)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
    return AnimatorStateInfoValue{};
}

ScriptingArrayPtr Animator_CUSTOM_GetAnimatorClipInfo(ScriptingObjectPtr self, int32_t)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
    ScriptingClassPtr klass = ScriptingFindClass("DorodEngine.CoreModule.dll", "DorodEngine", "AnimatorClipInfo");
    return klass != nullptr ? ScriptingArrayNew(klass, 8, 0) : nullptr;
}

ScriptingObjectPtr AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject(int32_t instanceID)
{
    return ScriptingWrapperForInstanceID(InstanceID(instanceID));
}

float AnimationClip_CUSTOM_get_length(ScriptingObjectPtr self)
{
    GetCachedPtrFromScriptingWrapperOrThrow(self);
    return 0.0f;
}

#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_PendingSubsystemBindingsEntries[] = {
    DOROD_ENTRY("DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal",
                PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal),
    DOROD_ENTRY("DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf",
                PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf),
    DOROD_ENTRY("DorodEngine.U2D.SpriteAtlasManager::Register", SpriteAtlasManager_CUSTOM_Register),
    DOROD_ENTRY("DorodEngine.Animator::get_hasBoundPlayables", Animator_CUSTOM_get_hasBoundPlayables),
    DOROD_ENTRY("DorodEngine.Animator::SetTrigger", Animator_CUSTOM_SetTrigger),
    DOROD_ENTRY("DorodEngine.Animator::ResetTrigger", Animator_CUSTOM_ResetTrigger),
    DOROD_ENTRY("DorodEngine.Animator::SetBool", Animator_CUSTOM_SetBool),
    DOROD_ENTRY("DorodEngine.Animator::GetBool", Animator_CUSTOM_GetBool),
    DOROD_ENTRY("DorodEngine.Animator::SetFloat", Animator_CUSTOM_SetFloat),
    DOROD_ENTRY("DorodEngine.Animator::StringToHash", Animator_CUSTOM_StringToHash),
    DOROD_ENTRY("DorodEngine.Animator::get_layerCount", Animator_CUSTOM_get_layerCount),
    DOROD_ENTRY("DorodEngine.Animator::GetLayerWeight", Animator_CUSTOM_GetLayerWeight),
    DOROD_ENTRY("DorodEngine.Animator::GetCurrentAnimatorStateInfo", Animator_CUSTOM_GetAnimatorStateInfo),
    DOROD_ENTRY("DorodEngine.Animator::GetNextAnimatorStateInfo", Animator_CUSTOM_GetAnimatorStateInfo),
    DOROD_ENTRY("DorodEngine.Animator::GetCurrentAnimatorClipInfo", Animator_CUSTOM_GetAnimatorClipInfo),
    DOROD_ENTRY("DorodEngine.Animator::GetNextAnimatorClipInfo", Animator_CUSTOM_GetAnimatorClipInfo),
    DOROD_ENTRY("DorodEngine.AnimatorClipInfo::ClipInstanceToScriptingObject",
                AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject),
    DOROD_ENTRY("DorodEngine.AnimationClip::get_length", AnimationClip_CUSTOM_get_length),
};
#undef DOROD_ENTRY
} // namespace

void SetSpriteAtlasRegisterHandler(void (*handler)(InstanceID atlas))
{
    s_SpriteAtlasRegisterHandler = handler;
}

void SetPlayableHandleQueries(const PlayableHandleQueries* queries)
{
    s_PlayableQueries = queries != nullptr ? *queries : PlayableHandleQueries();
}

void RegisterInternalCalls_PendingSubsystems()
{
    ScriptingAddInternalCalls(s_PendingSubsystemBindingsEntries, sizeof(s_PendingSubsystemBindingsEntries) / sizeof(s_PendingSubsystemBindingsEntries[0]));
}
