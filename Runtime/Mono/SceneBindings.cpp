/*
 * Answers script calls about scenes and text assets by finding the engine object and turning its
 * data into managed strings, arrays and wrappers. The scene queries ask for the scene manager on
 * each call and answer null or handle 0 when there is no manager or no scene. The text asset
 * natives resolve their managed receiver first and return null without one. Scripts reach these
 * functions through the table at the end, which RegisterInternalCalls_Scenes hands to the
 * scripting runtime.
 */
#include "Runtime/Mono/SceneBindings.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Mono/AsyncOperationBindings.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/LoadSceneOperation.h"

#include <cstring>

namespace
{
// ---- DorodEngine.SceneManagement.Scene

ScriptingStringPtr Scene_CUSTOM_GetNameInternal(int32_t handle)
{
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    Scene* scene = manager != nullptr ? manager->GetSceneByHandle(handle) : nullptr;
    return scene != nullptr ? ScriptingStringFromCppString(scene->GetName()) : nullptr;
}

// ---- DorodEngine.SceneManagement.SceneManager

// The Scene value crosses as an untyped pointer to its handle.
void SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene(void* result)
{
    // The result is written in either case, so the caller's Scene does not keep an old handle when
    // no scene is active.
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    Scene* scene = manager != nullptr ? manager->GetActiveScene() : nullptr;
    *static_cast<int32_t*>(result) = scene != nullptr ? scene->GetHandle() : 0;
}

ScriptingObjectPtr SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal(ScriptingStringPtr sceneName,
                                                                       int32_t sceneBuildIndex,
                                                                       ScriptingBool isAdditive,
                                                                       ScriptingBool mustCompleteNextFrame)
{
    // A null name becomes an empty string, so a caller that goes by build index need not supply
    // one.
    const core::string name = sceneName != nullptr ? ScriptingStringToCppString(sceneName) : core::string();
    LoadSceneOperation* operation = SceneManager_LoadSceneAsyncNameIndexInternal(
        name, sceneBuildIndex, ScriptingBoolToBool(isAdditive), ScriptingBoolToBool(mustCompleteNextFrame));
    if (operation == nullptr)
        return nullptr;
    // The wrapper has to be made before the Release below: dropping our reference first could end
    // the operation while it is still needed.
    ScriptingObjectPtr wrapper = CreateScriptingAsyncOperation(operation);
    // The wrapper took its own reference; the one handed over here is ours.
    operation->Release();
    return wrapper;
}

// ---- DorodEngine.TextAsset

// The text stops at the first NUL; the bytes are all of the content.
ScriptingStringPtr TextAsset_CUSTOM_get_text(ScriptingObjectPtr self)
{
    TextAsset* asset = ScriptingReceiverOrThrow<TextAsset>(self);
    if (asset == nullptr)
        return nullptr;
    const core::string& script = asset->GetScript();
    // The search is bounded by the stored size. For the four bytes 'a', 'b', NUL, 'c' the NUL is
    // at offset 2 and the text is "ab"; without a NUL the whole size is used.
    const void* nul = std::memchr(script.c_str(), '\0', script.size());
    const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - script.c_str())
                                         : script.size();
    return ScriptingStringNewLength(script.c_str(), length);
}

ScriptingArrayPtr TextAsset_CUSTOM_get_bytes(ScriptingObjectPtr self)
{
    TextAsset* asset = ScriptingReceiverOrThrow<TextAsset>(self);
    if (asset == nullptr)
        return nullptr;
    const core::string& script = asset->GetScript();
    // One managed byte per stored byte, so the four-byte example above gives an array of 4, NUL
    // included.
    ScriptingArrayPtr array = ScriptingArrayNew(vo::corlib::Byte(), 1, script.size());
    // An empty array has no element 0 whose address could be taken, so the copy is skipped.
    if (array != nullptr && !script.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), script.data(), script.size());
    return array;
}

// The cast drops the function's type, so the compiler cannot check a signature against its managed
// declaration; change both together.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// Classes in case-insensitive alphabetical order of their full names, each
// class's methods in declaration order.
const ScriptingInternalCallEntry s_SceneBindingsEntries[] = {
    DOROD_ENTRY("DorodEngine.SceneManagement.Scene::GetNameInternal", Scene_CUSTOM_GetNameInternal),
    DOROD_ENTRY("DorodEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene",
                SceneManager_CUSTOM_INTERNAL_CALL_GetActiveScene),
    DOROD_ENTRY("DorodEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                SceneManager_CUSTOM_LoadSceneAsyncNameIndexInternal),
    DOROD_ENTRY("DorodEngine.TextAsset::get_text", TextAsset_CUSTOM_get_text),
    DOROD_ENTRY("DorodEngine.TextAsset::get_bytes", TextAsset_CUSTOM_get_bytes),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_Scenes()
{
    // The count comes from the table itself, so a new row needs no other change here.
    ScriptingAddInternalCalls(s_SceneBindingsEntries, sizeof(s_SceneBindingsEntries) / sizeof(s_SceneBindingsEntries[0]));
}
