// The camera's depth and depth-normals textures drawn by the depth and
// replacement passes, and the depth-normals texture the deferred paths
// combine; these bind and publish render textures, so they sit with the
// graphics library and install themselves into the camera's hooks.
#include "Runtime/Camera/CameraDepthPasses.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPassRenderLoop.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// Made on the first successful BuildDepthNormalsTexture call and reused until cleanup destroys it.
Material* s_CombineDepthNormals = nullptr;

// Sets one texture under two global names, the current and the last one, so shaders can read it by
// either. The texture must not be null; callers check.
void PublishCameraTexture(GlobalShaderState& context, RenderTexture* texture, const FastPropertyName& current,
                          const FastPropertyName& last)
{
    ShaderTextureSource source;
    texture->FillShaderTextureSource(source);
    context.GetProperties().SetTexture(TexturePropertyName(current.index), &source);
    context.GetProperties().SetTexture(TexturePropertyName(last.index), &source);
}

DepthPassSource CameraDepthPassSource(Camera& camera, CullResults& results)
{
    // Without shared data the node queue is null as well, so the source never points into a
    // missing object.
    SharedRenderData* shared = results.GetSharedRenderData();
    return DepthPassSource{shared, shared != nullptr ? &shared->nodeQueue : nullptr,
                           camera.GetWorldToCameraMatrix()};
}

// Draws into the targets that are already active: the texture is only published, not bound. With a
// null texture the pass still draws and the global names keep their old values. The replacement
// shader and tag come from the cull results.
void CameraRenderDepthPass(Camera& camera, CullResults& results, RenderTexture* texture, GlobalShaderState& context)
{
    RenderReplacementShader replacement;
    replacement.shader = results.replacementShader;
    replacement.tag = results.replacementTag;
    RenderDepthPass(CameraDepthPassSource(camera, results), replacement, 0);
    if (texture != nullptr)
        PublishCameraTexture(context, texture, kCameraSLPropCameraDepthTexture, kCameraSLPropLastCameraDepthTexture);
}

// Works like the depth pass, but the caller supplies the shader, and its subshaders are matched to
// the objects by the "RenderType" tag.
void CameraRenderDepthNormalsPass(Camera& camera, CullResults& results, Shader* shader, RenderTexture* texture,
                                  GlobalShaderState& context)
{
    RenderReplacementPass(CameraDepthPassSource(camera, results), shader, "RenderType");
    if (texture != nullptr)
        PublishCameraTexture(context, texture, kCameraSLPropCameraDepthNormalsTexture,
                             kCameraSLPropLastCameraDepthNormalsTexture);
}

// Binds the texture's colour together with the depth buffer in use, so that drawing is tested
// against depth already there. When alone is set, or a surface or the hook is missing, the texture
// is made active by itself.
void BindListDepthTexture(Camera& camera, void* texture, bool alone)
{
    (void)camera;
    RenderTexture* target = static_cast<RenderTexture*>(texture);
    GfxDevice* device = GetGfxDevicePtr();
    // The depth buffer of what the camera renders into is the active one.
    RenderSurfaceBase* depth = device != nullptr ? device->GetActiveRenderDepthSurface() : nullptr;
    // Read without a null check, so the caller must pass a real texture.
    RenderSurfaceBase* color = target->GetColorSurfaceHandle().object;
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (alone || color == nullptr || depth == nullptr || hooks.activateTargets == nullptr)
    {
        RenderTexture::SetActive(target, 0, -1, 0);
        return;
    }
    hooks.activateTargets(kInstanceIDNone, 1, &color, depth);
}

void InstallCameraDepthPasses(void*)
{
    // Starts from a copy of the current hooks, so that those set by others survive when the whole
    // struct is written back.
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.renderDepthPass = &CameraRenderDepthPass;
    hooks.renderDepthNormalsPass = &CameraRenderDepthNormalsPass;
    SetCameraRenderHooks(&hooks);
    DepthTextureListServices services;
    services.bindTexture = &BindListDepthTexture;
    // Copied once at install: a setupCamera set later in the render loop services is not seen
    // here.
    services.setupCamera = GetRenderLoopServices().setupCamera;
    SetDepthTextureListServices(&services);
}

void CleanupCameraDepthPasses(void*)
{
    SetDepthTextureListServices(nullptr);
    CameraRenderHooks hooks = GetCameraRenderHooks();
    // The two hooks are installed as a pair, so one comparison stands for both. If something else
    // has since taken the depth hook, both are left alone.
    if (hooks.renderDepthPass == &CameraRenderDepthPass)
    {
        hooks.renderDepthPass = nullptr;
        hooks.renderDepthNormalsPass = nullptr;
        SetCameraRenderHooks(&hooks);
    }
    if (s_CombineDepthNormals != nullptr)
        DestroyObjectHighLevel(s_CombineDepthNormals, true);
    // Null again, so a later build makes a new material instead of using the destroyed one.
    s_CombineDepthNormals = nullptr;
}
} // namespace

// Combines into a temporary texture, publishes it and returns it. Null means that the shader, the
// material or the texture could not be had; nothing is published then, so callers must check.
RenderTexture* BuildDepthNormalsTexture(Camera& camera, GlobalShaderState& context)
{
    if (s_CombineDepthNormals == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        // The material stays null on this path, so the next call looks for the shader again.
        if (shader == nullptr)
            return nullptr;
        s_CombineDepthNormals = Material::CreateMaterial(shader, 61);
        if (s_CombineDepthNormals == nullptr)
            return nullptr;
    }
    RenderTexture* texture =
        GetBuiltinTemporaryRT(GetCameraStackCurrentState(), kBuiltinRTDepthNormals, -1, -1, 0, 0, 0, 1, 0);
    if (texture == nullptr)
        return nullptr;
    (void)camera;
    texture->SetFilterMode(0);
    texture->SetName("Camera DepthNormals");
    // ClearRenderTarget takes no target, so the texture has to be active before it is called.
    RenderTexture::SetActive(texture, 0, -1, 0);
    ClearRenderTarget(1, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, context);
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    // There is no source texture, so the material has to find its input elsewhere. Scale 1 and
    // offset 0 leave coordinates as they are: 0.25 * 1 + 0 = 0.25.
    BlitWithMaterial(context, nullptr, texture, 0, s_CombineDepthNormals, 0, 0, -1, scale, offset);
    // Published only after the blit, when the contents are complete.
    PublishCameraTexture(context, texture, kCameraSLPropCameraDepthNormalsTexture,
                         kCameraSLPropLastCameraDepthNormalsTexture);
    return texture;
}

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_CameraDepthPassesRegistration;
// Constructing this global registers both functions; being in the unnamed namespace, they cannot
// be named from other sources.
RegisterRuntimeInitializeAndCleanup g_CameraDepthPassesRegistration(&InstallCameraDepthPasses,
                                                                    &CleanupCameraDepthPasses, 0);
