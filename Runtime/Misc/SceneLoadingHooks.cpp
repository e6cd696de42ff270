#include "Runtime/Misc/SceneLoadingHooks.h"

#include "Runtime/Camera/RenderBufferManager.h"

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

void DidFinishLoadingScene()
{
    if (TimeManager* time = GetTimeManager())
        time->DidFinishLoadingScene();
}

void ExecuteAfterSceneLoadMethods()
{
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteInitializeOnLoad(false);
}
} // namespace

void InstallSceneLoadingPlayerHooks()
{
    SceneLoadingPlayerHooks hooks = GetSceneLoadingPlayerHooks();
    hooks.releaseTemporaryRenderTextures = &ReleaseTemporaryRenderTextures;
    hooks.didFinishLoadingScene = &DidFinishLoadingScene;
    hooks.executeAfterSceneLoadMethods = &ExecuteAfterSceneLoadMethods;
    SetSceneLoadingPlayerHooks(&hooks);
}

void RemoveSceneLoadingPlayerHooks()
{
    SceneLoadingPlayerHooks hooks = GetSceneLoadingPlayerHooks();
    hooks.releaseTemporaryRenderTextures = nullptr;
    hooks.didFinishLoadingScene = nullptr;
    hooks.executeAfterSceneLoadMethods = nullptr;
    SetSceneLoadingPlayerHooks(&hooks);
}
