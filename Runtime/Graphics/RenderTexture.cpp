#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>

DOROD_IMPLEMENT_OBJECT(RenderTexture)

RenderTexture::RenderTexture(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

namespace
{
RenderTextureActivator s_RenderTextureActivator = nullptr;
RenderTextureSetupActivator s_RenderTextureSetupActivator = nullptr;
} // namespace

void SetRenderTextureSetupActivator(RenderTextureSetupActivator activator)
{
    s_RenderTextureSetupActivator = activator;
}

void RenderTexture::SetActiveSetup(const RenderTargetSetup& setup, RenderTexture* const* textures, uint32_t flags)
{
    if (s_RenderTextureSetupActivator != nullptr)
    {
        s_RenderTextureSetupActivator(setup, textures, flags);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    device->SetRenderTargets(setup);
    const RenderSurfaceBase* first = setup.colorCount > 0 && setup.color[0] != nullptr ? setup.color[0] : setup.depth;
    if (first == nullptr)
        return;
    const int shift = std::clamp(setup.mipLevel, 0, 31);
    device->SetViewport(RectInt{0, 0, std::max(first->width >> shift, 1), std::max(first->height >> shift, 1)});
}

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
