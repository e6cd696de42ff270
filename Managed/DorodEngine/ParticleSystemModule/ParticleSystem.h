// DorodEngine.ParticleSystem: the managed face of the engine's particle
// system component: the main module's start size and start speed (the
// constant value; setting one makes the curve a constant), the capacity
// (maxParticles), the live particles copied out and back (GetParticles,
// SetParticles) and the alive test. IsAlive is true while the system plays
// (for a non-looping system, its duration, then while particles live, at
// most their start lifetime more; a looping one until it is stopped) or
// still has particles; with children it also asks every system below it and
// its sub-emitters.
//
// ParticleSystem/Particle is the engine's 120-byte particle record, copied
// whole: position and velocity first. GetParticles copies the live
// particles into the array, at most its length, and returns how many;
// SetParticles replaces the live particles with the first size records (the
// whole array for a negative size or one beyond its length). A null array
// counts as empty; a destroyed component raises NullReferenceException with
// an empty message. Records with a negative or not-a-number lifetime are
// removed on the way in.
//
// DorodEngine.ParticleSystemRenderer: the renderer of the system's object;
// lengthScale is the stretch of stretched billboards.
#pragma once

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystemModule.h"

#include <cstdint>

namespace DorodEngine
{
struct ParticleSystem_o;

VO_MANAGED_STRUCT(ParticleSystem_Particle, kParticleSystemModuleAssembly, "", vo::kClassNestedPublic | vo::kClassSealed,
    NESTED(ParticleSystem_o, "Particle"),
    FIELD(Private, Vector3_v, m_Position),
    FIELD(Private, Vector3_v, m_Velocity),
    FIELD(Private, Vector3_v, m_AnimatedVelocity),
    FIELD(Private, Vector3_v, m_InitialVelocity),
    FIELD(Private, Vector3_v, m_AxisOfRotation),
    FIELD(Private, Vector3_v, m_Rotation),
    FIELD(Private, Vector3_v, m_AngularVelocity),
    FIELD(Private, Vector3_v, m_StartSize),
    FIELD(Private, Color32_v, m_StartColor),
    FIELD(Private, uint32_t, m_RandomSeed),
    FIELD(Private, float, m_Lifetime),
    FIELD(Private, float, m_StartLifetime),
    FIELD(Private, float, m_EmitAccumulator0),
    FIELD(Private, float, m_EmitAccumulator1),
    METHOD(Public | SpecialName, Vector3_v, get_velocity, ()),
    METHOD(Public | SpecialName, void, set_velocity, (Vector3_v value)));
static_assert(sizeof(ParticleSystem_Particle_v) == 120, "a particle is the engine's 120-byte record");

VO_MANAGED_CLASS(ParticleSystem, Component_o, kParticleSystemModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, float, get_startSize, ()),
    METHOD(Public | SpecialName, void, set_startSize, (float value)),
    METHOD(Public | SpecialName, float, get_startSpeed, ()),
    METHOD(Public | SpecialName, void, set_startSpeed, (float value)),
    EXTERN_PROPERTY(Public, int32_t, maxParticles, get("DorodEngine.ParticleSystem::get_maxParticles()")),
    EXTERN(Public, int32_t, GetParticles, (vo::Array<ParticleSystem_Particle_v>*),
           "DorodEngine.ParticleSystem::GetParticles(DorodEngine.ParticleSystem/Particle[])"),
    EXTERN(Public, void, SetParticles, (vo::Array<ParticleSystem_Particle_v>*, int32_t),
           "DorodEngine.ParticleSystem::SetParticles(DorodEngine.ParticleSystem/Particle[],System.Int32)"),
    METHOD(Public, bool, IsAlive, ()),
    METHOD_AS(Public, bool, IsAliveWithChildren, IsAlive, (bool withChildren)));

VO_MANAGED_CLASS(ParticleSystemRenderer, Renderer_o, kParticleSystemModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    EXTERN_PROPERTY(Public, float, lengthScale, set("DorodEngine.ParticleSystemRenderer::set_lengthScale(System.Single)")));
} // namespace DorodEngine
