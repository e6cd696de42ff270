// SpaceShooter.UnitStateMachine: the object-based state machine of the
// game's units, beside the lighter StateMachine value. It keeps its states
// by id; nothing runs before the first successful ChangeState.
//
// - AddState(state): under its own id; id 0 or an id already present logs
//   and adds nothing (the first state stays). A null state logs and adds
//   nothing.
// - ChangeState(id): an id not in the map logs and changes nothing (the
//   current state is not left); otherwise OnLeave of the current state, the
//   id and state stored, OnEnter of the new one. The current id again leaves
//   and enters the same state.
// - PerformTransition(transition): nothing without a current state; the
//   current state's target for it, or, when it has none, one error naming
//   the state id and the transition.
// - Update: the current state's CheckTransitions, then Tick of the state
//   current afterwards (a state entered by the check ticks in the same
//   update; the one it left does not).
// Errors go to Debug.LogError whatever the game's log switch says.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/UnitState.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using UnitStateMap = vo::Dictionary<int32_t, UnitState_o*>;

VO_MANAGED_CLASS(UnitStateMachine, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, UnitStateMap*, states, UnitStateMap::New()),
    FIELD(Private, int32_t, currentStateId),
    FIELD(Private, UnitState_o*, currentState),
    METHOD(Public, void, AddState, (UnitState_o * state)),
    METHOD(Public, void, ChangeState, (int32_t stateId)),
    METHOD(Public, void, PerformTransition, (int32_t transition)),
    METHOD(Public, void, Update, ()),
    METHOD(Public | SpecialName, int32_t, get_CurrentStateId, ()),
    METHOD(Public | SpecialName, UnitState_o*, get_CurrentState, ()));
} // namespace SpaceShooter
