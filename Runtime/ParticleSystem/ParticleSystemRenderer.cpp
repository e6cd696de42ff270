#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(ParticleSystemRenderer)

ParticleSystemRenderer::ParticleSystemRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererParticleSystem, label, mode)
{
}

void ParticleSystemRenderer::InitializeClass()
{
}

void ParticleSystemRenderer::CleanupClass()
{
}

void RegisterClass_ParticleSystemRenderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleSystemRenderer>(199, "ParticleSystemRenderer", "", false, true);
    desc.initializeClass = &ParticleSystemRenderer::InitializeClass;
    desc.cleanupClass = &ParticleSystemRenderer::CleanupClass;
    RegisterEngineClass(desc);
}
