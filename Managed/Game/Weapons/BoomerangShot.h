// The boomerang shot and its emitter, in tube coordinates (depth span
// 16.964602, turning at half of it, 8.482301).
//
// SpaceShooter.BoomerangShot: a pooled shot that flies down the tube from
//   its shooter, turns once past the turn depth and flies back. Each update
//   (while active): its depth moves by the depth speed; its angle is the
//   shooter's present angle plus a wobble sin(phase x 2 pi x 4.1) x
//   Lerp(wobble, wobble / 3, f), f its last world z over the turn depth and
//   the phase running from 0 (1 once turned) to 0.5 as f goes to 1; then it
//   turns when deeper than the turn depth while going down; and it is
//   released once it lies in front of its shooter (a smaller world z). A
//   shot whose shooter is missing, no unit or no longer alive is released
//   before it moves.
// SpaceShooter.BoomerangShotEmitter: one shot on each shot event of the
//   WeaponTrigger beside it (subscribed on wake, never removed), from a pool
//   handle of 10 made at start. Mode 0 launches it from the emitter's
//   unprojected position, facing baseDirection + turn x 360; any other mode
//   launches nothing, and the spawned shot goes straight back. The shooter's
//   owner link is passed on whatever the mode.
// SpaceShooter.BoomerangShotEmitter/FireRequest: one shot event, whose
//   OnSpawned is the pool's set-up of the spawned shot (under the spawn root).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Weapons/WeaponTrigger.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(BoomerangShot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, GameUnit_o*, shooter),
    FIELD(Public | NonSerialized, TubeCoord_v, coord),
    FIELD(Public | NonSerialized, float, depthSpeed),
    FIELD(Public | NonSerialized, float, wobble),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Launch,
           (DorodEngine::GameObject_o * shooterObject, float angle, float radius, float depth, float directionAngle,
            float speedPercent, float unused, float wobbleAmount)),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Move, ()),
    METHOD(Public, void, TurnBack, ()),
    METHOD(Public, void, CheckRelease, ()),
    METHOD(Public | SpecialName, float, get_TurnDepth, ()));

VO_MANAGED_CLASS(BoomerangShotEmitter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, shotSpeed, 50.0f),
    FIELD(Public, float, baseDirection),
    FIELD(Public, float, wobble, 15.0f),
    FIELD(Public | NonSerialized, PoolHandle_o*, poolHandle),
    FIELD(Public | NonSerialized, WeaponTrigger_o*, trigger),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, bool, Fire,
           (int32_t mode, DorodEngine::GameObject_o* shooter, DorodEngine::GameObject_o* target,
            DorodEngine::Vector3_v position, float turn)));

VO_MANAGED_CLASS(BoomerangFireRequest, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassNestedPublic,
    NESTED(BoomerangShotEmitter_o, "FireRequest"),
    FIELD(Public, int32_t, mode),
    FIELD(Public, DorodEngine::GameObject_o*, shooter),
    FIELD(Public, float, turn),
    FIELD(Public, BoomerangShotEmitter_o*, emitter),
    // Set by OnSpawned when it launched the shot it was given.
    FIELD(Public, bool, launched),
    METHOD(Public, void, OnSpawned, (DorodEngine::GameObject_o * spawned)));
} // namespace SpaceShooter
