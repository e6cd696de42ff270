// The teardown of the scenes loaded so far, run by the integration of a scene
// loaded in single mode (and of the first scene) before the new scene's
// objects are awoken: every game object that belongs to a scene goes, except
// the survivors the integration marked beforehand and the objects of asset
// files. The time it took is printed as "UnloadTime: %f ms\n".
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"

// The hide flag the scene integration sets on the objects that survive a
// single load (the DontDestroyOnLoad objects) while the earlier scenes are
// torn down.
const int kHideFlagSurvivesSceneUnload = 4;

// Appends the IDs of every registered GameObject, in the registry's order,
// except those of asset files (persistent) and those carrying
// kHideFlagSurvivesSceneUnload. Main thread.
void CollectSceneGameObjectIDs(dynamic_array<InstanceID>& ids);

// Waits for the graphics device's outstanding work, destroys the collected
// game objects (the roots with their hierarchies first, then whatever is
// left), lets the scene manager release the loaded scenes, tells the
// didUnloadSceneObjects subscribers and prints the time taken. A destruction
// that is refused is logged by the destroy and skipped. Main thread.
void UnloadSceneObjects();

// The graphics device's wait for its outstanding job groups, installed by
// the graphics device once it exists; until then there is nothing to wait
// for. Main thread, at start-up and shutdown.
typedef void (*WaitForGraphicsJobsFunction)();
void SetWaitForGraphicsJobsFunction(WaitForGraphicsJobsFunction function);
