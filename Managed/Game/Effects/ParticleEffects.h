// Pooled particle effects.
//
// SpaceShooter.ParticleScaler: on the root of an effect. At each start (the
//   first update after each enable, so that whoever spawned the effect has
//   set scale by then) it sizes every particle system of the effect (its
//   own and its active children's, each once) to scale: start size and start
//   speed become the values the systems had at the first start times scale,
//   so any scale, 0 included, can be followed by any other. With setSorting
//   its own renderer and those of its direct children that carry a particle
//   system take sortingLayerId and sortingOrder. Once no system of the effect
//   is alive (or it has none of its own) it goes back to the pool.
// SpaceShooter.TrailSpawner: a clone made by SpawnFor follows a source:
//   every tickInterval seconds it drops one piece of piecePrefab per entry of
//   spreads around the source (offsets drawn in [-s, s], x then y), sized
//   0.5 + 0.5 x clamp01(the source's x scale) through the piece's scaler,
//   tickCount times; then, or once the source is gone, it goes back to the
//   pool. The clone and the pieces are switched on once placed (prefabs are
//   kept inactive), so that they run.
// SpaceShooter.ParticleMessageLog: on a particle system or on an object its
//   particles hit, logs "Particles: <system> hit <object>" for each pair of
//   collision messages and "Particles: trigger on <object>" for each trigger
//   message, each kind at most once a second per object (the first at
//   once). On the system's side the system is its own object and the
//   message names what was hit; on the other side the reverse. Main thread.
// SpaceShooter.SparklePull: on a particle system, pulls its live particles
//   (read and written back through GetParticles and SetParticles) toward the
//   target's position at speed units a second each frame, stopping a
//   particle that would pass it on the target. Positions are taken as the
//   world's (for systems simulated in world space). Main thread.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ParticleScaler, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, scale, 1.0f),
    FIELD(Public | NonSerialized, float, appliedScale, 1.0f),
    FIELD(Public, bool, setSorting, true),
    FIELD(Public, int32_t, sortingLayerId),
    FIELD(Public, int32_t, sortingOrder),
    FIELD(Public | NonSerialized, DorodEngine::ParticleSystem_o*, particles),
    // The effect's systems and their authored start sizes and speeds, taken
    // at the first start.
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::ParticleSystem_o*>*, systems),
    FIELD(Private | NonSerialized, vo::Array<float>*, authoredSizes),
    FIELD(Private | NonSerialized, vo::Array<float>*, authoredSpeeds),
    FIELD(Private | NonSerialized, bool, startPending),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, SetScale, (float x)),
    METHOD(Private, void, ApplySorting, ()),
    METHOD(Private, void, TakeAuthoredValues, ()));

VO_MANAGED_CLASS(TrailSpawner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, piecePrefab),
    FIELD(Public, vo::Array<float>*, spreads),
    FIELD(Public, int32_t, tickCount),
    FIELD(Public, float, tickInterval),
    FIELD(Public | NonSerialized, int32_t, ticksLeft),
    FIELD(Public | NonSerialized, float, lastTick),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, source),
    METHOD(Public, TrailSpawner_o*, SpawnFor, (DorodEngine::GameObject_o * sourceObject)),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Tick, ()),
    STATIC_METHOD(Public, float, PieceScale, (float sourceScaleX)));

VO_MANAGED_CLASS(ParticleMessageLog, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, bool, collisionLogged),
    FIELD(Private | NonSerialized, float, lastCollisionLog),
    FIELD(Private | NonSerialized, bool, triggerLogged),
    FIELD(Private | NonSerialized, float, lastTriggerLog),
    METHOD(Private, void, OnParticleCollision, (DorodEngine::GameObject_o * other)),
    METHOD(Private, void, OnParticleTrigger, ()));

VO_MANAGED_CLASS(SparklePull, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, target),
    FIELD(Public, float, speed, 1.0f),
    FIELD(Private | NonSerialized, DorodEngine::ParticleSystem_o*, particles),
    FIELD(Private | NonSerialized, vo::Array<DorodEngine::ParticleSystem_Particle_v>*, buffer),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
