#include "Runtime/Misc/SceneLoadingHooks.h"

#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/LoadSceneOperation.h"

namespace
{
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
    hooks.didFinishLoadingScene = &DidFinishLoadingScene;
    hooks.executeAfterSceneLoadMethods = &ExecuteAfterSceneLoadMethods;
    SetSceneLoadingPlayerHooks(&hooks);
}

void RemoveSceneLoadingPlayerHooks()
{
    SceneLoadingPlayerHooks hooks = GetSceneLoadingPlayerHooks();
    hooks.didFinishLoadingScene = nullptr;
    hooks.executeAfterSceneLoadMethods = nullptr;
    SetSceneLoadingPlayerHooks(&hooks);
}
