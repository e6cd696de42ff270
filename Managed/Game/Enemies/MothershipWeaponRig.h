// SpaceShooter.MothershipWeaponRig: the mothership's body steering and its
// four repeating timers (aimed shots of mount A, the rotating volley of
// mount B, alternating shots of mount C, drone launches), owned by the boss.
//
// - Init(owner, body, mount A, B, C objects, drone prefab, on-drone-ready):
//   the mounts' transforms and their IWeapon components (alive mounts only),
//   then StopAll. A null mount object is a null-reference failure.
// - UpdateTimers: aimed, volley, alternate, drone, in this order.
// - Steer(q, maxSpeed): acceleration d |d|^2 0.2 + (centre - p) 0.2 with
//   d = q - p, clamped to length 10; the velocity (kept between calls, no
//   damping) clamped to maxSpeed; the body moves by velocity x dt.
// - HoldOpposite(maxSpeed, radius): opposite the target (or the middle of
//   the target and its live partner) at radius; ChaseOrbit(offset): on the
//   ring at the target's angle offset seconds ahead. Without a live target
//   both steer to the centre.
// - Volleys: tick n turns mount B (world or local) to (step x n) mod 360 and
//   fires. Alternate shots lead the target by 0.2 s on odd ticks. Aimed
//   shots lead by Lerp(0.2, 0.6, ...) from the target's turn over 1 s and
//   its distance. Drones launch while the owner lives and may launch one.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Enemies/DroneCallback.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameUnit.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct MothershipBoss_o;

VO_MANAGED_CLASS(MothershipWeaponRig, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, MothershipBoss_o*, owner),
    FIELD(Public, DorodEngine::GameObject_o*, ownerObject),
    FIELD(Public, DorodEngine::Transform_o*, body),
    FIELD(Public, GameUnit_o*, target),
    FIELD(Public, DorodEngine::Transform_o*, mountA),
    FIELD(Public, vo::Vo2ZozObject*, weaponA),
    FIELD(Public, DorodEngine::Transform_o*, mountB),
    FIELD(Public, vo::Vo2ZozObject*, weaponB),
    FIELD(Public, DorodEngine::Transform_o*, mountC),
    FIELD(Public, vo::Vo2ZozObject*, weaponC),
    FIELD(Public, DorodEngine::GameObject_o*, dronePrefab),
    FIELD(Public, GameTimer_o*, aimedTimer, vo::New<GameTimer_o>()),
    FIELD(Public, GameTimer_o*, volleyTimer, vo::New<GameTimer_o>()),
    FIELD(Public, GameTimer_o*, alternateTimer, vo::New<GameTimer_o>()),
    FIELD(Public, GameTimer_o*, droneTimer, vo::New<GameTimer_o>()),
    FIELD(Public, DroneCallback_o*, onDroneReady),
    FIELD(Public, DorodEngine::Vector3_v, velocity),
    // What the running volley's ticks use: its step and its frame.
    FIELD(Private, float, volleyStep),
    FIELD(Private, bool, volleyWorld),
    METHOD(Public, void, Init,
           (MothershipBoss_o * boss, DorodEngine::Transform_o* bodyTransform, DorodEngine::GameObject_o* a,
            DorodEngine::GameObject_o* b, DorodEngine::GameObject_o* c, DorodEngine::GameObject_o* prefab,
            DroneCallback_o* onReady)),
    METHOD(Public | SpecialName, void, set_Target, (GameUnit_o * unit)),
    METHOD(Public, void, UpdateTimers, ()),
    METHOD(Public, void, StopAll, ()),
    METHOD(Public, void, SetAimedShots, (bool on)),
    METHOD(Public, void, SetLocalVolley, (bool on, float delay, float interval, float step)),
    METHOD(Public, void, SetLocalVolley, (bool on)),
    METHOD(Public, void, SetWorldVolley, (bool on, float delay, float interval, float step)),
    METHOD(Public, void, SetWorldVolley, (bool on)),
    METHOD(Public, void, SetAlternateShots, (bool on, float delay, float interval)),
    METHOD(Public, void, SetAlternateShots, (bool on)),
    METHOD(Public, void, SetDroneLaunch, (bool on)),
    METHOD(Public, void, Steer, (DorodEngine::Vector3_v point, float maxSpeed)),
    METHOD(Public, void, HoldOpposite, (float maxSpeed, float radius)),
    METHOD(Public, void, ChaseOrbit, (float timeOffset)),
    METHOD(Public, void, FireAimed, (int32_t tick)),
    METHOD(Public, void, FireAlternate, (int32_t tick)),
    METHOD(Public, void, LaunchDrone, (int32_t tick)),
    METHOD(Private, void, FireVolley, (int32_t tick)),
    METHOD(Private, void, StartVolley, (bool on, float delay, float interval, float step, bool world)));
} // namespace SpaceShooter
