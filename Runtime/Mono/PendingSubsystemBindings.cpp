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

ScriptingObjectPtr AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject(int32_t instanceID)
{
    return ScriptingWrapperForInstanceID(InstanceID(instanceID));
}

#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_PendingSubsystemBindingsEntries[] = {
    DOROD_ENTRY("DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal",
                PlayableHandle_CUSTOM_INTERNAL_CALL_IsValidInternal),
    DOROD_ENTRY("DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf",
                PlayableHandle_CUSTOM_INTERNAL_CALL_GetPlayableTypeOf),
    DOROD_ENTRY("DorodEngine.U2D.SpriteAtlasManager::Register", SpriteAtlasManager_CUSTOM_Register),
    DOROD_ENTRY("DorodEngine.AnimatorClipInfo::ClipInstanceToScriptingObject",
                AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject),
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
