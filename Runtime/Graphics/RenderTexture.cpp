#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

DOROD_IMPLEMENT_OBJECT(RenderTexture)

RenderTexture::RenderTexture(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

namespace
{
RenderTextureActivator s_RenderTextureActivator = nullptr;
RenderTextureSetupActivator s_RenderTextureSetupActivator = nullptr;

std::unordered_map<const RenderSurfaceBase*, RenderTexture*>& SurfaceMap()
{
    static std::unordered_map<const RenderSurfaceBase*, RenderTexture*> map;
    return map;
}
} // namespace

void RenderTexture::RegisterSurface(const RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (surface != nullptr)
        SurfaceMap()[surface] = texture;
}

void RenderTexture::UnregisterSurface(const RenderSurfaceBase* surface)
{
    SurfaceMap().erase(surface);
}

RenderTexture* RenderTexture::FindBySurface(const RenderSurfaceBase* surface)
{
    auto it = SurfaceMap().find(surface);
    return it != SurfaceMap().end() ? it->second : nullptr;
}

RenderTexture* RenderTexture::GetActive(int index)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return nullptr;
    if (const RenderSurfaceBase* color = device->GetActiveRenderColorSurface(index))
        return FindBySurface(color);
    return FindBySurface(device->GetActiveRenderDepthSurface());
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, int depthSlice, uint32_t flags)
{
    // The surfaces of a render texture are made by the render-target code,
    // which does not exist yet: a texture without them binds the back buffer.
    if (texture != nullptr && !texture->HasColorOrDepthSurface())
        texture = nullptr;
    RenderSurfaceBase* color = nullptr;
    return SetActive(1, &color, nullptr, &texture, mipLevel, face, depthSlice, flags);
}

bool RenderTexture::SetActive(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                              RenderTexture* const* textures, int mipLevel, int face, int depthSlice, uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return true;
    if (count < 1)
        count = 1;
    if (count > RenderTargetSetup::kMaxColorSurfaces)
        count = RenderTargetSetup::kMaxColorSurfaces;
    RenderTexture* first = textures != nullptr ? textures[0] : nullptr;

    RenderTargetSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = colors != nullptr ? colors[i] : nullptr;
        if (surface == nullptr)
            surface = device->GetBackBufferColorSurface();
        setup.color[i] = surface;
        if (surface != nullptr)
        {
            setup.colorLoadAction[i] = (flags & 0x4u) != 0 ? 2 : surface->loadAction;
            setup.colorStoreAction[i] = surface->storeAction;
        }
    }
    setup.depth = depth != nullptr ? depth : device->GetBackBufferDepthSurface();
    if (setup.depth != nullptr)
    {
        setup.depthLoadAction = (flags & 0x8u) != 0 ? 2 : setup.depth->loadAction;
        setup.depthStoreAction = setup.depth->storeAction;
    }
    const bool targetIsTexture = first != nullptr && setup.color[0] != nullptr && !setup.color[0]->backBuffer;
    // A back-buffer surface has one mip level; a texture keeps the level only
    // when it has mip maps.
    const int mipCount = targetIsTexture && first->HasMipMap() ? first->GetMipmapCount() : 1;
    setup.mipLevel = std::clamp(mipLevel, 0, mipCount - 1);
    setup.cubemapFace = face;
    setup.depthSlice = depthSlice;
    setup.flags = static_cast<int32_t>((flags & 0x30u) | ((flags >> 2) & 3u) | ((flags << 2) & 8u));

    if ((setup.flags & 0x20) == 0)
    {
        const int bound = device->GetActiveRenderTargetCount();
        for (int i = 0; i < bound; ++i)
        {
            RenderSurfaceBase* surface = device->GetActiveRenderColorSurface(i);
            const bool kept = std::find(setup.color, setup.color + setup.colorCount, surface) !=
                              setup.color + setup.colorCount;
            if (kept && (setup.flags & 8) == 0)
                continue;
            RenderTexture* active = GetActive(i);
            if (active != nullptr && active->GetRenderTextureDesc().antiAliasing > 1 &&
                (active->GetRenderTextureDesc().flags & kRTDescNoAutoResolve) == 0)
                active->ResolveAntiAliasedSurface();
        }
    }

    device->SetRenderTargets(setup);

    if ((flags & 0x1u) == 0)
    {
        int width = 1, height = 1;
        if (setup.color[0] != nullptr)
        {
            width = std::max(setup.color[0]->width >> setup.mipLevel, 1);
            height = std::max(setup.color[0]->height >> setup.mipLevel, 1);
        }
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        const bool poolFree = pool == nullptr || pool->GetCameraTargetState() == 0;
        // A camera's own viewport while it renders comes with camera
        // rendering; until then the screen, the texture or the back buffer
        // gives the viewport.
        RectInt viewport{0, 0, width, height};
        if (targetIsTexture && poolFree)
            viewport = RectInt{0, 0, width, height};
        else if (poolFree && GetScreenManagerPtr() != nullptr)
            viewport = RectInt{0, 0, GetScreenManagerPtr()->GetWidth(), GetScreenManagerPtr()->GetHeight()};
        else if (targetIsTexture)
            viewport = RectInt{0, 0, first->GetWidth(), first->GetHeight()};
        device->SetViewport(viewport);
    }

    // Only a render texture that asks for it flips the projection.
    const bool invert = targetIsTexture && (first->GetRenderTextureDesc().flags & kRTDescFlippedProjection) != 0 &&
                        !GetGraphicsCaps().usesOpenGLTextureCoords;
    device->SetInvertProjectionMatrix(invert);
    return true;
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    // Without surfaces there is nothing to resolve.
}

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

void ActivateRenderTextureOnDevice(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    RenderTexture::SetActive(texture, mipLevel, face, 0, flags);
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
