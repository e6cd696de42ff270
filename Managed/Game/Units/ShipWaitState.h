// SpaceShooter.ShipWaitState: a ship's state: off-stage until the registry lets the ship in: hidden at depth -1000; ready -> enter, suspended -> suspended.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/UnitState.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct GameUnit_o;
VO_MANAGED_CLASS(ShipWaitState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameUnit_o*, owner),
    CTOR(Public, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));
} // namespace SpaceShooter
