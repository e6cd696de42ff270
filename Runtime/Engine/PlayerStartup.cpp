#include "Runtime/Engine/PlayerStartup.h"
#include "Modules/Terrain/TerrainModule.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Modules/DorodWebRequest/DorodWebRequestBindings.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Modules/DorodConnect/DorodConnectModule.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/AnimusAnimation.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PlayerMessages.h"
#include "Runtime/BaseClasses/PlayerPause.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/UnloadAllScenes.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Engine/PlayerSceneLoading.h"
#include "Runtime/Engine/PlayerScripting.h"
#include "Runtime/Engine/RegisterEngineClasses.h"
#include "Runtime/Engine/SubstanceCacheStore.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/BuiltinConstantBufferNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/GraphicsReload.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ImageConversionBindings.h"
#include "Runtime/Graphics/ScreenCapture.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/Renames.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/ShaderPlatformBlob.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringUtilities.h"

#include <algorithm>

namespace
{
bool s_RuntimeInitialized = false;
bool s_EngineGraphicsInitialized = false;
bool s_EngineNoGraphicsInitialized = false;

// The managed HideFlags bit that keeps an object out of saved data; objects
// that carry it are left for the later passes of the clean-up.
const int kHideFlagDontSave = 4;

void CollectGameObjectIDs(dynamic_array<InstanceID>& ids)
{
    ids.clear();
    FindInstanceIDsOfTypeInRegistry(TypeOf<GameObject>(), ids, true);
}

bool IsRootGameObject(GameObject& gameObject, bool& hasTransform)
{
    Transform* transform = gameObject.QueryComponent<Transform>();
    hasTransform = transform != nullptr;
    return transform == nullptr || transform->GetParent() == nullptr;
}

// Deletes every registered object that passes the filter, without messages,
// with the registry lock held by the caller. The IDs are taken first and
// each is looked up again before its deletion, since deleting a game object
// takes its components with it.
template<class Filter>
void DeleteRegisteredObjects(Filter filter)
{
    dynamic_array<InstanceID> ids;
    FindInstanceIDsOfTypeInRegistry(TypeOf<Object>(), ids, true);
    for (InstanceID id : ids)
    {
        Object* object = FindObjectInRegistry(id);
        if (object == nullptr || !filter(*object))
            continue;
        DestroyObjectKeepFileMappingNoLock(object);
    }
}

bool IsGameManagerObject(const Object& object)
{
    return object.Is<GameManager>();
}

// Run when the graphics start-up has finished: the preloaded shader
// collections are loaded with the managers' assets by then.
void WarmupGraphicsSettingsPreloadedShaders()
{
    if (GraphicsSettings* settings = GetGraphicsSettings())
        settings->WarmupPreloadedShaders();
}

// The graphics settings take the shader defines of the real device's
// platform, and warm up their preloaded shaders at the end of the start-up.
void StartGraphicsSettings()
{
    GraphicsSettings* settings = GetGraphicsSettings();
    if (settings == nullptr)
        return;
    SimpleCallbackArray& finished = GlobalCallbacks::Get().graphicsStartupFinished;
    if (!finished.IsRegistered(&WarmupGraphicsSettingsPreloadedShaders))
        finished.Register(&WarmupGraphicsSettingsPreloadedShaders);
    if (GfxDevice* device = GetRealGfxDevice())
        settings->SelectShaderDefinesForDevice(int32_t(GetShaderCompilerPlatformForRenderer(device->GetRenderer())));
}
} // namespace

void PlayerInitializeRuntime()
{
    if (s_RuntimeInitialized)
        return;
    Thread::SetCurrentThreadAsMainThread();
    s_RuntimeInitialized = true;
    GetMemoryManager().InitializeMainThreadAllocators();
    CreateFileSystem();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void SetupBuiltinResourcePaths(const core::string& applicationFolder)
{
    PathNamePersistentManager* persistentManager = GetPersistentManager();
    if (persistentManager == nullptr)
        return;
    persistentManager->SetPathRemap("library/dorod default resources",
                                    AppendPathName(applicationFolder, "Data/dorod default resources"));
    const core::string extra("Resources/dorod_builtin_extra");
    core::string logical(extra);
    ToLowerInPlace(logical);
    persistentManager->SetPathRemap(logical, extra);
}

bool InitializeEngineNoGraphics()
{
    Thread::SetCurrentThreadAsMainThread();
    if (!IsBatchDeleteThreadRunning())
        StartBatchDeleteThread();

    // The capability queries walk the formats' fallback chains from the
    // device's creation on.
    InstallGraphicsFormatTables();
    RegisterEngineClasses();
    GetTypeRegistry().InitializeAllTypes();
    BuildUntraversedClassSet();

    // The script execution-order table lives with the scripts themselves.
    CreateManagedAttributeQueries();
    CreateAsyncReadManager();

    GetMessageHandler().Initialize(GetTypeRegistry(), TypeOf<Object>());
    RegisterAllFieldRenames();
    FillManagerClassTable();

    // The modules built into the player register their lifecycle callbacks
    // with the engine's own.
    ModuleLifecycleCallbacks& modules = ModuleLifecycleCallbacks::Get();
    if (!modules.IsStaticRegistrationDone())
    {
        modules.staticRegistration.Register(RegisterImageConversionModule);
        modules.staticRegistration.Register(RegisterScreenCaptureModule);
        modules.staticRegistration.Register(TextRendering::RegisterTextRenderingModule);
        modules.staticRegistration.Register(RegisterTerrainModule);
        modules.staticRegistration.Register(RegisterPhysics2DModule);
        modules.staticRegistration.Register(RegisterPhysicsModule);
        modules.staticRegistration.Register(RegisterDorodWebRequestModule);
        modules.staticRegistration.Register(RegisterDorodWebRequestScriptingModules);
        modules.staticRegistration.Register(RegisterAudioModule);
        modules.staticRegistration.Register(RegisterIMGUIModule);
        modules.staticRegistration.Register(RegisterParticlesModule);
        modules.staticRegistration.Register(RegisterAnimationModule);
        modules.staticRegistration.Register(DorodEngine::Connect::RegisterDorodConnectModule);
    }
    ModuleLifecycleCallbacks::RunStaticRegistrationOnce();
    ModuleLifecycleCallbacks::Get().initialize.Invoke();

    GetTypeRegistry().RunInitializeClassCallbacks();
    GetMessageHandler().ResolveCallbacks();
    InitializeDefaultPlayerLoopCallbacks();
    InstallPlayerSceneLoading();
    // Procedural materials keep their generated outputs in the bundle cache.
    InstallSubstanceCacheStore();
    s_EngineNoGraphicsInitialized = true;
    return true;
}

bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& applicationFolder)
{
    // The file system keeps at most 1039 characters of the data folder; a
    // longer path would be cut and every file looked for in the wrong place.
    if (dataFolder.size() > kMaxDataFolderPathLength)
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: the data folder path is longer than %d characters: %s\n",
                      static_cast<int>(kMaxDataFolderPathLength), dataFolder.c_str());
        return false;
    }
    FileSystem::SetCurrentDirectory(dataFolder.c_str());
    CreatePersistentManager();
    SetupBuiltinResourcePaths(applicationFolder);

    if (!InitializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->MountPlayerDataArchive(dataFolder.c_str(), AppendPathName(dataFolder, "data.dorod3d").c_str());

    const core::string managersPath = AppendPathName(dataFolder, "globalgamemanagers");
    if (!FileExists(managersPath))
    {
        ConsolePrintf("No GlobalGameManagers file was found at %s, quitting player!\n", dataFolder.c_str());
        return false;
    }
    // Loaded by the name the second phase uses too, relative to the data
    // folder (the current directory), so both phases share one file.
    const core::string error = LoadGlobalGameManagersFirstPhase("globalgamemanagers");
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    GlobalCallbacks::Get().firstManagersLoaded.Invoke();
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return s_EngineGraphicsInitialized;
}

bool InitializeEngineGraphics()
{
    if (s_EngineGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", GetEngineVersionText());
    if (GetJobScheduler() == nullptr)
        InitializeJobSystem();
    // The built-in parameter names come first: property names interned
    // from here on are tagged with their built-in ids. Emulated render passes
    // bind their input attachments as global textures of the sheet. The
    // shared vertex formats and the error shader come with the mesh and
    // shader subsystems.
    BuiltinShaderParamNames::Initialize();
    InitializeBuiltinConstantBufferNames();
    CreateGlobalShaderState();
    SetRenderPassInputBinder(&BindRenderPassInputToGlobalSheet);
    InitializeGlobalMaximumLOD();
    // Shaders read the time before the first frame writes it.
    SetFrameTimeShaderParameters();
    GetTypeRegistry().RunPostInitializeClassCallbacks();
    GetMessageHandler().ResolveCallbacks();
    if (BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr())
        builtins->InitializeResources();
    // Loading integrations give texture uploads their time slice from now on.
    InstallAsyncUploadManager();
    // A lost device context reloads the textures through this.
    InstallGraphicsReloadHooks();
    // Cameras, effects and scripts take their temporary render textures here.
    InstallRenderBufferPool();
    // GPU skinning asks the compute shaders for its built-in shader here.
    InstallComputeSkinningServices();
    SetRenderTextureActivator(&ActivateRenderTextureOnDevice);
    StartGraphicsSettings();
    s_EngineGraphicsInitialized = true;
    GlobalCallbacks::Get().engineGraphicsInitialized.Invoke();
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const core::string gpuError = CheckGraphicsAPIRequirements(GetGraphicsCaps());
    if (!gpuError.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
        return false;
    }
    const core::string error =
        LoadGlobalGameManagersSecondPhase("globalgamemanagers", "globalgamemanagers.assets", kAllGlobalGameManagersMask);
    if (!error.empty())
    {
        // The assets failure text carries the prefix already; it is printed
        // once, not twice.
        static const char kPrefix[] = "PlayerInitEngineGraphics: ";
        if (BeginsWith(error.c_str(), kPrefix))
            ConsolePrintf("%s\n", error.c_str());
        else
            ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // The runtime form of every shader the name registry knows (the built-in
    // ones), before anything draws.
    Shader::EnsureRegisteredRuntimeForms();
    GlobalCallbacks::Get().graphicsStartupFinished.Invoke();
    GlobalCallbacks::Get().allManagersLoaded.Invoke();
    return true;
}

bool PlayerLoadFirstScene(bool async, bool holdActivation)
{
    CreateEmptyActiveScene();
    GlobalCallbacks::Get().beforeFirstSceneLoad.Invoke();
    GetRuntimeSceneManager().GetDontDestroyOnLoadScene()->DetachAllRootTransforms();
    if (TimeManager* timeManager = GetTimeManager())
        timeManager->ResetTime(true);
    BuildSettings* buildSettings = GetBuildSettings();
    const core::string scenePath = buildSettings != nullptr ? buildSettings->GetScenePath(0) : core::string();
    // An asynchronous first scene integrates inside a frame, where the loop
    // has already captured the world-playing flag; a synchronous one awakes
    // before the first frame and sees the world as that frame will, so that
    // its components (a particle system playing on awake) start as they
    // would in a frame.
    if (!async)
        SetIsWorldPlaying(IsPlayMode());
    core::string error;
    if (LoadFirstScene(scenePath, async, &error, holdActivation))
        return true;
    ConsolePrintf("PlayerLoadFirstScene: %s\n", error.c_str());
    return false;
}

bool PlayerCleanup(bool forceQuit)
{
    // The value 2 marks the shutdown: it is stored as it is, without the
    // pause notices a running player would send.
    SetPlayerPauseState(kPlayerPaused);

    if (IsGameManagerLoaded(kPlayerSettingsManager))
    {
        InputManager* inputManager = GetInputManagerPtr();
        if (inputManager != nullptr)
        {
            inputManager->SetQuitRequested(true);
            inputManager->SetExitRequested(true);
        }
        MessageData noData;
        SendMessageToActiveGameObjects(kOnApplicationQuit, &noData);
        const bool stillRequested =
            inputManager == nullptr || inputManager->GetQuitRequested() || inputManager->GetExitRequested();
        if (!forceQuit && !stillRequested)
        {
            SetPlayerPauseState(kPlayerRunning);
            return false;
        }
        const int networkManagers[] = {kNetworkManager, kMasterServerInterface};
        for (int index : networkManagers)
        {
            if (GameManager* manager = GetGameManager(index))
                manager->OnQuit();
        }
    }
    ShutdownPreloadManager();
    ReleaseSceneLoadOperations();
    UnloadAllScenes();
    if (RuntimeSceneManager* sceneManager = GetRuntimeSceneManagerPtr())
    {
        sceneManager->ReleaseLoadingScenes();
        sceneManager->ReleaseLoadedScenes();
    }

    GlobalCallbacks::Get().playerQuit.Invoke();
    DestroyPreloadManager();
    CleanupEngine();

    CleanupPersistentManager();
    DestroyAsyncReadManager();
    PlayerCleanupScripting();
    DestroyJobSystem();
    return true;
}

void CleanupAllObjects()
{
    GlobalCallbacks::Get().beforeObjectCleanup.Invoke();

    // Scene roots first, with their children.
    dynamic_array<InstanceID> ids;
    CollectGameObjectIDs(ids);
    for (InstanceID id : ids)
    {
        GameObject* gameObject = ObjectCast<GameObject>(FindObjectInRegistry(id));
        if (gameObject == nullptr || gameObject->IsPersistent() || (gameObject->GetHideFlags() & kHideFlagDontSave))
            continue;
        bool hasTransform = false;
        if (IsRootGameObject(*gameObject, hasTransform))
            Object::DestroyImmediateChecked(gameObject, true);
    }
    // Then the roots left: those kept out of saving, and any made meanwhile.
    CollectGameObjectIDs(ids);
    for (InstanceID id : ids)
    {
        GameObject* gameObject = ObjectCast<GameObject>(FindObjectInRegistry(id));
        if (gameObject == nullptr || gameObject->IsPersistent())
            continue;
        bool hasTransform = false;
        if (IsRootGameObject(*gameObject, hasTransform) && hasTransform)
            Object::DestroyImmediateChecked(gameObject, true);
    }

    // The behaviours still enabled hear that they are disabled. Without an
    // execution-order table every script has order 0, so the ID order holds.
    ids.clear();
    FindInstanceIDsOfTypeInRegistry(TypeOf<MonoBehaviour>(), ids, true);
    for (InstanceID id : ids)
    {
        MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(FindObjectInRegistry(id));
        if (behaviour != nullptr && behaviour->IsAddedToManager())
            behaviour->Deactivate(0);
    }

    // The managers are detached from their files before the registry lock
    // is taken: the persistent manager's locks come before the registry's.
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    for (int index = kManagerCount - 1; index >= 1; --index)
    {
        GameManager* manager = GetGameManager(index);
        if (manager != nullptr && persistentManager != nullptr)
            persistentManager->DetachObjectFromFile(manager->GetInstanceID(), kPersistentManagerDetachNormal);
    }

    LockObjectRegistry();
    DeleteRegisteredObjects([](const Object& object) {
        return !IsGameManagerObject(object) && (object.GetHideFlags() & kHideFlagDontSave) == 0;
    });
    GlobalCallbacks::Get().afterSceneObjectsDeleted.Invoke();
    DeleteRegisteredObjects([](const Object& object) { return !IsGameManagerObject(object); });

    ManagerContext& table = GetGameManagerTable();
    for (int index = kManagerCount - 1; index >= 1; --index)
    {
        GameManager* manager = table.m_Managers[index];
        if (manager == nullptr)
            continue;
        table.m_Managers[index] = nullptr;
        DestroyObjectKeepFileMappingNoLock(manager);
    }
    // The last pass deletes everything still registered, the player settings
    // among them: their slot is emptied first so that it never points at a
    // deleted manager.
    table.m_Managers[kPlayerSettingsManager] = nullptr;
    DeleteRegisteredObjects([](const Object&) { return true; });
    // Materials release their shader state with the shader subsystem.
    UnlockObjectRegistry();
    GlobalCallbacks::Get().afterObjectCleanup.Invoke();
}

void CleanupEngineGraphics()
{
    if (!s_EngineGraphicsInitialized)
        return;
    if (BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr())
        builtins->UnloadAllResources();
    RemoveGraphicsReloadHooks();
    RemoveComputeSkinningServices();
    SetRenderTextureActivator(nullptr);
    SetRenderPassInputBinder(nullptr);
    DestroyGlobalShaderState();
    // The property names and the built-in name tables live on until the
    // runtime's clean-up, which frees them with the shader runtime.
    CleanupBuiltinConstantBufferNames();
    s_EngineGraphicsInitialized = false;
}

void CleanupEngine()
{
    // The pooled textures go before the objects, then the pool.
    RemoveRenderBufferPool();
    CleanupAllObjects();
    DestroyManagedAttributeQueries();
    if (s_EngineNoGraphicsInitialized)
    {
        GetMessageHandler().Cleanup();
        GetTypeRegistry().RunCleanupClassCallbacks();
    }
    ModuleLifecycleCallbacks::RunStaticRegistrationOnce();
    ModuleLifecycleCallbacks::Get().cleanup.Invoke();
    // No step may run against the torn-down engine.
    ClearPlayerLoopCallbacks();
    CleanupEngineGraphics();
    RemoveSubstanceCacheStore();
    StopBatchDeleteThread();
    if (GetJobScheduler() != nullptr)
        ShutdownJobSystem();
    s_EngineNoGraphicsInitialized = false;
}

void PlayerCleanupRuntime()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    DestroyFileSystem();
    FileSystem::SetCurrentDirectory("");
    GetMemoryManager().FrameMaintenance(true);
    CleanupLogListeners();
}
