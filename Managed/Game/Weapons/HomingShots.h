// A shot that flies along its heading with speed and acceleration and,
// until its homing time runs out, turns toward a target or an aim point;
// and its shooters. Speeds and accelerations are given in hundredths of a
// unit (the camera sizer's tolerance).
//
// SpaceShooter.HomingProjectile: each frame the direction is the heading's
//   unit vector; with a turn rate above 0 while homing time remains (and,
//   with steerInsideOnly, within 2.7 of the centre) it is lerped toward the
//   aim by turnRate x dt, not renormalised, and becomes the new heading; a
//   live target replaces the aim point each frame, a destroyed one leaves
//   its last place. It goes back to its pool once unseen after its first
//   second.
// SpaceShooter.RequestShooter: fires on its sibling ShotRequester's
//   requests: mode 1 at the target, mode 2 at the target with the request's
//   aim point; a mode-1 request without a target spawns nothing and answers
//   false; another mode spawns the shot unlaunched.
// SpaceShooter.RateShooter: a weapon firing at most fireRate shots a second
//   (no limit for 0 or less) at the given target (none: straight on).
// Both place the shot at their position facing their z angle, under the
// director's spawn root, and copy the owner from the source's link.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Managed/Game/Weapons/ShotRequester.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(HomingProjectile, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, target),
    FIELD(Public | NonSerialized, float, speed),
    FIELD(Public | NonSerialized, float, acceleration),
    FIELD(Public | NonSerialized, float, heading),
    FIELD(Public | NonSerialized, float, turnRate, 1.0f),
    FIELD(Public | NonSerialized, float, homingEnd),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, toAim),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, direction),
    FIELD(Public | NonSerialized, bool, steerInsideOnly),
    FIELD(Public | NonSerialized, float, spawnTime),
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, DorodEngine::Renderer_o*, sprite),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, aimPoint),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Launch,
           (DorodEngine::GameObject_o * targetObject, bool insideOnly, float shotSpeed, float shotAcceleration,
            float headingDegrees, float rate, float homingTime, float aimX, float aimY, float aimZ)));

// The settings both homing shooters launch with, and their request.
#define DOROD_HOMING_SHOOTER_FIELDS                                          \
    FIELD(Public, DorodEngine::GameObject_o*, projectilePrefab),             \
    FIELD(Public, float, speed, 100.0f),                                     \
    FIELD(Public, float, acceleration),                                      \
    FIELD(Public, float, turnRate, 1.0f),                                    \
    FIELD(Public, float, homingTime),                                        \
    FIELD(Public, bool, steerInsideOnly, true),                              \
    FIELD(Public | NonSerialized, PoolHandle_o*, pool),                      \
    FIELD(Private | NonSerialized, int32_t, pendingMode),                    \
    FIELD(Private | NonSerialized, DorodEngine::GameObject_o*, pendingSource), \
    FIELD(Private | NonSerialized, DorodEngine::GameObject_o*, pendingTarget), \
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, pendingAim),      \
    FIELD(Private | NonSerialized, TaskCallback_o*, setup)

VO_MANAGED_CLASS(RequestShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    DOROD_HOMING_SHOOTER_FIELDS,
    FIELD(Public | NonSerialized, ShotRequester_o*, requester),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, bool, Fire,
           (int32_t mode, DorodEngine::GameObject_o* ownerSource, DorodEngine::GameObject_o* target, float x, float y,
            float z)),
    METHOD(Public, void, SetUpShot, (DorodEngine::GameObject_o * shot)));

VO_MANAGED_CLASS(RateShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    DOROD_HOMING_SHOOTER_FIELDS,
    FIELD(Public, float, fireRate, 1.0f),
    FIELD(Public | NonSerialized, float, lastFireTime),
    METHOD(Public, float, GetInterval, ()),
    // The editor's reset: lastFireTime -9999, free to fire at once.
    METHOD(Public, void, Reset, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    // Every form fires as Fire(owner, target): the point and the number
    // aim nothing.
    DOROD_WEAPON_FIRE_METHODS,
    METHOD(Public, void, SetUpShot, (DorodEngine::GameObject_o * shot)));
} // namespace SpaceShooter
