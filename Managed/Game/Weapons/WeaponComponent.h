// SpaceShooter.WeaponComponent: a gun that fires at most fireRate shots a
// second (no limit for a rate of 0 or less). A shot is shotPrefab spawned
// through the object pool at the weapon's position, turned to the weapon's
// z angle + angleOffset x 360 degrees; a BossBullet on it gets the owner
// and a velocity of shotSpeed along that angle. Fire answers whether a shot
// was made; without a prefab nothing fires (one error in the log).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(WeaponComponent, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, fireRate, 1.0f),
    FIELD(Public, float, shotSpeed, 5.0f),
    FIELD(Public | NonSerialized, float, lastShotTime, -999.0f),
    FIELD(Private | NonSerialized, bool, reportedMissing),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    // The other forms fire along the gun's own angle whatever the target,
    // the point and the number.
    DOROD_WEAPON_FIRE_METHODS,
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner, float angleOffset, int32_t flag)));

// Spawns shotPrefab through the object pool at position, turned to angle
// degrees, a BossBullet on it flying at speed along the angle for owner;
// the spawned object, or null (no prefab, no pool).
DorodEngine::GameObject_o* SpawnShot(DorodEngine::GameObject_o* shotPrefab, DorodEngine::GameObject_o* owner,
                                     DorodEngine::Vector3_v position, float angle, float speed);
} // namespace SpaceShooter
