// What cameras reach of render textures and clearing: installed into the
// camera's hooks at runtime initialisation, taken out at its clean-up.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/IntermediateRenderers.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// The single place where ids become textures. Both the none id and an id without a texture behind
// it end as null, which SetActive takes as the back buffer and the size and format hooks report as
// failure.
RenderTexture* RenderTextureOf(InstanceID id)
{
    return id != kInstanceIDNone ? PPtr<RenderTexture>(id).Get() : nullptr;
}

// When false is returned, width and height keep whatever the caller put in them.
bool CameraRenderTextureSize(InstanceID texture, int& width, int& height)
{
    RenderTexture* rt = RenderTextureOf(texture);
    if (rt == nullptr)
        return false;
    width = rt->GetWidth();
    height = rt->GetHeight();
    return true;
}

// The result is -1 when the id gives no texture, so callers must test for it before using the
// value as a format.
int CameraRenderTextureColorFormat(InstanceID texture)
{
    RenderTexture* rt = RenderTextureOf(texture);
    return rt != nullptr ? rt->GetRenderTextureDesc().colorFormat : -1;
}

// A texture found by id wins: count, colors and depth are then ignored. The raw surfaces are bound
// only when the id gives nothing, and go without textures of their own, hence the null.
void CameraActivateTargets(InstanceID texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth)
{
    if (RenderTexture* rt = RenderTextureOf(texture))
    {
        RenderTexture::SetActive(rt, 0, -1, 0);
        return;
    }
    RenderTexture::SetActive(count, colors, depth, nullptr, 0, -1, 0, 0);
}

void CameraClearRenderTarget(uint32_t clearBits, const ColorRGBAf& color, float depth, uint32_t stencil,
                             GlobalShaderState& context)
{
    ClearRenderTarget(clearBits, color, depth, stencil, context);
}

// The texture must not be null and is still the active target on return. It has to be bound before
// the clear, because ClearRenderTarget works on whatever is active; 7 covers colour, depth and
// stencil.
void CameraPrepareDepthTexture(RenderTexture* texture, const char* name, const ColorRGBAf& clearColor)
{
    texture->SetName(name);
    texture->SetFilterMode(0);
    RenderTexture::SetActive(texture, 0, -1, 0);
    ClearRenderTarget(7, clearColor, 1.0f, 0, GetDefaultPassContext());
}

InstanceID CameraRenderTextureID(RenderTexture* texture)
{
    return texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
}

// The camera keeps an id and not the pointer, so a null texture is stored as kInstanceIDNone.
void StackSetCurrentTarget(Camera& camera, RenderTexture* texture)
{
    camera.SetCurrentTargetTexture(CameraRenderTextureID(texture));
}

InstanceID CameraGetActiveRenderTexture()
{
    return CameraRenderTextureID(RenderTexture::GetActive(0));
}

void CameraSetActiveRenderTexture(InstanceID texture)
{
    RenderTexture::SetActive(RenderTextureOf(texture), 0, -1, 0);
}

// Copies rect of the final target into the intermediate texture, either straight or through a
// temporary of the rectangle's size, then puts the previously active target back. A null final
// texture stands for the back buffer, which is taken to have one sample.
void CameraGrabFinalTarget(InstanceID finalID, InstanceID intermediateID, const RectInt& rect, bool clearDepth)
{
    RenderTexture* intermediate = RenderTextureOf(intermediateID);
    // Leaving here skips the depth clear as well, and the active target has not been touched yet.
    if (intermediate == nullptr || rect.width <= 0 || rect.height <= 0)
        return;
    RenderTexture* finalTexture = RenderTextureOf(finalID);
    RenderTexture* previous = RenderTexture::GetActive(0);
    const int finalAntiAliasing = finalTexture != nullptr ? finalTexture->GetAntiAliasing() : 1;
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    RenderTexture* temporary = nullptr;
    // A direct grab needs equal sample counts. A final texture with 4 samples and an intermediate
    // with 1 go through a temporary with 4 samples; the back buffer takes the temporary path even
    // when the counts agree.
    const bool straight = finalTexture != nullptr && finalAntiAliasing == intermediate->GetAntiAliasing();
    if (!straight && buffers != nullptr)
        temporary = buffers->GetTempBuffer(rect.width, rect.height, 0, intermediate->GetColorFormat(), 0, 0,
                                           finalAntiAliasing, 0);
    // Without a temporary where one is needed the copy is left out.
    if (straight || temporary != nullptr)
    {
        // GrabPixels reads from the active target, so the final one must be bound first.
        RenderTexture::SetActive(finalTexture, 0, -1, 0);
        RenderTexture* destination = temporary != nullptr ? temporary : intermediate;
        destination->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        if (temporary != nullptr)
        {
            // The samples must be resolved before the blit reads the temporary as a texture.
            temporary->ResolveAntiAliasedSurface();
            const float scale[2] = {1.0f, 1.0f};
            const float offset[2] = {0.0f, 0.0f};
            ImageFilters::Blit(GetDefaultPassContext(), temporary, intermediate, 0, scale, offset, false);
            buffers->ReleaseTempBuffer(temporary);
        }
    }
    // Done even when the copy was left out for want of a temporary. The bits 6 leave colour alone,
    // so the pixels just copied survive.
    if (clearDepth)
    {
        RenderTexture::SetActive(intermediate, 0, -1, 0);
        ClearRenderTarget(6, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0, GetDefaultPassContext());
    }
    // Undoes the binds above and the one made by the blit; a null previous brings the back buffer
    // back.
    RenderTexture::SetActive(previous, 0, -1, 0);
}

void CameraClearIntermediateRenderers(Camera& camera)
{
    if (IntermediateRendererManager* manager = GetIntermediateRendererManager())
        manager->ClearIntermediateRenderers(int32_t(camera.GetInstanceID()));
}

// Each hook table is read, changed in its own entries and written back whole, so that entries
// installed by others, such as the texture hooks in the same CameraStackHooks, are kept.
void InstallCameraRenderTargets(void*)
{
    CameraHooks hooks = GetCameraHooks();
    hooks.getRenderTextureSize = &CameraRenderTextureSize;
    SetCameraHooks(&hooks);
    CameraRenderHooks renderHooks = GetCameraRenderHooks();
    renderHooks.activateTargets = &CameraActivateTargets;
    renderHooks.getRenderTextureColorFormat = &CameraRenderTextureColorFormat;
    renderHooks.clearRenderTarget = &CameraClearRenderTarget;
    renderHooks.clearCameraIntermediateRenderers = &CameraClearIntermediateRenderers;
    renderHooks.prepareDepthTexture = &CameraPrepareDepthTexture;
    renderHooks.getRenderTextureID = &CameraRenderTextureID;
    renderHooks.getActiveRenderTexture = &CameraGetActiveRenderTexture;
    renderHooks.grabFinalTarget = &CameraGrabFinalTarget;
    renderHooks.setActiveRenderTexture = &CameraSetActiveRenderTexture;
    SetCameraRenderHooks(&renderHooks);
    CameraStackHooks stackHooks = GetCameraStackHooks();
    stackHooks.setCurrentTarget = &StackSetCurrentTarget;
    SetCameraStackHooks(&stackHooks);
}

// A table is touched only while its entry still points at the function installed here. For the
// render hooks activateTargets speaks for all nine, so those nine must be replaced together or not
// at all.
void RemoveCameraRenderTargets(void*)
{
    CameraHooks hooks = GetCameraHooks();
    if (hooks.getRenderTextureSize == &CameraRenderTextureSize)
    {
        hooks.getRenderTextureSize = nullptr;
        SetCameraHooks(&hooks);
    }
    CameraRenderHooks renderHooks = GetCameraRenderHooks();
    if (renderHooks.activateTargets == &CameraActivateTargets)
    {
        renderHooks.activateTargets = nullptr;
        renderHooks.getRenderTextureColorFormat = nullptr;
        renderHooks.clearRenderTarget = nullptr;
        renderHooks.clearCameraIntermediateRenderers = nullptr;
        renderHooks.prepareDepthTexture = nullptr;
        renderHooks.getRenderTextureID = nullptr;
        renderHooks.getActiveRenderTexture = nullptr;
        renderHooks.grabFinalTarget = nullptr;
        renderHooks.setActiveRenderTexture = nullptr;
        SetCameraRenderHooks(&renderHooks);
    }
    CameraStackHooks stackHooks = GetCameraStackHooks();
    if (stackHooks.setCurrentTarget == &StackSetCurrentTarget)
    {
        stackHooks.setCurrentTarget = nullptr;
        SetCameraStackHooks(&stackHooks);
    }
}
} // namespace

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_CameraRenderTargetsRegistration;
// Constructing this object is what hands the two functions to the runtime's initialisation and
// clean-up.
RegisterRuntimeInitializeAndCleanup g_CameraRenderTargetsRegistration(&InstallCameraRenderTargets,
                                                                      &RemoveCameraRenderTargets, 0);
