// SpaceShooter.RatedShotEmitter: fires a tube shot when another script asks,
// at most fireRate shots a second. FireTurned(shooter, target, turn) fails
// without a shot prefab or while game time is below lastFireTime +
// get_Interval (1 / fireRate; -1, no limit, for a rate of 0 or less);
// otherwise it notes the time and spawns one shot through its pool handle
// of 10 (made at start): aimed at a live target, else from the emitter
// along baseDirection + turn x 360 (LaunchTubeShot in TubeShots.h), the
// shooter's owner link passed on. Fire(shooter, target) is FireTurned with
// turn 0.
//
// A prefab without a TubeShot is placed at the emitter's position and
// rotation, and a DepthProjectile on it launched along the emitter's
// heading (its x axis) at shotSpeed: the sample's star shooter still fires
// depth shots through it.
//
// SpaceShooter.RatedShotRequest: one fire request, whose OnSpawned is the
// pool's set-up of the spawned shot, under the spawn root.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(RatedShotEmitter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, fireRate, 1.0f),
    FIELD(Public, float, shotSpeed, 100.0f),
    FIELD(Public, float, shotRange),
    FIELD(Public, float, baseDirection),
    FIELD(Public, float, maxAimAngle, 90.0f),
    FIELD(Public | NonSerialized, float, lastFireTime),
    FIELD(Public | NonSerialized, PoolHandle_o*, poolHandle),
    METHOD(Private, void, Start, ()),
    METHOD(Public | SpecialName, float, get_Interval, ()),
    METHOD(Public, bool, FireTurned,
           (DorodEngine::GameObject_o * shooter, DorodEngine::GameObject_o* target, float turn)),
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * shooter, DorodEngine::GameObject_o* target)),
    METHOD(Public | SpecialName, float, get_LastFireTime, ()),
    METHOD(Public | SpecialName, void, set_LastFireTime, (float value)));

VO_MANAGED_CLASS(RatedShotRequest, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, target),
    FIELD(Public, float, turn),
    FIELD(Public, DorodEngine::GameObject_o*, shooter),
    FIELD(Public, RatedShotEmitter_o*, emitter),
    METHOD(Public, void, OnSpawned, (DorodEngine::GameObject_o * spawned)));
} // namespace SpaceShooter
