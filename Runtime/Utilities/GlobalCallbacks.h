// The engine-wide record of callback lists, one list per event. Subsystems
// register into the lists of the events they follow and invoke the lists of
// the events they raise.
#pragma once

#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/Log.h"

// Log entries: (entry, its LogType, whether the caller is the main thread).
typedef CallbackArray<const LogEntry&, LogType, bool> LogCallbackArray;

// Roots of the unused-asset collection: each callback marks, through the
// collector, the objects its subsystem keeps alive.
class GenericSlowGarbageCollector;
typedef CallbackArray<GenericSlowGarbageCollector&> GarbageCollectorRootCallbackArray;
// Events without arguments (scene teardown finished, loading-thread and
// loading-progress ticks, the first scene about to load, ...).
typedef CallbackArray<> SimpleCallbackArray;
// A scene by its handle (the run-time instance ID scripts see).
typedef CallbackArray<int32_t> SceneHandleCallbackArray;
// Progress of loading: true while operations are still queued or loading.
typedef CallbackArray<bool> LoadingProgressCallbackArray;
// Player pause changes: true when the player has become paused.
typedef CallbackArray<bool> PlayerPauseCallbackArray;
// Memory warnings from the platform; no arguments.
typedef CallbackArray<> LowMemoryCallbackArray;
// Graphics-device events: 0 the device was initialised, 1 it is shutting down.
typedef CallbackArray<int32_t> GraphicsDeviceEventCallbackArray;

// The integration of a loaded scene: (scene, awake queue, load mode).
class Scene;
// The queue is the scene's own objects, grouped for awakening.
class IntegrationQueue;
typedef CallbackArray<Scene*, IntegrationQueue&, int32_t> BeforeLoadedSceneAwakeCallbackArray;
typedef BeforeLoadedSceneAwakeCallbackArray LoadedSceneAwakeCallbackArray;
// A game object that became a root of a scene.
class GameObject;
typedef CallbackArray<GameObject*> GameObjectCallbackArray;
// Two scenes: (old active scene or null, new active scene) for the change of
// the active scene; (source, destination) for a merge.
typedef CallbackArray<Scene*, Scene*> ScenePairCallbackArray;

// After a camera's renderers are culled: the visible node lists.
struct CullingOutput;
typedef CallbackArray<const CullingOutput&> CullingOutputCallbackArray;
// A camera starting to render or about to cull.
class Camera;
typedef CallbackArray<Camera&> CameraCallbackArray;
// The method cache of a script class was built.
struct MonoScriptCache;
typedef CallbackArray<MonoScriptCache&> ScriptCacheCallbackArray;
// An analytics session change: (state, session id, elapsed milliseconds).
typedef CallbackArray<int32_t, uint64_t, uint64_t> AnalyticsNotificationCallbackArray;
// Light culling, so that other subsystems add lights: (culling input, cull
// results, output, counter, light kind 0 or 2).
struct LightCullingInput;
class CullResults;
struct LightCullingOutput;
typedef CallbackArray<const LightCullingInput&, CullResults&, LightCullingOutput&, int32_t&, int32_t>
    LightCullingCallbackArray;
// One list per renderer type: the visible renderers of the type, their count,
// the camera's culling parameters and its world-to-camera matrix.
class BaseRenderer;
struct CameraCullingParameters;
class Matrix4x4f;
typedef CallbackArray<BaseRenderer* const*, int, const CameraCullingParameters&, const Matrix4x4f&>
    RendererTypeCallbackArray;

class GlobalCallbacks
{
public:
    // The lists, at their fixed positions (the comment gives the position).
    // All are invoked on the main thread unless stated. A list noted "not
    // invoked" has registrants but no invoker in this program; positions
    // without a role stay so that the positions keep their order.

    // 0: a scene load operation ended (the scene integrated, unused assets
    // unloaded).
    SimpleCallbackArray afterSingleSceneLoaded;
    // 1: not invoked.
    SimpleCallbackArray managersReset;
    // 2: a scene is being unloaded (its root game objects are destroyed):
    // the scene's handle.
    SceneHandleCallbackArray sceneUnloaded;
    // 3: the teardown of scene objects (UnloadSceneObjects) has finished.
    SimpleCallbackArray didUnloadSceneObjects;
    // 4: on the loading thread, each time it wakes for work or to quit.
    SimpleCallbackArray loadingThreadTick;
    // 5: a scene's objects are loaded and queued for awakening, before they
    // are awoken: (scene, awake queue, load mode).
    BeforeLoadedSceneAwakeCallbackArray beforeLoadedSceneAwake;
    // 6: the same, after they were awoken.
    LoadedSceneAwakeCallbackArray afterLoadedSceneAwake;
    // 7: a game object became a root of a scene (Scene::AddRootTransform).
    GameObjectCallbackArray rootAddedToScene;
    // 8: once per unused-asset collection, in registration order
    // (InvokeCollectorRootCallbacks). Register at construction of the
    // keeping subsystem and unregister with the same function and user data
    // when it goes away.
    GarbageCollectorRootCallbackArray collectUnloadRoots;
    // 9: the method cache of a script class was built.
    ScriptCacheCallbackArray scriptCacheBuilt;
    // 10: a single-mode load has replaced the earlier scenes (after their
    // teardown, before the new scene awakes).
    SimpleCallbackArray afterSingleSceneReplaced;
    // 11: no role.
    SimpleCallbackArray unused11;
    // 12: every global manager and its assets are loaded (the start without
    // graphics succeeded).
    CallbackArray<> allManagersLoaded;
    // 13: the graphics device was created.
    SimpleCallbackArray graphicsDeviceCreated;
    // 14: the engine's graphics part is up.
    CallbackArray<> engineGraphicsInitialized;
    // 15: the graphics start-up finished (PlayerInitEngineGraphics, once the
    // managers' assets and the shaders' runtime forms are loaded, before
    // allManagersLoaded).
    SimpleCallbackArray graphicsStartupFinished;
    // 16: the end of the graphics capabilities' shared post-initialisation
    // (GraphicsCaps::UpdateDeferredSupport); subsystems that cache capability
    // bits refresh them here.
    CallbackArray<> didChangeGraphicsCaps;
    // 17: not invoked (the render manager registers).
    SimpleCallbackArray renderManagerEvent;
    // 18, 19, 20: before, between and after the object teardown of the
    // clean-up.
    CallbackArray<> beforeObjectCleanup;
    CallbackArray<> afterSceneObjectsDeleted;
    CallbackArray<> afterObjectCleanup;
    // 21: not invoked.
    SimpleCallbackArray immediateModeGUIEvent;
    // 22, 23: no role.
    SimpleCallbackArray unused22;
    SimpleCallbackArray unused23;
    // 24: the scripting manager has loaded the script assemblies.
    SimpleCallbackArray scriptAssembliesLoaded;
    // 25, 26: not invoked.
    SimpleCallbackArray animatorEvent;
    SimpleCallbackArray immediateModeGUIEvent2;
    // 27: the audio configuration changed.
    SimpleCallbackArray audioConfigurationChanged;
    // 28: the analytics session changed (its tracker invokes it).
    AnalyticsNotificationCallbackArray analyticsNotification;
    // 29: the player's pause state changed and the change is announced
    // (SetPlayerPause with notify): true when paused.
    PlayerPauseCallbackArray playerPause;
    // 30: no role.
    SimpleCallbackArray unused30;
    // 31: the platform warns of low memory (NotifyLowMemory), before the
    // managed low-memory callback.
    LowMemoryCallbackArray lowMemory;
    // 32: the start of the engine clean-up: the player is quitting.
    CallbackArray<> playerQuit;
    // 33: no role. 34, 36, 37: not invoked. 35: no role.
    SimpleCallbackArray unused33;
    SimpleCallbackArray playableDirectorEvent;
    SimpleCallbackArray unused35;
    SimpleCallbackArray playableDirectorEvent2;
    SimpleCallbackArray graphicsStartupForScene;
    // 38: player start-up is about to queue the first scene.
    SimpleCallbackArray beforeFirstSceneLoad;
    // 39: a camera starts rendering (after it is marked as rendering).
    CameraCallbackArray cameraRenderStarted;
    // 40: an explicit render of one camera (a script's render with a
    // replacement shader, a reflection probe) is about to cull, after the
    // player's before-render hooks; not for cameras of kind 4. The canvases
    // emit their batches for that camera here.
    CameraCallbackArray cameraBeforeCull;
    // 41: a camera's renderers, or a light's shadow casters, were culled.
    CullingOutputCallbackArray afterCulling;
    // 42 to 53: one list per renderer type (42 + type), invoked after culling
    // with the type's visible renderers, and for one renderer at a time.
    RendererTypeCallbackArray rendererTypeCallbacks[12];
    // 54: every entry of the central log that the nesting guard lets
    // through, on the thread that logs. Register and unregister only through
    // RegisterLogEntryCallback and UnregisterLogEntryCallback (Log.h), which
    // take the log's lock; the log invokes a copy taken under that lock.
    LogCallbackArray log;
    // 55: the active scene changed: (previous active scene or null, new one).
    ScenePairCallbackArray activeSceneChanged;
    // 56: the roots of one scene were moved into another: (source,
    // destination).
    ScenePairCallbackArray scenesMerged;
    // 57: during light culling, twice (light kinds 0 and 2).
    LightCullingCallbackArray lightCulling;
    // 58: the light probes changed.
    SimpleCallbackArray lightProbesUpdated;
    // 59: after each frame's integration step (false) and during a wait for
    // all loading (whether loading is still going on).
    LoadingProgressCallbackArray loadingProgressTick;
    // 60: BroadcastGraphicsDeviceEvent (Runtime/Misc/PluginRegistry.h), on
    // the graphics device's thread: 0 initialised, 1 shutting down.
    GraphicsDeviceEventCallbackArray graphicsDeviceEvent;

    // After the fixed positions. 61: after each renderer culling, the
    // renderer scene's visibility marking (NotifyVisible). 62, 63: the
    // reflection-probe manager's lists before and after culling.
    CullingOutputCallbackArray rendererSceneVisibility;
    SimpleCallbackArray reflectionProbesBeforeCulling;
    SimpleCallbackArray reflectionProbesAfterCulling;
    // 64: the first six global managers are loaded.
    CallbackArray<> firstManagersLoaded;
    // 65: play mode ends: not invoked (the player never leaves play mode).
    SimpleCallbackArray exitPlayMode;

    // The one record. It lives in static storage with constant initialisation,
    // so it exists before any static initialiser registers into it. Any thread;
    // the lists themselves have no lock (see CallbackArray).
    static GlobalCallbacks& Get();
};
