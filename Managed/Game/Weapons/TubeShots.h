// The tube's shots and the emitter that fires them on a trigger's shots.
// Speeds and ranges are percent of the depth span 16.964602 (the rim's
// circumference, 2 pi x 2.7): 100 percent is one turn of the rim a second.
//
// SpaceShooter.TubeShot: a pooled sprite flying a straight line in the plane
//   of depth and arc. Launch places it at (angle, radius, depth) with the
//   direction (cos a, sin a, 0) for its launch angle a, facing (0, 0,
//   angle - 270 + a + 90). Each frame while active and with time running,
//   step = speed x dt: depth += direction.x x step, angle -= AngleStep (the
//   arc step in degrees at the present radius; none on the axis),
//   travelled += step; the sprite then points along its on-screen motion.
//   Every frame, paused too, it is released to its pool once its depth is
//   hidden, its world z reaches 50.893806 (three depth spans) or a positive
//   range is flown. Registered in the shot registry while enabled. Its
//   first contact in a life with an entity that takes contacts (the
//   collider's body, else its object) raises the hit list of the firing
//   weapon's ProjectileSource with that entity's object, once.
// SpaceShooter.TriggeredShotEmitter: fires one shot on each shot event of
//   the WeaponTrigger beside it (subscribed on wake, never removed), from a
//   pool handle of 10 made at start. Mode None launches from the emitter
//   along baseDirection + turn x 360 (the event's value is the turn, in
//   turns); mode Target with a live target aims (LaunchTubeShot). A request
//   that launches nothing (Target without a target, Position, any other)
//   releases the spawned shot at once rather than leave it with its last
//   flight. A ProjectileSource beside it is handed to each shot it fires.
// SpaceShooter.TriggeredShotEmitter/ShotRequest: one fire request, whose
//   OnSpawned is the pool's set-up of the spawned shot: under the spawn
//   root, launched, and the shooter's owner link passed to it.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Managed/Game/Weapons/ProjectileSource.h"
#include "Managed/Game/Weapons/WeaponTrigger.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
// The depth span of shots and paths: the rim's circumference.
inline constexpr float kTubeDepthSpan = 16.964602f;

VO_MANAGED_CLASS(TubeShot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    FIELD(Public | NonSerialized, TubeCoord_v, coord),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, direction),
    FIELD(Public | NonSerialized, float, speed),
    FIELD(Public | NonSerialized, float, range),
    FIELD(Public | NonSerialized, float, travelled),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    // The firing weapon's callback lists, for this life (null: none).
    FIELD(Public | NonSerialized, ProjectileSource_o*, source),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, void, Launch,
           (float angle, float radius, float depth, float directionAngle, float speedPercent, float rangePercent)),
    STATIC_METHOD(Public, float, DepthStep, (DorodEngine::Vector3_v direction, float amount)),
    METHOD(Public, float, AngleStep, (DorodEngine::Vector3_v direction, float amount)));

VO_MANAGED_CLASS(TriggeredShotEmitter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, shotSpeed, 100.0f),
    FIELD(Public, float, shotRange),
    FIELD(Public, float, baseDirection),
    FIELD(Public, float, maxAimAngle, 90.0f),
    FIELD(Public | NonSerialized, WeaponTrigger_o*, trigger),
    FIELD(Public | NonSerialized, PoolHandle_o*, poolHandle),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, bool, Fire,
           (int32_t mode, DorodEngine::GameObject_o* shooter, DorodEngine::GameObject_o* target,
            DorodEngine::Vector3_v position, float turn)));

VO_MANAGED_CLASS(TriggeredShotRequest, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassNestedPublic,
    NESTED(TriggeredShotEmitter_o, "ShotRequest"),
    FIELD(Public, int32_t, mode),
    FIELD(Public, float, turn),
    FIELD(Public, DorodEngine::GameObject_o*, target),
    FIELD(Public, DorodEngine::GameObject_o*, shooter),
    FIELD(Public, TriggeredShotEmitter_o*, emitter),
    // Set by OnSpawned when it launched the shot it was given.
    FIELD(Public, bool, launched),
    METHOD(Public, void, OnSpawned, (DorodEngine::GameObject_o * spawned)));

// The launch of a tube shot from the emitter's place. Without a live target:
// from the emitter's unprojected position along baseDirection + turn x 360.
// With one: base 0 when the target is as deep or deeper, else 180; the aim
// a = atan2(DeltaAngle(own angle, its angle) x 16.964602 / 360, |depth
// apart|) in degrees, at most maxAim in size, turned so that the shot's arc
// steps (which lower its angle) close on the target: base - a for base 0,
// base + a for base 180.
void LaunchTubeShot(TubeShot_o* shot, DorodEngine::Transform_o* emitter, DorodEngine::GameObject_o* target,
                    float baseDirection, float turn, float maxAim, float speedPercent, float rangePercent);
// A spawned shot that its request did not launch goes straight back: through
// its PooledObject, else to the object pool.
void ReleaseUnlaunchedShot(DorodEngine::GameObject_o* shot);
} // namespace SpaceShooter
