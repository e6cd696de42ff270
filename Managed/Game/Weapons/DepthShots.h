// Shots that fly straight through the tube's pseudo-depth, and their
// shooters. Speeds are percent of 16.964602 units a second (one turn of
// the ships' orbit).
//
// SpaceShooter.DepthProjectile: velocity = normalised direction x speed x
//   16.964602 / 100, facing its flight; each frame it moves by velocity x
//   dt x f and takes the uniform scale f = clamp01(DepthScale(z)) (z
//   floored at -1), so a shot far away is small and slow, one outside the
//   visible depths still. A change of its renderer's visibility is noted;
//   turning invisible marks it to go back to its pool after all updates of
//   the frame (LateUpdate). A shot never seen for 3 s counts as seen, so
//   its next unseen frame returns it.
// SpaceShooter.DepthRequestShooter: fires on its sibling ShotRequester's
//   requests: mode 0 along its muzzle (toward the rim point at its z
//   angle), mode 1 toward the target; another mode, or mode 1 without a
//   target, spawns the shot unlaunched and still answers true.
// SpaceShooter.DepthRateShooter: a weapon firing at most fireRate shots a
//   second (no limit for 0 or less) toward the target, else along its
//   muzzle; its carried value is its last fire time.
// Both spawn through a pool handle of 10, parent the shot under the
// director's spawn root and copy the owner from the source's link to the
// shot's (IEntityLink on both).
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
VO_MANAGED_CLASS(DepthProjectile, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, velocity),
    FIELD(Public | NonSerialized, float, spawnTime),
    FIELD(Public | NonSerialized, DorodEngine::Renderer_o*, renderer),
    FIELD(Public | NonSerialized, bool, wasVisible),
    FIELD(Public | NonSerialized, bool, leftView),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Public, void, Launch, (DorodEngine::Vector3_v position, DorodEngine::Vector3_v direction, float speed)));

VO_MANAGED_CLASS(DepthRequestShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, projectilePrefab),
    FIELD(Public, float, speed, 100.0f),
    FIELD(Public | NonSerialized, ShotRequester_o*, requester),
    FIELD(Public | NonSerialized, PoolHandle_o*, pool),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    // The request being spawned, for the pool's set-up of the shot.
    FIELD(Private | NonSerialized, int32_t, pendingMode),
    FIELD(Private | NonSerialized, DorodEngine::GameObject_o*, pendingSource),
    FIELD(Private | NonSerialized, DorodEngine::GameObject_o*, pendingTarget),
    FIELD(Private | NonSerialized, TaskCallback_o*, setup),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, bool, Fire,
           (int32_t mode, DorodEngine::GameObject_o* ownerSource, DorodEngine::GameObject_o* target, float x, float y,
            float z)),
    METHOD(Public, void, SetUpShot, (DorodEngine::GameObject_o * shot)));

VO_MANAGED_CLASS(DepthRateShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    FIELD(Public, DorodEngine::GameObject_o*, projectilePrefab),
    FIELD(Public, float, fireRate, 1.0f),
    FIELD(Public, float, speed, 100.0f),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, float, lastFireTime),
    FIELD(Public | NonSerialized, PoolHandle_o*, pool),
    FIELD(Private | NonSerialized, DorodEngine::GameObject_o*, pendingSource),
    FIELD(Private | NonSerialized, DorodEngine::GameObject_o*, pendingTarget),
    FIELD(Private | NonSerialized, TaskCallback_o*, setup),
    METHOD(Public, float, GetInterval, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    // Every form fires as Fire(owner, target): the point and the number
    // aim nothing.
    DOROD_WEAPON_FIRE_METHODS,
    METHOD(Public, void, SetUpShot, (DorodEngine::GameObject_o * shot)));

// The shot owner copied from the source's link to the shot's, when both
// carry one.
void CopyShotOwner(DorodEngine::GameObject_o* source, DorodEngine::GameObject_o* shot);
// The shot under the director's spawn root (where there is one).
void ParentToSpawnRoot(DorodEngine::GameObject_o* shot);
} // namespace SpaceShooter
