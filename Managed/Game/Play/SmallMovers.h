// Four small scene components.
//
// SpaceShooter.RotationCopier: keeps its object at the world orientation of
// its great-grandparent (none above: it does nothing).
//
// SpaceShooter.HomingTurret: turns towards the registry's first live unit
// (UnitRegistry::FindFirst), picked again every retargetInterval seconds or
// as soon as the target is lost; with constantRate at most turnSpeed
// degrees a second, else eased (LerpAngle by turnSpeed x frame time). Its z
// angle is the target's direction + 90. A retargetInterval of 0 or less
// never picks a target.
//
// SpaceShooter.ScatterSpawner: at start initialCount pooled copies of prefab
// scattered in front of it (x in [-0.3 extent, 0], y in +-0.3 extent, z in
// 0.2..8), then one every interval seconds at its leading edge
// (x = -0.5 extent) while its world z is above 0. Its draws come from its
// own FastRandom seeded 9654322, so a run places them the same every time.
//
// SpaceShooter.ParticleController: a legacy particle emitter driven by an
// intensity (rate (x - 1) x 160 + 40 from 1, x x 40 below; sizes and the
// renderer's length scale grow with it) and a direction (the emitter's
// world velocity and the animator's rotation axis); each applied when it
// changes.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/ParticlesLegacyModule/LegacyParticles.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/FastRandom.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(RotationCopier, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, own),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, source),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(HomingTurret, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, turnSpeed, 0.95f),
    FIELD(Public, float, retargetInterval, 3.0f),
    FIELD(Public, bool, constantRate),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, targetTransform),
    FIELD(Public | NonSerialized, UnitRegistry_o*, registry),
    FIELD(Public | NonSerialized, GameUnit_o*, targetUnit),
    FIELD(Public | NonSerialized, float, lastRetarget),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(ScatterSpawner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, float, interval, 0.5f),
    FIELD(Public, int32_t, initialCount, 3),
    FIELD(Public, float, extent, 15.0f),
    FIELD(Public, float, secondExtent, 15.0f),
    FIELD(Public | NonSerialized, float, lastSpawn),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, FastRandom_o*, random, vo::New<FastRandom_o>()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, SpawnScatter, ()),
    METHOD(Public, void, SpawnEdge, ()),
    METHOD(Public, void, Place, (float x, float y, float z)));

VO_MANAGED_CLASS(ParticleController, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, intensity),
    FIELD(Public, float, appliedIntensity),
    FIELD(Public, float, direction),
    FIELD(Public, float, appliedDirection),
    FIELD(Public | NonSerialized, DorodEngine::ParticleEmitter_o*, emitter),
    FIELD(Public | NonSerialized, DorodEngine::ParticleRenderer_o*, particleRenderer),
    FIELD(Public | NonSerialized, DorodEngine::ParticleAnimator_o*, particleAnimator),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, ApplyIntensity, (float x)),
    METHOD(Public, void, ApplyDirection, (float d)));
} // namespace SpaceShooter
