// SpaceShooter.ActionStep: a model that runs a parameterless action once.
// Run invokes the action (when there is one) unless it has run already;
// Tick runs it, so a runner's first tick runs it and the step is done.
// SetAction holds a new action and makes the step ready to run again, as a
// runner's start (set_Target) does; the action is held apart from the
// runner's target, which a runner sets to its owner.
#pragma once

#include "Managed/Game/Models/Holder.h"
#include "Managed/Game/Core/StateAction.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ActionStep, Holder_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, StateAction_o*, action),
    FIELD(Private, bool, done),
    STATIC_METHOD(Public, ActionStep_o*, Create, (StateAction_o * action)),
    METHOD(Public, void, SetAction, (StateAction_o * action)),
    METHOD(Public, void, Run, ()),
    METHOD(Public | SpecialName, bool, get_IsDone, ()),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, bool, IsDone, ()));
} // namespace SpaceShooter
