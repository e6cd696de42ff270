#include "Runtime/ParticleSystem/ParticleRenderer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(ParticleRenderer)

ParticleRenderer::ParticleRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererParticle, label, mode)
{
}

void ParticleRenderer::InitializeClass()
{
}

void RegisterClass_ParticleRenderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleRenderer>(26, "ParticleRenderer", "");
    desc.initializeClass = &ParticleRenderer::InitializeClass;
    RegisterEngineClass(desc);
}
