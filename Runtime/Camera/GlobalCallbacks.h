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
// Player pause changes: true when the player has become paused.
typedef CallbackArray<bool> PlayerPauseCallbackArray;
// Memory warnings from the platform; no arguments.
typedef CallbackArray<> LowMemoryCallbackArray;
// Graphics-device events: 0 the device was initialised, 1 it is shutting down.
typedef CallbackArray<int32_t> GraphicsDeviceEventCallbackArray;

// The integration of a loaded scene: (scene, awake queue, load mode).
class Scene;
class AwakeQueue;
typedef CallbackArray<Scene*, AwakeQueue&, int32_t> BeforeLoadedSceneAwakeCallbackArray;

class GlobalCallbacks
{
public:
    // Invoked by the log's output step for every entry that is not dropped by
    // the nesting guard, on the thread that logs.
    LogCallbackArray log;

    // Invoked once per unused-asset collection, in registration order, on the
    // main thread (InvokeCollectorRootCallbacks). Register at construction of
    // the keeping subsystem and unregister with the same function and user
    // data when it goes away.
    GarbageCollectorRootCallbackArray garbageCollectorRootCallbacks;

    // Invoked on the main thread when the player's pause state changes and the
    // change is announced (SetPlayerPause with notify).
    PlayerPauseCallbackArray playerPause;
    // Invoked on the main thread when the platform warns of low memory
    // (NotifyLowMemory), before the managed low-memory callback.
    LowMemoryCallbackArray lowMemory;

    // Invoked by BroadcastGraphicsDeviceEvent (Runtime/Misc/PluginRegistry.h)
    // on the graphics device's thread; the graphics plug-in interface
    // registers and unregisters native code's callbacks here.
    GraphicsDeviceEventCallbackArray graphicsDeviceEvent;

    // Invoked by the scene integration on the main thread once a scene's
    // objects are loaded and queued for awakening, before they are awoken.
    BeforeLoadedSceneAwakeCallbackArray beforeLoadedSceneAwake;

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

    // The one record. It lives in static storage with constant initialisation,
    // so it exists before any static initialiser registers into it. Any thread;
    // the lists themselves have no lock (see CallbackArray).
    static GlobalCallbacks& Get();
};
