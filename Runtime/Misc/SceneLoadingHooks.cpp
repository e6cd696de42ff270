/*
 * Connects scene loading to the player's own services: keyboard, temporary render textures, time,
 * lighting and the start-up methods of the after-scene phase. Installing copies the current hook
 * table, changes six entries and stores the table again, so entries filled by others survive;
 * removing clears the same six. Hooks that need a manager look it up on each call and tolerate its
 * absence, so they can be installed before the managers exist.
 */
#include "Runtime/Misc/SceneLoadingHooks.h"
#include "Classes/Dorod/DorodShellServices.h"

#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/LightmapSettings.h"

#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/LoadSceneOperation.h"

namespace
{
// After a scene replacement no free temporary texture is kept.
void ReleaseTemporaryRenderTextures()
{
    if (RenderBufferManager* buffers = GetRenderBufferManagerPtr())
        buffers->GarbageCollect(0);
}

// The loaded scene's lightmaps join (or become) the active settings'.
void SceneLightingLoaded(Scene* scene, IntegrationQueue& queue, int32_t loadMode)
{
    if (scene != nullptr)
        LightmapSettings::OnSceneLoaded(scene->GetHandle(), queue, loadMode);
}

// A scene with realtime GI is ready once its GI files are read (within the
// load's budget, resumed on later calls); one without GI data at once.
bool SceneLightingReady(int32_t budgetMs, Scene* scene, Object* settings, int32_t)
{
    EnlightenRuntimeManager* gi = GetEnlightenRuntime();
    const LightmapSettings* lightmaps = dynamic_cast<const LightmapSettings*>(settings);
    // A null settings object, or one of another type, comes out of the dynamic_cast as null and
    // counts as ready, so a scene without lightmap settings cannot hold up its load.
    if (gi == nullptr || lightmaps == nullptr || scene == nullptr)
        return true;
    const EnlightenSceneMapping& mapping = lightmaps->GetEnlightenSceneMapping();
    // Both lists must be empty to skip the preload; a scene with probe sets but no systems still
    // waits for its data.
    if (mapping.m_Systems.empty() && mapping.m_Probesets.empty())
        return true;
    return gi->PreloadSceneGIData(budgetMs, scene->GetHandle(), *lightmaps);
}

void DidFinishLoadingScene()
{
    if (TimeManager* time = GetTimeManager())
        time->DidFinishLoadingScene();
}

void ExecuteAfterSceneLoadMethods()
{
    // false selects the after-scene phase.
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteInitializeOnLoad(false);
}
} // namespace

void InstallSceneLoadingPlayerHooks()
{
    SceneLoadingPlayerHooks hooks = GetSceneLoadingPlayerHooks();
    hooks.hideKeyboard = &DorodKeyboardHide;
    hooks.releaseTemporaryRenderTextures = &ReleaseTemporaryRenderTextures;
    hooks.didFinishLoadingScene = &DidFinishLoadingScene;
    hooks.executeAfterSceneLoadMethods = &ExecuteAfterSceneLoadMethods;
    hooks.sceneLightingLoaded = &SceneLightingLoaded;
    hooks.sceneLightingReady = &SceneLightingReady;
    SetSceneLoadingPlayerHooks(&hooks);
}

void RemoveSceneLoadingPlayerHooks()
{
    // Must clear exactly the entries that InstallSceneLoadingPlayerHooks fills; one added there
    // needs its null here.
    SceneLoadingPlayerHooks hooks = GetSceneLoadingPlayerHooks();
    hooks.hideKeyboard = nullptr;
    hooks.releaseTemporaryRenderTextures = nullptr;
    hooks.didFinishLoadingScene = nullptr;
    hooks.executeAfterSceneLoadMethods = nullptr;
    hooks.sceneLightingLoaded = nullptr;
    hooks.sceneLightingReady = nullptr;
    SetSceneLoadingPlayerHooks(&hooks);
}
