// How the run puts objects into the scene.
//
// SpaceShooter.MissileSpawner: answers its SpawnTrigger's requests with a
// HomingMissile from its pool (PoolHandle, ten kept ready): at the given
// point (kind 2), at the target object (kind 1; a gone target leaves the
// missile's point as it was) or at a random point within 2.7 of the world
// origin (kind 0); at speedPercent, from its own place, heading its z angle
// +- spread. The missile inherits the source's owner link. Without a prefab
// (or before its start) it answers false and spawns nothing.
//
// SpaceShooter.MissileRequest: one request, whose Configure is the pool's
// callback on the spawned object.
//
// SpaceShooter.ImpactEffect: a hit handler: a copy of effectPrefab where the
// hit object stands, turned to face away from the world origin (its angle
// + 90) and, with scaleBySource, its ParticleScaler's scale 0.5..1 by the
// hit object's local x scale; then, with or without a prefab, the sound and
// the camera shake (none for a strength of 0 or less).
//
// SpaceShooter.ScatterField: at start, fills its transform once with
// pieceCount copies of its two templates in a flattened cloud of radius
// radius (chanceA of them copies of templateA), then hides both templates.
// More than kMaxPieces pieces are refused with a warning naming the object
// (none are built; the templates are still hidden).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/HitHandler.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SpawnTrigger.h"
#include "Managed/Game/Services/PoolHandle.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct MissileSpawner_o;

VO_MANAGED_CLASS(MissileRequest, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, kind),
    FIELD(Public, DorodEngine::GameObject_o*, source),
    FIELD(Public, DorodEngine::GameObject_o*, target),
    FIELD(Public, float, x),
    FIELD(Public, float, y),
    FIELD(Public, float, z),
    FIELD(Public, MissileSpawner_o*, spawner),
    METHOD(Public, void, Configure, (DorodEngine::GameObject_o * spawned)));

VO_MANAGED_CLASS(MissileSpawner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, float, speedPercent, 100.0f),
    FIELD(Public, float, spread),
    FIELD(Public | NonSerialized, SpawnTrigger_o*, trigger),
    FIELD(Public | NonSerialized, PoolHandle_o*, reserve),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Public, bool, Spawn,
           (int32_t kind, DorodEngine::GameObject_o* source, DorodEngine::GameObject_o* target, float x, float y,
            float z)));

VO_MANAGED_CLASS(ImpactEffect, HitHandler_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Public, DorodEngine::GameObject_o*, effectPrefab),
    FIELD(Public, bool, scaleBySource, true),
    FIELD(Public, float, shakeStrength),
    METHOD(Public | Virtual, void, Handle, (DorodEngine::GameObject_o * hitObject)));

VO_MANAGED_CLASS(ScatterField, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, templateA),
    FIELD(Public, DorodEngine::GameObject_o*, templateB),
    FIELD(Public, float, chanceA, 0.5f),
    FIELD(Public, float, radius, 200.0f),
    FIELD(Public, float, pieceCount, 2000.0f),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Build, ()),
    // (max - min) x u^power + min, u uniform in 0..1.
    STATIC_METHOD(Public, float, BiasedRandom, (float min, float max, float power)),
    CPP(static constexpr float kMaxPieces = 100000.0f;));
} // namespace SpaceShooter
