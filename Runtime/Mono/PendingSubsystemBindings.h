// The natives of script-facing classes whose engine subsystems do not exist
// yet in the player: playable handles (they ask the playable graphs through
// the queries below; until those are installed no handle is valid) and the
// sprite-atlas manager's registration (handed to the manager's handler), and
// the animator's trigger calls (no animator has bound playables yet), and
// what the skeleton animator reads of an animator (no layers, zeroed states,
// no clips) and of a clip (length 0; its wrapper from its instance ID). They
// keep their names and checks, so that scripts get the answers and
// exceptions they will get later.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// What the playable handle natives ask of the playable graphs: whether node,
// made with version, is still a node of its graph, and the managed type
// (System.Type) of a valid node's playable. The playable graph subsystem
// installs them at start-up; unfilled (or null), no node is valid and no type
// is known. The queries are copied. Main thread.
struct PlayableHandleQueries
{
    bool (*isNodeValid)(void* node, uint32_t version) = nullptr;
    ScriptingObjectPtr (*getPlayableType)(void* node, uint32_t version) = nullptr;
};
void SetPlayableHandleQueries(const PlayableHandleQueries* queries);

// Where "DorodEngine.U2D.SpriteAtlasManager::Register" hands the atlas's
// instance ID (0 for a null or destroyed wrapper): the sprite atlas manager
// installs it when it starts; unfilled (or null), the call does nothing.
// Main thread.
void SetSpriteAtlasRegisterHandler(void (*handler)(InstanceID atlas));

// Registers each of them once under its internal-call name. Main thread,
// while the scripting runtime starts (RegisterAllInternalCalls).
void RegisterInternalCalls_PendingSubsystems();
