#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>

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

void RenderTexture::SetRenderTextureDesc(const RenderTextureDescriptor& desc)
{
    if (HasColorOrDepthSurface())
    {
        LogString("Setting render texture desc of already created render texture is not supported!", __FILE__, __LINE__,
                  kLogModeError, GetInstanceID());
        return;
    }
    m_Desc = desc;
}

void RenderTexture::SetFlippedState(bool flipped)
{
    if (GetGraphicsCaps().usesOpenGLTextureCoords)
        return;
    float size = std::fabs(m_TexelSizeY);
    m_TexelSizeY = flipped ? -size : size;
}

void RegisterClass_RenderTexture()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<RenderTexture>(84, "RenderTexture", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
