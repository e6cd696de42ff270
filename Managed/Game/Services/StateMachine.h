// SpaceShooter.StateMachine: the game's state machine value, in the least
// form the game timer runs its phases on (the full value, with its secondary
// pair and keyed machine, belongs to the state-machine work). Four words: the
// current per-frame action, a pending one, a spare word and a step counter.
//
// - SetState(enter, update): update becomes pending, the counter 0, and
//   enter (when not null) runs at once.
// - Update(): a pending action becomes current, then the current one runs.
// - Clear(): all four words zero; nothing runs until the next SetState.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/StateAction.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_STRUCT(StateMachine, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, StateAction_o*, current),
    FIELD(Private, StateAction_o*, pending),
    FIELD(Private, intptr_t, spare),
    FIELD(Private, int32_t, counter),
    METHOD(Public, void, SetState, (StateAction_o * enter, StateAction_o* update)),
    METHOD(Public, void, Update, ()),
    METHOD(Public, void, Clear, ()));

// Every timer and state-driven behaviour runs this once a frame: inline.
inline void StateMachine_v::Update()
{
    if (pending != nullptr)
    {
        current = pending;
        pending = nullptr;
    }
    if (current != nullptr)
        current->Invoke();
}
} // namespace SpaceShooter
