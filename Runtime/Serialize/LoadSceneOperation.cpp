/*
 * Loads a scene in two halves: Perform reads the files, and Integrate brings the objects into the
 * running player. Perform puts the scene's own objects into m_SceneIntegrationQueue, where they
 * stay together until Integrate registers and awakes them, while the assets go through the base
 * class's queues and are integrated piecemeal by CanIntegrate. Integrate either adds the scene to
 * what is there or first tears down the old scene objects. The free functions at the end resolve a
 * name or build index to file names, create the scene record and its operation, and queue them.
 * Player subsystems take part through the installed hooks and the global callbacks.
 */
#include "Runtime/Serialize/LoadSceneOperation.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PlayerMessages.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/SceneUnloading.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/StringFormat.h"

#include <set>

namespace
{
// Each hook is tested for null before it is called, so a player may install just the ones it
// needs.
SceneLoadingPlayerHooks s_Hooks;
FindSceneInBundlesFunction s_FindSceneInBundles = nullptr;
// Read in Perform, so it has to be installed before a load that needs the preloads of its
// dependencies is performed.
CollectPreloadClosureFunction s_CollectPreloadClosure = nullptr;

enum : int32_t
{
    kMaterialClassID = 21,
    kTextureClassID = 27,
    kMeshClassID = 43,
    kAnimationClipClassID = 74,
    kAudioClipClassID = 83,
    kSpriteClassID = 213,
    // Unlike the values above, this is no class ID but an index into m_ManagerClasses of the game
    // manager table; CanIntegrate uses it.
    kLightmapSettingsManagerIndex = 26,
};

const int kAwakeFromLoad = 3;

void LogError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

void ProgressTick()
{
    // Called between the long steps of integration, so that subscribers get a turn while the main
    // thread is busy.
    GlobalCallbacks::Get().loadingProgressTick.Invoke(true);
}

void AwakePhysicsManager()
{
    if (GameManager* physics = GetManagerFromContext(kPhysicsManager))
        physics->AwakeAfterLoad(0);
}

// A scene's own object: a class that is known and none of the heavy asset
// kinds, which are integrated as they come.
bool IsSceneObjectType(const TypeRecord* type)
{
    if (type == nullptr)
        return false;
    static const int32_t kAssetClasses[] = {kMaterialClassID,      kSpriteClassID,    kTextureClassID,
                                            kMeshClassID,          kAnimationClipClassID, kAudioClipClassID};
    for (int32_t classID : kAssetClasses)
    {
        const TypeRecord* asset = FindTypeByClassID(classID);
        // Derived classes count as well, so a subclass of the texture class is an asset too. An
        // asset class that is not registered excludes nothing.
        if (asset != nullptr && type->IsDerivedFrom(asset))
            return false;
    }
    return true;
}

bool IsGlobalGameManagerType(const TypeRecord* type)
{
    return type != nullptr && type->IsDerivedFrom(TypeOf<GlobalGameManager>());
}

} // namespace

bool IsSceneFileAssetType(const TypeRecord* type)
{
    // The null test is needed besides the negation: IsSceneObjectType answers false for an unknown
    // type, which would otherwise turn it into an asset here.
    return type != nullptr && !IsSceneObjectType(type);
}

void SetSceneLoadingPlayerHooks(const SceneLoadingPlayerHooks* hooks)
{
    // The struct is copied, so the caller's need not outlive the call. Null puts back a
    // default-constructed set.
    s_Hooks = hooks != nullptr ? *hooks : SceneLoadingPlayerHooks();
}

const SceneLoadingPlayerHooks& GetSceneLoadingPlayerHooks()
{
    return s_Hooks;
}

void SetFindSceneInBundlesFunction(FindSceneInBundlesFunction function)
{
    s_FindSceneInBundles = function;
}

bool FindSceneInLoadedBundles(const core::string& nameOrPath, BundleSceneInfo& info)
{
    // Without an installed function no bundle is searched: the answer is false and info stays as
    // it was.
    return s_FindSceneInBundles != nullptr && s_FindSceneInBundles(nameOrPath, info);
}

void SetCollectPreloadClosureFunction(CollectPreloadClosureFunction function)
{
    s_CollectPreloadClosure = function;
}

// ---- The operation ---------------------------------------------------------

LoadSceneOperation::LoadSceneOperation(MemLabel label)
    : LoadOperation(label)
    , m_Scene(nullptr)
    , m_LoadMode(kLoadSceneSingle)
    , m_AllowSceneActivation(true)
    , m_ReadinessDelayTaken(false)
    , m_MustCompleteNextFrame(false)
{
}

LoadSceneOperation::~LoadSceneOperation()
{
    // Gives back the reference that Setup took.
    if (m_Scene != nullptr)
        m_Scene->Release();
}

void LoadSceneOperation::Setup(Scene* scene, const core::string& sceneFile, int32_t loadMode,
                               bool mustCompleteNextFrame)
{
    // Retained before the old scene is released, so that passing the scene already held cannot
    // destroy it in between.
    if (scene != nullptr)
        scene->Retain();
    if (m_Scene != nullptr)
        m_Scene->Release();
    m_Scene = scene;
    m_SceneFile = sceneFile;
    m_LoadMode = loadMode;
    m_MustCompleteNextFrame = mustCompleteNextFrame;
}

core::string LoadSceneOperation::GetDebugName() const
{
    return m_Scene != nullptr ? m_Scene->GetPath() : m_SceneFile;
}

// Reads in a fixed order: the preload list, the shared assets, then the scene file. Every way out
// leaves the progress at 0.9, since the last tenth belongs to Integrate. A failure is recorded in
// m_Error and gets logged later by IntegrateFailed.
void LoadSceneOperation::Perform()
{
    // The files that could not be opened before are looked for again (and
    // reported again) for the scene that comes.
    NoteFilesMayHaveChanged();
    PathNamePersistentManager* manager = GetPersistentManager();
    if (manager == nullptr || m_Scene == nullptr || m_SceneFile.empty())
    {
        m_Error = Format("Scene '%s' couldn't be loaded: there is no scene file to read.",
                         m_Scene != nullptr ? m_Scene->GetPath().c_str() : "");
        SetProgress(0.9f);
        return;
    }
    const core::string sharedAssets = m_Scene->GetSharedAssetsPath();
    // Points into m_SceneFile, which must therefore keep its value until Perform returns.
    const char* sceneFile = m_SceneFile.c_str();

    // The assets the shared-assets file's PreloadData lists come first.
    if (!sharedAssets.empty())
    {
        // The preload list is expected under path ID 1 of the shared-assets file. An object of
        // another type makes the cast below fail, and the list then stays empty.
        const InstanceID preloadID = manager->GetInstanceIDFromPath(sharedAssets.c_str(), 1);
        LockObjectRegistry();
        Object* object = FindObjectInRegistry(preloadID);
        UnlockObjectRegistry();
        // Read from the file only when the registry does not have it yet.
        if (object == nullptr)
            object = manager->ReadObjectFromFile(preloadID);
        if (PreloadData* preload = ObjectCast<PreloadData>(object))
        {
            // Only IDs are gathered here; LoadObjectsThreaded reads the objects further down, once
            // the total for the progress is known.
            for (const PPtr<Object>& asset : preload->GetAssets())
                m_PreloadList.push_back(asset.GetInstanceID());
            if (s_CollectPreloadClosure != nullptr)
                s_CollectPreloadClosure(preload->GetDependencies(), m_PreloadList);
        }
    }

    // A message alone does not fail the load. It is logged, and whether the file could be opened
    // is decided by the test below.
    const core::string loadError = manager->GetLoadErrorMessage(sceneFile);
    if (!loadError.empty())
        LogError(loadError);
    // A scene file that cannot be opened is no scene: the load fails rather
    // than leaving an empty scene behind. What was read already still goes
    // through integration.
    if (manager->GetSerializedFile(sceneFile) == nullptr)
    {
        m_Error = Format("Scene '%s' couldn't be loaded because its scene file '%s' could not be read.",
                         m_Scene->GetPath().c_str(), sceneFile);
        std::vector<InstanceID> waiting;
        manager->CopyThreadedObjectIDs(waiting);
        for (InstanceID id : waiting)
            QueueForIntegration(id);
        SetProgress(0.9f);
        return;
    }

    // The scene file's objects, without those of global managers; the
    // positions of the scene's own objects among them.
    std::vector<int64_t> pathIDs;
    // Holds indices into pathIDs, not into loadable. With a global manager, a game object, a
    // texture and a transform in the file, pathIDs gets the last three and scenePositions becomes
    // 0 and 2.
    std::vector<size_t> scenePositions;
    manager->Lock();
    {
        std::vector<int64_t> loadable;
        std::vector<const TypeRecord*> types;
        manager->GetLoadableObjectIDsAndTypes(sceneFile, loadable, types);
        for (size_t i = 0; i < loadable.size(); ++i)
        {
            if (IsGlobalGameManagerType(types[i]))
                continue;
            // Must come before the push: the current size is the index that this object is about
            // to take in pathIDs.
            if (IsSceneObjectType(types[i]))
                scenePositions.push_back(pathIDs.size());
            pathIDs.push_back(loadable[i]);
        }
    }
    manager->Unlock();

    LoadProgress progress;
    progress.output = &m_ReadProgress;
    progress.scale = 0.9f;
    // 300 objects of the scene file and 100 preloads make a total of 400. The scale of 0.9 matches
    // the value that Perform sets at its end.
    progress.total = static_cast<float>(pathIDs.size() + m_PreloadList.size());
    // The operation travels as userData, which is how the static ObjectRead gets back to it.
    progress.callbacks.push_back({&LoadSceneOperation::ObjectRead, this});

    manager->LoadObjectsThreaded(m_PreloadList.data(), m_PreloadList.size(), &progress, false);

    // The handle is set before any object of the scene file is read by LoadFileCompletely below.
    if (SerializedFile* file = manager->GetSerializedFile(sceneFile))
        file->SetSceneHandle(m_Scene->GetHandle());

    if (!sharedAssets.empty())
    {
        std::vector<int64_t> sharedPathIDs;
        std::vector<InstanceID> sharedIDs;
        // The ID list is empty and the count -1 here, whereas the scene file below is read with an
        // explicit list that leaves out the global managers.
        manager->LoadFileCompletely(sharedAssets.c_str(), sharedPathIDs, sharedIDs, -1, false, &progress);
        // Queued now rather than at the end, so the main thread can already integrate the shared
        // assets while the scene file is being read. ObjectRead may have queued some of these IDs
        // before; a second entry does no harm, as TryIntegrate passes over an ID that is no longer
        // waiting.
        std::vector<InstanceID> waiting;
        manager->CopyThreadedObjectIDs(waiting);
        for (InstanceID id : waiting)
            QueueForIntegration(id);
    }

    // Held from here through the read, the extraction of the scene's own objects and the unloading
    // of the streams.
    manager->Lock();
    // Looked up again under the lock instead of reusing the earlier pointer, which was fetched
    // before the shared assets were read.
    if (SerializedFile* file = manager->GetSerializedFile(sceneFile))
        file->SetSceneHandle(m_Scene->GetHandle());
    std::vector<InstanceID> ids;
    manager->LoadFileCompletely(sceneFile, pathIDs, ids, static_cast<int>(pathIDs.size()), true, &progress);

    std::vector<InstanceID> sceneIDs;
    sceneIDs.reserve(scenePositions.size());
    for (size_t position : scenePositions)
    {
        // LoadFileCompletely fills ids in the order of pathIDs, so a position noted above finds
        // its object's ID. Positions past the end and objects without an ID are left out.
        if (position < ids.size() && ids[position] != kInstanceIDNone)
            sceneIDs.push_back(ids[position]);
    }
    // Has to precede the copy of the waiting IDs. Otherwise the scene's own objects would be
    // listed there too and be integrated one by one, instead of being registered and awoken
    // together in Integrate.
    manager->ExtractThreadedObjectsByID(sceneIDs.data(), sceneIDs.size(), m_SceneIntegrationQueue);
    std::vector<InstanceID> waiting;
    manager->CopyThreadedObjectIDs(waiting);
    for (InstanceID id : waiting)
        QueueForIntegration(id);

    // External streams, such as the scene files of bundles, stay loaded; only the files opened for
    // this load are unloaded. This comes last because everything above still reads from them.
    if (!manager->IsExternalStream(m_SceneFile))
        manager->UnloadStream(sceneFile);
    if (!sharedAssets.empty() && !manager->IsExternalStream(sharedAssets))
        manager->UnloadStream(sharedAssets.c_str());
    manager->Unlock();
    SetProgress(0.9f);
}

// Runs for each object read. The manager writes its progress to m_ReadProgress through
// LoadProgress::output, and this passes the value on before the base class queues the object.
// userData must not be null, as it is used unchecked.
void LoadSceneOperation::ObjectRead(Object* object, void* userData)
{
    LoadSceneOperation* operation = static_cast<LoadSceneOperation*>(userData);
    operation->SetProgress(operation->m_ReadProgress);
    StreamedObjectLoaded(object, operation);
}

// Adds two conditions to the base class's draining, both of which apply only once the status is
// performed. While reading still goes on, the answer is just that of the base class.
bool LoadSceneOperation::CanIntegrate(int32_t budgetMs)
{
    if (!LoadOperation::CanIntegrate(budgetMs))
        return false;
    // A scene found performed and drained is integrated on a later call, at
    // the earliest the next frame.
    if (!m_ReadinessDelayTaken && GetStatus() == kStatusPerformed)
    {
        // With both queues drained, the first call in performed state sets the flag and answers
        // false; the second call gets past this point.
        m_ReadinessDelayTaken = true;
        return false;
    }
    if (s_Hooks.sceneLightingReady != nullptr && GetStatus() == kStatusPerformed)
    {
        const TypeRecord* lightmapSettings = GetGameManagerTable().m_ManagerClasses[kLightmapSettingsManagerIndex];
        // Looks for the scene's lightmap settings among the objects not yet integrated. If there
        // are none, or their class is unknown, the scene does not wait for lighting.
        for (int list = 0; lightmapSettings != nullptr && list < IntegrationQueue::kListCount; ++list)
        {
            for (const IntegrationQueue::Item& item : m_SceneIntegrationQueue.List(list))
            {
                // Compares the exact type, so a derived class would not match. The first match
                // decides, and as long as the hook answers false it is asked again on each later
                // call.
                if (item.type == lightmapSettings)
                    return s_Hooks.sceneLightingReady(budgetMs, m_Scene, item.object, m_LoadMode);
            }
        }
    }
    return true;
}

void LoadSceneOperation::Integrate()
{
    // Leaves before BeginSceneIntegration, so that every begin below is matched by its
    // EndSceneIntegration.
    if (HasFailed() || m_Scene == nullptr)
    {
        IntegrateFailed();
        return;
    }
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.BeginSceneIntegration(m_Scene);
    // Frees the blocks of the asset queues, so CanIntegrate must have drained them by now; an ID
    // still waiting there would be dropped.
    LoadOperation::Integrate();
    ProgressTick();

    switch (m_LoadMode)
    {
    case kLoadSceneAdditive:
        IntegrateAdditive();
        break;
    case kLoadSceneFirst:
        IntegrateSingle();
        ProgressTick();
        // The second awake for the first scene, since IntegrateSingle has already made one.
        AwakePhysicsManager();
        break;
    // Takes kLoadSceneSingle and any value not named above.
    default:
        IntegrateSingle();
        break;
    }
    ProgressTick();

    // Needs the filled queue, so it has to run before the queue is reset below.
    if (s_Hooks.sceneLightingLoaded != nullptr)
        s_Hooks.sceneLightingLoaded(m_Scene, m_SceneIntegrationQueue, m_LoadMode);
    scenes.EndSceneIntegration(m_Scene, m_LoadMode);
    if (m_LoadMode == kLoadSceneFirst && s_Hooks.executeAfterSceneLoadMethods != nullptr)
        s_Hooks.executeAfterSceneLoadMethods();

    m_SceneIntegrationQueue = IntegrationQueue();
    SetProgress(1.0f);
}

void LoadSceneOperation::IntegrateFailed()
{
    // Called here as well because Integrate turns to this method before it reaches its own call.
    LoadOperation::Integrate();
    LogError(m_Error);
    // Objects read before the failure was found (none of them the scene's
    // own) are registered and awoken like any loaded asset.
    m_SceneIntegrationQueue.RegisterObjects();
    m_SceneIntegrationQueue.AwakeAll(kAwakeFromLoad);
    m_SceneIntegrationQueue = IntegrationQueue();
    // Drops the scene from the manager's lists, which is why LoadScene holds a reference of its
    // own while it waits.
    if (m_Scene != nullptr)
        GetRuntimeSceneManager().AbandonLoadingScene(m_Scene);
    // A failed load ends at full progress too, so code that waits for 1.0 does not hang.
    SetProgress(1.0f);
}

// Tears nothing down: the objects of scenes already loaded stay. Registering comes before awaking,
// so that an object being awoken can find the others through the registry.
void LoadSceneOperation::IntegrateAdditive()
{
    m_SceneIntegrationQueue.RegisterObjects();
    AwakeSceneObjects();
    ProgressTick();
}

// Replaces what is loaded: protects the survivors, tears down the old scene objects, registers and
// awakes the new ones, then lets the subsystems catch up. Serves both kLoadSceneSingle and
// kLoadSceneFirst.
void LoadSceneOperation::IntegrateSingle()
{
    if (s_Hooks.hideKeyboard != nullptr)
        s_Hooks.hideKeyboard();

    // The DontDestroyOnLoad objects survive the teardown under hide flag 4;
    // only those that did not carry it already lose it again afterwards.
    std::set<InstanceID> survivors;
    GetRuntimeSceneManager().CollectDontDestroyOnLoadObjects(survivors);
    std::vector<InstanceID> marked;
    for (InstanceID id : survivors)
    {
        Object* object = FindObjectInRegistry(id);
        if (object == nullptr || (object->GetHideFlags() & kHideFlagSurvivesSceneUnload) != 0)
            continue;
        marked.push_back(id);
        // Flags of 1 become 5 here and go back to 1 after the teardown. An object that already had
        // 4 was skipped above, is not in marked and so keeps it.
        object->SetHideFlags(object->GetHideFlags() | kHideFlagSurvivesSceneUnload);
    }
    ProgressTick();
    if (s_Hooks.audioSceneChanged != nullptr)
        s_Hooks.audioSceneChanged();

    // The new scene's own objects still sit unregistered in m_SceneIntegrationQueue. Registering
    // them first would put them within reach of this teardown.
    UnloadSceneObjects();

    for (InstanceID id : marked)
    {
        // Looked up by ID again, because an object may have been destroyed during the teardown and
        // an old pointer would then dangle.
        if (Object* object = FindObjectInRegistry(id))
            object->SetHideFlags(object->GetHideFlags() & ~kHideFlagSurvivesSceneUnload);
    }

    m_SceneIntegrationQueue.RegisterObjects();
    AwakeSceneObjects();

    GlobalCallbacks::Get().afterSingleSceneReplaced.Invoke();
    if (s_Hooks.releaseTemporaryRenderTextures != nullptr)
        s_Hooks.releaseTemporaryRenderTextures();
    if (s_Hooks.invalidateGraphicsState != nullptr)
        s_Hooks.invalidateGraphicsState();
    // Lets messages that are logged only once appear again in the new scene.
    ClearLogStringOnceMessages();
    // Comes after the teardown, so that what only the old scene referred to can be collected.
    if (s_Hooks.collectScriptingGarbage != nullptr)
        s_Hooks.collectScriptingGarbage();
    if (s_Hooks.refreshRendererSceneData != nullptr)
        s_Hooks.refreshRendererSceneData();
    AwakePhysicsManager();
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(DelayedCallAfterSceneLoad);
    if (s_Hooks.reapplyQualitySettings != nullptr)
        s_Hooks.reapplyQualitySettings();
    ProgressTick();

    // The first scene takes this path as well but sends no message.
    if (m_LoadMode == kLoadSceneSingle)
        SendLevelWasLoaded();

    GlobalCallbacks::Get().afterSingleSceneLoaded.Invoke();
    if (s_Hooks.didFinishLoadingScene != nullptr)
        s_Hooks.didFinishLoadingScene();
}

// The awake step shared by both modes. m_Scene must be set, which Integrate has checked, and the
// queue must already be registered.
void LoadSceneOperation::AwakeSceneObjects()
{
    m_Scene->CollectLevelGameManagers(m_SceneIntegrationQueue);
    // In an additive load the new scene's managers are collected but not installed, so those in
    // use stay in place.
    if (m_LoadMode != kLoadSceneAdditive)
        m_Scene->InstallLevelGameManagers();
    // Subscribers see the objects registered but not yet awoken. The queue stays filled through
    // AwakeAll, so the later callback gets it too.
    GlobalCallbacks::Get().beforeLoadedSceneAwake.Invoke(m_Scene, m_SceneIntegrationQueue, m_LoadMode);
    m_SceneIntegrationQueue.AwakeAll(kAwakeFromLoad);
    GlobalCallbacks::Get().afterLoadedSceneAwake.Invoke(m_Scene, m_SceneIntegrationQueue, m_LoadMode);
}

void LoadSceneOperation::SendLevelWasLoaded()
{
    // Taken first: a receiver may activate, deactivate or destroy others.
    std::vector<InstanceID> receivers;
    for (GameObjectListNode* head : {GetActiveTaggedGameObjects(), GetActiveUntaggedGameObjects()})
    {
        if (head == nullptr)
            continue;
        // The list is circular with a head that carries no object: the walk starts behind the head
        // and ends on reaching it again. In an empty list head->next is the head itself, and
        // nothing is added.
        for (GameObjectListNode* node = head->next; node != nullptr && node != head; node = node->next)
            receivers.push_back(node->gameObject->GetInstanceID());
    }
    for (InstanceID id : receivers)
    {
        // Checked at the moment of sending: objects destroyed or deactivated by an earlier
        // receiver are skipped. One activated meanwhile is not in the snapshot and gets no
        // message.
        GameObject* gameObject = ObjectCast<GameObject>(FindObjectInRegistry(id));
        if (gameObject == nullptr || !gameObject->IsActive())
            continue;
        MessageData data;
        // The message carries the build index; for a scene that ResolveSceneInfo found in a bundle
        // it is -1.
        data.SetData<int32_t>(m_Scene->GetBuildIndex(), &NonObjectTypes::s_Int);
        gameObject->SendMessageAny(kOnLevelWasLoaded, &data);
    }
}

void LoadSceneOperation::ReportTimings(float performMs, float integrateMs, float readinessMs, float totalMs)
{
    // No subscriber to scene-load timings in this player.
    (void)performMs;
    (void)integrateMs;
    (void)readinessMs;
    (void)totalMs;
}

// ---- Scene requests --------------------------------------------------------

bool ResolveSceneInfo(const core::string& name, int32_t buildIndex, SceneRequestInfo& info)
{
    // Clears results of an earlier call, so a request that fails leaves no stale paths behind.
    info = SceneRequestInfo();
    const BuildSettings* settings = GetBuildSettings();
    int32_t index = -1;
    // An index of -1 means that the name decides; with any other value the name is ignored.
    if (buildIndex == -1)
    {
        BundleSceneInfo bundle;
        PathNamePersistentManager* manager = GetPersistentManager();
        // Bundles are asked first, so a bundle's scene wins over one of the same name in the build
        // settings. It counts only while its file is registered as an external stream; otherwise
        // the search goes on in the build settings.
        if (s_FindSceneInBundles != nullptr && s_FindSceneInBundles(name, bundle) && manager != nullptr &&
            manager->IsExternalStream(bundle.sceneFile))
        {
            info.scenePath = bundle.scenePath;
            info.sceneFile = bundle.sceneFile;
            info.sharedAssetsPath = bundle.sceneFile + ".sharedAssets";
            info.buildIndex = -1;
            return true;
        }
        if (settings == nullptr)
            return false;
        index = settings->GetSceneIndexByName(name);
        if (index < 0)
            return false;
    }
    else
    {
        // The cast rejects negative indices along with those that are too large: -2 turns into
        // 4294967294.
        if (settings == nullptr || static_cast<uint32_t>(buildIndex) >= settings->GetScenes().size())
            return false;
        index = buildIndex;
    }
    info.buildIndex = index;
    info.scenePath = settings->GetScenePath(index);
    info.sceneFile = settings->GetLevelName(index);
    // Without a recorded level name, index 3 gives "level3"; its shared assets below are
    // "sharedassets3.assets".
    if (info.sceneFile.empty())
        info.sceneFile = Format("level%d", index);
    if (info.scenePath.empty() && info.sceneFile.empty())
        return false;
    info.sharedAssetsPath = Format("sharedassets%d.assets", index);
    return true;
}

// The caller owns one reference to the returned operation and must release it, as LoadScene does.
// The scene in sceneOut comes without a reference and lives as long as the lists or the operation
// hold it. If the scene or the operation cannot be created, the result is null and sceneOut is
// null too.
LoadSceneOperation* LoadSceneAsync(const core::string& scenePath, const core::string& sceneFile,
                                   const core::string& sharedAssetsPath, const GUID& guid, int32_t buildIndex,
                                   int32_t loadMode, bool mustCompleteNextFrame, Scene** sceneOut)
{
    if (sceneOut != nullptr)
        *sceneOut = nullptr;
    Scene* scene = Scene::Create(kMemSceneManager, scenePath.c_str(), sharedAssetsPath.c_str(), guid, buildIndex);
    if (scene == nullptr)
        return nullptr;
    LoadSceneOperation* operation = NewSharedObject<LoadSceneOperation>(kMemSerialization);
    if (operation == nullptr)
    {
        scene->Release();
        return nullptr;
    }
    // Setup takes the operation's own reference, so the creation reference can be released further
    // down.
    operation->Setup(scene, sceneFile, loadMode, mustCompleteNextFrame);
    scene->SetLoadingState(Scene::kLoading);
    // The lists take their own references; the creation reference goes.
    GetRuntimeSceneManager().AddLoadingScene(scene);
    scene->Release();
    if (sceneOut != nullptr)
        *sceneOut = scene;

    PreloadManager& preload = GetPreloadManager();
    preload.AddToQueue(operation);
    // Done after AddToQueue, so the load is queued before the unload of unused assets is created.
    // Only the reference from creation is released here.
    if (loadMode == kLoadSceneSingle)
    {
        if (UnloadUnusedAssetsOperation* unload = CreateUnloadUnusedAssetsOperation(true))
            unload->Release();
    }
    return operation;
}

// Produces only additive or single loads, never kLoadSceneFirst. An error is logged only when the
// scene cannot be resolved; a null result from LoadSceneAsync is passed on silently.
LoadSceneOperation* LoadSceneByNameOrIndex(const core::string& name, int32_t buildIndex, bool additive,
                                           bool mustCompleteNextFrame)
{
    SceneRequestInfo info;
    if (ResolveSceneInfo(name, buildIndex, info))
        return LoadSceneAsync(info.scenePath, info.sceneFile, info.sharedAssetsPath, GUID(), info.buildIndex,
                              additive ? kLoadSceneAdditive : kLoadSceneSingle, mustCompleteNextFrame);
    // The index is tested first because ResolveSceneInfo ignores the name when an index is given.
    // The last message is left for an empty name with a negative index.
    if (buildIndex >= 0)
        LogError(Format("Scene with build index: %d couldn't be loaded because it has not been added to the build "
                        "settings.\nTo add a scene to the build settings use the menu File->Build Settings...",
                        buildIndex));
    else if (!name.empty())
        LogError(Format("Scene '%s' couldn't be loaded because it has not been added to the build settings or the "
                        "AssetBundle has not been loaded.\nTo add a scene to the build settings use the menu "
                        "File->Build Settings...",
                        name.c_str()));
    else
        LogError(Format("Cannot load scene: Invalid scene name (empty string) and invalid build index %d", buildIndex));
    return nullptr;
}

// The blocking form of LoadSceneAsync: it waits for the whole preload queue, not just for this
// load. The returned scene carries no reference for the caller; it is kept by the scene manager's
// lists.
Scene* LoadScene(const core::string& scenePath, const core::string& sceneFile, const core::string& sharedAssetsPath,
                 const GUID& guid, int32_t buildIndex, int32_t loadMode)
{
    Scene* scene = nullptr;
    LoadSceneOperation* operation =
        LoadSceneAsync(scenePath, sceneFile, sharedAssetsPath, guid, buildIndex, loadMode, true, &scene);
    if (operation == nullptr)
        return nullptr;
    // Kept across the wait: a failed load drops the record from the lists.
    scene->Retain();
    GetPreloadManager().WaitForAll();
    // Asked before the release, which may destroy the operation.
    const bool failed = operation->HasFailed();
    operation->Release();
    Scene* result = failed ? nullptr : scene;
    scene->Release();
    return result;
}

LoadSceneOperation* SceneManager_LoadSceneAsyncNameIndexInternal(const core::string& name, int32_t buildIndex,
                                                                 bool isAdditive, bool mustCompleteNextFrame)
{
    return LoadSceneByNameOrIndex(name, buildIndex, isAdditive, mustCompleteNextFrame);
}
