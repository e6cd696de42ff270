// SpaceShooter.StateMachine: the value through which the game's behaviours
// run their states, embedded by value in its owner (the collector scans its
// four words). Each state is a pair of the owner's own methods: an entry
// action run once when the state is entered and a per-frame action run on
// every update while it is current; a secondary pair runs beside it for
// owners with a second per-frame message.
//
// - SetState(enter, update): update becomes pending, the secondary pending
//   action is dropped, then enter (when not null) runs at once, last, so an
//   entry action that sets another state wins.
// - SetState(enter, update, secondary): the same, secondary becoming the
//   secondary pending action.
// - Update(): a pending action becomes current, then the current one runs.
//   A null per-frame action never stops the machine; only Clear does.
// - UpdateSecondary(): the same on the secondary pair.
// - Clear(): all four words null; nothing runs.
//
// Update allocates nothing; only the caller of SetState makes the actions.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateAction.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(StateMachine, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, StateAction_o*, current),
    FIELD(Private, StateAction_o*, pending),
    FIELD(Private, StateAction_o*, secondaryCurrent),
    FIELD(Private, StateAction_o*, secondaryPending),
    METHOD(Public, void, SetState, (StateAction_o * enter, StateAction_o* update)),
    METHOD(Public, void, SetState, (StateAction_o * enter, StateAction_o* update, StateAction_o* secondary)),
    METHOD(Public, void, Update, ()),
    METHOD(Public, void, UpdateSecondary, ()),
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

inline void StateMachine_v::UpdateSecondary()
{
    if (secondaryPending != nullptr)
    {
        secondaryCurrent = secondaryPending;
        secondaryPending = nullptr;
    }
    if (secondaryCurrent != nullptr)
        secondaryCurrent->Invoke();
}
} // namespace SpaceShooter
