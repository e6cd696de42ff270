// SpaceShooter.TwinTurretBoss: a boss with two gun turrets riding its
// entity's tube place. It rises from (90, 1, 20) to the rim plane at 10 a
// second facing the axis, then repeats: arm the firing timer (ten ticks
// 0.1 s apart, endless: the first emitter fires on ticks 0 to 2, the second
// on 5 to 7), track the unit along the rim for more than 3 s (angle + 180
// at 60 degrees a second; turret A aims at the unit, turret B at its place
// 0.5 s ahead, both at 60 degrees a second; with no live unit they spin),
// drop down the screen to y -2 and climb back to y 2 at 5 a second. The
// timers advance only while tracking. Begin runs on each spawn of the
// entity.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Weapons/FlatShots.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(TwinTurretBoss, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public, vo::Array<RatedFlatShotEmitter_o*>*, emitters),
    FIELD(Public, DorodEngine::Transform_o*, turretA),
    FIELD(Public, DorodEngine::Transform_o*, turretB),
    FIELD(Public | NonSerialized, StateMachine_v, bossState),
    FIELD(Public | NonSerialized, float, phaseStart),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, vo::Array<GameTimer_o*>*, timers),
    // For observers and the log: 0 none, 1 rise, 2 arm, 3 track, 4 drop,
    // 5 climb.
    FIELD(Public | NonSerialized, int32_t, state),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Public, void, OnTick, (int32_t tick)),
    METHOD(Public, void, EnterRise, ()),
    METHOD(Public, void, UpdateRise, ()),
    METHOD(Public, void, EnterArm, ()),
    METHOD(Public, void, UpdateArm, ()),
    METHOD(Public, void, EnterTrack, ()),
    METHOD(Public, void, UpdateTrack, ()),
    METHOD(Public, void, EnterDrop, ()),
    METHOD(Public, void, UpdateDrop, ()),
    METHOD(Public, void, EnterClimb, ()),
    METHOD(Public, void, UpdateClimb, ()));
} // namespace SpaceShooter
