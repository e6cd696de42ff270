// The object-level natives of the scripting API (names, descriptions,
// cloning, destroying and finding objects, component searches, messages,
// AddComponent, game-object creation, layers, tags and activation, a
// component's game object and transform, enabling behaviours, layer and
// sorting-layer lookups, the delayed calls of behaviours, script assets).
#pragma once

// Registers each of them once under its internal-call name. Main thread,
// while the scripting runtime starts (RegisterAllInternalCalls).
void RegisterInternalCalls_ScriptingObjects();
