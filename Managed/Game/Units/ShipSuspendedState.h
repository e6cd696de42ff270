// SpaceShooter.ShipSuspendedState: a ship's state: held by the level flow: hidden, still and silent until suspended is cleared.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/UnitState.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct GameUnit_o;
VO_MANAGED_CLASS(ShipSuspendedState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameUnit_o*, owner),
    CTOR(Public, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));
} // namespace SpaceShooter
