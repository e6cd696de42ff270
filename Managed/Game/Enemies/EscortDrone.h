// SpaceShooter.EscortDrone: the mothership's small flyer. It is spawned from
// the object pool at a spawn point (Spawn; its DroneSpawnRequest places it
// and hands it its owner, ready action and target), activated by the pool's
// spawn message, which comes after that, and flies nose first (forward is
// the z angle - 90).
//
// - Launch (0.15 s, invulnerable): straight out at speed 3; then Attack
//   with a live target, else Patrol.
// - Attack: towards the target's orbit position (turn 2, speed 2); back to
//   Patrol after 0.5 s in total at radius 2.43 or beyond, after 3 s, or
//   when the target is gone.
// - Patrol: towards (owner + a random offset) x 0.5 (turn 2, speed 3), the
//   target dropped; Attack again once the boss assigns one, a new leg every
//   3 s otherwise.
// - Death: while the owner lives (hit points above 0) and a split prefab is
//   set, three drones at 0, 120 and 240 degrees that go for the unit behind
//   the killer: the one behind its owner link, else the one the entity
//   found for the kill (a unit's shot without a link); none (they patrol)
//   when the killer has neither.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Enemies/DroneCallback.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(EscortDrone, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, StateMachine_v, states),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, GameEntity_o*, owner),
    FIELD(Public, DorodEngine::GameObject_o*, splitPrefab),
    FIELD(Public | NonSerialized, DroneCallback_o*, onReady),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, outsideTime),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, patrolOffset),
    // The unit the entity told of its kill, just before its death is told.
    FIELD(Private | NonSerialized, GameUnit_o*, killerUnit),
    // The drone's transform, fetched on awake.
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    // The states' actions, made on awake.
    FIELD(Private | NonSerialized, StateAction_o*, enterLaunch),
    FIELD(Private | NonSerialized, StateAction_o*, updateLaunch),
    FIELD(Private | NonSerialized, StateAction_o*, enterAttack),
    FIELD(Private | NonSerialized, StateAction_o*, updateAttack),
    FIELD(Private | NonSerialized, StateAction_o*, enterPatrol),
    FIELD(Private | NonSerialized, StateAction_o*, updatePatrol),
    METHOD(Public | SpecialName, GameEntity_o*, get_Entity, ()),
    METHOD(Public | SpecialName, void, set_Entity, (GameEntity_o * value)),
    STATIC_METHOD(Public, DorodEngine::GameObject_o*, Spawn,
                  (DorodEngine::GameObject_o * prefab, DorodEngine::Transform_o* spawnPoint, GameEntity_o* ownerEntity,
                   DroneCallback_o* ready, GameUnit_o* initialTarget, float angleOffset)),
    METHOD(Private, void, Awake, ()),
    // The object pool's spawn message.
    METHOD(Private, void, OnSpawned, ()),
    METHOD(Public, void, Activate, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnKilledByUnit, (GameUnit_o * unit)),
    METHOD(Public, void, OnDeath, (IEntityLink_o * killer)),
    METHOD(Public, DorodEngine::Vector3_v, Forward, ()),
    METHOD(Public, void, MoveForward, (float speed)),
    METHOD(Public, void, MoveToward, (float turnSpeed, float speed, DorodEngine::Vector3_v point)),
    METHOD(Private, void, EnterLaunch, ()),
    METHOD(Private, void, UpdateLaunch, ()),
    METHOD(Private, void, EnterAttack, ()),
    METHOD(Private, void, UpdateAttack, ()),
    METHOD(Private, void, EnterPatrol, ()),
    METHOD(Private, void, UpdatePatrol, ()));
} // namespace SpaceShooter
