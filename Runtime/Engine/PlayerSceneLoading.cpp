#include "Runtime/Engine/PlayerSceneLoading.h"

#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/Misc/SceneLoadingHooks.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

#include <vector>

namespace
{
std::vector<LoadSceneOperation*> s_Pending;
int s_CompletedLoads = 0;
// The first scene's asynchronous load while the shell holds back its
// activation (a reference of its own beside the pending list's).
LoadSceneOperation* s_HeldFirstScene = nullptr;

// Every load that reaches its objects' awakening counts, whoever asked for it
// (the shell, or a script through the scene manager).
void CountLoadedScene(Scene*, IntegrationQueue&, int32_t)
{
    ++s_CompletedLoads;
}

void Keep(LoadSceneOperation* operation)
{
    if (operation != nullptr)
        s_Pending.push_back(operation);
}
} // namespace

void InstallPlayerSceneLoading()
{
    InstallSceneLoadingPlayerHooks();
    CallbackArray<Scene*, IntegrationQueue&, int32_t>& awoken = GlobalCallbacks::Get().afterLoadedSceneAwake;
    if (!awoken.IsRegistered(&CountLoadedScene))
        awoken.Register(&CountLoadedScene);
}

void CreateEmptyActiveScene()
{
    GetRuntimeSceneManager().CreateAndActivateEmptyScene();
}

namespace
{
// The first scene's files must both open as serialized files: a missing or
// unreadable shared-assets file would otherwise leave a scene without its
// assets, and a bad scene file an empty world. The persistent manager has
// logged why a file did not open.
bool FirstSceneFilesOpen(const char* const* files, size_t count, core::string* error)
{
    PathNamePersistentManager* manager = GetPersistentManager();
    for (size_t i = 0; i < count; ++i)
    {
        if (manager != nullptr && manager->GetSerializedFile(files[i]) != nullptr)
            continue;
        if (error != nullptr)
        {
            const core::string reason = manager != nullptr ? manager->GetLoadErrorMessage(files[i]) : core::string();
            *error = Format("The first scene's file '%s' could not be read.", files[i]);
            if (!reason.empty())
                *error += Format(" %s", reason.c_str());
        }
        return false;
    }
    return true;
}
} // namespace

bool LoadFirstScene(const core::string& scenePath, bool async, core::string* error, bool holdActivation)
{
    const core::string levelFile("level0");
    const core::string sharedAssets("sharedassets0.assets");
    const char* const required[] = {levelFile.c_str(), sharedAssets.c_str()};
    if (!FirstSceneFilesOpen(required, 2, error))
        return false;
    bool started = false;
    if (async)
    {
        LoadSceneOperation* operation =
            LoadSceneAsync(scenePath, levelFile, sharedAssets, GUID(), 0, kLoadSceneFirst, false);
        Keep(operation);
        started = operation != nullptr;
        if (operation != nullptr && holdActivation)
        {
            // Nothing integrates before the next frame, so the load cannot
            // have activated yet.
            ReleaseHeldFirstSceneLoad();
            operation->SetAllowSceneActivation(false);
            operation->AddRef();
            s_HeldFirstScene = operation;
        }
    }
    else
        started = LoadScene(scenePath, levelFile, sharedAssets, GUID(), 0, kLoadSceneFirst) != nullptr;
    if (!started && error != nullptr)
        *error = Format("The first scene '%s' could not be loaded from '%s'.", scenePath.c_str(), levelFile.c_str());
    return started;
}

AsyncOperation* GetHeldFirstSceneLoad()
{
    return s_HeldFirstScene;
}

void ReleaseHeldFirstSceneLoad()
{
    if (s_HeldFirstScene == nullptr)
        return;
    LoadSceneOperation* operation = s_HeldFirstScene;
    s_HeldFirstScene = nullptr;
    operation->Release();
}

bool PlayerRequestSceneLoad(const char* name, int buildIndex, bool additive)
{
    LoadSceneOperation* operation =
        LoadSceneByNameOrIndex(core::string(name != nullptr ? name : ""), buildIndex, additive, true);
    Keep(operation);
    return operation != nullptr;
}

int CompleteFinishedSceneLoads()
{
    int finished = 0;
    std::vector<LoadSceneOperation*> stillLoading;
    for (LoadSceneOperation* operation : s_Pending)
    {
        if (!operation->IsDone())
        {
            stillLoading.push_back(operation);
            continue;
        }
        ++finished;
        operation->Release();
    }
    s_Pending.swap(stillLoading);
    return finished;
}

size_t GetPendingSceneLoadCount()
{
    return s_Pending.size();
}

size_t GetLoadedSceneCount()
{
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    return manager != nullptr ? manager->GetSceneCount() : 0;
}

int GetCompletedSceneLoadCount()
{
    return s_CompletedLoads;
}

void ReleaseSceneLoadOperations()
{
    ReleaseHeldFirstSceneLoad();
    for (LoadSceneOperation* operation : s_Pending)
        operation->Release();
    s_Pending.clear();
}
