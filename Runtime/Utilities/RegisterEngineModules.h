// The engine's module registration: calls each module's registration function
// in a fixed order, and each module registers its initialise, reserved and
// cleanup callbacks into ModuleLifecycleCallbacks.
#pragma once

// Called once by ModuleLifecycleCallbacks::RunStaticRegistrationOnce on the
// main thread. No modules are built into the engine yet, so it registers none.
void RegisterEngineModules();
