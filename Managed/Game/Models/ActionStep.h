// SpaceShooter.ActionStep: a model that runs a parameterless callback on
// its first tick and is then done (again after each start).
#pragma once

#include "Managed/Game/Models/Holder.h"
#include "Managed/Game/Core/StateAction.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ActionStep, Holder_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, StateAction_o*, action),
    FIELD(Private, bool, done),
    STATIC_METHOD(Public, ActionStep_o*, Create, (StateAction_o * action)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, bool, IsDone, ()));
} // namespace SpaceShooter
