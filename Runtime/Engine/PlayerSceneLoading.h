// The player's scene requests as the shell and the start-up make them: the
// first scene, and loads by build index or name in single or additive mode
// (what a script's SceneManager.LoadScene asks for; the headless shell's
// input script asks the same way until scripts run), over the scene loading
// of the serialization library (LoadSceneOperation). The player keeps the
// operations it started until they are done, to count the scenes loaded.
//
// Main thread.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>

class AsyncOperation;

// Installs the scene loading's player hooks (InstallSceneLoadingPlayerHooks:
// the time manager hears that a single load finished, and the first scene
// runs the after-scene-load methods) and the count of loaded scenes that the
// shell reports. Start-up.
void InstallPlayerSceneLoading();

// A new empty scene (no path, build index -1) made the active scene.
void CreateEmptyActiveScene();

// The first scene: the build settings' scene 0 ("level0" with
// "sharedassets0.assets") in load mode 2, queued (async) or loaded before
// returning. Both files are required: false, with error (when given) saying
// why, when either does not open as a serialized file, when no load could
// be started, or when the synchronous load failed. With holdActivation an
// asynchronous load is queued with its activation held back, and the
// operation is kept for GetHeldFirstSceneLoad until ReleaseHeldFirstSceneLoad.
bool LoadFirstScene(const core::string& scenePath, bool async, core::string* error = nullptr,
                    bool holdActivation = false);
// The first scene's held load (null when none), for the shell's splash
// screen gate; the release drops the player's reference to it.
AsyncOperation* GetHeldFirstSceneLoad();
void ReleaseHeldFirstSceneLoad();

// A script's request: the scene by name (buildIndex -1) or build index, single
// or additive, integrated in the next frame (the way SceneManager.LoadScene
// completes). An unknown scene is logged by the scene loading and answers
// false.
bool PlayerRequestSceneLoad(const char* name, int buildIndex, bool additive);

// Lets go of the operations that are done, counting the scenes loaded. The
// shell calls it after each frame. Answers how many finished.
int CompleteFinishedSceneLoads();
size_t GetPendingSceneLoadCount();

// The scenes of the runtime scene manager, and the scene loads completed
// since start-up, whoever asked for them (the empty first scene not
// counted).
size_t GetLoadedSceneCount();
int GetCompletedSceneLoadCount();

// Drops the operations still held (clean-up, after the preload manager's
// shutdown).
void ReleaseSceneLoadOperations();
