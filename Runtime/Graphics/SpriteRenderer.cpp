#include "Runtime/Graphics/SpriteRenderer.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT_FACTORY(SpriteRenderer)

SpriteRenderer::SpriteRenderer(MemLabel label, ObjectCreationMode mode)
    : Super(kRendererSprite, label, mode)
{
}

void SpriteRenderer::InitializeClass()
{
}

void SpriteRenderer::CleanupClass()
{
}

void RegisterClass_SpriteRenderer()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<SpriteRenderer>(212, "SpriteRenderer", "", false, true);
    desc.initializeClass = &SpriteRenderer::InitializeClass;
    desc.cleanupClass = &SpriteRenderer::CleanupClass;
    RegisterEngineClass(desc);
}
