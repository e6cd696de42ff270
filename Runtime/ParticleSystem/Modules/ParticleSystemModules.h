// The 22 modules of one particle system, held by value in a fixed order
// (destroyed in the reverse order). The set lives as long as the system's
// particle storage: see ReleaseParticleSystemData.
#pragma once

#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"

class ParticleSystemParticles;

struct ParticleSystemModules
{
    // Every module with its defaults.
    void Reset();

    InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    NoiseModule noise;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    CollisionModule collision;
    TrailModule trail;
    TriggerModule trigger;
    SubModule sub;
    LightsModule lights;
    CustomDataModule customData;
};

// Creates a module set and a particle storage (reference count 1), both
// under the particle label.
void CreateParticleSystemData(ParticleSystemModules*& modules, ParticleSystemParticles*& particles);
// Drops one reference to the storage; the holder that drops the last one
// destroys the module set, then the storage. Any thread.
void ReleaseParticleSystemData(ParticleSystemModules* modules, ParticleSystemParticles* particles);
