// The engine surfaces of an OpenGL ES display record: colour and depth
// surfaces of the OpenGL ES device over the record's GL objects, which they
// borrow. The record deletes its GL objects itself; taking an engine surface
// down only forgets it in the device (its texture record, the framebuffers
// the device's cache made or was told of for it).
#include "Classes/Dorod/DisplaySurface.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

#include <GLES3/gl3.h>

namespace
{
GfxDeviceGLES* DisplayEngineDeviceGLES()
{
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr)
        return nullptr;
    switch (device->GetRenderer())
    {
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLES31:
        return static_cast<GfxDeviceGLES*>(device);
    default:
        return nullptr;
    }
}

DisplaySurfaceDescGLES DisplayEngineDesc(const DorodSurfaceDescription& description)
{
    DisplaySurfaceDescGLES desc;
    desc.width = description.width;
    desc.height = description.height;
    desc.samples = description.samples > 1 ? description.samples : 1;
    return desc;
}

// Takes the device's hold on the surface away while leaving the GL objects
// it names to the display: the texture record goes without its GL texture,
// the renderbuffer is forgotten, the device's framebuffers over the surface
// are dropped (the ones it was told of are left to the display; an active
// target is let go without a warning, as the display replaces it between
// frames), and the texture id is given back. The surface's memory stays.
void ForgetDisplayEngineSurface(GfxDeviceGLES& device, RenderSurfaceGLES& surface)
{
    const TextureID texture = surface.textureID;
    if (texture.IsValid())
        device.UnregisterNativeTexture(texture);
    surface.renderbuffer = 0;
    surface.stencilRenderbuffer = 0;
    device.ForgetDisplaySurfaceGLES(&surface);
    if (texture.IsValid())
        device.FreeTextureID(texture);
    surface.textureID = TextureID();
}
} // namespace

RenderSurfaceBase* DorodCreateGLESSurfaceBuffers(RenderSurfaceBase* existing, bool isColor, uint32_t textureName,
                                                 uint32_t renderbufferName, uint32_t glFormat,
                                                 const DorodSurfaceDescription& description)
{
    GfxDeviceGLES* device = DisplayEngineDeviceGLES();
    if (device == nullptr)
        return nullptr;
    auto* surface = static_cast<RenderSurfaceGLES*>(existing);
    if (surface != nullptr)
        ForgetDisplayEngineSurface(*device, *surface);
    const DisplaySurfaceDescGLES desc = DisplayEngineDesc(description);
    surface = SetupDisplaySurfaceGLES(*device, surface, isColor, kTexDim2D, TextureID(), renderbufferName,
                                      static_cast<int>(glFormat), 0, desc);
    if (surface != nullptr && textureName != 0)
        RegisterSystemTextureGLES(*device, surface, textureName, desc);
    return surface;
}

RenderSurfaceBase* DorodCreateRenderSurface(RenderSurfaceBase* existing, bool isColor,
                                            const DorodSurfaceDescription& description)
{
    GfxDeviceGLES* device = DisplayEngineDeviceGLES();
    if (device == nullptr)
        return DorodCreateRenderSurfaceMTL(existing, isColor, description);
    auto* surface = static_cast<RenderSurfaceGLES*>(existing);
    if (surface != nullptr)
        ForgetDisplayEngineSurface(*device, *surface);
    return SetupDisplaySurfaceGLES(*device, surface, isColor, kTexDim2D, TextureID(), 0, 0, kSurfaceNoStorageGLES,
                                   DisplayEngineDesc(description));
}

void DorodDestroyRenderSurface(RenderSurfaceBase* surface)
{
    if (DorodDestroyRenderSurfaceMTL(surface))
        return;
    GfxDeviceGLES* device = DisplayEngineDeviceGLES();
    if (surface == nullptr || device == nullptr)
        return;
    ForgetDisplayEngineSurface(*device, static_cast<RenderSurfaceGLES&>(*surface));
    device->DeallocRenderSurface(surface);
}

void DorodCreateSystemGLESFramebuffer(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface,
                                      uint32_t framebufferName)
{
    if (GfxDeviceGLES* device = DisplayEngineDeviceGLES())
        device->RegisterDisplayFramebufferGLES(colorSurface, depthSurface, framebufferName);
}

void CreateDorodRenderBuffersGLES(DorodDisplaySurfaceGLES& surface)
{
    if (DisplayEngineDeviceGLES() == nullptr)
        return;
    const DorodSurfaceDescription target = {static_cast<int32_t>(surface.targetWidth),
                                            static_cast<int32_t>(surface.targetHeight), 1, surface.msaaSamples, 1};
    const DorodSurfaceDescription system = {static_cast<int32_t>(surface.systemWidth),
                                            static_cast<int32_t>(surface.systemHeight), 1, 1, 1};
    // The framebuffer the engine renders into and its colour storage.
    uint32_t framebuffer = surface.systemFB;
    uint32_t colorTexture = 0;
    uint32_t colorRenderbuffer = surface.systemColorRB;
    if (surface.msaaFB != 0)
    {
        framebuffer = surface.msaaFB;
        colorRenderbuffer = surface.msaaColorRB;
    }
    else if (surface.targetFB != 0)
    {
        framebuffer = surface.targetFB;
        colorTexture = surface.targetColorRT;
        colorRenderbuffer = 0;
    }
    surface.dorodColorBuffer = DorodCreateGLESSurfaceBuffers(surface.dorodColorBuffer, true, colorTexture,
                                                             colorRenderbuffer, surface.colorFormat, target);
    if (surface.depthRB != 0)
        surface.dorodDepthBuffer = DorodCreateGLESSurfaceBuffers(surface.dorodDepthBuffer, false, 0, surface.depthRB,
                                                                 surface.depthFormat, target);
    else
        surface.dorodDepthBuffer = DorodCreateRenderSurface(surface.dorodDepthBuffer, false, target);
    DorodCreateSystemGLESFramebuffer(surface.dorodColorBuffer, surface.dorodDepthBuffer, framebuffer);

    DorodDestroyRenderSurface(surface.systemColorBuffer);
    DorodDestroyRenderSurface(surface.systemDepthBuffer);
    surface.systemColorBuffer = nullptr;
    surface.systemDepthBuffer = nullptr;
    if (surface.msaaFB != 0 || surface.targetFB != 0)
    {
        surface.systemColorBuffer =
            DorodCreateGLESSurfaceBuffers(nullptr, true, 0, surface.systemColorRB, surface.colorFormat, system);
        surface.systemDepthBuffer = DorodCreateRenderSurface(nullptr, false, system);
        DorodCreateSystemGLESFramebuffer(surface.systemColorBuffer, surface.systemDepthBuffer, surface.systemFB);
    }

    if (surface.msaaFB != 0 && surface.targetFB != 0)
        surface.resolvedColorBuffer = DorodCreateGLESSurfaceBuffers(surface.resolvedColorBuffer, true,
                                                                    surface.targetColorRT, 0, surface.colorFormat,
                                                                    target);
    else
    {
        DorodDestroyRenderSurface(surface.resolvedColorBuffer);
        surface.resolvedColorBuffer = nullptr;
    }
}

void DestroyDorodRenderBuffersGLES(DorodDisplaySurfaceGLES& surface)
{
    for (RenderSurfaceBase** engine : {&surface.dorodColorBuffer, &surface.systemColorBuffer, &surface.dorodDepthBuffer,
                                       &surface.systemDepthBuffer, &surface.resolvedColorBuffer})
    {
        DorodDestroyRenderSurface(*engine);
        *engine = nullptr;
    }
}
