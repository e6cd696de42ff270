// The ring gunners: enemies that circle the tube on an inner ring, turn
// towards the nearest player unit, reverse now and then and fire an IWeapon.
// Members of a formation spread by their chain slot: 60 degrees further for
// each, an odd slot reversing a direction that a new life does not reset.
// A random reversal is drawn every 3 s (Random.Range(0, 99) <= 49); any
// reversal, by chance or by a hit, waits until 3 s after the last. The
// target is kept 5 s while it has hit points; the aim eases the local z turn
// towards it (LerpAngle by 6 x dt, drawn pointing up: + 90 degrees).
//
// - CirclingShooter (a GameEntity): radius 1.35, 60 degrees/s; its weapon on
//   the child "Weapon" (looked up on each spawn). Approach 2 s, fire (one
//   shot without a target in the first frame after), cooldown 4 s, fire...
//   Without a target it spins at -70 x direction degrees/s. Its death clears
//   the states, fires once and finishes the entity on the next frame.
//   Animator triggers "Spawn", "Hit", "Die". Placed at the top of a scene it
//   sends itself the spawn message at start.
// - OrbitingGunner (beside a GameEntity): radius 1.215, 60 degrees/s;
//   cruise, and every fireInterval seconds (0 or less: never; nor without a
//   weapon) an attack: the attack sound and trigger "Attack", the shot 1.5 s
//   later, trigger "Recover" and cruise 0.5 s after it. Each non-lethal hit
//   reverses and, while drops are left and drops left x hit points per drop
//   (maxHitPoints / drops at start; 0 for no drops) reaches the hit points,
//   makes one drop at its place. Its death fires once when fireOnDeath.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Enemies/ItemDropper.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CirclingShooter, GameEntity_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public | NonSerialized, float, stateEnd),
    FIELD(Public | NonSerialized, float, nextReverseCheck),
    FIELD(Public | NonSerialized, float, reverseLock),
    FIELD(Public | NonSerialized, float, direction, 1.0f),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Public | NonSerialized, float, nextSearch),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public | NonSerialized, bool, finishing),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnSpawned, ()),
    METHOD(Public | Virtual, void, Spawn, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | Virtual, void, OnSpawn, ()),
    METHOD(Public | Virtual, void, OnDamaged, (vo::Vo2ZozObject * hitter)),
    METHOD(Public | Virtual, void, OnDied, (vo::Vo2ZozObject * killer)),
    METHOD(Public, void, FireWeapon, (DorodEngine::GameObject_o * aimAt)),
    METHOD(Public, void, FindTarget, ()),
    METHOD(Public, void, AimAt, (GameUnit_o * unit)),
    METHOD(Public, void, Orbit, ()),
    METHOD(Public, void, TryReverse, ()),
    METHOD(Public, void, EnterApproach, ()),
    METHOD(Public, void, UpdateApproach, ()),
    METHOD(Public, void, EnterFire, ()),
    METHOD(Public, void, UpdateFire, ()),
    METHOD(Public, void, EnterCooldown, ()),
    METHOD(Public, void, UpdateCooldown, ()));

VO_MANAGED_CLASS(OrbitingGunner, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, float, fireInterval, 3.0f),
    FIELD(Public, bool, fireOnDeath, true),
    FIELD(Public, vo::Vo2ZozString*, spawnSound),
    FIELD(Public, vo::Vo2ZozString*, attackSound),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public | NonSerialized, float, stateTime),
    FIELD(Public | NonSerialized, float, nextReverseCheck),
    FIELD(Public | NonSerialized, float, reverseLock),
    FIELD(Public | NonSerialized, float, direction, 1.0f),
    FIELD(Public | NonSerialized, float, nextSearch),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public, ItemDropper_o*, dropper),
    FIELD(Public, int32_t, dropsLeft),
    FIELD(Public | NonSerialized, int32_t, hitPointsPerDrop),
    FIELD(Public | NonSerialized, bool, fired),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, OnDamaged, (IEntityLink_o * hitter)),
    METHOD(Public, void, OnDied, (IEntityLink_o * killer)),
    METHOD(Public, void, Orbit, ()),
    METHOD(Public, void, TryReverse, ()),
    METHOD(Public, void, FindTarget, ()),
    METHOD(Public, void, AimAt, (GameUnit_o * unit)),
    METHOD(Public, void, FireWeapon, ()),
    METHOD(Public, void, EnterCruise, ()),
    METHOD(Public, void, UpdateCruise, ()),
    METHOD(Public, void, EnterAttack, ()),
    METHOD(Public, void, UpdateAttack, ()));
} // namespace SpaceShooter
