/*
 * Keeps the list of scenes, the scenes still loading, the active scene and a separate scene for
 * objects that outlive scene changes. A load enters through AddLoadingScene, is bracketed by
 * BeginSceneIntegration and EndSceneIntegration, and leaves through UnloadScene followed by
 * RemoveScene, or through AbandonLoadingScene if it is given up. The scene list and the loading
 * list each own one reference to a scene; the active pointer and the integration stack own none,
 * so they must be cleared before the record goes. Changes are announced through GlobalCallbacks,
 * where this code also forwards unloads and active-scene changes to the managed side.
 */
#include "Runtime/BaseClasses/RuntimeSceneManager.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/UnloadAllScenes.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Serialize/IDCollector.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Null entries mean that no managed method is attached; each call site tests its entry before
// using it.
SceneManagerScriptingCalls s_ScriptingCalls = {nullptr, nullptr, nullptr};

RuntimeLifetimeStatic<RuntimeSceneManager> s_RuntimeSceneManager("SceneManager", "RuntimeSceneManager",
                                                                  kRuntimeLifetimeCreateAtInitialize, 1,
                                                                  kMemSceneManager);

void UnloadAllScenesOfTheManager();

int32_t HandleOf(const Scene* scene)
{
    // Zero stands for no scene, which matches GetSceneByHandle answering null for handle 0.
    return scene != nullptr ? scene->GetHandle() : 0;
}

// The per-scene managers of every listed scene are roots of the unused-asset
// collection: they belong to their scene, not to what refers to them.
void MarkLevelGameManagers(const void* userData, GenericSlowGarbageCollector& collector)
{
    const RuntimeSceneManager* manager = static_cast<const RuntimeSceneManager*>(userData);
    for (size_t i = 0; i < manager->GetSceneCount(); ++i)
    {
        const Scene* scene = manager->GetSceneAt(i);
        for (int slot = 0; slot < Scene::kLevelManagerCount; ++slot)
        {
            // Slots count from zero while the scene expects manager indices, hence the offset:
            // slot 0 asks for kFirstLevelManagerIndex itself.
            const InstanceID id = scene->GetLevelGameManagerID(Scene::kFirstLevelManagerIndex + slot);
            if (id != kInstanceIDNone)
                MarkReferencedInstanceID(id, collector);
        }
    }
}

void CallManagedSceneUnloaded(int32_t handle)
{
    if (s_ScriptingCalls.sceneUnloaded != nullptr)
        s_ScriptingCalls.sceneUnloaded(handle);
}

void CallManagedActiveSceneChanged(Scene* previous, Scene* next)
{
    if (s_ScriptingCalls.activeSceneChanged != nullptr)
        s_ScriptingCalls.activeSceneChanged(HandleOf(previous), HandleOf(next));
}

bool Contains(const dynamic_array<Scene*>& list, const Scene* scene)
{
    return std::find(list.begin(), list.end(), scene) != list.end();
}

// Takes scene out of list; true when it was there.
bool Erase(dynamic_array<Scene*>& list, const Scene* scene)
{
    auto it = std::find(list.begin(), list.end(), scene);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}
void UnloadAllScenesOfTheManager()
{
    // The manager may already be destroyed when the quit path calls this, and then there is
    // nothing to unload.
    if (RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr())
        manager->UnloadAllScenes();
}
} // namespace

RuntimeSceneManagerScenePointers::RuntimeSceneManagerScenePointers()
    : m_ActiveScene(nullptr)
    , m_IntegrationStack(kMemSceneManager)
{
}

// The DontDestroyOnLoad scene is created beside the scene list and never added to it here, so
// UnloadAllScenes, which works through the lists, leaves its objects alone.
RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager)
    , m_LoadingScenes(kMemSceneManager)
    , m_DontDestroyOnLoadScene(Scene::Create(kMemSceneManager, "DontDestroyOnLoad", "", GUID(), -1))
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // Registered with this as user data, so the destructor has to unregister the same pair of
    // function and pointer.
    callbacks.collectUnloadRoots.Register(nullptr, &MarkLevelGameManagers, this);
    callbacks.sceneUnloaded.Register(&CallManagedSceneUnloaded);
    callbacks.activeSceneChanged.Register(&CallManagedActiveSceneChanged);
    if (m_DontDestroyOnLoadScene != nullptr)
        m_DontDestroyOnLoadScene->SetLoadingState(Scene::kLoaded);
    // The first manager is the one instance the engine reaches (the holder
    // creates it at the runtime initialisation); the quit path reaches it
    // through GetRuntimeSceneManagerPtr (nothing once it is gone).
    if (GetRuntimeSceneManagerPtr() == nullptr)
        SetRuntimeSceneManagerInstance(this, this);
    SetUnloadAllScenesFunction(&UnloadAllScenesOfTheManager);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    // The callbacks are withdrawn before any scene is released, so the root collection cannot walk
    // a list that is being torn down.
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.collectUnloadRoots.Unregister(&MarkLevelGameManagers, this);
    callbacks.sceneUnloaded.Unregister(&CallManagedSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&CallManagedActiveSceneChanged);
    if (GetRuntimeSceneManagerPtr() == this)
        SetRuntimeSceneManagerInstance(nullptr, nullptr);
    m_ActiveScene = nullptr;
    m_IntegrationStack.clear();
    // A scene that is still loading sits in both lists with a reference for each, so it is
    // released here and once more in the loop over m_Scenes.
    for (Scene* scene : m_LoadingScenes)
        scene->Release();
    m_LoadingScenes.clear();
    for (Scene* scene : m_Scenes)
        scene->Release();
    m_Scenes.clear();
    if (m_DontDestroyOnLoadScene != nullptr)
        m_DontDestroyOnLoadScene->Release();
    m_DontDestroyOnLoadScene = nullptr;
}

Scene* RuntimeSceneManager::GetSceneByHandle(int32_t handle) const
{
    if (handle == 0)
        return nullptr;
    for (Scene* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    // This scene is not part of m_Scenes, so the loop above cannot find it.
    if (m_DontDestroyOnLoadScene != nullptr && m_DontDestroyOnLoadScene->GetHandle() == handle)
        return m_DontDestroyOnLoadScene;
    return nullptr;
}

// Creates an unnamed scene that counts as loaded at once, since nothing has to be read for it. The
// returned pointer is borrowed: the list owns the reference, and a caller that keeps the scene
// beyond its removal must retain it.
Scene* RuntimeSceneManager::CreateEmptyScene()
{
    Scene* scene = Scene::Create(kMemSceneManager, "", "", GUID(), -1);
    if (scene == nullptr)
        return nullptr;
    // The list takes over the record's first reference.
    m_Scenes.push_back(scene);
    IntegrationQueue noObjects;
    scene->CollectLevelGameManagers(noObjects);
    // SetActiveScene refuses a scene that is not loaded, so CreateAndActivateEmptyScene depends on
    // this state.
    scene->SetLoadingState(Scene::kLoaded);
    return scene;
}

void RuntimeSceneManager::CreateAndActivateEmptyScene()
{
    // A failed creation yields null, which SetActiveScene turns down, leaving the current active
    // scene in place.
    SetActiveScene(CreateEmptyScene());
}

// Answers true only when the active scene really changed. False therefore also covers a scene that
// is active already, not just one that is null or not loaded.
bool RuntimeSceneManager::SetActiveScene(Scene* scene)
{
    if (scene == nullptr || !scene->IsLoaded() || scene == m_ActiveScene)
        return false;
    Scene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    // The pointer and the scene's managers are in place before the callback, so listeners already
    // work with the new scene. The previous scene may be null.
    scene->InstallLevelGameManagers();
    GlobalCallbacks::Get().activeSceneChanged.Invoke(previous, scene);
    return true;
}

// Appends to output without clearing it, and takes every listed scene except those in kNotLoaded,
// so scenes that are loading or unloading are included. No references are taken for the caller.
void RuntimeSceneManager::GetLoadedScenes(dynamic_array<Scene*>& output) const
{
    for (Scene* scene : m_Scenes)
    {
        if (scene->GetLoadingState() != Scene::kNotLoaded)
            output.push_back(scene);
    }
}

void RuntimeSceneManager::AddLoadingScene(Scene* scene)
{
    if (scene == nullptr || Contains(m_Scenes, scene) || Contains(m_LoadingScenes, scene))
        return;
    // One reference for each list, on top of the caller's own: a record that comes in with one
    // reference leaves with three. EndSceneIntegration gives back the loading list's share and
    // RemoveScene the scene list's.
    scene->Retain();
    m_Scenes.push_back(scene);
    scene->Retain();
    m_LoadingScenes.push_back(scene);
}

void RuntimeSceneManager::BeginSceneIntegration(Scene* scene)
{
    if (scene == nullptr)
        return;
    // Pushed without a reference; the scene must be kept alive by its lists until the matching
    // EndSceneIntegration pops it.
    m_IntegrationStack.push_back(scene);
}

// Finishes a load: marks it loaded, takes it off the loading list, makes it active if no scene is,
// and then tells the managed side. Begin and end calls are expected to nest, as in begin A, begin
// B, end B, end A, so that the top of the stack is the scene passed in.
void RuntimeSceneManager::EndSceneIntegration(Scene* scene, int32_t loadMode)
{
    if (scene == nullptr)
        return;
    // The reference of the loading list may be the last but the caller's;
    // keep the record while it is still in use here.
    scene->Retain();
    Scene* innermost = m_IntegrationStack.empty() ? scene : m_IntegrationStack.back();
    innermost->SetLoadingState(Scene::kLoaded);
    if (Erase(m_LoadingScenes, scene))
        scene->Release();
    if (!m_IntegrationStack.empty())
        m_IntegrationStack.pop_back();
    // Only the first scene to finish becomes active this way; later ones leave the active scene as
    // it is. The loaded state has to be set by now, or SetActiveScene would refuse.
    if (m_ActiveScene == nullptr)
        SetActiveScene(scene);
    if (s_ScriptingCalls.sceneLoaded != nullptr)
        s_ScriptingCalls.sceneLoaded(scene->GetHandle(), loadMode);
    scene->Release();
}

// Drops every scene that is not loading, but detaches the root transforms instead of destroying
// their objects, which is the difference from UnloadScene. All unload notices go out first, while
// every scene is still listed and has its managers.
void RuntimeSceneManager::ReleaseLoadedScenes()
{
    for (Scene* scene : m_Scenes)
    {
        if (scene->IsLoaded())
            GlobalCallbacks::Get().sceneUnloaded.Invoke(scene->GetHandle());
    }

    dynamic_array<Scene*> released(kMemTempAlloc);
    dynamic_array<Scene*> kept(kMemSceneManager);
    for (Scene* scene : m_Scenes)
    {
        if (scene->GetLoadingState() == Scene::kLoading)
        {
            // A loading scene moves across with its list reference untouched, so its load can go
            // on.
            kept.push_back(scene);
            continue;
        }
        if (scene->IsLoaded())
        {
            scene->DestroyLevelGameManagers();
            scene->DetachAllRootTransforms();
        }
        released.push_back(scene);
    }
    // The list is replaced before the releases below, so it never contains a record that may be
    // gone. The active scene is cleared without an activeSceneChanged callback.
    m_Scenes.swap(kept);
    m_ActiveScene = nullptr;
    for (Scene* scene : released)
        scene->Release();
}

void RuntimeSceneManager::ReleaseLoadingScenes()
{
    dynamic_array<Scene*> loading(kMemTempAlloc);
    // Emptying the member first means that callbacks raised while unloading find no loading
    // scenes.
    loading.swap(m_LoadingScenes);
    for (Scene* scene : loading)
    {
        // The loading list's reference is dropped last: when the scene has
        // already left the scenes list it is the one that keeps the record.
        UnloadScene(scene);
        RemoveScene(scene);
        scene->Release();
    }
}

void RuntimeSceneManager::UnloadAllScenes()
{
    ReleaseLoadingScenes();
    // The first entry is fetched afresh each round because RemoveScene shortens the list. With A,
    // B and C loaded and A active, unloading A makes B active, unloading B makes C active, and
    // unloading C leaves none.
    while (!m_Scenes.empty())
    {
        Scene* scene = m_Scenes[0];
        UnloadScene(scene);
        RemoveScene(scene);
    }
    m_ActiveScene = nullptr;
}

// Accepts a game object or a component, which stands for its game object, and moves its root
// transform to the lasting scene. Children follow their root, so a transform with a parent is
// refused with a warning.
bool RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    GameObject* gameObject = nullptr;
    if (Dorod::Component* component = ObjectCast<Dorod::Component>(object))
        gameObject = component->GetGameObjectPtr();
    else if (GameObject* asGameObject = ObjectCast<GameObject>(object))
        gameObject = asGameObject;
    else
        return false;

    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        LogString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.", __FILE__,
                  __LINE__, kLogModeWarning, object->GetInstanceID());
        return false;
    }
    if (m_DontDestroyOnLoadScene == nullptr)
        return false;
    // The transform leaves its present scene's root list before it joins the new one.
    Scene::RemoveRootTransform(transform);
    m_DontDestroyOnLoadScene->AddRootTransform(transform);
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(std::set<InstanceID>& ids) const
{
    // Cleared up front, so the caller gets an empty set, not stale entries, when there is no such
    // scene.
    ids.clear();
    if (m_DontDestroyOnLoadScene == nullptr)
        return;
    for (Transform* root = m_DontDestroyOnLoadScene->GetFirstRoot(); root != nullptr;
         root = Scene::GetNextRoot(root))
    {
        if (GameObject* gameObject = root->GetGameObjectPtr())
            CollectReferencedIDs(gameObject->GetInstanceID(), ids);
    }
}

// Decides whether a listed scene may go. One that is not loaded always may, one in transition may
// not, and a loaded one may only if another loaded scene remains.
bool RuntimeSceneManager::CanUnloadScene(Scene* scene) const
{
    if (scene == nullptr || !Contains(m_Scenes, scene))
        return false;
    switch (scene->GetLoadingState())
    {
    case Scene::kNotLoaded: return true;
    case Scene::kLoading:
    case Scene::kUnloading: return false;
    case Scene::kLoaded: break;
    }
    size_t loaded = 0;
    for (const Scene* listed : m_Scenes)
    {
        if (listed->IsLoaded())
            ++loaded;
    }
    // The count includes the scene asked about, so 1 means it is the last. With one scene loaded
    // and a second still loading the count is also 1, and the unload is refused.
    if (loaded <= 1)
    {
        LogString(Format("Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
                         "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
                         scene->GetPath().c_str(), scene->GetBuildIndex())
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning);
        return false;
    }
    return true;
}

// Empties the scene and marks it not loaded, but leaves it in the list; RemoveScene must follow to
// drop the record. CanUnloadScene is not consulted, which is what lets UnloadAllScenes take the
// last scene too.
void RuntimeSceneManager::UnloadScene(Scene* scene)
{
    if (scene == nullptr)
        return;
    if (scene == m_ActiveScene)
    {
        Scene* next = nullptr;
        // The first other loaded scene in list order takes over. This happens before anything is
        // destroyed, so activeSceneChanged still hands listeners the old scene with its objects.
        for (Scene* listed : m_Scenes)
        {
            if (listed != scene && listed->IsLoaded())
            {
                next = listed;
                break;
            }
        }
        // Without another loaded scene no scene stays active: the active
        // pointer holds no reference and must not outlive the record.
        if (next == nullptr || !SetActiveScene(next))
            m_ActiveScene = nullptr;
    }
    scene->DestroyRootGameObjects();
    // Listeners hear of the unload after the root objects are destroyed but before the scene's
    // managers are.
    GlobalCallbacks::Get().sceneUnloaded.Invoke(scene->GetHandle());
    scene->DestroyLevelGameManagers();
    scene->SetLoadingState(Scene::kNotLoaded);
}

bool RuntimeSceneManager::RemoveScene(Scene* scene)
{
    if (scene == nullptr || !Erase(m_Scenes, scene))
        return false;
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    // This may be the last reference, so callers must not touch the scene afterwards unless they
    // hold one of their own.
    scene->Release();
    return true;
}

// Gives up a load that did not finish. Unlike UnloadScene it destroys no objects and sends no
// sceneUnloaded notice; a scene that is not on the loading list is left alone.
void RuntimeSceneManager::AbandonLoadingScene(Scene* scene)
{
    if (scene == nullptr || !Erase(m_LoadingScenes, scene))
        return;
    scene->SetLoadingState(Scene::kNotLoaded);
    RemoveScene(scene);
    // The loading list's reference goes last, because it keeps the record alive while RemoveScene
    // drops the other.
    scene->Release();
}

void RuntimeSceneManager::MergeScenes(Scene* source, Scene* destination)
{
    if (source == nullptr || destination == nullptr || source == destination)
    {
        LogString("MergeScenes needs two different scenes.", __FILE__, __LINE__, kLogModeError);
        return;
    }
    // The roots move first, so that unloading the source below does not destroy the objects just
    // merged. Both scenes still exist when scenesMerged is sent.
    destination->TakeRootTransformsOf(source);
    GlobalCallbacks::Get().scenesMerged.Invoke(source, destination);
    // The source stays listed, without its roots, when it may not be unloaded, for example when it
    // is the only loaded scene.
    if (CanUnloadScene(source))
    {
        // From here until UnloadScene resets the state, CanUnloadScene answers false for the
        // source, so a callback that asks is told not to unload it again.
        source->SetLoadingState(Scene::kUnloading);
        UnloadScene(source);
        RemoveScene(source);
    }
}

RuntimeSceneManager& GetRuntimeSceneManager()
{
    // Creates the manager if it does not exist yet, whereas GetRuntimeSceneManagerPtr can answer
    // null.
    return *s_RuntimeSceneManager.GetOrCreate();
}

void SetSceneManagerScriptingCalls(const SceneManagerScriptingCalls* calls)
{
    // The table is copied, so the caller's need not outlive this call; null detaches all the
    // managed calls.
    s_ScriptingCalls = calls != nullptr ? *calls : SceneManagerScriptingCalls{nullptr, nullptr, nullptr};
}
