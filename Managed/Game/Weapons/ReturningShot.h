// SpaceShooter.ReturningShot: a pooled shot that leaves its owner ship,
// bends towards where the ship will be (the pull w = clamp01(|p - s| / 3 -
// 0.2): none within 0.6 units, full beyond 3.6), turns back after its range,
// blending into the way to the ship at 1.5 times its speed by twice the
// range, and is released within 0.2 units of the ship once it has flown its
// range. The owner is the unit behind the pooled object's spawner; once
// the owner is dead the shot flies straight on (and so does a shot with no
// unit behind it, which goes back to its pool once it has flown its
// range). Only an object active itself and in its hierarchy moves.
//
// SpaceShooter.ReturningShotThrower: the weapon that throws them, at most
// fireRate shots a second (no limit for 0 or less). Its object's
// SpawnSource is the shots' spawner; a source without an owner object takes
// the object the weapon is fired for, so the shots come back to the ship
// that threw them. A shot leaves from the muzzle toward the tube's centre
// (the ships sit on its rim), under the director's spawn root, with the
// owner copied from the ship's link. Without a prefab or a SpawnSource it
// logs an error once and fires nothing.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Managed/Game/Weapons/SpawnSource.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ReturningShot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, direction),
    FIELD(Public | NonSerialized, float, speed),
    FIELD(Public | NonSerialized, float, range),
    FIELD(Public | NonSerialized, float, travelled),
    FIELD(Public | NonSerialized, GameUnit_o*, owner),
    FIELD(Public | NonSerialized, bool, homing),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Launch, (float x, float y, float z, float angle, float shotSpeed, float shotRange)),
    METHOD(Public, void, CheckOwner, ()),
    METHOD(Public, void, Steer, ()),
    METHOD(Public, void, Move, ()),
    METHOD(Public, void, CheckDone, ()));

VO_MANAGED_CLASS(ReturningShotThrower, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, fireRate, 2.0f),
    FIELD(Public, float, speed, 4.0f),
    FIELD(Public, float, range, 2.0f),
    FIELD(Public | NonSerialized, float, lastFireTime, -9999.0f),
    FIELD(Public | NonSerialized, SpawnSource_o*, source),
    FIELD(Public | NonSerialized, bool, errorLogged),
    METHOD(Private, void, Awake, ()),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    // Every form throws as Fire(owner): the target, point and number aim
    // nothing.
    DOROD_WEAPON_FIRE_METHODS,
    METHOD(Public, bool, Throw, (DorodEngine::GameObject_o * owner)));
} // namespace SpaceShooter
