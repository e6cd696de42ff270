// The camera's render calls: the explicit render, the render of a culled
// camera with its callbacks and guards, the device state it sets up (target,
// viewport, matrices, built-in values), clearing and the skybox on behalf of
// the render loops, and the notifications of released render textures.
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/ForwardLights.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BillboardParams.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderTimeParameters.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <cmath>

namespace
{
// Any entry may be null, so each use in this file tests the pointer first and then falls back or
// skips the step.
CameraRenderHooks s_RenderHooks;

const char kNestedRenderWarning[] = "Attempting to render from a camera that is currently rendering. Create a copy "
                                    "of the camera (Camera.CopyFrom) if you wish to do this.";
const char kInvalidAfterPreRenderWarning[] = "After executing OnPreRender callback Camera is no longer valid to render.";
const char kReleasedTargetTextureError[] = "Releasing render texture that is set as Camera.targetTexture!";
const char kReleasedTargetBufferError[] =
    "Releasing render texture whose render buffer is set as Camera's target buffer with Camera.SetTargetBuffers!";

// SetupRender uses this to decide whether a target counts as HDR. A format that is not listed
// counts as not floating point, so a new one has to be added here.
bool IsFloatingPointColorFormat(int format)
{
    switch (format)
    {
    case 2:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 22:
        return true;
    default:
        return false;
    }
}

RectInt ToRectInt(const CameraPixelRect& r)
{
    return RectInt{r.x, r.y, r.width, r.height};
}

// A matrix without an inverse gives all zeros, so shaders get a defined value and not whatever the
// failed inversion left behind.
Matrix4x4f InverseOrZero(const Matrix4x4f& m)
{
    Matrix4x4f out;
    if (!InvertMatrix4x4_Full(m, out))
        out.SetZero();
    return out;
}

// A global camera texture value of the pass context, kept when present.
struct SavedGlobalTexture
{
    // Remembers whether the sheet had the texture at all. If it did not, Restore does nothing.
    void Save(const ShaderPropertySheet& sheet, int32_t nameId)
    {
        id = nameId;
        present = sheet.FindTexture(nameId, value);
    }
    void Restore(ShaderPropertySheet& sheet) const
    {
        // Found again by name: properties added meanwhile move the offsets.
        if (present)
            sheet.SetTextureValue(TexturePropertyName(id), value);
    }
    int32_t id = -1;
    bool present = false;
    ShaderTextureValue value{};
};

// What an explicit render puts back: viewport, scissor, the active render
// texture, sRGB writing, the device's transform record (matrices and
// built-in values) and the camera depth textures of the pass context.
struct SavedRenderState
{
    // Reads everything at construction, so it has to be created before the render touches the
    // device. Without a hook for the active render texture, the saved ID stays "none".
    SavedRenderState(GfxDevice& device, GlobalShaderState& context)
        : viewport(device.GetViewport()), scissor(device.GetScissorRect()), scissorOn(device.IsScissorEnabled()),
          srgbWrite(device.GetSRGBWrite())
    {
        device.GetTransforms().SaveTransformState(transforms);
        const CameraRenderHooks& hooks = GetCameraRenderHooks();
        if (hooks.getActiveRenderTexture != nullptr)
            activeTexture = hooks.getActiveRenderTexture();
        depthTexture.Save(context.GetProperties(), kCameraSLPropCameraDepthTexture.index);
        depthNormalsTexture.Save(context.GetProperties(), kCameraSLPropCameraDepthNormalsTexture.index);
    }
    void Restore(GfxDevice& device, GlobalShaderState& context) const
    {
        const CameraRenderHooks& hooks = GetCameraRenderHooks();
        // The render texture goes back before the viewport and scissor, so the saved rectangles
        // win even if switching the target changes them.
        if (hooks.setActiveRenderTexture != nullptr)
            hooks.setActiveRenderTexture(activeTexture);
        device.GetTransforms().RestoreTransformState(transforms);
        device.SetSRGBWrite(srgbWrite);
        device.SetViewport(viewport);
        // The rectangle is put back only if scissoring was on; otherwise switching it off is
        // enough.
        if (scissorOn)
            device.SetScissorRect(scissor);
        else
            device.DisableScissor();
        depthTexture.Restore(context.GetProperties());
        depthNormalsTexture.Restore(context.GetProperties());
    }

    RectInt viewport;
    RectInt scissor;
    bool scissorOn;
    bool srgbWrite;
    GfxDeviceTransformState transforms;
    InstanceID activeTexture = kInstanceIDNone;
    SavedGlobalTexture depthTexture;
    SavedGlobalTexture depthNormalsTexture;
};
} // namespace

// The hooks are copied, so the caller's struct may go out of scope afterwards. Null puts back the
// defaults.
void SetCameraRenderHooks(const CameraRenderHooks* hooks)
{
    s_RenderHooks = hooks != nullptr ? *hooks : CameraRenderHooks();
}

// This is a reference to the live hooks and changes with the next SetCameraRenderHooks. Code that
// wants to put them back later has to take a copy.
const CameraRenderHooks& GetCameraRenderHooks()
{
    return s_RenderHooks;
}

// The stack's target applies only while this camera is the stack's current one. With no stack,
// with another camera current or without the lookup hook, the camera's own target texture is the
// answer.
InstanceID GetStackTargetForCamera(Camera& camera)
{
    CameraStackRenderingState* state = GetCameraStackCurrentState();
    if (state == nullptr || state->GetCurrentCamera() != &camera || s_RenderHooks.getRenderTextureID == nullptr)
        return camera.GetTargetTexture();
    return s_RenderHooks.getRenderTextureID(state->GetTargetForCamera());
}

// This is the sRGB curve: 0.04 falls in the linear part, and 0.5 gives (0.555 / 1.055)^2.4, about
// 0.214. Above 1 a plain power of 2.2 takes over, so 2.0 becomes about 4.59. Negative values take
// the linear branch and never reach pow.
float CameraGammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    if (c == 1.0f)
        return 1.0f;
    return std::pow(c, 2.2f);
}

ColorRGBAf CameraClearColor(const ColorRGBAf& background, bool linear)
{
    if (!linear)
        return background;
    // Alpha is not a colour value and passes through unconverted.
    return ColorRGBAf(CameraGammaToLinear(background.r), CameraGammaToLinear(background.g),
                      CameraGammaToLinear(background.b), background.a);
}

// Bit 1 is the colour bit. A skybox with a material gives 6, since the sky is going to cover the
// pixels; without a material the kind clears 7 like a solid colour. With colorOnly those become 0
// and 1. An unknown kind clears nothing.
uint32_t CameraClearBits(uint32_t kind, bool hasSkyboxMaterial, bool deviceRequiresColorClear, bool colorOnly)
{
    uint32_t bits = 0;
    switch (kind)
    {
    case kCameraClearSkybox:
        bits = hasSkyboxMaterial && !deviceRequiresColorClear ? 6u : 7u;
        break;
    case kCameraClearSolidColor:
        bits = 7;
        break;
    case kCameraClearDepth:
        bits = 6;
        break;
    default:
        bits = 0;
        break;
    }
    return colorOnly ? bits & 1u : bits;
}

// Bits other than the two depth kinds are dropped first. If a deferred camera asks for both kinds,
// the result is nothing on a device with native depth and the depth texture alone on a device
// without it. Depth-normals is never wanted in deferred.
uint32_t CameraWantedDepthTextures(uint32_t depthTextureMode, bool deferred, bool deviceHasNativeDepth)
{
    uint32_t wanted = depthTextureMode & (kCameraDepthTextureDepth | kCameraDepthTextureDepthNormals);
    if (deferred)
    {
        if (deviceHasNativeDepth)
            wanted &= ~uint32_t(kCameraDepthTextureDepth);
        else
            wanted |= kCameraDepthTextureDepth;
        wanted &= ~uint32_t(kCameraDepthTextureDepthNormals);
    }
    return wanted;
}

// With near 0.5 and far 100, x is 200 and y is 0.01, giving (-199, 200, -1.99, 2). A shader gets
// linear depth as 1 / (first * d + second): d = 1 gives 1, the far plane, and d = 0 gives 1 / 200,
// the near plane. Reversed depth gives (199, 1, 1.99, 0.01), with the ends swapped. A zero near or
// far plane avoids the division.
Vector4f CameraZBufferParams(float nearPlane, float farPlane, bool reversedDepth)
{
    const float x = nearPlane != 0.0f ? farPlane / nearPlane : farPlane;
    const float y = farPlane != 0.0f ? 1.0f / farPlane : 1.0f;
    if (reversedDepth)
        return Vector4f(x - 1.0f, 1.0f, (x - 1.0f) * y, y);
    return Vector4f(1.0f - x, x, (1.0f - x) * y, x * y);
}

// ---- the perform function ---------------------------------------------------

void Camera::DefaultPerformRenderFunction::operator()(Camera& camera, int renderingPath, CullResults& results)
{
    // The replacement is set for every render, also when the results carry none, so a shader from
    // an earlier render cannot stay behind in the loop.
    RenderReplacementShader replacement;
    replacement.shader = results.replacementShader;
    replacement.tag = results.replacementTag;
    camera.GetRenderLoop().SetReplacementShader(replacement);
    RenderCameraScene(camera.GetRenderLoop(), renderingPath, results, camera.GetShadowMapCache(), 0);
    // The GUI layer comes after the scene and so draws on top of it. The shadow maps are cleared
    // last, once nothing in this render needs them.
    RenderCameraGUILayer(camera, GetDefaultPassContext());
    if (ShadowMapTable* shadowMaps = camera.GetShadowMapCache())
        shadowMaps->Clear();
}

Camera::DefaultPerformRenderFunction& Camera::DefaultPerformRenderFunction::Instance()
{
    // Created on first use and never deleted, so it can still be used while other static objects
    // are being destroyed.
    static DefaultPerformRenderFunction* instance = new DefaultPerformRenderFunction();
    return *instance;
}

// Without a time manager the times are set to zero, so shaders do not go on reading values from an
// earlier render.
void SetTimeShaderParametersFromTimeManager(GfxDevice& device)
{
    // The time manager is reached through the game-manager table.
    if (const TimeManager* time = GetTimeManager())
        SetTimeShaderParameters(device, float(time->GetTimeSinceLevelLoad()), time->GetDeltaTime(),
                                time->GetSmoothDeltaTime());
    else
        SetTimeShaderParameters(device, 0.0f, 0.0f, 0.0f);
}

// ---- explicit render --------------------------------------------------------

void Camera::Render(uint32_t flags, InstanceID replacementShader, const char* replacementTag)
{
    // This guard covers the whole explicit render, callbacks and cull included. A callback that
    // calls Render on the same camera returns here silently, while the m_IsRendering check in
    // RenderCulled logs a warning. Each way out below has to clear the guard, or the camera would
    // never render explicitly again.
    if (m_RenderGuard)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    m_RenderGuard = true;
    // The canvases (and anything else that prepares a frame) get ready for
    // this render, then whatever follows explicit renders adds to it.
    if (GetCameraKind() != kCameraKindSkipsBeginRenderCallbacks)
    {
        InvokeCanvasUpdateSteps();
        GlobalCallbacks::Get().cameraBeforeCull.Invoke(*this);
    }

    const bool restore = (flags & kCameraRenderNoStateRestore) == 0;
    // Taken after the canvas steps and before the cull, so what the canvases change on the device
    // is kept and what the render changes can be undone.
    SavedRenderState saved(*device, GetDefaultPassContext());
    {
        // The scope has to enclose the cull and the render, because GetStackTargetForCamera asks
        // for the current stack state. It ends before the device state is put back.
        SingleCameraStackScope scope(*this);
        if (m_State.implicitAspect)
            ResetAspect();
        // A render called in the middle of a running frame must leave that frame open, so only a
        // frame begun here is ended here.
        const bool beganFrame = !device->IsInsideFrame();
        if (beganFrame)
            device->BeginFrame();
        // Nothing has been drawn at this point, so the restore at the end is skipped. The frame
        // and the guard are not scope objects and have to be closed by hand.
        if (!device->IsValidState())
        {
            if (beganFrame)
                device->EndFrame();
            m_RenderGuard = false;
            return;
        }
        UpdateVelocity();
        {
            CullResults results;
            // The hook never receives a null tag; it gets an empty string in its place.
            if (s_RenderHooks.cull != nullptr)
                s_RenderHooks.cull(*this, results, replacementShader, replacementTag != nullptr ? replacementTag : "");
            else
                StandaloneCull(replacementShader, replacementTag, results);
            // The explicit flag makes RenderCulled finish the flare, image effect and command
            // buffer steps even for a disabled camera. A replacement shader turns the script
            // callbacks off.
            uint32_t renderFlags = flags | kCameraRenderExplicit;
            if (replacementShader != kInstanceIDNone)
                renderFlags |= kCameraRenderNoScriptCallbacks;
            // A refused or recursive cull leaves the results invalid: nothing
            // is drawn from them.
            if (results.isValid)
                RenderCulled(results, GetDefaultPassContext(), nullptr, renderFlags,
                             &DefaultPerformRenderFunction::Instance(), nullptr);
            // Runs after a refused cull too, so intermediate renderers do not pile up until the
            // next render.
            if (s_RenderHooks.clearCameraIntermediateRenderers != nullptr)
                s_RenderHooks.clearCameraIntermediateRenderers(*this);
        }
        if (beganFrame)
            device->EndFrame();
    }
    if (restore)
    {
        // The current camera (when it still exists) is set up again with its
        // own matrices before the saved device state goes back.
        RenderManager* manager = GetRenderManagerPtr();
        // SetupRender also renews what the saved state does not hold, such as the HDR bit and the
        // reflection matrix in the pass context. It has to run before Restore because it
        // overwrites the device matrices. The flags are 0, so target and viewport are not touched.
        if (Camera* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
            current->SetupRender(GetDefaultPassContext(), current->GetRenderMatrices(), 0);
        saved.Restore(*device, GetDefaultPassContext());
    }
    m_RenderGuard = false;
}

// ---- the render proper ------------------------------------------------------

namespace
{
// The queue the draws of a camera's command buffers add their nodes to.
RenderNodeQueue* CommandBufferQueue(CullResults& results)
{
    // Null results when there is no shared render data, so users of the queue have to accept a
    // null queue.
    SharedRenderData* data = results.GetSharedRenderData();
    return data != nullptr ? &data->nodeQueue : nullptr;
}
} // namespace

void Camera::RenderCulled(CullResults& results, GlobalShaderState& context, const RenderMatrices* savedMatrices,
                          uint32_t flags, PerformRenderFunction* perform, AfterFlaresCallback afterFlares)
{
    if (!IsValidToRender())
        return;
    // A callback of this render could ask for the same camera again. The nested render is refused
    // with a warning, and the outer one goes on.
    if (m_IsRendering)
    {
        LogString(kNestedRenderWarning, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // A frame begun here is still open on return. Camera::Render begins its own frame beforehand,
    // so this matters for direct callers.
    if (!device->IsInsideFrame())
        device->BeginFrame();
    m_IsRendering = true;
    // Each camera's draws, and the callbacks before them, see the time of
    // this render.
    SetTimeShaderParametersFromTimeManager(*device);
    GlobalCallbacks::Get().cameraRenderStarted.Invoke(*this);

    if ((flags & kCameraRenderNoScriptCallbacks) == 0)
    {
        RendererScene* scene = GetRendererScenePtr();
        // The results are already culled when OnPreRender runs, so renderers must not come or go
        // until the scripts are done.
        if (scene != nullptr)
            scene->SetPreventAddRemoveRenderer(true);
        // The hide flag is taken off afterwards only if it was not set before. The flags are read
        // again at that point, so other bits a script changed during the message are kept.
        const int hideFlags = GetHideFlags();
        SetHideFlags(hideFlags | kCameraHideFlagDuringPreRender);
        // SetTargetTexture changes m_CurrentTargetTexture at once. Comparing it after the message
        // shows whether a script switched the target, in which case the new target and viewport
        // have to be applied again.
        const InstanceID targetBefore = m_CurrentTargetTexture;
        if (GameObject* gameObject = GetGameObjectPtr())
            gameObject->SendMessageAny(kOnPreRender, nullptr);
        if ((hideFlags & kCameraHideFlagDuringPreRender) == 0)
            SetHideFlags(GetHideFlags() & ~kCameraHideFlagDuringPreRender);
        if (scene != nullptr)
            scene->SetPreventAddRemoveRenderer(false);
        if (m_CurrentTargetTexture != targetBefore)
            ApplyViewport();
        if (GetMonoManager() != nullptr)
            InvokeManagedCameraCallback(GetCoreScriptingClasses().cameraFireOnPreRender);
    }
    // A script may have made the camera unfit to render, so it is checked once more. m_IsRendering
    // has to be cleared before leaving, or each later render would be refused as nested.
    if (!IsValidToRender())
    {
        LogString(kInvalidAfterPreRenderWarning, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        m_IsRendering = false;
        return;
    }

    // The depth passes run with the camera's own target as the current one. The stack's target,
    // which may be an intermediate texture, is chosen only afterwards for the main render.
    m_CurrentTargetTexture = m_State.targetTexture;
    results.GetSharedRenderData();
    RenderDepthTextures(results, context, flags);
    m_CurrentTargetTexture = GetStackTargetForCamera(*this);

    // The depth passes may have set up the device with the camera's own matrices and without a
    // viewport. It is set up again here with the matrices the caller saved, if any, and with the
    // caller's flags.
    SetupRender(context, savedMatrices != nullptr ? *savedMatrices : GetRenderMatrices(), flags);
    DoRender(results, context, flags, perform);

    // Read after DoRender because OnPostRender may have disabled the camera. The remaining steps
    // are then left out, unless the render is explicit.
    const bool draws = (flags & kCameraRenderExplicit) != 0 || GetEnabled();
    if (draws && m_State.replacementShader == kInstanceIDNone)
    {
        // Lens flares: no flare layer component type exists, so only the
        // command buffers around them, the after-flares callback and the
        // render-object callbacks run.
        ExecuteCommandBuffers(kCameraEventBeforeFlares, context, CommandBufferQueue(results));
        if (afterFlares != nullptr)
            afterFlares(*this);
        ExecuteCommandBuffers(kCameraEventAfterFlares, context, CommandBufferQueue(results));
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->InvokeOnRenderObjectCallbacks();
    }
    if (draws)
    {
        // The image effects end with the stack's last camera resolving its
        // intermediate texture into the final target.
        FinishCameraImageEffects(GetRenderLoop());
        ExecuteCommandBuffers(kCameraEventAfterEverything, context, CommandBufferQueue(results));
        if (GetCameraRenderHooks().drawGIDebugView != nullptr)
            GetCameraRenderHooks().drawGIDebugView(*this);
    }
    // The stack target applies only during the render, so the camera goes back to its own target
    // texture here.
    m_CurrentTargetTexture = m_State.targetTexture;
    m_IsRendering = false;
    // The jobs have to finish before the temporaries and depth textures are released, since they
    // may still be working for this render.
    results.WaitForJobs();
    m_CommandBuffers.ReleaseTemporaries();
    ReleaseDepthTextures();
}

void Camera::ExecuteCommandBuffers(int event, GlobalShaderState& context, RenderNodeQueue* queue)
{
    m_CommandBuffers.ExecuteAtEvent(event, ~0u, context, queue);
}

void Camera::RenderDepthTextures(CullResults& results, GlobalShaderState& context, uint32_t flags)
{
    (void)flags;
    // The pass context is shared, so the bit from another camera is cleared first. It is then set
    // again only if this camera qualifies, and the early returns below leave it clear.
    context.stateWord &= ~kPassContextSoftParticlesDepth;
    const QualitySettings* quality = GetQualitySettings();
    // Soft particles are ruled out for orthographic cameras, whatever the quality settings say.
    const bool soft = !m_State.orthographic && quality != nullptr && quality->GetCurrent().softParticles;
    const int32_t path = CalculateRenderingPath();
    const bool deferred = path == 2 || path == 3;
    // In the deferred paths the bit does not depend on a separate depth texture being made below.
    if (deferred && soft)
        context.stateWord |= kPassContextSoftParticlesDepth;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A local copy: the shadow conditions below may add depth for this render without changing the
    // mode that scripts read from the camera.
    uint32_t mode = m_State.depthTextureMode;
    // The forward path collects cascaded directional shadows in screen space
    // over the camera's depth.
    const GraphicsSettings* graphics = GetGraphicsSettings();
    if (!deferred && results.replacementShader == nullptr && results.hasShadowCasters != 0 && graphics != nullptr &&
        graphics->GetTierSettings().useCascadedShadowMaps &&
        graphics->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Mode != 0 && quality != nullptr &&
        caps.hasNativeShadowMap && caps.npotRenderTextureSupport != 0 && quality->GetCurrent().shadows != 0 &&
        quality->GetCurrent().shadowDistance > 0.0f)
        mode |= kCameraDepthTextureDepth;
    const uint32_t wanted = CameraWantedDepthTextures(mode, deferred, caps.hasNativeDepthTexture);
    const bool depthTextures = caps.supportsRenderTextureFormat[1];
    if (wanted == 0 || !depthTextures || !IsValidToRender())
        return;
    // In the forward path soft particles do not ask for a depth texture themselves. With a mode of
    // 0 and no screen-space shadows nothing is wanted, and the bit stays clear.
    if ((wanted & kCameraDepthTextureDepth) != 0 && soft)
        context.stateWord |= kPassContextSoftParticlesDepth;
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    if (buffers == nullptr)
        return;
    if ((wanted & kCameraDepthTextureDepth) != 0)
        RenderDepthTexture(*buffers, results, context);
    if ((wanted & kCameraDepthTextureDepthNormals) != 0)
        RenderDepthNormalsTexture(*buffers, results, context);
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        // OpenGL ES devices bind the camera's target again afterwards.
        const GfxDeviceRenderer renderer = device->GetRenderer();
        if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLES31)
            SetActiveTarget();
    }
}

void Camera::RenderDepthTexture(RenderBufferManager& buffers, CullResults& results, GlobalShaderState& context)
{
    // A texture still held from before goes back first, because the pointer is about to be
    // overwritten.
    buffers.ReleaseTempBuffer(m_DepthTexture);
    m_DepthTexture = buffers.GetTempBuffer(-1, -1, 2, 1, 0, 0, 1, 0);
    if (m_DepthTexture == nullptr)
        return;
    if (s_RenderHooks.prepareDepthTexture != nullptr)
        s_RenderHooks.prepareDepthTexture(m_DepthTexture, "Camera DepthTexture", ColorRGBAf(1, 1, 1, 1));
    // With flags 0 only the matrices and shader values are set. Applying the camera's viewport
    // would also activate its own target, while this pass draws into the depth texture.
    SetupRender(context, GetRenderMatrices(), 0);
    ExecuteCommandBuffers(kCameraEventBeforeDepthTexture, context, CommandBufferQueue(results));
    if (s_RenderHooks.renderDepthPass != nullptr)
        s_RenderHooks.renderDepthPass(*this, results, m_DepthTexture, context);
    // A draw with a mirrored transform can leave this switched on, so it is reset before the
    // command buffers that follow.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetOddNegativeScale(false);
    ExecuteCommandBuffers(kCameraEventAfterDepthTexture, context, CommandBufferQueue(results));
}

void Camera::RenderDepthNormalsTexture(RenderBufferManager& buffers, CullResults& results, GlobalShaderState& context)
{
    // Only with the graphics settings' depth-normals shader switched on and
    // resolving.
    const GraphicsSettings* settings = GetGraphicsSettings();
    if (settings == nullptr)
        return;
    // The settings and the shader are checked before a buffer is requested, so a pass that cannot
    // run leaves the held texture as it was.
    const BuiltinShaderSettings& depthNormals = settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
    Shader* shader = depthNormals.m_Mode != 0 ? depthNormals.m_Shader.Get() : nullptr;
    if (shader == nullptr)
        return;
    buffers.ReleaseTempBuffer(m_DepthNormalsTexture);
    m_DepthNormalsTexture = buffers.GetTempBuffer(-1, -1, 2, 0, 0, 0, 1, 0);
    if (m_DepthNormalsTexture == nullptr)
        return;
    if (s_RenderHooks.prepareDepthTexture != nullptr)
        s_RenderHooks.prepareDepthTexture(m_DepthNormalsTexture, "Camera DepthNormalsTexture",
                                          ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f));
    SetupRender(context, GetRenderMatrices(), 0);
    // The replacement pass with the shader's "RenderType" tag belongs to the
    // render loops; without it the texture stays cleared and unpublished.
    ExecuteCommandBuffers(kCameraEventBeforeDepthNormalsTexture, context, CommandBufferQueue(results));
    if (s_RenderHooks.renderDepthNormalsPass != nullptr)
        s_RenderHooks.renderDepthNormalsPass(*this, results, shader, m_DepthNormalsTexture, context);
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetOddNegativeScale(false);
    ExecuteCommandBuffers(kCameraEventAfterDepthNormalsTexture, context, CommandBufferQueue(results));
}

// The pointers are cleared even without a buffer manager, so a later render cannot hand the same
// textures back a second time.
void Camera::ReleaseDepthTextures()
{
    RenderBufferManager* buffers = GetRenderBufferManagerPtr();
    if (buffers != nullptr)
    {
        buffers->ReleaseTempBuffer(m_DepthTexture);
        buffers->ReleaseTempBuffer(m_DepthNormalsTexture);
    }
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
}

void Camera::DoRender(CullResults& results, GlobalShaderState& context, uint32_t flags, PerformRenderFunction* perform)
{
    (void)context;
    // If the camera has become invalid since the last check, nothing is drawn and the post-render
    // callbacks are left out as well.
    if (!IsValidToRender())
        return;
    // The first camera of a stack drawing into an intermediate texture that
    // clears no colour starts from what the final target shows.
    if (const CameraStackRenderingState* state = GetCameraStackCurrentState())
    {
        const uint32_t kind = state->GetTargetKind();
        // These are the two clear kinds for which CameraClearBits leaves out the colour bit, so
        // without the grab the scene would be drawn over whatever the intermediate texture held
        // before.
        if (kind != kCameraStackTargetFixed && kind != kCameraStackTargetBackBuffer && state->GetFirstCamera() == this &&
            (m_State.clearFlags == kCameraClearDepth || m_State.clearFlags == kCameraClearNothing))
            GrabFinalTarget();
    }
    if (perform != nullptr)
        (*perform)(*this, CalculateRenderingPath(), results);
    // Order as before the render: first the message to the game object's scripts, then the managed
    // static slot. Flares and image effects come later, in RenderCulled.
    if ((flags & kCameraRenderNoScriptCallbacks) == 0)
    {
        if (GameObject* gameObject = GetGameObjectPtr())
            gameObject->SendMessageAny(kOnPostRender, nullptr);
        if (GetMonoManager() != nullptr)
            InvokeManagedCameraCallback(GetCoreScriptingClasses().cameraFireOnPostRender);
    }
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetOddNegativeScale(false);
}

void Camera::GrabFinalTarget()
{
    // The final target is the target texture, or the back buffer without one.
    const InstanceID finalTexture = m_State.targetTexture;
    // RenderCulled has already put the stack's target into m_CurrentTargetTexture. If that is the
    // final texture itself or the back buffer, there is nothing to copy.
    const InstanceID intermediate = m_CurrentTargetTexture;
    if (intermediate == kInstanceIDNone || intermediate == finalTexture || s_RenderHooks.grabFinalTarget == nullptr)
        return;
    CameraPixelRect rect = GetRoundedPixelRect();
    int finalWidth = 0, finalHeight = 0;
    const CameraHooks& hooks = GetCameraHooks();
    // Where textures are not addressed the OpenGL way, the rectangle is turned upside down inside
    // the final texture. For a height of 1136, a rectangle at y 0 with height 568 moves to 1136 -
    // 0 - 568 = 568. The back buffer's rectangle is passed as it is.
    if (finalTexture != kInstanceIDNone && !GetGraphicsCaps().usesOpenGLTextureCoords &&
        hooks.getRenderTextureSize != nullptr && hooks.getRenderTextureSize(finalTexture, finalWidth, finalHeight))
        rect.y = finalHeight - rect.y - rect.height;
    // The last argument is true when the camera will not clear depth either.
    s_RenderHooks.grabFinalTarget(finalTexture, intermediate, ToRectInt(rect),
                                  m_State.clearFlags == kCameraClearNothing);
}

// ---- device state -----------------------------------------------------------

Camera::RenderMatrices Camera::GetRenderMatrices() const
{
    // The matrices are copied by value, so a render set up from them does not change if the
    // transform moves meanwhile.
    RenderMatrices m;
    m.worldToCamera = GetWorldToCameraMatrix();
    m.projection = GetProjectionMatrix();
    m.position = GetTransformPosition();
    return m;
}

void Camera::SetupRender(GlobalShaderState& context, const RenderMatrices& matrices, uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The back buffer, or a missing format hook, counts as not HDR. The bit in the shared pass
    // context is cleared explicitly so that it does not carry over from another camera.
    bool targetIsHDR = false;
    if (m_CurrentTargetTexture != kInstanceIDNone && s_RenderHooks.getRenderTextureColorFormat != nullptr)
        targetIsHDR = IsFloatingPointColorFormat(s_RenderHooks.getRenderTextureColorFormat(m_CurrentTargetTexture));
    m_State.targetIsHDR = targetIsHDR ? 1 : 0;
    if (targetIsHDR)
        context.stateWord |= kPassContextTargetIsHDR;
    else
        context.stateWord &= ~kPassContextTargetIsHDR;

    // Callers that only want matrices and shader values, such as the depth passes and the restore
    // steps, pass 0 and keep their active target.
    if ((flags & kCameraRenderSetViewport) != 0)
        ApplyViewport();
    // Both device matrices have to be set before SetCameraShaderProps, which reads them back to
    // work out the clip planes.
    device->SetProjectionMatrix(matrices.projection);
    device->SetViewMatrix(matrices.worldToCamera);
    SetCameraShaderProps(context, matrices);
    SetupBillboardCameraParamsForCamera(*this);
}

void Camera::SetCameraShaderProps(GlobalShaderState& context, const RenderMatrices& matrices)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    GfxDeviceTransforms& transforms = device->GetTransforms();
    const Vector3f& p = matrices.position;
    transforms.SetBuiltinVector(kShaderVecWorldSpaceCameraPos, Vector4f(p.x, p.y, p.z, 0.0f));

    Matrix4x4f flip;
    // Shaders get the view with z negated compared with the device's view matrix, so an eye-space
    // z of 10 reads as -10. The inverse is taken from the flipped matrix, which keeps the two a
    // matching pair.
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    const Matrix4x4f worldToCamera = flip * matrices.worldToCamera;
    const Matrix4x4f cameraToWorld = InverseOrZero(worldToCamera);
    transforms.SetBuiltinMatrix(kShaderMatWorldToCamera, worldToCamera);
    transforms.SetBuiltinMatrix(kShaderMatCameraToWorld, cameraToWorld);

    // Taking out the translation leaves a transform for directions only. Negating column 1 mirrors
    // the incoming y before the view rotation is applied.
    Matrix4x4f reflection = worldToCamera;
    reflection.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    for (int row = 0; row < 4; ++row)
        reflection.Get(row, 1) = -reflection.Get(row, 1);
    context.GetProperties().SetMatrix(kCameraSLPropReflection.index, reflection.GetPtr());

    Plane planes[6];
    ExtractProjectionPlanes(device->GetDeviceProjectionMatrix() * device->GetViewMatrix(), planes);
    // The six planes go into consecutive built-in vectors, so their identifiers have to stay next
    // to each other.
    for (int i = 0; i < 6; ++i)
        transforms.SetBuiltinVector(kShaderVecCameraWorldClipPlanes0 + i,
                                    Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z,
                                             planes[i].distance));

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    // The first value is -1 when the device inverts the projection. A far plane of 0 gives 1 in
    // the last place and avoids the division.
    transforms.SetBuiltinVector(kShaderVecProjectionParams,
                                Vector4f(device->GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane, farPlane,
                                         farPlane != 0.0f ? 1.0f / farPlane : 1.0f));
    const Rectf screen = GetScreenViewportRect();
    // For 640 by 1136 this is (640, 1136, 1.0015625, about 1.00088), so a shader gets the size of
    // a pixel by subtracting 1.
    transforms.SetBuiltinVector(kShaderVecScreenParams, Vector4f(screen.width, screen.height, 1.0f + 1.0f / screen.width,
                                                                 1.0f + 1.0f / screen.height));
    transforms.SetBuiltinVector(kShaderVecZBufferParams,
                                CameraZBufferParams(nearPlane, farPlane, GetGraphicsCaps().usesReversedDepth));
    const Matrix4x4f& projection = matrices.projection;
    // A last row of (0, 0, 0, 1) means no perspective divide. The test looks at the matrix in use
    // and not at the camera's orthographic flag, so a projection supplied by the caller is judged
    // by what it does.
    const bool affine = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                        projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    const float size = m_State.orthographicSize;
    // Half the width and half the height of the orthographic view: size 5 at an aspect of 0.5634
    // gives about 2.817 and 5.
    transforms.SetBuiltinVector(kShaderVecOrthoParams, Vector4f(size * m_State.aspect, size, 0.0f, affine ? 1.0f : 0.0f));

    const Matrix4x4f inverseProjection = InverseOrZero(projection);
    transforms.SetBuiltinMatrix(kShaderMatCameraProjection, projection);
    transforms.SetBuiltinMatrix(kShaderMatCameraInvProjection, inverseProjection);
    // The per-eye slots get the same three matrices for both eyes, so shaders that read them agree
    // with the plain built-in values.
    device->SetStereoMatrix(kStereoEyeBoth, kShaderMatCameraInvProjection, inverseProjection);
    device->SetStereoMatrix(kStereoEyeBoth, kShaderMatWorldToCamera, worldToCamera);
    device->SetStereoMatrix(kStereoEyeBoth, kShaderMatCameraToWorld, cameraToWorld);
}

// The result is true only if the camera ends up drawing into the back buffer. When a render
// texture is used, the hook receives its ID with no surfaces and a count of 0.
bool Camera::SetActiveTarget()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    RenderSurfaceBase* colors[kMaxTargetBuffers] = {};
    RenderSurfaceBase* depth = nullptr;
    int count = 0;
    InstanceID texture = m_CurrentTargetTexture;
    int width = 0, height = 0;
    const CameraHooks& hooks = GetCameraHooks();
    // A texture whose size cannot be found is treated like no texture: the camera's target buffers
    // are used, or the back buffer where those are empty.
    if (texture == kInstanceIDNone || hooks.getRenderTextureSize == nullptr ||
        !hooks.getRenderTextureSize(texture, width, height))
    {
        texture = kInstanceIDNone;
        count = std::max<int>(1, static_cast<int>(m_State.targetColorBufferCount));
        for (int i = 0; i < count; ++i)
            colors[i] = m_State.targetColorBuffers[i];
        // Only the first colour slot falls back to the back buffer; later slots may stay null.
        if (colors[0] == nullptr)
            colors[0] = device->GetBackBufferColorSurface();
        depth = m_State.targetDepthBuffer != nullptr ? m_State.targetDepthBuffer : device->GetBackBufferDepthSurface();
    }
    if (s_RenderHooks.activateTargets != nullptr)
        s_RenderHooks.activateTargets(texture, count, colors, depth);
    return texture == kInstanceIDNone && colors[0] == device->GetBackBufferColorSurface();
}

CameraPixelRect Camera::GetRenderRectangle() const
{
    // An intermediate texture of the camera's own (neither its target texture
    // nor one of its target buffers' textures) is drawn whole.
    if (m_CurrentTargetTexture != kInstanceIDNone && m_CurrentTargetTexture != m_State.targetTexture)
    {
        bool isTargetBuffer = false;
        // A texture that belongs to one of the target buffers keeps the camera's normalized
        // viewport, just as the target texture does.
        for (InstanceID id : m_State.targetBufferTextures)
            isTargetBuffer = isTargetBuffer || id == m_CurrentTargetTexture;
        int width = 0, height = 0;
        const CameraHooks& hooks = GetCameraHooks();
        if (!isTargetBuffer && hooks.getRenderTextureSize != nullptr &&
            hooks.getRenderTextureSize(m_CurrentTargetTexture, width, height))
            return CameraPixelRect{0, 0, width, height};
    }
    return GetRoundedPixelRect();
}

void Camera::ApplyViewport()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The target is activated first, so that the viewport set next holds even if the switch
    // changes the device's rectangle.
    SetActiveTarget();
    device->SetViewport(ToRectInt(GetRenderRectangle()));
}

void Camera::ClearTarget(bool colorOnly)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const InstanceID skybox = s_RenderHooks.getSkyboxMaterial != nullptr ? s_RenderHooks.getSkyboxMaterial(*this)
                                                                         : kInstanceIDNone;
    uint32_t kind = m_State.clearFlags;
    ColorRGBAf color(0.0f, 0.0f, 0.0f, 0.0f);
    // With a skybox material the colour stays zero, since the clear bits then leave colour out. A
    // skybox camera without a material takes the background colour and gets bits 7, the same as a
    // solid colour clear.
    if (kind == kCameraClearSkybox && skybox != kInstanceIDNone)
        kind = kCameraClearSkybox;
    else
        color = CameraClearColor(m_State.backgroundColor, GetActiveColorSpace() == kLinearColorSpace);
    // No device here needs colour clears beside a skybox.
    const uint32_t bits = CameraClearBits(kind, skybox != kInstanceIDNone, false, colorOnly);

    // The scissor keeps the clear inside the camera's rectangle, so a camera that covers half the
    // target does not wipe the other half. It is switched off again below.
    device->SetScissorRect(ToRectInt(GetRenderRectangle()));
    const uint64_t start = GetHostTicks();
    if (bits != 0)
    {
        if (s_RenderHooks.clearRenderTarget != nullptr)
            s_RenderHooks.clearRenderTarget(bits, color, 1.0f, 0, GetDefaultPassContext());
        else
            device->Clear(bits, color, 1.0f, 0);
    }
    device->GetFrameStatsRecord().GetClientStats().cameraClearTicks += GetHostTicks() - start;
    device->DisableScissor();
}

void Camera::RenderSkybox()
{
    // Matches ClearTarget, which leaves the colour uncleared when there is a skybox material, so
    // the sky drawn here has to fill those pixels.
    if (m_State.clearFlags != kCameraClearSkybox || s_RenderHooks.getSkyboxMaterial == nullptr)
        return;
    const InstanceID skybox = s_RenderHooks.getSkyboxMaterial(*this);
    if (skybox != kInstanceIDNone && s_RenderHooks.drawSkybox != nullptr)
        s_RenderHooks.drawSkybox(skybox, *this);
}

// ---- targets ----------------------------------------------------------------

void Camera::SetTargetTexture(InstanceID texture)
{
    // Setting the same texture again must not disturb the lists or the aspect.
    if (texture == m_State.targetTexture)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    // Both facts are read before the state changes, because they describe the camera under its old
    // target.
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCameraID() == GetInstanceID();
    const bool wasOnScreen = m_State.targetTexture == kInstanceIDNone;
    m_State.targetTexture = texture;
    // The change takes effect at once, even during a render. RenderCulled relies on this to notice
    // a switch made in OnPreRender.
    m_CurrentTargetTexture = texture;
    if (m_State.implicitAspect)
        ResetAspect();
    if (manager == nullptr || !IsAddedToManager())
        return;
    // The camera rendering now into a texture keeps rendering there; any
    // other moves between the on-screen and off-screen lists.
    if (wasCurrent && m_IsRendering && !wasOnScreen && texture != kInstanceIDNone)
        return;
    // The manager keeps screen cameras and texture cameras apart, so removing and adding the
    // camera puts it into the list for its new target.
    manager->RemoveCamera(this);
    manager->AddCamera(this);
}

void Camera::OnRenderTextureReleased(InstanceID texture)
{
    if (texture == kInstanceIDNone)
        return;
    for (Camera* camera : GetAllCameras())
    {
        if (camera->m_State.targetTexture != texture)
            continue;
        // Disabled cameras lose the texture as well, but without an error in the log.
        if (camera->GetEnabled())
            LogString(kReleasedTargetTextureError, __FILE__, __LINE__, kLogModeError, camera->GetInstanceID());
        camera->SetTargetTexture(kInstanceIDNone);
    }
}

void Camera::OnRenderSurfaceReleased(const RenderSurfaceBase* surface, InstanceID texture)
{
    for (Camera* camera : GetAllCameras())
    {
        State& s = camera->m_State;
        // The null tests keep an unknown surface from matching empty buffer slots, which are null
        // too.
        bool isBuffer = surface != nullptr && s.targetDepthBuffer == surface;
        for (uint32_t i = 0; i < s.targetColorBufferCount && i < kMaxTargetBuffers; ++i)
            isBuffer = isBuffer || (surface != nullptr && s.targetColorBuffers[i] == surface);
        if (isBuffer || (texture != kInstanceIDNone && s.targetTexture == texture))
        {
            // One released buffer drops the whole set. If the second of three colour buffers goes,
            // all are cleared and the count falls to 1, so SetActiveTarget uses the back buffer
            // until new buffers are set.
            for (int i = 0; i < kMaxTargetBuffers; ++i)
            {
                s.targetColorBuffers[i] = nullptr;
                s.targetBufferTextures[i] = kInstanceIDNone;
            }
            s.targetColorBufferCount = 1;
            s.targetDepthBuffer = nullptr;
        }
        if (texture != kInstanceIDNone && camera->m_CurrentTargetTexture == texture)
            camera->m_CurrentTargetTexture = kInstanceIDNone;
        // The error is logged only if the camera was really drawing into the buffers: it is
        // enabled and has no target texture, which would take precedence over them.
        if (isBuffer && s.targetTexture == kInstanceIDNone && camera->GetEnabled())
            LogString(kReleasedTargetBufferError, __FILE__, __LINE__, kLogModeError, camera->GetInstanceID());
    }
}

// Wraps the saved state so that SavedRenderState can stay private to this source file.
struct CameraRenderStateScope::Saved
{
    Saved(GfxDevice& device, GlobalShaderState& context) : state(device, context) {}
    SavedRenderState state;
};

// The state is read here, at construction. Device and context are kept by reference and have to
// outlive the scope.
CameraRenderStateScope::CameraRenderStateScope(GfxDevice& device, GlobalShaderState& context)
    : m_Device(device), m_Context(context), m_Saved(new Saved(device, context))
{
}

CameraRenderStateScope::~CameraRenderStateScope()
{
    // The same two steps as at the end of Camera::Render, in the same order: the current camera is
    // set up again, then the saved device state overwrites the matrices that this has set.
    RenderManager* manager = GetRenderManagerPtr();
    if (Camera* current = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
        current->SetupRender(m_Context, current->GetRenderMatrices(), 0);
    m_Saved->state.Restore(m_Device, m_Context);
    delete m_Saved;
}
