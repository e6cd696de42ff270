#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(ParticleSystem)

ParticleSystem::ParticleSystem(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void ParticleSystem::InitializeClass()
{
}

void ParticleSystem::CleanupClass()
{
}

void RegisterClass_ParticleSystem()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleSystem>(198, "ParticleSystem", "", false, true);
    desc.initializeClass = &ParticleSystem::InitializeClass;
    desc.cleanupClass = &ParticleSystem::CleanupClass;
    RegisterEngineClass(desc);
}
