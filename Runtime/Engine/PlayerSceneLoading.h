// The player's scene loads as the shell and the start-up ask for them: the
// first scene, and loads by build index or name in single or additive mode
// (what a script's SceneManager call asks for; the headless shell's input
// script asks the same way until scripts run).
//
// This is the player's own synchronous loader: it reads the scene's shared
// assets and its level file completely through the persistent manager, gives
// the scene's root transforms to a new scene record, and, in single mode,
// destroys the earlier scenes' objects first. Asynchronous requests are kept
// and carried out by CompletePendingSceneLoads, which the shell calls after
// each frame. Main thread.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>

enum PlayerSceneLoadMode
{
    kLoadSceneSingle = 0,
    kLoadSceneAdditive = 1,
    // The first scene of the player: single, without "OnLevelWasLoaded".
    kLoadSceneFirst = 2,
};

// A new empty scene (no path, build index -1) made the active scene.
void CreateEmptyActiveScene();

// Loads (or, with async, queues) the build scene at buildIndex, whose path in
// the build settings is scenePath: "level<buildIndex>" with
// "sharedassets<buildIndex>.assets". A file that cannot be loaded is logged
// as an error with the persistent manager's load message; the load still
// completes with whatever was read. Answers whether a load was made or
// queued.
bool LoadBuildScene(const core::string& scenePath, int buildIndex, PlayerSceneLoadMode mode, bool async);

// The lookup of a scene by name (buildIndex -1) or by build index, as the
// scripts' SceneManager does it, then LoadBuildScene. An unknown scene is
// logged as an error with the scene manager's message and answers false.
bool LoadSceneByNameOrIndex(const char* name, int buildIndex, bool additive, bool async);

// Carries out the queued loads in the order they were asked for. Answers how
// many were made.
int CompletePendingSceneLoads();
size_t GetPendingSceneLoadCount();

// The scenes the loader made that are still loaded, and the loads completed
// since start-up (the empty first scene not counted).
size_t GetLoadedSceneCount();
int GetCompletedSceneLoadCount();

// Takes every scene the loader made out of the runtime scene manager and
// frees it, after destroying the scenes' remaining root objects. Clean-up.
void ReleaseAllScenes();
