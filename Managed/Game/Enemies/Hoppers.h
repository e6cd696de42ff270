// The hoppers and the burst flier: enemy behaviours beside a GameEntity,
// each begun again on every spawn message of the pooled object (at start
// when placed in a scene), their states in a StateMachine.
//
// - HoppingShooter: starts at depth 25.446903 and radius 2.7 and flies its
//   entry curve (none: straight on); then hops a third of a turn at 120
//   degrees/s (+120, or -120 with fireWhileMoving, firing while it hops),
//   its depth moving towards 1.6964601 deeper at 1 unit/s: a hop takes a
//   second and sinks 1.0. After a hop it rests a second (firing while it
//   rests unless fireWhileMoving) and hops again. The attack (triggers
//   "Attack" then "AttackEnd"; fire from 1.5 s to 1.8 s, hopping again at
//   2 s) and the exit (its exit curve, then Leave) are states no hop leads
//   to.
// - BurstFlier: flies its path; once lifetime has passed with the entity
//   alive, turns its weapon object to 0, 45, ... 315 degrees firing at each,
//   runs the entity's death action and leaves play (once a life).
// - RimHopper: rises from depth 25.446903 to the rim plane at
//   (depth / 3 + 2) units/s, then makes `hops` hops along chords of the rim,
//   turning 120, 160, 200 degrees in turn, the last to radius 8.1, off the
//   screen; a hop's speed eases from hopSpeed x 0.5 to hopSpeed x 2 as it
//   nears its end, its scale Lerp(0.1, 1, |p| / 2). The head of a chain
//   plays the hop sound through its parent's SoundEmitter, kept at the
//   hopper's depth on the axis.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Audio/SoundEmitter.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tube/CurveUtil.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#define DOROD_HOPPER_LIFE                                      \
    FIELD(Private | NonSerialized, bool, begun),              \
    METHOD(Private, void, Start, ()),                         \
    METHOD(Private, void, OnSpawned, ()),                     \
    METHOD(Private, void, OnDisable, ()),                     \
    METHOD(Public, void, Begin, ()),                          \
    METHOD(Private, void, Update, ())

namespace SpaceShooter
{
VO_MANAGED_CLASS(HoppingShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, CurveUtil_o*, enterCurve),
    FIELD(Public, CurveUtil_o*, exitCurve),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public | NonSerialized, float, targetAngle),
    FIELD(Public | NonSerialized, float, targetDepth),
    FIELD(Public, bool, fireWhileMoving),
    FIELD(Public | NonSerialized, float, stateTime),
    FIELD(Public | NonSerialized, float, fireStart),
    FIELD(Public | NonSerialized, float, fireEnd),
    FIELD(Public | NonSerialized, float, attackEnd),
    FIELD(Public | NonSerialized, bool, secondTriggerPending),
    DOROD_HOPPER_LIFE,
    METHOD(Private, void, Awake, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, EnterEntering, ()),
    METHOD(Public, void, UpdateEntering, ()),
    METHOD(Public, void, EnterHopping, ()),
    METHOD(Public, void, UpdateHopping, ()),
    METHOD(Public, void, EnterResting, ()),
    METHOD(Public, void, UpdateResting, ()),
    METHOD(Public, void, EnterAttacking, ()),
    METHOD(Public, void, UpdateAttacking, ()),
    METHOD(Public, void, EnterExiting, ()),
    METHOD(Public, void, UpdateExiting, ()));

VO_MANAGED_CLASS(BurstFlier, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, CurveUtil_o*, path),
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public, float, lifetime),
    FIELD(Public | NonSerialized, float, deadline),
    FIELD(Public | NonSerialized, StateMachine_v, machine),
    DOROD_HOPPER_LIFE,
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, FireBurst, ()),
    METHOD(Public, void, EnterFlight, ()),
    METHOD(Public, void, UpdateFlight, ()));

VO_MANAGED_CLASS(RimHopper, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, StateMachine_v, machine),
    FIELD(Public, int32_t, hops, 12),
    FIELD(Public | NonSerialized, int32_t, hopCount),
    FIELD(Public, float, hopSpeed, 2.0f),
    FIELD(Public, vo::Vo2ZozString*, hopSound),
    FIELD(Public | NonSerialized, SoundEmitter_o*, emitter),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, startPoint),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, targetPoint),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    DOROD_HOPPER_LIFE,
    METHOD(Private, void, Awake, ()),
    // The speed of a hop b from its end out of f: Lerp(2h, 0.5h, b / f).
    METHOD(Public, float, HopSpeedAt, (float b, float f)),
    METHOD(Public, void, EnterRise, ()),
    METHOD(Public, void, UpdateRise, ()),
    METHOD(Public, void, EnterHop, ()),
    METHOD(Public, void, UpdateHop, ()));
} // namespace SpaceShooter

#undef DOROD_HOPPER_LIFE
