#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(EllipsoidParticleEmitter)

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void EllipsoidParticleEmitter::InitializeClass()
{
}

void EllipsoidParticleEmitter::CleanupClass()
{
}

void RegisterClass_EllipsoidParticleEmitter()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<EllipsoidParticleEmitter>(15, "EllipsoidParticleEmitter", "");
    desc.initializeClass = &EllipsoidParticleEmitter::InitializeClass;
    desc.cleanupClass = &EllipsoidParticleEmitter::CleanupClass;
    RegisterEngineClass(desc);
}
