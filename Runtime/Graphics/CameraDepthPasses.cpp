// The camera's depth and depth-normals textures drawn by the depth and
// replacement passes, the depth-normals texture the deferred paths combine,
// and the motion-vector pass's texture and camera quad; these bind and
// publish render textures, so they sit with the graphics library and
// install themselves into the camera's and the loops' hooks.
#include "Runtime/Graphics/CameraDepthPasses.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/DepthPassRenderLoop.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/Camera/MotionVectorRenderLoop.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/KeptMaterial.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// Made on the first successful shader lookup in BuildDepthNormalsTexture and reused by later calls
// until CleanupCameraDepthPasses releases it.
KeptMaterial s_CombineDepthNormals;

// Binds one texture under two global names from a single source record, so both names sample the
// same image. The texture is dereferenced without a check, so callers test for null first.
void PublishCameraTexture(GlobalShaderState& context, RenderTexture* texture, const FastPropertyName& current,
                          const FastPropertyName& last)
{
    ShaderTextureSource source;
    texture->FillShaderTextureSource(source);
    context.GetProperties().SetTexture(TexturePropertyName(current.index), &source);
    context.GetProperties().SetTexture(TexturePropertyName(last.index), &source);
}

// The returned source points into the cull results' shared render data, so it must not outlive
// that data. Without shared data both pointers are null, and the queue's address is never formed
// from a null base.
DepthPassSource CameraDepthPassSource(Camera& camera, CullResults& results)
{
    SharedRenderData* shared = results.GetSharedRenderData();
    return DepthPassSource{shared, shared != nullptr ? &shared->nodeQueue : nullptr,
                           camera.GetWorldToCameraMatrix()};
}

// The scene is drawn whether or not a texture is given. With a null texture nothing is published,
// and the two global names keep their earlier bindings.
void CameraRenderDepthPass(Camera& camera, CullResults& results, RenderTexture* texture, GlobalShaderState& context)
{
    RenderReplacementShader replacement;
    replacement.shader = results.replacementShader;
    replacement.tag = results.replacementTag;
    RenderDepthPass(CameraDepthPassSource(camera, results), replacement, 0);
    if (texture != nullptr)
        PublishCameraTexture(context, texture, kCameraSLPropCameraDepthTexture, kCameraSLPropLastCameraDepthTexture);
}

void CameraRenderDepthNormalsPass(Camera& camera, CullResults& results, Shader* shader, RenderTexture* texture,
                                  GlobalShaderState& context)
{
    // The replacement tag is fixed here, unlike in the depth pass, which takes both shader and tag
    // from the cull results.
    RenderReplacementPass(CameraDepthPassSource(camera, results), shader, "RenderType");
    if (texture != nullptr)
        PublishCameraTexture(context, texture, kCameraSLPropCameraDepthNormalsTexture,
                             kCameraSLPropLastCameraDepthNormalsTexture);
}

// The untyped pointer must be a non-null RenderTexture, since it is cast and dereferenced
// unchecked. Unless told to bind it alone, this pairs its colour surface with the depth surface
// already active, so the list is drawn against existing depth.
void BindListDepthTexture(Camera& camera, void* texture, bool alone)
{
    (void)camera;
    RenderTexture* target = static_cast<RenderTexture*>(texture);
    GfxDevice* device = GetGfxDevicePtr();
    // The depth buffer of what the camera renders into is the active one.
    RenderSurfaceBase* depth = device != nullptr ? device->GetActiveRenderDepthSurface() : nullptr;
    RenderSurfaceBase* color = target->GetColorSurfaceHandle().object;
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    // Sharing depth needs both surfaces and the camera's activation hook. If one is absent, the
    // texture is bound by itself instead.
    if (alone || color == nullptr || depth == nullptr || hooks.activateTargets == nullptr)
    {
        RenderTexture::SetActive(target, 0, -1, 0);
        return;
    }
    hooks.activateTargets(kInstanceIDNone, 1, &color, depth);
}

// ---- The motion-vector texture ---------------------------------------------------

constexpr int kMotionVectorsBuiltinRT = 15;
constexpr int kMotionVectorsColorFormat = 13;
KeptMaterial s_MotionVectorMaterial;
// Carries the target from BindMotionVectorTarget to FinishMotionVectorTarget, which publishes it
// and resets this to null. It is also null after a failed bind.
RenderTexture* s_MotionVectorTexture = nullptr;
FastPropertyName s_MotionVectorsTextureName;

// Besides returning the shared data, this fills the kept material that DrawCameraMotionQuad reads
// back. Until a call here has succeeded, the quad draws nothing.
SharedMaterialData* MotionVectorMaterialFor(Shader* shader)
{
    Material* material = s_MotionVectorMaterial.GetOrMake(shader);
    return material != nullptr ? const_cast<SharedMaterialData*>(material->GetSharedMaterialData()) : nullptr;
}

bool BindMotionVectorTarget(Camera& camera, bool& ownDepth)
{
    const InstanceID targetID = camera.GetTargetTexture();
    RenderTexture* target = targetID != kInstanceIDNone ? PPtr<RenderTexture>(targetID).Get() : nullptr;
    // The texture brings its own depth when the camera has no target texture or a multisampled
    // one. For example, a target with 1 sample gives false and a depth argument of 0, while one
    // with 4 samples gives true and a depth argument of 2.
    ownDepth = target == nullptr || target->GetAntiAliasing() >= 2;
    s_MotionVectorTexture = GetBuiltinTemporaryRT(GetCameraStackCurrentState(), kMotionVectorsBuiltinRT, -1, -1,
                                                  ownDepth ? 2 : 0, kMotionVectorsColorFormat, 0, 1, 0);
    if (s_MotionVectorTexture == nullptr)
        return false;
    GfxDevice* device = GetGfxDevicePtr();
    // Read before either SetActive call below, because binding the new target changes which depth
    // surface is active. It stays null when the texture has its own depth, which selects the plain
    // bind.
    RenderSurfaceBase* depth = ownDepth || device == nullptr ? nullptr : device->GetActiveRenderDepthSurface();
    RenderSurfaceBase* color = s_MotionVectorTexture->GetColorSurfaceHandle().object;
    if (depth == nullptr || color == nullptr)
        RenderTexture::SetActive(s_MotionVectorTexture, 0, -1, 0);
    else
        RenderTexture::SetActive(1, &color, depth, nullptr, 0, -1, 0, 0);
    return true;
}

void DrawCameraMotionQuad(Camera& camera, const MotionVectorMatrices& matrices, int pass)
{
    GfxDevice* device = GetGfxDevicePtr();
    Material* material = s_MotionVectorMaterial.Get();
    if (device == nullptr || material == nullptr)
        return;
    // A local, so it lives until the function returns, including the early return when the pass
    // cannot be applied.
    SavedDeviceMatrices saved(*device);
    const float nearPlane = camera.GetProjectionNear();
    // The depth range starts at 0 rather than at the near plane, so a quad lying on the near plane
    // falls inside the range instead of on its edge.
    LoadOrthoMatrix01(*device, 0.0f, camera.GetProjectionFar());
    static FastPropertyName previousVP, nonJitteredVP;
    // Both names are initialised together, so testing one is enough.
    if (!previousVP.IsValid())
    {
        previousVP.Init("_PreviousVP");
        nonJitteredVP.Init("_NonJitteredVP");
    }
    // The matrices go in before the pass is applied below, so that the draw uses this camera's
    // values.
    material->SetMatrix(previousVP.index, matrices.previousViewProjection.m_Data);
    material->SetMatrix(nonJitteredVP.index, matrices.nonJitteredViewProjection.m_Data);
    if (ApplyBlitPass(*material, pass, GetDefaultPassContext()) < 0)
        return;
    // A full-screen rectangle at the camera's near plane.
    device->ImmediateBegin(kPrimitiveQuads);
    // With a near plane of 0.3 all four corners have z = -0.3. They run around the unit square in
    // order, as a quad primitive requires.
    device->ImmediateVertex(0.0f, 0.0f, -nearPlane);
    device->ImmediateVertex(0.0f, 1.0f, -nearPlane);
    device->ImmediateVertex(1.0f, 1.0f, -nearPlane);
    device->ImmediateVertex(1.0f, 0.0f, -nearPlane);
    device->ImmediateEnd();
}

void FinishMotionVectorTarget(Camera& camera)
{
    // Done first and unconditionally, so the camera gets its target back even when no motion
    // texture was obtained, and the texture is no longer the render target when it is published
    // for sampling.
    camera.SetActiveTarget();
    if (s_MotionVectorTexture == nullptr)
        return;
    if (!s_MotionVectorsTextureName.IsValid())
        s_MotionVectorsTextureName.Init("_CameraMotionVectorsTexture");
    ShaderTextureSource source;
    s_MotionVectorTexture->FillShaderTextureSource(source);
    // No shader state is passed in, so the texture is published in the default pass context.
    GetDefaultPassContext().GetProperties().SetTexture(TexturePropertyName(s_MotionVectorsTextureName.index),
                                                       &source);
    s_MotionVectorTexture = nullptr;
}

void InstallCameraDepthPasses(void*)
{
    // Starts from the current hooks, so the entries not set here keep their values.
    CameraRenderHooks hooks = GetCameraRenderHooks();
    hooks.renderDepthPass = &CameraRenderDepthPass;
    hooks.renderDepthNormalsPass = &CameraRenderDepthNormalsPass;
    SetCameraRenderHooks(&hooks);
    DepthTextureListServices services;
    services.bindTexture = &BindListDepthTexture;
    // Taken from the render loop's services at install time, so those must already be in place; a
    // later change there is not picked up here.
    services.setupCamera = GetRenderLoopServices().setupCamera;
    SetDepthTextureListServices(&services);
    MotionVectorTargetServices motion;
    motion.getMaterial = &MotionVectorMaterialFor;
    motion.bindTarget = &BindMotionVectorTarget;
    motion.drawCameraMotion = &DrawCameraMotionQuad;
    motion.finishTarget = &FinishMotionVectorTarget;
    SetMotionVectorTargetServices(&motion);
}

void CleanupCameraDepthPasses(void*)
{
    SetDepthTextureListServices(nullptr);
    SetMotionVectorTargetServices(nullptr);
    CameraRenderHooks hooks = GetCameraRenderHooks();
    // The hooks are cleared only while the depth hook is still this one, so a replacement
    // installed since then survives. That one test decides for both entries.
    if (hooks.renderDepthPass == &CameraRenderDepthPass)
    {
        hooks.renderDepthPass = nullptr;
        hooks.renderDepthNormalsPass = nullptr;
        SetCameraRenderHooks(&hooks);
    }
    // Released after the hooks and services are taken out, so a draw through them cannot ask for
    // these materials meanwhile.
    s_CombineDepthNormals.Release();
    s_MotionVectorMaterial.Release();
}
} // namespace

RenderTexture* BuildDepthNormalsTexture(Camera& camera, GlobalShaderState& context)
{
    // The shader is looked up by name only while no material is kept.
    Material* combine = s_CombineDepthNormals.Get();
    if (combine == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        combine = s_CombineDepthNormals.GetOrMake(
            mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr);
        if (combine == nullptr)
            return nullptr;
    }
    // The temporary belongs to the camera stack's current state, not to the camera argument, so
    // the caller must have made the right camera current.
    RenderTexture* texture =
        GetBuiltinTemporaryRT(GetCameraStackCurrentState(), kBuiltinRTDepthNormals, -1, -1, 0, 0, 0, 1, 0);
    if (texture == nullptr)
        return nullptr;
    (void)camera;
    texture->SetFilterMode(0);
    texture->SetName("Camera DepthNormals");
    // The clear below acts on the active target, so the texture has to be bound first.
    RenderTexture::SetActive(texture, 0, -1, 0);
    ClearRenderTarget(1, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, context);
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};
    // There is no source texture, and the unit scale and zero offset leave the coordinates
    // unchanged.
    BlitWithMaterial(context, nullptr, texture, 0, combine, 0, 0, -1, scale, offset);
    // Published last, so the early null returns leave both global names bound as they were.
    PublishCameraTexture(context, texture, kCameraSLPropCameraDepthNormalsTexture,
                         kCameraSLPropLastCameraDepthNormalsTexture);
    return texture;
}

// Referenced by the library's link options so that the registration stays in
// every program.
extern RegisterRuntimeInitializeAndCleanup g_CameraDepthPassesRegistration;
// Constructing this object registers the install and clean-up pair; nothing else here calls them.
RegisterRuntimeInitializeAndCleanup g_CameraDepthPassesRegistration(&InstallCameraDepthPasses,
                                                                    &CleanupCameraDepthPasses, 0);
