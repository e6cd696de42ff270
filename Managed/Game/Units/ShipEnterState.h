// SpaceShooter.ShipEnterState: a ship's state: the fly-in: 3 s shield, up from depth -2 to 0 in 1 s easing out; play after 1.1 s.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/UnitState.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct GameUnit_o;
VO_MANAGED_CLASS(ShipEnterState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameUnit_o*, owner),
    FIELD(Public, float, timer),
    CTOR(Public, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));
} // namespace SpaceShooter
