// SpaceShooter.ShipPlayState: a ship's state: normal play: input, orbit, firing, timers, bob, bump and regeneration each frame; without hit points downed (no reserve life, a partner alive) or dead.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/UnitState.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct GameUnit_o;
VO_MANAGED_CLASS(ShipPlayState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameUnit_o*, owner),
    CTOR(Public, (GameUnit_o * unit)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));
} // namespace SpaceShooter
