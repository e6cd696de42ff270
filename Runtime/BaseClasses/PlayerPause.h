// The application's life events as the platform shell reports them: pause and
// resume, focus changes, memory warnings and the preparation of the quit, and
// the pause state the shell reads every frame.
//
// Everything here runs on the main thread and takes no lock: the state, the
// callback lists and the game objects it reaches are main-thread data.
#pragma once

#include <cstdint>

// The player's pause state. While it is paused the shell skips input and the
// frame's player loop.
enum PlayerPause : int32_t
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};

// Moves the pause state to pause. Nothing happens when the state already is
// pause, or while the build settings are not loaded (the state cannot change
// before the global game managers exist). Otherwise the audio module (when
// present) and the time manager (when loaded) hear of it, the state is
// stored, and with notify the player-pause callback list of GlobalCallbacks
// is invoked with true for paused. A value that is neither state is logged
// as an error and changes nothing.
void SetPlayerPause(PlayerPause pause, bool notify = true);

// Stores the state as it is, without any of the notices of SetPlayerPause:
// the player's clean-up marks the shutdown with the paused value this way,
// and puts the running value back when the quit is cancelled.
void SetPlayerPauseState(PlayerPause pause);
// The current state; kPlayerRunning until the first change.
PlayerPause GetPlayerPause();

// Sends "OnApplicationFocus" with focus to every active game object, once
// the build settings are loaded (nothing before).
void SetPlayerFocus(bool focus);

// Invokes the low-memory callback list of GlobalCallbacks, then, once the
// scripting manager exists, the managed Application.CallLowMemory (a managed
// exception is logged by the call, not propagated).
void NotifyLowMemory();

// Called at the start of the player's clean-up, after it has set the state to
// paused. With loaded player settings: sets both quit flags of the input
// manager, sends "OnApplicationQuit" to every active game object, lets the
// network manager and the master-server interface (each when loaded, in that
// order) shut down, stops the loading thread and unloads every scene. After
// a failed start (no player settings) only the loading thread is stopped, so
// that no thread outlives the engine. Always answers true: the clean-up goes
// on tearing the engine down.
bool PreparePlayerQuit();
