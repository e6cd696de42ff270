// The player's share of the scripting runtime: starting it before the engine,
// filling every seam that lower libraries leave for the scripting bridge, and
// taking all of it down again at clean-up.
//
// Main thread only.
#pragma once

#include "Runtime/Utilities/CoreString.h"

class ManagedAttributeQueries;

// The folder the shell hands the runtime as both its configuration and its
// data directory: "Managed" inside the data folder.
core::string GetManagedFolder(const core::string& dataFolder);

// Registers every internal call and every compiled assembly, starts the
// scripting runtime with the "Managed" folder of dataFolder and the command
// line, then installs the bridge's hooks: the start-up methods' lookups, the
// loading thread's attach and detach, the managed completion event of
// asynchronous operations, the managed SceneManager's events and the player
// loop's managed calls, and the object model's script seams (component
// services, the loaded-script binder). False when the runtime did not come up (nothing is
// installed then). Later calls after a success answer true at once.
bool PlayerInitializeScripting(const core::string& dataFolder, int argumentCount, const char* const* arguments);
bool IsPlayerScriptingInitialized();

// Removes every hook PlayerInitializeScripting installed, in reverse, and
// shuts the runtime down. Nothing when it was not started.
void PlayerCleanupScripting();

// The managed-attribute queries of the running engine, created with the
// engine's start-up without graphics and destroyed at its clean-up; null
// outside that span.
const ManagedAttributeQueries* GetManagedAttributeQueries();
void CreateManagedAttributeQueries();
void DestroyManagedAttributeQueries();
