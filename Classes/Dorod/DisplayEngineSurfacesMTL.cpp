// The engine surfaces of a Metal display record: surfaces of the Metal back
// end whose records hold the display's textures (retained), the resolve or
// stencil texture beside them, and the display a colour surface takes its
// drawable from the first time a pass needs the real target.
#include "Classes/Dorod/DisplaySurface.h"

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

namespace
{
// Gives the real device only when it is the Metal one. Null makes the creating functions here
// return null and the destroying one return false.
GfxDevice* DisplayEngineDeviceMTL()
{
    GfxDevice* device = GetRealGfxDevice();
    return device != nullptr && device->GetRenderer() == kGfxRendererMetal ? device : nullptr;
}

MetalDisplaySurfaceDesc DisplayEngineDescMTL(const DorodSurfaceDescription& description)
{
    MetalDisplaySurfaceDesc desc;
    desc.width = description.width;
    desc.height = description.height;
    desc.samples = description.samples > 1 ? description.samples : 1;
    return desc;
}

// Puts texture in a slot that owns one reference; null just empties the slot. The new texture is
// retained before the old is released: if both are the same and the slot holds the last reference,
// the other order would destroy it.
void SetDisplayEngineTexture(mtl::Texture*& slot, mtl::Texture* texture)
{
    if (texture != nullptr)
        texture->Retain();
    if (slot != nullptr)
        slot->Release();
    slot = texture;
}

// Finds the Metal record behind a surface, which is where the textures and the drawable source are
// kept. Callers test for null before they write to it.
RenderSurfaceMetal* DisplayEngineRecordMTL(GfxDevice& device, RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<RenderSurfaceMetal*>(device.GetRealRenderSurface(surface)) : nullptr;
}

// Gives the surface's id back and forgets what its record holds.
void ForgetDisplayEngineSurfaceMTL(GfxDevice& device, RenderSurfaceBase& surface)
{
    RenderSurfaceMetal* record = DisplayEngineRecordMTL(device, &surface);
    const TextureID texture = surface.textureID;
    if (texture.IsValid())
    {
        device.DeleteTexture(texture);
        device.FreeTextureID(texture);
    }
    surface.textureID = TextureID();
    if (record != nullptr)
    {
        // Surface and record each hold the id, so both are reset; a stale copy would name an id
        // already given back.
        record->textureID = TextureID();
        ReleaseMetalSurfaceTextures(record);
        record->drawableSource = nullptr;
    }
}
} // namespace

// Wraps texture in a surface, or rebuilds existing around it. The existing texture id is passed on
// to the registration, and the record keeps its own reference to the texture in mainTexture.
RenderSurfaceBase* DorodCreateMetalRenderSurface(RenderSurfaceBase* existing, bool isColor, mtl::Texture* texture,
                                                 const DorodSurfaceDescription& description)
{
    GfxDevice* device = DisplayEngineDeviceMTL();
    if (device == nullptr)
        return nullptr;
    const TextureID id =
        RegisterDisplayTexture(*device, existing != nullptr ? existing->textureID : TextureID(), texture);
    RenderSurfaceMetal* surface =
        CreateDisplayRenderSurface(*device, GetMetalSurfaceSupport(), static_cast<RenderSurfaceMetal*>(existing),
                                   isColor, kTexDim2D, id, 0, DisplayEngineDescMTL(description));
    if (RenderSurfaceMetal* record = DisplayEngineRecordMTL(*device, surface))
        SetDisplayEngineTexture(record->mainTexture, texture);
    return surface;
}

RenderSurfaceBase* DorodCreateMetalSurfaceBuffers(RenderSurfaceBase* existing, mtl::Texture* texture,
                                                  mtl::Texture* resolveTexture,
                                                  const DorodSurfaceDescription& description,
                                                  DorodDisplaySurfaceMTL* displaySurface)
{
    GfxDevice* device = DisplayEngineDeviceMTL();
    RenderSurfaceBase* surface = DorodCreateMetalRenderSurface(existing, true, texture, description);
    if (device == nullptr || surface == nullptr)
        return surface;
    if (RenderSurfaceMetal* record = DisplayEngineRecordMTL(*device, surface))
    {
        // Both fields are set even when null, so rebuilding a surface without a resolve texture or
        // display drops what an earlier call left.
        SetDisplayEngineTexture(record->secondTexture, resolveTexture);
        record->drawableSource = displaySurface;
    }
    if (displaySurface != nullptr)
        DorodInstallMetalDrawableSource();
    return surface;
}

RenderSurfaceBase* DorodCreateMetalDepthSurface(RenderSurfaceBase* existing, mtl::Texture* depthTexture,
                                                mtl::Texture* stencilTexture,
                                                const DorodSurfaceDescription& description)
{
    GfxDevice* device = DisplayEngineDeviceMTL();
    RenderSurfaceBase* surface = DorodCreateMetalRenderSurface(existing, false, depthTexture, description);
    if (device == nullptr || surface == nullptr)
        return surface;
    if (RenderSurfaceMetal* record = DisplayEngineRecordMTL(*device, surface))
    {
        SetDisplayEngineTexture(record->secondTexture, stencilTexture);
        // The cast to the depth type holds only for records that are not colour surfaces. The
        // format is 2 with a stencil texture and 1 without.
        if (!record->colorSurface)
            static_cast<RenderSurfaceMetalDepth*>(record)->depthFormat = stencilTexture != nullptr ? 2 : 1;
    }
    return surface;
}

RenderSurfaceBase* DorodCreateRenderSurfaceMTL(RenderSurfaceBase* existing, bool isColor,
                                               const DorodSurfaceDescription& description)
{
    GfxDevice* device = DisplayEngineDeviceMTL();
    if (device == nullptr)
        return nullptr;
    // What the old surface held goes first; the surface is then set up again with an empty texture
    // id.
    if (existing != nullptr)
        ForgetDisplayEngineSurfaceMTL(*device, *existing);
    return CreateDisplayRenderSurface(*device, GetMetalSurfaceSupport(), static_cast<RenderSurfaceMetal*>(existing),
                                      isColor, kTexDim2D, TextureID(), 0, DisplayEngineDescMTL(description));
}

// The result tells whether Metal is the active device, not whether anything was freed: a null
// surface gives true on Metal. On false, DorodDestroyRenderSurface goes on to OpenGL ES.
bool DorodDestroyRenderSurfaceMTL(RenderSurfaceBase* surface)
{
    GfxDevice* device = DisplayEngineDeviceMTL();
    if (device == nullptr)
        return false;
    if (surface != nullptr)
    {
        // Forgetting reads the surface and its record, so it must come before the surface is
        // deallocated.
        ForgetDisplayEngineSurfaceMTL(*device, *surface);
        device->DeallocRenderSurface(surface);
    }
    return true;
}
