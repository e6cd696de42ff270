// SpaceShooter.ShipDeadState: a ship's state: dead: hidden and dropped; left by a revival only.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/UnitState.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct GameUnit_o;
VO_MANAGED_CLASS(ShipDeadState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameUnit_o*, owner),
    CTOR(Public, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));
} // namespace SpaceShooter
