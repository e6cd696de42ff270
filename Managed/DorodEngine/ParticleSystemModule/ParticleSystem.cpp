/*
 * Pins the managed particle record to the native one at compile time, then forwards the system's
 * start settings and alive test to the engine by internal call. The record's velocity accessors
 * work on the record alone, so a change made there reaches the engine only when the records are
 * handed back to the system.
 */
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystem.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <cstddef>

namespace
{
// The managed record and the natives' record are one layout: the natives
// copy arrays of it whole.
using Managed = DorodEngine::ParticleSystem_Particle_v;
using Native = ParticleSystemParticleRecord;
// Equal sizes keep element i of an array at the same byte on both sides. The offset checks that
// follow catch two fields of the same type being swapped, which the size alone would not show.
static_assert(sizeof(Managed) == sizeof(Native));
static_assert(offsetof(Managed, m_Position) == offsetof(Native, position));
static_assert(offsetof(Managed, m_Velocity) == offsetof(Native, velocity));
static_assert(offsetof(Managed, m_AnimatedVelocity) == offsetof(Native, animatedVelocity));
static_assert(offsetof(Managed, m_InitialVelocity) == offsetof(Native, birthEmitterVelocity));
static_assert(offsetof(Managed, m_AxisOfRotation) == offsetof(Native, rotationAxis));
static_assert(offsetof(Managed, m_Rotation) == offsetof(Native, rotation));
static_assert(offsetof(Managed, m_AngularVelocity) == offsetof(Native, angularVelocity));
static_assert(offsetof(Managed, m_StartSize) == offsetof(Native, startSize));
static_assert(offsetof(Managed, m_StartColor) == offsetof(Native, color));
static_assert(offsetof(Managed, m_RandomSeed) == offsetof(Native, randomSeed));
// This is the time left, not the full span: with a start lifetime of 4 and 1 here, the particle is
// 75 percent through its life.
static_assert(offsetof(Managed, m_Lifetime) == offsetof(Native, remainingLifetime));
static_assert(offsetof(Managed, m_StartLifetime) == offsetof(Native, startLifetime));
static_assert(offsetof(Managed, m_EmitAccumulator0) == offsetof(Native, emitAccumulator));
// The native side has one member for both accumulators, so the second managed field must lie one
// float after the first.
static_assert(offsetof(Managed, m_EmitAccumulator1) == offsetof(Native, emitAccumulator) + sizeof(float));
} // namespace

namespace DorodEngine
{
float ParticleSystem_o::get_startSize()
{
    // Inside the function this alias hides the file-level Native, which is the particle record.
    typedef float (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.ParticleSystem::get_startSize()")(this);
}

void ParticleSystem_o::set_startSize(float value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.ParticleSystem::set_startSize(System.Single)")(this, value);
}

float ParticleSystem_o::get_startSpeed()
{
    typedef float (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.ParticleSystem::get_startSpeed()")(this);
}

void ParticleSystem_o::set_startSpeed(float value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.ParticleSystem::set_startSpeed(System.Single)")(this, value);
}

bool ParticleSystem_o::IsAlive()
{
    // A parent without particles of its own still answers true while a child has some. Pass false
    // to the other overload to ask this system alone.
    return IsAliveWithChildren(true);
}

bool ParticleSystem_o::IsAliveWithChildren(bool withChildren)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.ParticleSystem::IsAlive(System.Boolean)")(
        this, ToInternalBool(withChildren)));
}
} // namespace DorodEngine

namespace DorodEngine
{
Vector3_v ParticleSystem_Particle_v::get_velocity()
{
    return m_Velocity;
}

void ParticleSystem_Particle_v::set_velocity(Vector3_v value)
{
    m_Velocity = value;
}
} // namespace DorodEngine
