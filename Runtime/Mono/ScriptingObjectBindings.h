// The object-level natives of the scripting API (cloning, destroying and
// finding objects, component searches, messages, AddComponent, game-object
// creation, the delayed calls of behaviours).
#pragma once

// Registers each of them once under its internal-call name. Main thread,
// while the scripting runtime starts (RegisterAllInternalCalls).
void RegisterInternalCalls_ScriptingObjects();
