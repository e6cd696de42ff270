// The natives of DorodEngine.Resources: loading a resource by path,
// a built-in resource by name, and unloading unused assets.
#pragma once

// Registers each of them once under its internal-call name. Main thread,
// while the scripting runtime starts (RegisterAllInternalCalls).
void RegisterInternalCalls_Resources();
