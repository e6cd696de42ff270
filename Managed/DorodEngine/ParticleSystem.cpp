/*
 * Forwards the system's settings and alive test to the engine through internal calls, each named
 * by its managed signature and given this object as first argument. The alive test without
 * arguments goes through the one with a flag, so both end in one native entry. The particle
 * record's velocity accessors read and write the record alone and never reach the engine.
 */
#include "Managed/DorodEngine/ParticleSystem.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
float ParticleSystem_o::get_startSize()
{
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
    return IsAliveWithChildren(true);
}

bool ParticleSystem_o::IsAliveWithChildren(bool withChildren)
{
    // The flag and the answer both cross as 32-bit integers, hence a conversion each way.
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
