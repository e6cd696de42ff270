// The natives of script-facing classes whose engine subsystems do not exist
// yet in the player: playable handles (no playable graph can be made, so no
// handle is ever valid) and the sprite-atlas manager's registration (there
// are no late-bound atlases to hand out). They keep their names and checks,
// so that scripts get the answers and exceptions they will get later.
#pragma once

// Registers each of them once under its internal-call name. Main thread,
// while the scripting runtime starts (RegisterAllInternalCalls).
void RegisterInternalCalls_PendingSubsystems();
