// SpaceShooter.StatePair: one state of a KeyedStateMachine, its entry
// action and then its per-frame action (either may be null).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateAction.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(StatePair, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, StateAction_o*, enter),
    FIELD(Public, StateAction_o*, update),
    CTOR(Public, (StateAction_o * enterAction, StateAction_o* updateAction)));
} // namespace SpaceShooter
