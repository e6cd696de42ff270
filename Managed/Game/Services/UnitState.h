// SpaceShooter.UnitState: one state of a unit's UnitStateMachine. A derived
// state sets its id in its constructor (0 means none and is never valid),
// gets its transitions (transition id -> target state id) and is added to
// the machine. Its four operations, in slot order: OnEnter and OnLeave
// (empty here), CheckTransitions (the per-frame decision; a state that
// wants to leave calls, directly or through its owner,
// UnitStateMachine::PerformTransition) and Tick (the per-frame work).
//
// AddTransition(transition, target) logs and stores nothing for a target 0,
// then for a transition 0, then for a transition already mapped (the old
// target stays). GetOutputState(transition): the target, or 0. Errors go to
// Debug.LogError whatever the game's log switch says.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using UnitTransitionMap = vo::Dictionary<int32_t, int32_t>;

VO_MANAGED_CLASS(UnitState, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Private, int32_t, id),
    FIELD(Private, UnitTransitionMap*, transitions, UnitTransitionMap::New()),
    METHOD(Public | SpecialName, int32_t, get_Id, ()),
    METHOD(Public | SpecialName, void, set_Id, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_StateId, ()),
    METHOD(Public, void, AddTransition, (int32_t transition, int32_t target)),
    METHOD(Public, int32_t, GetOutputState, (int32_t transition)),
    METHOD(Public | Virtual | NewSlot, void, OnEnter, ()),
    METHOD(Public | Virtual | NewSlot, void, OnLeave, ()),
    ABSTRACT(Public, void, CheckTransitions, ()),
    ABSTRACT(Public, void, Tick, ()));

// The id-0 error, shared by UnitState::AddTransition and
// UnitStateMachine::AddState, and the duplicate suffix both use.
extern const char* const kUnitStateIdZeroError;
extern const char* const kUnitStateDuplicateSuffix;

// OnEnter and OnLeave through the state's class, so overrides run.
void UnitState_Enter(UnitState_o* state);
void UnitState_Leave(UnitState_o* state);
} // namespace SpaceShooter
