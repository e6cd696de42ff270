/*
 * Creates, replaces and releases the Metal textures behind render surfaces, and fills in the
 * surfaces the display uses. Creation turns the surface's fields into one texture descriptor,
 * makes the main texture from it if there is none yet, and derives resolve and stencil textures
 * from the same descriptor so that their sizes agree. Each texture pointer in a surface owns one
 * reference, and one helper does all replacing. A surface with a valid id also has its textures
 * registered under that id, so destroying it removes the record as well as the references.
 */
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"

#include <algorithm>

namespace
{
// Detach hands the argument's reference to the slot without another retain, so the slot owns
// exactly one. Passing null just empties the slot.
void SetMetalSurfaceTexture(mtl::Texture*& slot, mtl::Ref<mtl::Texture> texture)
{
    if (slot != nullptr)
        slot->Release();
    slot = texture.Detach();
}

bool IsMetalPlaceholder(const RenderSurfaceMetal* surface)
{
    return (surface->flags & kMetalSurfaceCreatePlaceholder) != 0;
}

// Answers null for a colour surface, so callers use the result as the test for a depth surface.
// The cast holds only because depth surfaces are allocated with the larger record size; surface
// itself must not be null.
RenderSurfaceMetalDepth* AsMetalDepth(RenderSurfaceMetal* surface)
{
    return surface->colorSurface ? nullptr : static_cast<RenderSurfaceMetalDepth*>(surface);
}

MetalTextureDesc DescribeMetalSurfaceTexture(const MetalSurfaceSupport& support, RenderSurfaceMetal* surface,
                                             uint32_t pixelFormat)
{
    // Writes back to the surface, not just to the descriptor: a depth surface asked for as 3D
    // stays 2D from here on.
    if (!surface->colorSurface && surface->dimension == kTexDim3D)
        surface->dimension = kTexDim2D;
    MetalSurfaceTextureInput input;
    input.dimension = surface->dimension != 0 ? TextureDimension(surface->dimension) : kTexDim2D;
    input.width = surface->width;
    input.height = surface->height;
    input.depth = surface->depth;
    input.samples = surface->samples;
    input.creationFlags = surface->flags;
    // With kMetalSurfaceFlagResolve set, the texture comes out single-sampled even if samples is
    // 4, which CreateMetalDepthResolveTextures relies on.
    input.surfaceFlags = surface->surfaceFlags;
    input.memorylessSupported = support.memoryless;
    return MakeMetalSurfaceTextureDesc(input, pixelFormat);
}

mtl::Ref<mtl::Texture> NewMetalSurfaceTexture(mtl::Device* device, const MetalTextureDesc& desc)
{
    // Depth format 0 ends here: it maps to the invalid pixel format, so no texture is made and the
    // slot stays null.
    if (device == nullptr || desc.pixelFormat == kMetalPixelFormatInvalid)
        return nullptr;
    mtl::Ref<mtl::TextureDescriptor> descriptor = NewMetalTextureDescriptor(desc);
    return descriptor ? device->NewTexture(descriptor.Get()) : nullptr;
}

// Makes the main texture when the surface has none and registers it under
// the surface's id; answers the descriptor it was made from.
MetalTextureDesc CreateMetalSurfaceTexture(mtl::Device* device, const MetalSurfaceSupport& support,
                                           RenderSurfaceMetal* surface, uint32_t pixelFormat)
{
    const MetalTextureDesc desc = DescribeMetalSurfaceTexture(support, surface, pixelFormat);
    // An existing main texture is kept and not registered again, so a new size or format reaches
    // it only after the textures have been released.
    if (surface->mainTexture == nullptr)
    {
        SetMetalSurfaceTexture(surface->mainTexture, NewMetalSurfaceTexture(device, desc));
        if (surface->mainTexture != nullptr && surface->textureID.IsValid())
            RegisterMetalTexture(surface->textureID, surface->mainTexture);
    }
    return desc;
}

// A single-sample texture of the surface's descriptor, labelled after the
// main texture; registered as the id's resolve texture when asked.
mtl::Ref<mtl::Texture> CreateMetalResolveTexture(mtl::Device* device, RenderSurfaceMetal* surface,
                                                 const MetalTextureDesc& desc, bool registerUnderID)
{
    // A memoryless main texture still gets a resolve texture in private storage, since the
    // resolved image has to outlive the pass.
    mtl::Ref<mtl::Texture> texture = NewMetalSurfaceTexture(device, MakeMetalResolveTextureDesc(desc));
    if (!texture)
        return nullptr;
    if (surface->mainTexture != nullptr && !surface->mainTexture->GetLabel().empty())
        texture->SetLabel(surface->mainTexture->GetLabel() + " resolved");
    if (registerUnderID && surface->textureID.IsValid())
        SetMetalResolveTexture(surface->textureID, texture.Get());
    return texture;
}
} // namespace

MetalSurfaceSupport GetMetalSurfaceSupport()
{
    const GraphicsCapsMetal& caps = GetGraphicsCapsMetal();
    MetalSurfaceSupport support;
    support.memoryless = caps.memorylessAllowed;
    support.depthResolve = caps.hasDepthResolve;
    return support;
}

// The device allocates surfaces by this size. A depth surface sized with true would leave the
// fields read through AsMetalDepth past the end of its record.
size_t GetMetalSurfaceStructSize(bool colorSurface)
{
    return colorSurface ? sizeof(RenderSurfaceMetal) : sizeof(RenderSurfaceMetalDepth);
}

bool CreateMetalColorSurface(mtl::Device* device, const MetalSurfaceSupport& support, RenderSurfaceMetal* surface,
                             int renderTextureFormat)
{
    if (surface == nullptr || IsMetalPlaceholder(surface))
        return true;
    const uint32_t pixelFormat =
        GetMetalPixelFormatForRenderTexture(renderTextureFormat, (surface->flags & kMetalSurfaceCreateSRGB) != 0);
    const MetalTextureDesc desc = CreateMetalSurfaceTexture(device, support, surface, pixelFormat);
    SetMetalSurfaceTexture(surface->secondTexture, nullptr);
    if (surface->samples > 1)
        SetMetalSurfaceTexture(surface->secondTexture, CreateMetalResolveTexture(device, surface, desc, true));
    return true;
}

bool CreateMetalDepthSurface(mtl::Device* device, const MetalSurfaceSupport& support, RenderSurfaceMetal* surface,
                             int depthFormat)
{
    RenderSurfaceMetalDepth* depth = surface != nullptr ? AsMetalDepth(surface) : nullptr;
    if (depth == nullptr)
        return true;
    if (!IsMetalPlaceholder(surface))
    {
        const MetalTextureDesc desc =
            CreateMetalSurfaceTexture(device, support, surface, GetMetalDepthPixelFormat(depthFormat));
        // The main texture may have been kept by the call above, but these three are dropped and
        // made again from the current descriptor.
        SetMetalSurfaceTexture(depth->secondTexture, nullptr);
        SetMetalSurfaceTexture(depth->depthResolveTexture, nullptr);
        SetMetalSurfaceTexture(depth->stencilResolveTexture, nullptr);
        // Decided once, so that depth and stencil resolve the same way. With format 2 and 4
        // samples this adds a single-sample texture for each of the two.
        const bool resolveInPass = surface->samples > 1 && support.depthResolve;
        if (resolveInPass)
            SetMetalSurfaceTexture(depth->depthResolveTexture, CreateMetalResolveTexture(device, surface, desc, true));
        if (depthFormat == 2)
        {
            // Only the pixel format differs, so the stencil texture keeps the depth texture's size
            // and sample count, as attachments of one pass must.
            MetalTextureDesc stencil = desc;
            stencil.pixelFormat = GetMetalStencilPixelFormat(depthFormat);
            SetMetalSurfaceTexture(depth->secondTexture, NewMetalSurfaceTexture(device, stencil));
            // The id keeps the depth resolve texture: shaders sample depth.
            if (resolveInPass)
                SetMetalSurfaceTexture(depth->stencilResolveTexture,
                                       CreateMetalResolveTexture(device, surface, stencil, false));
        }
    }
    // Placeholders get here too. Both branches record the depth format; the function called here
    // does so before its own early return.
    if (!support.depthResolve)
        CreateMetalDepthResolveTextures(device, support, surface, depthFormat);
    else
        depth->depthFormat = depthFormat;
    return true;
}

void CreateMetalDepthResolveTextures(mtl::Device* device, const MetalSurfaceSupport& support,
                                     RenderSurfaceMetal* surface, int depthFormat)
{
    RenderSurfaceMetalDepth* depth = surface != nullptr ? AsMetalDepth(surface) : nullptr;
    if (depth == nullptr)
        return;
    depth->depthFormat = depthFormat;
    // A multisampled surface without the flag gets no resolve textures at creation. They appear
    // when this is called again with the flag set, and a repeated call replaces the earlier ones.
    if (IsMetalPlaceholder(surface) || (surface->surfaceFlags & kMetalSurfaceFlagResolve) == 0)
        return;
    const MetalTextureDesc desc =
        DescribeMetalSurfaceTexture(support, surface, GetMetalDepthPixelFormat(depthFormat));
    SetMetalSurfaceTexture(depth->depthResolveTexture, NewMetalSurfaceTexture(device, desc));
    if (depth->depthResolveTexture != nullptr && surface->mainTexture != nullptr)
        depth->depthResolveTexture->SetLabel(surface->mainTexture->GetLabel());
    if (depthFormat == 2)
    {
        MetalTextureDesc stencil = desc;
        stencil.pixelFormat = GetMetalStencilPixelFormat(depthFormat);
        SetMetalSurfaceTexture(depth->stencilResolveTexture, NewMetalSurfaceTexture(device, stencil));
        if (depth->stencilResolveTexture != nullptr && depth->secondTexture != nullptr)
            depth->stencilResolveTexture->SetLabel(depth->secondTexture->GetLabel());
    }
}

void ReleaseMetalSurfaceTextures(RenderSurfaceMetal* surface)
{
    if (surface == nullptr)
        return;
    SetMetalSurfaceTexture(surface->mainTexture, nullptr);
    SetMetalSurfaceTexture(surface->secondTexture, nullptr);
    if (RenderSurfaceMetalDepth* depth = AsMetalDepth(surface))
    {
        SetMetalSurfaceTexture(depth->depthResolveTexture, nullptr);
        SetMetalSurfaceTexture(depth->stencilResolveTexture, nullptr);
    }
}

void DestroyMetalSurface(RenderSurfaceMetal* surface)
{
    if (surface == nullptr)
        return;
    // The record goes first, so the id no longer leads to a texture by the time the surface gives
    // up its references.
    if (surface->textureID.IsValid())
        DeleteMetalTextureRecord(surface->textureID);
    ReleaseMetalSurfaceTextures(surface);
}

void ResetMetalSurfaceFlags(RenderSurfaceMetal* const* activeColors, int activeColorCount,
                            RenderSurfaceMetal* activeDepth, RenderSurfaceMetal* const* newColors, int newColorCount,
                            RenderSurfaceMetal* newDepth, bool all)
{
    for (int i = 0; i < activeColorCount; ++i)
    {
        RenderSurfaceMetal* surface = activeColors[i];
        // Compared by position: a surface that moves from slot 1 to slot 0 counts as having left
        // slot 1. Slots beyond the new count compare with null, so whatever was bound there has
        // left.
        const RenderSurfaceMetal* replacement = i < newColorCount ? newColors[i] : nullptr;
        if (surface != nullptr && surface->samples > 1 && (all || surface != replacement))
            surface->surfaceFlags = 0;
    }
    if (activeDepth != nullptr && activeDepth->samples > 1 && (all || activeDepth != newDepth))
        activeDepth->surfaceFlags = 0;
}

mtl::PixelFormat GetMetalSurfacePixelFormat(const RenderSurfaceMetal* surface)
{
    if (surface == nullptr || IsMetalPlaceholder(surface) || surface->mainTexture == nullptr)
        return kMetalPixelFormatInvalid;
    return surface->mainTexture->GetPixelFormat();
}

mtl::PixelFormat GetMetalSurfaceStencilPixelFormat(const RenderSurfaceMetal* surface)
{
    // For a colour surface secondTexture is the resolve texture, so the kind has to be checked
    // before its format is read as stencil.
    if (surface == nullptr || surface->colorSurface || IsMetalPlaceholder(surface) ||
        surface->secondTexture == nullptr)
        return kMetalPixelFormatInvalid;
    return surface->secondTexture->GetPixelFormat();
}

TextureID RegisterDisplayTexture(GfxDevice& device, TextureID surfaceID, mtl::Texture* texture)
{
    TextureID id = surfaceID;
    if (!id.IsValid() && texture != nullptr)
        id = device.CreateTextureID();
    if (id.IsValid())
        RegisterMetalTexture(id, texture);
    return id;
}

namespace
{
// Replaces all creation flags with the placeholder flag, so texture creation skips the surface.
// The base pointer must refer to a Metal record, since dimension exists only there.
void ResetMetalPlaceholder(RenderSurfaceBase* surface, bool colorSurface, const MetalDisplaySurfaceDesc& desc)
{
    if (surface == nullptr)
        return;
    surface->samples = 1;
    surface->flags = kMetalSurfaceCreatePlaceholder;
    static_cast<RenderSurfaceMetal*>(surface)->dimension = kTexDim2D;
    surface->textureID = TextureID();
    surface->width = desc.width;
    surface->height = desc.height;
    surface->colorSurface = colorSurface;
    surface->backBuffer = desc.backBuffer;
}

void SetMetalDisplaySurface(RenderSurfaceBase* surface, const MetalSurfaceSupport& support, int dimension,
                            TextureID id, uint32_t creationFlags, const MetalDisplaySurfaceDesc& desc)
{
    if (surface == nullptr)
        return;
    surface->textureID = id;
    surface->flags = creationFlags;
    static_cast<RenderSurfaceMetal*>(surface)->dimension = dimension;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->backBuffer = desc.backBuffer;
    if ((creationFlags & kMetalSurfaceCreateMemoryless) != 0 && support.memoryless)
    {
        surface->loadAction = mtl::kLoadActionClear;
        surface->storeAction = mtl::kStoreActionStoreAndMultisampleResolve;
    }
    // A request for 8 samples becomes 4 and 0 becomes 1, so later tests for more than one sample
    // see a usable count.
    surface->samples = std::clamp(desc.samples, 1, 4);
}
} // namespace

RenderSurfaceMetal* CreateDisplayRenderSurface(GfxDevice& device, const MetalSurfaceSupport& support,
                                               RenderSurfaceMetal* surface, bool colorSurface, int dimension,
                                               TextureID id, uint32_t creationFlags,
                                               const MetalDisplaySurfaceDesc& desc)
{
    if (surface == nullptr)
        surface = static_cast<RenderSurfaceMetal*>(device.AllocRenderSurface(colorSurface));
    if (surface == nullptr)
        return nullptr;
    // The device may answer the same object or another one behind it, and both must carry the same
    // values. The helpers accept null, so a missing real surface needs no check here.
    RenderSurfaceBase* real = device.GetRealRenderSurface(surface);
    if ((creationFlags & kMetalSurfaceCreatePlaceholder) != 0)
    {
        ResetMetalPlaceholder(surface, colorSurface, desc);
        if (real != surface)
            ResetMetalPlaceholder(real, colorSurface, desc);
        return surface;
    }
    SetMetalDisplaySurface(surface, support, dimension, id, creationFlags, desc);
    if (real != surface)
        SetMetalDisplaySurface(real, support, dimension, id, creationFlags, desc);
    return surface;
}

RenderSurfaceMetal* GetMetalPlaceholderSurface(bool colorSurface)
{
    // Both statics are built once, on first use, and shared by all callers, so they must not be
    // handed back to the device for deallocation. Value initialisation leaves their texture
    // pointers null.
    static RenderSurfaceMetal s_Color = [] {
        RenderSurfaceMetal surface{};
        surface.colorSurface = true;
        surface.samples = 1;
        surface.flags = kMetalSurfaceCreatePlaceholder;
        return surface;
    }();
    // A full depth record, because code that sees colorSurface false casts to
    // RenderSurfaceMetalDepth. Value initialisation already leaves colorSurface false.
    static RenderSurfaceMetalDepth s_Depth = [] {
        RenderSurfaceMetalDepth surface{};
        surface.samples = 1;
        surface.flags = kMetalSurfaceCreatePlaceholder;
        return surface;
    }();
    return colorSurface ? &s_Color : &s_Depth;
}
