// Turning the engine on and off: the five calls through which the platform
// shell drives the player (runtime initialisation, start-up without and with
// graphics, the first scene, clean-up), and the steps they are made of.
//
// Everything here runs on the main thread. Start-up failures print their
// message through ConsolePrintf and answer false; the shell then prints its
// own line and ends the process with status 1. Nothing is rolled back.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>

// The longest data-folder path the file system keeps: its buffer holds 1040
// characters with the terminator, and the current directory refuses more.
const size_t kMaxDataFolderPathLength = 1039;

// Once per process (later calls return at once): records the calling thread
// as the main thread, starts the memory manager's per-thread operation,
// creates the file system with the local file system, and runs the
// registered runtime initialisers. Called while the command line is parsed.
void PlayerInitializeRuntime();

// Start-up without graphics from the data folder (its "globalgamemanagers"
// is required) and the application folder (the built-in resources are found
// relative to it). A data-folder path longer than kMaxDataFolderPathLength is
// refused with "PlayerInitEngineNoGraphics: the data folder path is longer
// than 1039 characters: %s\n" instead of being cut. False on failure, after
// the message.
bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& applicationFolder);
// The engine part of it: threads, class registration, message numbering, the
// manager table, the modules and the class callbacks. Reports success.
bool InitializeEngineNoGraphics();
// Maps the two built-in resource files' logical paths to their files: the
// "library/dorod default resources" path to the application folder joined
// with "Data/dorod default resources", and "resources/dorod_builtin_extra" to
// the relative "Resources/dorod_builtin_extra". Needs the persistent manager.
void SetupBuiltinResourcePaths(const core::string& applicationFolder);

// Start-up with graphics (after the shell has made its device, or in batch
// mode without one): the engine's graphics part, then every global manager
// and "globalgamemanagers.assets" with its PreloadData. False on failure.
bool PlayerInitEngineGraphics();
// The engine's graphics part: the job system and background worker, the
// classes' post-graphics callbacks and the built-in resource table. Does its
// work once; later calls report success at once.
bool InitializeEngineGraphics();
bool IsEngineGraphicsInitialized();

// Queues (async) or loads (not async) the build settings' first scene
// ("level0" with "sharedassets0.assets") into a fresh empty scene. Answers
// whether a load was started (for a synchronous load, whether it succeeded);
// async loads complete in later frames. A failure prints
// "PlayerLoadFirstScene: " and its reason; "level0" and
// "sharedassets0.assets" are both required. With holdActivation (async
// only) the load waits for the shell to allow its activation, through
// GetHeldFirstSceneLoad (the splash screen's gate).
bool PlayerLoadFirstScene(bool async, bool holdActivation = false);

// The player's clean-up: the quit decision (forceQuit makes it final; without
// it a receiver of "OnApplicationQuit" that clears the input manager's quit
// flags cancels the quit, and false is answered with the pause state back to
// running), then the engine's teardown. True when the engine was torn down.
bool PlayerCleanup(bool forceQuit);
void CleanupEngine();
// Destroys every object in the fixed order of the clean-up. Every game
// manager goes with its table slot cleared, the player settings last, so no
// slot is left pointing at a deleted manager.
void CleanupAllObjects();
void CleanupEngineGraphics();
// Once, after the graphics device is gone: the runtime clean-ups in reverse,
// the file system, the current directory, the memory manager's last upkeep
// and the log's buffers. The memory manager's own teardown is left to the
// process entry, after its last allocation.
void PlayerCleanupRuntime();
