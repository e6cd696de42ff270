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
    // Lists of the scene and loading events, in the engine's fixed order. All
    // are invoked on the main thread unless stated.

    // A scene loaded in single mode has been integrated and awoken.
    SimpleCallbackArray afterSingleSceneLoaded;
    // A scene is being unloaded (its root game objects are destroyed): the
    // scene's handle.
    SceneHandleCallbackArray sceneUnloaded;
    // The teardown of scene objects (UnloadSceneObjects) has finished.
    SimpleCallbackArray didUnloadSceneObjects;
    // On the loading thread, each time it wakes for work or to quit.
    SimpleCallbackArray loadingThreadTick;

    // Invoked by the scene integration once a scene's objects are loaded and
    // queued for awakening, before they are awoken: (scene, awake queue, load
    // mode).
    BeforeLoadedSceneAwakeCallbackArray beforeLoadedSceneAwake;
    // The same, after they were awoken.
    LoadedSceneAwakeCallbackArray afterLoadedSceneAwake;
    // A game object became a root of a scene (Scene::AddRootTransform).
    GameObjectCallbackArray rootAddedToScene;

    // Invoked once per unused-asset collection, in registration order, on the
    // main thread (InvokeCollectorRootCallbacks). Register at construction of
    // the keeping subsystem and unregister with the same function and user
    // data when it goes away.
    GarbageCollectorRootCallbackArray collectUnloadRoots;

    // A single-mode load has replaced the earlier scenes (after their teardown,
    // before the new scene awakes).
    SimpleCallbackArray afterSingleSceneReplaced;
    // Player start-up is about to queue the first scene.
    SimpleCallbackArray beforeFirstSceneLoad;
    // The active scene changed: (previous active scene or null, new one).
    ScenePairCallbackArray activeSceneChanged;
    // The roots of one scene were moved into another: (source, destination).
    ScenePairCallbackArray scenesMerged;
    // After each frame's integration step (false) and during a wait for all
    // loading (whether loading is still going on).
    LoadingProgressCallbackArray loadingProgressTick;

    // Invoked by BroadcastGraphicsDeviceEvent (Runtime/Misc/PluginRegistry.h)
    // on the graphics device's thread; the graphics plug-in interface
    // registers and unregisters native code's callbacks here.
    GraphicsDeviceEventCallbackArray graphicsDeviceEvent;
    // Invoked on the main thread at the end of the graphics capabilities'
    // shared post-initialisation (GraphicsCaps::UpdateDeferredSupport);
    // subsystems that cache capability bits refresh them here.
    CallbackArray<> didChangeGraphicsCaps;

    // Invoked by the log's output step for every entry that is not dropped by
    // the nesting guard, on the thread that logs.
    LogCallbackArray log;

    // Invoked on the main thread when the player's pause state changes and the
    // change is announced (SetPlayerPause with notify).
    PlayerPauseCallbackArray playerPause;
    // Invoked on the main thread when the platform warns of low memory
    // (NotifyLowMemory), before the managed low-memory callback.
    LowMemoryCallbackArray lowMemory;

    // The player's start-up and clean-up points, each invoked on the main
    // thread, in registration order, without arguments: the first six global
    // managers are loaded; the engine's graphics part is up; every global
    // manager and its assets are loaded; before, between and after the
    // object teardown of the clean-up; the player is quitting.
    CallbackArray<> firstManagersLoaded;
    CallbackArray<> engineGraphicsInitialized;
    CallbackArray<> allManagersLoaded;
    CallbackArray<> beforeObjectCleanup;
    CallbackArray<> afterSceneObjectsDeleted;
    CallbackArray<> afterObjectCleanup;
    CallbackArray<> playerQuit;

    // Invoked on the main thread after each renderer culling with its
    // visible lists; the renderer scene marks visibility here.
    CullingOutputCallbackArray afterCulling;
    // Indexed by renderer type (0 to 11).
    RendererTypeCallbackArray rendererTypeCallbacks[12];

    // The one record. It lives in static storage with constant initialisation,
    // so it exists before any static initialiser registers into it. Any thread;
    // the lists themselves have no lock (see CallbackArray).
    static GlobalCallbacks& Get();
};
