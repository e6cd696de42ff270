#include "Runtime/Engine/PlayerSceneLoading.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <new>
#include <set>
#include <vector>

namespace
{
struct PendingLoad
{
    core::string scenePath;
    int buildIndex;
    PlayerSceneLoadMode mode;
};

std::vector<Scene*> s_Scenes;
std::vector<PendingLoad> s_Pending;
int s_CompletedLoads = 0;

void ErrorString(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

Scene* NewScene()
{
    void* memory = MemoryAllocate(sizeof(Scene), alignof(Scene), kMemSceneManager, 0, __FILE__, __LINE__);
    Scene* scene = new (memory) Scene();
    s_Scenes.push_back(scene);
    GetRuntimeSceneManager().AddScene(scene);
    return scene;
}

// Destroys the scene's root game objects (with their children), takes it out
// of the manager and frees it.
void DestroyScene(Scene* scene)
{
    std::vector<InstanceID> roots;
    for (Transform* root = scene->GetFirstRoot(); root != nullptr; root = Scene::GetNextRoot(root))
    {
        if (GameObject* gameObject = root->GetGameObjectPtr())
            roots.push_back(gameObject->GetInstanceID());
    }
    for (InstanceID id : roots)
    {
        if (Object* object = FindObjectInRegistry(id))
            Object::DestroyImmediateChecked(object, true);
    }
    GetRuntimeSceneManager().RemoveScene(scene);
    scene->~Scene();
    MemoryFree(scene, kMemSceneManager);
}

void DestroyAllScenes()
{
    std::vector<Scene*> scenes;
    scenes.swap(s_Scenes);
    for (Scene* scene : scenes)
        DestroyScene(scene);
}

// Loads one file completely; a file that is there but fails is logged.
// Answers whether the file was loaded.
bool LoadFile(PathNamePersistentManager& persistentManager, const core::string& path, bool required)
{
    if (!FileExists(path))
    {
        if (required)
            ErrorString(Format("Unknown error occurred while loading '%s'.", path.c_str()));
        return false;
    }
    if (persistentManager.LoadFileCompletelyAndIntegrate(path.c_str()))
    {
        core::string message = persistentManager.GetLoadErrorMessage(path.c_str());
        if (message.empty())
            message = Format("Unknown error occurred while loading '%s'.", path.c_str());
        ErrorString(message);
        return false;
    }
    return true;
}

void PerformLoad(const PendingLoad& load)
{
    PathNamePersistentManager* persistentManager = GetPersistentManager();
    if (persistentManager == nullptr)
        return;
    if (load.mode != kLoadSceneAdditive)
        DestroyAllScenes();

    Scene* scene = NewScene();
    LoadFile(*persistentManager, Format("sharedassets%d.assets", load.buildIndex), false);
    const core::string levelPath = Format("level%d", load.buildIndex);
    LoadFile(*persistentManager, levelPath, true);

    std::set<InstanceID> ids;
    persistentManager->GetLoadedInstanceIDsAtPath(levelPath.c_str(), ids);
    for (InstanceID id : ids)
    {
        Transform* transform = ObjectCast<Transform>(FindObjectInRegistry(id));
        if (transform != nullptr && transform->GetParent() == nullptr)
            Scene::AddRootTransform(scene, transform);
    }
    GetRuntimeSceneManager().SetActiveScene(scene);
    ++s_CompletedLoads;
}
} // namespace

void CreateEmptyActiveScene()
{
    GetRuntimeSceneManager().SetActiveScene(NewScene());
}

bool LoadBuildScene(const core::string& scenePath, int buildIndex, PlayerSceneLoadMode mode, bool async)
{
    PendingLoad load{scenePath, buildIndex, mode};
    if (async)
        s_Pending.push_back(load);
    else
        PerformLoad(load);
    return true;
}

bool LoadSceneByNameOrIndex(const char* name, int buildIndex, bool additive, bool async)
{
    BuildSettings* buildSettings = GetBuildSettings();
    const int sceneCount = buildSettings != nullptr ? static_cast<int>(buildSettings->GetScenes().size()) : 0;
    int index = buildIndex;
    if (buildIndex == -1 && name != nullptr && name[0] != '\0' && buildSettings != nullptr)
        index = buildSettings->GetSceneIndexByName(name);
    if (index < 0 || index >= sceneCount)
    {
        if (buildIndex >= 0)
            ErrorString(Format("Scene with build index: %d couldn't be loaded because it has not been added to the "
                               "build settings.\nTo add a scene to the build settings use the menu File->Build "
                               "Settings...",
                               buildIndex));
        else if (name != nullptr && name[0] != '\0')
            ErrorString(Format("Scene '%s' couldn't be loaded because it has not been added to the build settings or "
                               "the AssetBundle has not been loaded.\nTo add a scene to the build settings use the "
                               "menu File->Build Settings...",
                               name));
        else
            ErrorString(Format("Cannot load scene: Invalid scene name (empty string) and invalid build index %d",
                               buildIndex));
        return false;
    }
    return LoadBuildScene(buildSettings->GetScenePath(index), index, additive ? kLoadSceneAdditive : kLoadSceneSingle,
                          async);
}

int CompletePendingSceneLoads()
{
    std::vector<PendingLoad> pending;
    pending.swap(s_Pending);
    for (const PendingLoad& load : pending)
        PerformLoad(load);
    return static_cast<int>(pending.size());
}

size_t GetPendingSceneLoadCount()
{
    return s_Pending.size();
}

size_t GetLoadedSceneCount()
{
    return s_Scenes.size();
}

int GetCompletedSceneLoadCount()
{
    return s_CompletedLoads;
}

void ReleaseAllScenes()
{
    s_Pending.clear();
    DestroyAllScenes();
    GetRuntimeSceneManager().SetActiveScene(nullptr);
}
