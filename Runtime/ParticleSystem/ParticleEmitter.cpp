#include "Runtime/ParticleSystem/ParticleEmitter.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(ParticleEmitter)

ParticleEmitter::ParticleEmitter(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void ParticleEmitter::InitializeClass()
{
}

void ParticleEmitter::CleanupClass()
{
}

void RegisterClass_ParticleEmitter()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleEmitter>(88, "ParticleEmitter", "", true);
    desc.initializeClass = &ParticleEmitter::InitializeClass;
    desc.cleanupClass = &ParticleEmitter::CleanupClass;
    RegisterEngineClass(desc);
}
