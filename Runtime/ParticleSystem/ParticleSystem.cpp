#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Rand.h"

DOROD_IMPLEMENT_OBJECT(ParticleSystem)

ParticleSystem::ParticleSystem(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Modules(nullptr)
    , m_Particles(nullptr)
    , m_StateChanged(false)
    , m_ScalingModeChanged(false)
{
    CreateParticleSystemData(m_Modules, m_Particles);
}

ParticleSystem::~ParticleSystem()
{
    ReleaseParticleSystemData(m_Modules, m_Particles);
}

void ParticleSystem::InitializeClass()
{
    RegisterFieldRename("ParticleSystem", "speed", "simulationSpeed");
}

void ParticleSystem::CleanupClass()
{
}

void ParticleSystem::Reset()
{
    Super::Reset();
    m_Settings.Reset();
    m_Settings.randomSeed = GetGlobalRand().Get();
    m_Modules->Reset();
}

template <class TransferFunction>
void ParticleSystem::TransferModules(TransferFunction& transfer)
{
    ParticleSystemModules& m = *m_Modules;
    // The modules in their stored order (the trail after the lights), each
    // followed by its validation where it has one.
    transfer.Transfer(m.initial, "InitialModule");
    m.initial.CheckConsistency();
    transfer.Transfer(m.shape, "ShapeModule");
    m.shape.CheckConsistency();
    transfer.Transfer(m.emission, "EmissionModule");
    m.emission.CheckConsistency(m_Settings.lengthInSec);
    transfer.Transfer(m.size, "SizeModule");
    transfer.Transfer(m.rotation, "RotationModule");
    transfer.Transfer(m.color, "ColorModule");
    transfer.Transfer(m.uv, "UVModule");
    m.uv.CheckConsistency();
    transfer.Transfer(m.velocity, "VelocityModule");
    transfer.Transfer(m.inheritVelocity, "InheritVelocityModule");
    m.inheritVelocity.CheckConsistency();
    transfer.Transfer(m.force, "ForceModule");
    transfer.Transfer(m.externalForces, "ExternalForcesModule");
    transfer.Transfer(m.clampVelocity, "ClampVelocityModule");
    m.clampVelocity.CheckConsistency();
    transfer.Transfer(m.noise, "NoiseModule");
    m.noise.CheckConsistency();
    transfer.Transfer(m.sizeBySpeed, "SizeBySpeedModule");
    m.sizeBySpeed.CheckConsistency();
    transfer.Transfer(m.rotationBySpeed, "RotationBySpeedModule");
    m.rotationBySpeed.CheckConsistency();
    transfer.Transfer(m.colorBySpeed, "ColorBySpeedModule");
    m.colorBySpeed.CheckConsistency();
    transfer.Transfer(m.collision, "CollisionModule");
    m.collision.CheckConsistency();
    transfer.Transfer(m.trigger, "TriggerModule");
    m.trigger.CheckConsistency();
    transfer.Transfer(m.sub, "SubModule");
    transfer.Transfer(m.lights, "LightsModule");
    m.lights.CheckConsistency();
    transfer.Transfer(m.trail, "TrailModule");
    m.trail.CheckConsistency();
    transfer.Transfer(m.customData, "CustomDataModule");
    m.customData.CheckConsistency();
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    transfer.SetVersion(5);
    const int32_t scalingModeBefore = m_Settings.scalingMode;
    m_Settings.Transfer(transfer);
    m_Settings.CheckConsistency();
    TransferModules(transfer);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Data of version 1 kept the share of the emitter's velocity in the
        // initial module.
        if (transfer.IsVersionAtMost(1) && m_Modules->initial.legacyInheritVelocity > 0.0f)
        {
            m_Modules->inheritVelocity.enabled = true;
            m_Modules->inheritVelocity.m_Curve.Reset(kMMCScalar, m_Modules->initial.legacyInheritVelocity);
        }
    }
    if constexpr (TransferFunction::IsReading())
    {
        m_StateChanged = true;
        m_ScalingModeChanged = m_Settings.scalingMode != scalingModeBefore;
    }
}

namespace
{
struct ParticleSystemField
{
    ParticleSystem& system;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        system.Transfer(transfer);
    }
};
} // namespace

template <class TransferFunction>
void ParticleSystem::TransferAsField(TransferFunction& transfer, const char* name)
{
    ParticleSystemField field{*this};
    transfer.Transfer(field, name);
}

DOROD_IMPLEMENT_SERIALIZE(ParticleSystem)
// Data builders give a system's main settings and modules in JSON.
template void ParticleSystem::Transfer(JSONObjectReader& transfer);
template void ParticleSystem::TransferAsField(StreamedBinaryWriter& transfer, const char* name);
template void ParticleSystem::TransferAsField(StreamedBinaryReader& transfer, const char* name);
template void ParticleSystem::TransferAsField(TypeTreeGenerator& transfer, const char* name);
template void ParticleSystem::TransferAsField(SafeBinaryReader& transfer, const char* name);
template void ParticleSystem::TransferAsField(PPtrRemapper& transfer, const char* name);

void RegisterClass_ParticleSystem()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleSystem>(198, "ParticleSystem", "", false, true);
    desc.initializeClass = &ParticleSystem::InitializeClass;
    desc.cleanupClass = &ParticleSystem::CleanupClass;
    RegisterEngineClass(desc);
}
