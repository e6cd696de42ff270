// Loading a scene: the scene requests that resolve a name or build index to
// the files of the Data folder and create the scene's record, and the
// operation that reads the scene on the loading thread and integrates it on
// the main thread.
//
// Reading order on the loading thread: the assets the shared-assets file's
// PreloadData lists, then every object of the shared-assets file, then the
// scene file's objects as a scene (contiguous, non-persistent IDs). Heavy
// assets (textures, meshes, animation and audio clips) are integrated while
// reading goes on; the scene's own objects (game objects, components, level
// managers) wait in the scene integration queue and are awoken together when
// the scene is integrated.
//
// Load modes: 0 single (replaces every loaded scene, then sends
// "OnLevelWasLoaded" and unloads unused assets), 1 additive, 2 the first
// scene at player start-up (single, runs the start-up methods after it).
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Serialize/LoadOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/GUID.h"

#include <cstdint>
#include <vector>

class Scene;
struct TypeRecord;

enum LoadSceneMode : int32_t
{
    kLoadSceneSingle = 0,
    kLoadSceneAdditive = 1,
    kLoadSceneFirst = 2,
};

// What the integration of a scene asks of the player layer and the
// subsystems above the object model. The player's start-up installs them;
// every entry may be null, which means "nothing there".
struct SceneLoadingPlayerHooks
{
    // Before a single replacement: hide the on-screen keyboard.
    void (*hideKeyboard)() = nullptr;
    // The audio module reacts to the scene change, before the teardown.
    void (*audioSceneChanged)() = nullptr;
    // After a replacement, in this order around the engine's own resets:
    // temporary render textures released, the graphics device's cached
    // state invalidated, a full collection of the scripting runtime's
    // garbage collector, the particle module, renderers and lights refresh
    // their scene data, the current quality level re-applied.
    void (*releaseTemporaryRenderTextures)() = nullptr;
    void (*invalidateGraphicsState)() = nullptr;
    void (*collectScriptingGarbage)() = nullptr;
    void (*refreshRendererSceneData)() = nullptr;
    void (*reapplyQualitySettings)() = nullptr;
    // The time manager hears that a single load finished.
    void (*didFinishLoadingScene)() = nullptr;
    // The start-up methods of the after-scene-load kind (first scene only).
    void (*executeAfterSceneLoadMethods)() = nullptr;
    // Global illumination: whether the lighting of a scene with realtime GI
    // is ready (its LightmapSettings object given), and that a scene was
    // loaded.
    bool (*sceneLightingReady)(int32_t budgetMs, Scene* scene, Object* lightmapSettings, int32_t loadMode) = nullptr;
    void (*sceneLightingLoaded)(Scene* scene, IntegrationQueue& queue, int32_t loadMode) = nullptr;
};

// Whether an object of the class, read from a scene file, is one of the
// scene's assets (materials, sprites, textures, meshes, animation clips,
// audio clips and what derives from them) rather than one of the scene's own
// objects. Null (an unknown class) is neither.
bool IsSceneFileAssetType(const TypeRecord* type);

// Installs (copies) the hooks; null removes them. Main thread, at start-up
// and shutdown, while nothing is loading.
void SetSceneLoadingPlayerHooks(const SceneLoadingPlayerHooks* hooks);
const SceneLoadingPlayerHooks& GetSceneLoadingPlayerHooks();

// The seam for scenes inside loaded asset bundles: the asset-bundle
// subsystem installs the finder (the scene of a loaded streamed-scene bundle
// by name or path); until it does, no bundle holds a scene and every request
// goes to the build settings. A bundle scene is loaded from the bundle's
// scene file (an external stream) with its ".sharedAssets", build index -1.
struct BundleSceneInfo
{
    core::string scenePath;
    // The scene file's archive path inside the bundle.
    core::string sceneFile;
};
typedef bool (*FindSceneInBundlesFunction)(const core::string& nameOrPath, BundleSceneInfo& info);
void SetFindSceneInBundlesFunction(FindSceneInBundlesFunction function);
// Asks the installed finder; false while none is installed or it finds
// nothing. Any thread the finder allows (the asset-bundle one locks).
bool FindSceneInLoadedBundles(const core::string& nameOrPath, BundleSceneInfo& info);
// The second bundle seam: extends a scene's preload list with what the
// loaded bundles named in dependencies need for those assets, and orders it
// for loading (scripts first). Unfilled, the list stays as the PreloadData
// wrote it. Called on the loading thread.
typedef void (*CollectPreloadClosureFunction)(const dynamic_array<core::string>& dependencies,
                                              std::vector<InstanceID>& ids);
void SetCollectPreloadClosureFunction(CollectPreloadClosureFunction function);

class LoadSceneOperation : public LoadOperation
{
public:
    // No scene, an empty scene file, an empty scene queue, scene activation
    // allowed.
    explicit LoadSceneOperation(MemLabel label);
    // Releases the scene reference (the last one frees the record).
    ~LoadSceneOperation() override;

    // Creation: takes a reference on scene, copies the scene file, stores the
    // mode and the flag. Main thread, before the operation is queued.
    void Setup(Scene* scene, const core::string& sceneFile, int32_t loadMode, bool mustCompleteNextFrame);

    void Perform() override;
    bool CanIntegrate(int32_t budgetMs) override;
    void Integrate() override;
    void ReportTimings(float performMs, float integrateMs, float readinessMs, float totalMs) override;
    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }
    core::string GetDebugName() const override;

    Scene* GetScene() const { return m_Scene; }
    const core::string& GetSceneFile() const { return m_SceneFile; }
    int32_t GetLoadMode() const { return m_LoadMode; }
    // True when the scene could not be loaded (its file missing or
    // unreadable): the operation completes without touching the loaded
    // scenes. Valid once performed.
    bool HasFailed() const { return !m_Error.empty(); }
    const core::string& GetError() const { return m_Error; }

private:
    void IntegrateSingle();
    void IntegrateAdditive();
    void IntegrateFailed();
    void AwakeSceneObjects();
    void SendLevelWasLoaded();
    // The per-object callback of the reads: progress, then the heavy assets.
    static void ObjectRead(Object* object, void* userData);

    Scene* m_Scene;
    core::string m_SceneFile;
    IntegrationQueue m_SceneIntegrationQueue;
    int32_t m_LoadMode;
    bool m_AllowSceneActivation;
    bool m_ReadinessDelayTaken;
    bool m_MustCompleteNextFrame;
    // Loading thread until performed, then main thread.
    core::string m_Error;
    std::vector<InstanceID> m_PreloadList;
    float m_ReadProgress = 0.0f;
};

// ---- Scene requests ------------------------------------------------------

struct SceneRequestInfo
{
    core::string scenePath;
    core::string sceneFile;
    core::string sharedAssetsPath;
    int32_t buildIndex = -1;
};

// Resolves a request: by name (buildIndex -1) a scene of a loaded bundle,
// else the build settings' scene of that name or path; by index the build
// settings' scene of that index. False when nothing matches.
bool ResolveSceneInfo(const core::string& name, int32_t buildIndex, SceneRequestInfo& info);

// Creates the scene record (listed as loading) and its operation, queues the
// operation, and for load mode 0 an UnloadUnusedAssetsOperation after it.
// Answers the operation with the reference the caller owns; scene (when
// given) receives the record without a reference of its own. Main thread.
LoadSceneOperation* LoadSceneAsync(const core::string& scenePath, const core::string& sceneFile,
                                   const core::string& sharedAssetsPath, const GUID& guid, int32_t buildIndex,
                                   int32_t loadMode, bool mustCompleteNextFrame, Scene** scene = nullptr);

// Resolves and starts a load (mode 1 when additive, else 0). An unresolvable
// request logs its error and answers null, leaving the scene list as it was.
// Main thread.
LoadSceneOperation* LoadSceneByNameOrIndex(const core::string& name, int32_t buildIndex, bool additive,
                                           bool mustCompleteNextFrame);

// LoadSceneAsync with must-complete set, then waits for all loading and
// releases the operation. The record answered holds no reference of the
// caller's (the scene manager's lists hold it while it is listed). Main
// thread.
Scene* LoadScene(const core::string& scenePath, const core::string& sceneFile, const core::string& sharedAssetsPath,
                 const GUID& guid, int32_t buildIndex, int32_t loadMode);

// The native half of the script call
// "SceneManager.LoadSceneAsyncNameIndexInternal": the operation to wrap in a
// new managed AsyncOperation (which takes over its reference), or null.
// Main thread.
LoadSceneOperation* SceneManager_LoadSceneAsyncNameIndexInternal(const core::string& name, int32_t buildIndex,
                                                                 bool isAdditive, bool mustCompleteNextFrame);
