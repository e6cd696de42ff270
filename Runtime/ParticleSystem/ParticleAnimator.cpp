#include "Runtime/ParticleSystem/ParticleAnimator.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(ParticleAnimator)

ParticleAnimator::ParticleAnimator(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void ParticleAnimator::InitializeClass()
{
}

void ParticleAnimator::CleanupClass()
{
}

void RegisterClass_ParticleAnimator()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleAnimator>(12, "ParticleAnimator", "");
    desc.initializeClass = &ParticleAnimator::InitializeClass;
    desc.cleanupClass = &ParticleAnimator::CleanupClass;
    RegisterEngineClass(desc);
}
