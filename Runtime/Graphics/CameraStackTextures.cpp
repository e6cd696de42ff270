// What the camera stacks reach of render textures: a camera's target texture
// by id, its colour format and sample count, and the active render texture.
// Installed into the stacks' hooks at runtime initialisation, taken out at
// its clean-up.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
RenderTexture* StackRenderTextureOf(InstanceID id)
{
    return id != kInstanceIDNone ? PPtr<RenderTexture>(id).Get() : nullptr;
}

int StackRenderTextureColorFormat(const RenderTexture& texture)
{
    return texture.GetRenderTextureDesc().colorFormat;
}

int StackRenderTextureAntiAliasing(const RenderTexture& texture)
{
    return texture.GetRenderTextureDesc().antiAliasing;
}

RenderTexture* StackActiveRenderTexture()
{
    return RenderTexture::GetActive(0);
}

void InstallCameraStackTextures(void*)
{
    CameraStackHooks hooks = GetCameraStackHooks();
    hooks.resolveRenderTexture = &StackRenderTextureOf;
    hooks.getColorFormat = &StackRenderTextureColorFormat;
    hooks.getAntiAliasing = &StackRenderTextureAntiAliasing;
    hooks.getActiveRenderTexture = &StackActiveRenderTexture;
    SetCameraStackHooks(&hooks);
}

void RemoveCameraStackTextures(void*)
{
    CameraStackHooks hooks = GetCameraStackHooks();
    if (hooks.resolveRenderTexture != &StackRenderTextureOf)
        return;
    hooks.resolveRenderTexture = nullptr;
    hooks.getColorFormat = nullptr;
    hooks.getAntiAliasing = nullptr;
    hooks.getActiveRenderTexture = nullptr;
    SetCameraStackHooks(&hooks);
}
} // namespace

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_CameraStackTexturesRegistration;
RegisterRuntimeInitializeAndCleanup g_CameraStackTexturesRegistration(&InstallCameraStackTextures,
                                                                      &RemoveCameraStackTextures, 0);
