// The shots that fly in the screen plane, and their emitters. Speeds and
// ranges are percent of the rim radius: v means v x 2.7 / 100 units (a
// second, for speeds).
//
// SpaceShooter.ILaunchable: what a FlatShotEmitter launches: Launch(x, y, z,
//   angle in degrees, speed percent, range percent). FlatShot is one.
// SpaceShooter.FlatShot: a pooled shot flying along its own facing (Euler
//   z) from where it was launched (no projection; scaled by the tube's scale
//   at its z). Its speed curve, when it has keys, scales its motion by the
//   time since launch; the range counts the base speed only. It is done once
//   it has been invisible after its first second (with a renderer to ask) or
//   has flown a positive range, and is released in its late update.
// SpaceShooter.DepthShot: a pooled shot flying in three dimensions: its
//   motion and size scaled by the tube's scale at its present z. Every
//   enable launches it from (0, -2.7, 10) (shown at (0, -1.35, 10)) straight
//   towards the viewer at 100 percent, without range: a shot back from its
//   pool flies that way again. Released once invisible after its first
//   second, or once a positive range is flown.
// SpaceShooter.FlatShotEmitter: fires one shot on each shot event of the
//   WeaponTrigger beside it (subscribed on wake), from a pool handle of 10
//   made at start, through the shot's ILaunchable: mode None along the
//   emitter's facing, Position at the event's point, Target at a live
//   target. A request that launches nothing (Target without a target, any
//   other mode) gives its shot straight back.
// SpaceShooter.RatedFlatShotEmitter: Fire(shooter, target) at most fireRate
//   times a second (1 / fireRate; no limit for 0 or less): a FlatShot at the
//   live target, else along the emitter's facing.
// The requests' OnSpawned are the pool's set-ups: the shot under the spawn
// root, launched from the emitter's position, the owner link passed on.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Managed/Game/Weapons/WeaponTrigger.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(ILaunchable, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, Launch, (float x, float y, float z, float angle, float speedPercent, float rangePercent)));

VO_MANAGED_CLASS(FlatShot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ILaunchable_o),
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    FIELD(Public | NonSerialized, float, speed),
    FIELD(Public | NonSerialized, float, range),
    FIELD(Public | NonSerialized, float, launchTime),
    FIELD(Public | NonSerialized, float, travelled),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, DorodEngine::Renderer_o*, shotRenderer),
    FIELD(Public | NonSerialized, bool, done),
    FIELD(Public, DorodEngine::AnimationCurve_o*, speedCurve),
    FIELD(Public | NonSerialized, bool, hasSpeedCurve),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Launch, (float x, float y, float z, float angle, float speedPercent, float rangePercent)),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, LateUpdate, ()));

VO_MANAGED_CLASS(DepthShot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    FIELD(Public | NonSerialized, float, speed),
    FIELD(Public | NonSerialized, float, range),
    FIELD(Public | NonSerialized, float, launchTime),
    FIELD(Public | NonSerialized, float, travelled),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, DorodEngine::Renderer_o*, shotRenderer),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, direction),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Launch,
           (float x, float y, float z, float dx, float dy, float dz, float speedPercent, float rangePercent)),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(FlatShotEmitter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, shotSpeed, 100.0f),
    FIELD(Public, float, shotRange),
    FIELD(Public | NonSerialized, WeaponTrigger_o*, trigger),
    FIELD(Public | NonSerialized, PoolHandle_o*, poolHandle),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, bool, Fire,
           (int32_t mode, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,
            DorodEngine::Vector3_v position, float value)));

VO_MANAGED_CLASS(FlatShotRequest, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, owner),
    FIELD(Public, int32_t, mode),
    FIELD(Public, DorodEngine::GameObject_o*, target),
    FIELD(Public, DorodEngine::Vector3_v, aimPosition),
    FIELD(Public, FlatShotEmitter_o*, emitter),
    // Set by OnSpawned when it launched the shot it was given.
    FIELD(Public, bool, launched),
    METHOD(Public, void, OnSpawned, (DorodEngine::GameObject_o * spawned)));

VO_MANAGED_CLASS(RatedFlatShotEmitter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, fireRate, 1.0f),
    FIELD(Public, float, shotSpeed, 100.0f),
    FIELD(Public, float, shotRange),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, float, lastFireTime),
    FIELD(Public | NonSerialized, PoolHandle_o*, poolHandle),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public | SpecialName, float, get_Interval, ()),
    METHOD(Public | SpecialName, float, get_LastFireTime, ()),
    METHOD(Public | SpecialName, void, set_LastFireTime, (float value)),
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * shooter, DorodEngine::GameObject_o* target)));

VO_MANAGED_CLASS(RatedFlatShotRequest, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, target),
    FIELD(Public, DorodEngine::GameObject_o*, shooter),
    FIELD(Public, RatedFlatShotEmitter_o*, emitter),
    METHOD(Public, void, OnSpawned, (DorodEngine::GameObject_o * spawned)));
} // namespace SpaceShooter
