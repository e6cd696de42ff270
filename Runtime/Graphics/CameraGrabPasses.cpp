// What grab passes reach of cameras and render textures: the render manager's
// current camera, the size and format of what it draws into, temporary
// textures from the render buffer manager and the grabs themselves.
// Installed into the grab-pass services at runtime initialisation, taken out
// at its clean-up.
//
// A grab texture handle is the texture's instance id, not its address: the
// pool may destroy its textures (a clean-up, a reload) while the grab code
// still holds handles, and a destroyed texture then resolves to nothing.
// Every camera's rendering starts by returning the grab textures of the last
// one, so named grabs are made again for each camera.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GrabPasses.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cstdint>

namespace
{
GrabTexture HandleOf(RenderTexture* texture)
{
    return texture != nullptr ? reinterpret_cast<GrabTexture>(static_cast<intptr_t>(texture->GetInstanceID()))
                              : nullptr;
}

RenderTexture* TextureOf(GrabTexture handle)
{
    const InstanceID id = static_cast<InstanceID>(reinterpret_cast<intptr_t>(handle));
    return id != kInstanceIDNone ? PPtr<RenderTexture>(id).Get() : nullptr;
}

GrabRect ToGrabRect(const CameraPixelRect& r)
{
    GrabRect rect;
    rect.x = r.x;
    rect.y = r.y;
    rect.width = r.width;
    rect.height = r.height;
    return rect;
}

GrabCamera GrabCurrentCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? static_cast<GrabCamera>(manager->GetCurrentCamera()) : nullptr;
}

void GrabDescribe(GrabCamera handle, GrabTextureDescription& desc, GrabRect& rect)
{
    const Camera& camera = *static_cast<Camera*>(handle);
    if (const RenderTexture* active = RenderTexture::GetActive(0))
    {
        const RenderTextureDescriptor& d = active->GetRenderTextureDesc();
        desc.width = d.width;
        desc.height = d.height;
        desc.volumeDepth = d.volumeDepth;
        desc.colorFormat = d.colorFormat;
        desc.dimension = d.dimension;
        rect = GrabRect();
        rect.width = d.width;
        rect.height = d.height;
        return;
    }
    // The back buffer: the camera's pixel rectangle in its default format.
    const CameraPixelRect pixels = camera.GetRoundedPixelRect();
    desc.width = pixels.width;
    desc.height = pixels.height;
    desc.volumeDepth = 1;
    desc.colorFormat = camera.GetHDR() ? kRTFormatDefaultHDR : kRTFormatDefault;
    desc.dimension = kTexDim2D;
    rect = ToGrabRect(pixels);
}

GrabRect GrabPreparedRect(GrabCamera handle, GrabTexture texture)
{
    // No camera renders into a stereo eye texture here: the rounded pixel
    // rectangle, clipped to the grab texture.
    GrabRect rect = ToGrabRect(static_cast<Camera*>(handle)->GetRoundedPixelRect());
    if (const RenderTexture* rt = TextureOf(texture))
        rt->ClampRect(rect.x, rect.y, rect.width, rect.height);
    return rect;
}

GrabTexture GrabGetTempBuffer(const GrabTextureDescription& desc)
{
    RenderBufferManager* manager = GetRenderBufferManagerPtr();
    if (manager == nullptr)
        return nullptr;
    RenderTextureDescriptor request;
    request.width = desc.width;
    request.height = desc.height;
    request.antiAliasing = desc.antiAliasing;
    request.volumeDepth = desc.volumeDepth;
    request.colorFormat = desc.colorFormat;
    request.depthFormat = desc.depthFormat;
    request.dimension = desc.dimension;
    request.flags = static_cast<int32_t>(desc.flags);
    return HandleOf(manager->GetTempBuffer(request));
}

void GrabReleaseTempBuffer(GrabTexture texture)
{
    RenderTexture* rt = TextureOf(texture);
    RenderBufferManager* manager = GetRenderBufferManagerPtr();
    if (rt != nullptr && manager != nullptr)
        manager->ReleaseTempBuffer(rt);
}

void GrabSetName(GrabTexture texture, const char* name)
{
    if (RenderTexture* rt = TextureOf(texture))
        rt->SetName(name);
}

void GrabCreateSurfaces(GrabTexture texture)
{
    RenderTexture* rt = TextureOf(texture);
    if (rt == nullptr)
        return;
    rt->Create();
    rt->SetFlippedState(false);
    rt->SetFilterMode(1);
}

RenderSurfaceBase* GrabColorSurface(GrabTexture texture)
{
    const RenderTexture* rt = TextureOf(texture);
    if (rt == nullptr)
        return nullptr;
    return rt->GetAntiAliasing() > 1 ? rt->GetResolvedColorSurfaceHandle().object
                                     : rt->GetColorSurfaceHandle().object;
}

void GrabPixels(GrabTexture texture, const GrabRect& rect)
{
    if (RenderTexture* rt = TextureOf(texture))
        rt->GrabPixels(rect.x, rect.y, rect.width, rect.height);
}

void GrabIntoSurface(RenderSurfaceBase* surface, const GrabRect& rect)
{
    if (surface != nullptr)
        RenderTexture::GrabIntoSurfaces(RenderSurfaceHandle(surface), RenderSurfaceHandle(), rect.x, rect.y,
                                        rect.width, rect.height);
}

void GrabSetToPropertySheet(GrabTexture texture, int32_t name, ShaderPropertySheet& sheet)
{
    if (const RenderTexture* rt = TextureOf(texture))
        rt->SetToPropertySheet(sheet, TexturePropertyName(name));
}

void ReleaseGrabsOfLastCamera(Camera&)
{
    ReleaseGrabTextures();
}

const GrabPassServices kCameraGrabServices = [] {
    GrabPassServices s;
    s.getCurrentCamera = &GrabCurrentCamera;
    s.describeGrab = &GrabDescribe;
    s.preparedGrabRect = &GrabPreparedRect;
    s.getTempBuffer = &GrabGetTempBuffer;
    s.releaseTempBuffer = &GrabReleaseTempBuffer;
    s.setName = &GrabSetName;
    s.createSurfaces = &GrabCreateSurfaces;
    s.getColorSurface = &GrabColorSurface;
    s.grabPixels = &GrabPixels;
    s.grabIntoSurface = &GrabIntoSurface;
    s.setToPropertySheet = &GrabSetToPropertySheet;
    return s;
}();

void InstallCameraGrabPasses(void*)
{
    SetGrabPassServices(&kCameraGrabServices);
    CameraCallbackArray& started = GlobalCallbacks::Get().cameraRenderStarted;
    if (!started.IsRegistered(&ReleaseGrabsOfLastCamera))
        started.Register(&ReleaseGrabsOfLastCamera);
}

void RemoveCameraGrabPasses(void*)
{
    GlobalCallbacks::Get().cameraRenderStarted.Unregister(&ReleaseGrabsOfLastCamera);
    ReleaseGrabTextures();
    SetGrabPassServices(nullptr);
}
} // namespace

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_CameraGrabPassesRegistration;
RegisterRuntimeInitializeAndCleanup g_CameraGrabPassesRegistration(&InstallCameraGrabPasses, &RemoveCameraGrabPasses,
                                                                   0);
