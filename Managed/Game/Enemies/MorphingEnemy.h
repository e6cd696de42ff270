// SpaceShooter.MorphingEnemy: a flyer that chases a unit and flies back to
// a waypoint by turns, and changes its look once: 6 s after its restart,
// the first time it is within 1.5 of the centre, it shows formB for 2 s,
// then formC for good. Forward is the z angle - 90.
//
// - Restart (on enable, so on each spawn from the pool): no target, the
//   clocks from now, formA shown, Advance.
// - Advance (1 s): forward at 2. Hunt (1 s): at a live target (turn 2,
//   speed 2), else forward at 1. Return (2 s): to the waypoint (turn 2,
//   speed 3). Morph (2 s, entered from any state): then Hunt.
// - Hunt's target: kept while alive and less than 3 s since targetTime,
//   which is not moved on: after the first 3 s the registry's first unit is
//   taken again every Hunt frame.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(MorphingEnemy, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, StateMachine_v, states),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, float, morphClock),
    FIELD(Public, DorodEngine::Transform_o*, waypoint),
    FIELD(Public, DorodEngine::GameObject_o*, formA),
    FIELD(Public, DorodEngine::GameObject_o*, formB),
    FIELD(Public, DorodEngine::GameObject_o*, formC),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, targetTime),
    // The running state's name ("Advance", "Hunt", "Return", "Morph").
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, stateName),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Restart, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, MoveToward, (float turnSpeed, float speed, DorodEngine::Vector3_v point)),
    METHOD(Public, void, MoveForward, (float speed)),
    METHOD(Public, void, ChooseTarget, ()),
    METHOD(Private, void, EnterState, ()),
    METHOD(Private, void, UpdateAdvance, ()),
    METHOD(Private, void, UpdateHunt, ()),
    METHOD(Private, void, UpdateReturn, ()),
    METHOD(Private, void, EnterMorph, ()),
    METHOD(Private, void, UpdateMorph, ()));
} // namespace SpaceShooter
