#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(RenderTexture)

RenderTexture::RenderTexture(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

namespace
{
RenderTextureActivator s_RenderTextureActivator = nullptr;
} // namespace

void SetRenderTextureActivator(RenderTextureActivator activator)
{
    s_RenderTextureActivator = activator;
}

void RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    if (s_RenderTextureActivator != nullptr)
        s_RenderTextureActivator(texture, mipLevel, face, flags);
}

void RegisterClass_RenderTexture()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<RenderTexture>(84, "RenderTexture", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
