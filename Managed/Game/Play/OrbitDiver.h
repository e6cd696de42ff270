// SpaceShooter.OrbitDiver: an enemy hanging on its entity's orbit (angle,
// distance, depth) that falls from the back of the scene to the play plane,
// bounces back while swinging to a new angle and, with a player within 5
// degrees of its angle at depth 1.3 or more, winds up and strikes down at
// double speed. Reaching the plane (depth floored at 0.5) shakes the camera
// by 0.1 and plays hitSound. The unit is always placed from its orbit
// record, with its facing.
//
// States: Enter (distance 4.05, depth 16.96, falling at maxSpeed) and
// Bounce (rising at maxSpeed, a new swing picked) run the swing frame: a
// step with the swing, then on the plane Bounce, else on a line-up WindUp.
// WindUp (the animator's "Strike" flag on) backs off at half maxSpeed for
// windUpTime, then Strike (acceleration strikeAccel more, the limit
// doubled, no swing) falls to the plane and bounces. Strikes are at least
// 1 s apart. The entity's end (finished or left) stops the machine.
//
// A step: depth += speed x dt (at least 0.5); speed += (depthAccel + boost)
// x dt within +-limit; while swinging, angle = LerpAngle(toAngle,
// fromAngle, (speed + maxSpeed) / maxSpeed x 0.5); then the unit is placed.
// A swing (PickTarget, from a draw r of 0..99 and the registry's first live
// unit): a half swing of +120 (r even) or -120 (r odd) for r < 20, no unit
// or a strike less than 1 s ago; else the unit's angle in 1 s (r >= 70 and
// its counter value at least 1) or now (r < 70), at most half a turn away.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(OrbitDiver, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public, float, windUpTime, 0.12f),
    FIELD(Public, float, strikeAccel, -60.0f),
    FIELD(Public, vo::Vo2ZozString*, hitSound),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public | NonSerialized, float, depthSpeed),
    FIELD(Public, float, maxSpeed, 6.0f),
    FIELD(Public, float, depthAccel, -6.0f),
    FIELD(Public | NonSerialized, float, boost),
    FIELD(Public | NonSerialized, float, lastStrikeTime, -999.0f),
    FIELD(Public | NonSerialized, float, stateTime),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, fromAngle),
    FIELD(Public | NonSerialized, float, toAngle),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, OnEntityEnded, (GameEntity_o * ended)),
    METHOD(Public, bool, CanStrikeAgain, ()),
    METHOD(Public, bool, CanStrike, ()),
    METHOD(Public, void, PickTarget, ()),
    METHOD(Public, void, Step, (bool swing)),
    METHOD(Public, void, EnterEnter, ()),
    METHOD(Public, void, EnterBounce, ()),
    METHOD(Public, void, SwingFrame, ()),
    METHOD(Public, void, EnterWindUp, ()),
    METHOD(Public, void, UpdateWindUp, ()),
    METHOD(Public, void, EnterStrike, ()),
    METHOD(Public, void, UpdateStrike, ()),
    METHOD(Private, void, Place, ()),
    METHOD(Private, void, HitPlane, ()),
    METHOD(Private, void, SetStrikeFlag, (bool value)));
} // namespace SpaceShooter
