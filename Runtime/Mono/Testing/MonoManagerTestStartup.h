// The scripting side of the fixtures that run managed code against engine
// objects: the engine classes, the scripting runtime with the engine's
// managed assemblies (and, when given, one game assembly of the test's own
// classes), and a mono manager over them, awoken and set as the game manager.
#pragma once

#include "Runtime/Mono/MonoManager.h"

// Starts everything above (the engine classes and the runtime once per
// process) and returns the awoken manager, or nullptr after a test failure
// saying which step failed. The log of the awake (rows the core module lacks)
// is swallowed. `gameAssembly`, when not null, is registered with
// `registerClasses` and loaded after the engine's assemblies. `beforeAwake`,
// when not null, runs once the assemblies are registered, before the manager
// is made (what must be in place before it builds its class tables).
MonoManager* StartMonoManagerForTests(const char* gameAssembly = nullptr,
                                      ScriptingAssemblyClassRegistration registerClasses = nullptr,
                                      void (*beforeAwake)() = nullptr);

// Clears the game manager slot and destroys `manager`; sets it to null.
void StopMonoManagerForTests(MonoManager*& manager);
