/*
 * Sorts cameras into runs that share a drawing target, then picks for each run whether it draws
 * into the back buffer, a fixed texture or a temporary intermediate one. Descriptors decide the
 * grouping, and the flags gathered with them feed ChooseTargetKind, whose result steers the
 * state's target queries. A state is begun, queried while its cameras render, resolved for the
 * last camera and then released, which returns its temporaries to the render buffer manager.
 * Cameras, textures and the current pair are reached through one file-wide hook table, with a
 * fallback wherever an entry is null.
 */
#include "Runtime/Camera/CameraStack.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
CameraStackHooks s_StackHooks;
// Used only while the matching hook entries are null. Neither pointer is owned, so whoever sets
// them must replace them before the camera or state goes away, as SingleCameraStackScope does.
Camera* s_StackCurrentCamera = nullptr;
CameraStackRenderingState* s_StackCurrentState = nullptr;

// Render-texture formats the HDR test treats as floating point, and the
// depth formats.
bool IsFloatOrDepthOrSpecialFormat(int format)
{
    // Format 7, the answer without a getColorFormat hook, falls to the default. An HDR stack aimed
    // at such a texture therefore goes through the intermediate.
    switch (format)
    {
    case 2:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 22:
    case 9:
    case 1:
    case 3:
        return true;
    default:
        return false;
    }
}

int StackTextureColorFormat(const RenderTexture& texture)
{
    return s_StackHooks.getColorFormat != nullptr ? s_StackHooks.getColorFormat(texture) : 7;
}

// The fallback of 1 fails the "> 1" test in ChooseTargetKind, so without the hook a deferred stack
// is not moved off its target texture on account of samples.
int StackTextureAntiAliasing(const RenderTexture& texture)
{
    return s_StackHooks.getAntiAliasing != nullptr ? s_StackHooks.getAntiAliasing(texture) : 1;
}

bool StackCameraIsDeferred(const Camera& camera)
{
    const int32_t path = camera.CalculateRenderingPath();
    return path == 2 || path == 3;
}

bool CameraHasImageFilters(const Camera& camera)
{
    return s_StackHooks.hasImageFilters != nullptr && s_StackHooks.hasImageFilters(camera);
}

bool CameraHasCommandBuffers(const Camera& camera)
{
    return s_StackHooks.hasCommandBuffers != nullptr && s_StackHooks.hasCommandBuffers(camera);
}

bool StackTierUsesHDR()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    return settings != nullptr && settings->GetTierSettings().useHDR;
}

bool RenderTextureFormatSupported(int format)
{
    // The range test has to come first, since it guards the array index: -1 or a value at the
    // count gives false instead of an outside read.
    return format >= 0 && format < kGraphicsCapsRenderTextureFormatCount &&
           GetGraphicsCaps().supportsRenderTextureFormat[format];
}
} // namespace

void SetCameraStackHooks(const CameraStackHooks* hooks)
{
    // The whole table is replaced, not merged. A caller that fills only its own entries has to
    // start from a copy of GetCameraStackHooks, or it clears those of the others.
    s_StackHooks = hooks != nullptr ? *hooks : CameraStackHooks();
}

const CameraStackHooks& GetCameraStackHooks()
{
    return s_StackHooks;
}

Camera* GetCameraStackCurrentCamera()
{
    return s_StackHooks.getCurrentCamera != nullptr ? s_StackHooks.getCurrentCamera() : s_StackCurrentCamera;
}

CameraStackRenderingState* GetCameraStackCurrentState()
{
    return s_StackHooks.getCurrentStackState != nullptr ? s_StackHooks.getCurrentStackState() : s_StackCurrentState;
}

// The getters and this setter each test their own entry, so the three hooks belong together. With
// only setCurrentCamera filled, the getters would go on answering from the local pair, which this
// path leaves untouched.
void SetCameraStackCurrent(Camera* camera, CameraStackRenderingState* state)
{
    if (s_StackHooks.setCurrentCamera != nullptr)
    {
        s_StackHooks.setCurrentCamera(camera, state);
        return;
    }
    s_StackCurrentCamera = camera;
    s_StackCurrentState = state;
}

// ---- descriptors and stacks

bool CameraTargetDescriptor::operator==(const CameraTargetDescriptor& o) const
{
    // Viewports compare as exact floats and surfaces by pointer, so a tiny viewport difference or
    // another surface of the same kind starts a new stack. All eight colour slots are compared,
    // which is why unused ones must be null.
    return normalizedViewport.x == o.normalizedViewport.x && normalizedViewport.y == o.normalizedViewport.y &&
           normalizedViewport.width == o.normalizedViewport.width &&
           normalizedViewport.height == o.normalizedViewport.height && targetTexture == o.targetTexture &&
           std::equal(colorSurfaces, colorSurfaces + 8, o.colorSurfaces) && depthSurface == o.depthSurface &&
           targetDisplay == o.targetDisplay && colorSurfaceCount == o.colorSurfaceCount &&
           stereoEnabled == o.stereoEnabled && stereoMode == o.stereoMode;
}

CameraTargetDescriptor GetCameraTargetDescriptor(const Camera& camera)
{
    CameraTargetDescriptor d;
    d.normalizedViewport = camera.GetNormalizedViewportRect();
    if (camera.GetTargetTexture() != kInstanceIDNone && s_StackHooks.resolveRenderTexture != nullptr)
        d.targetTexture = s_StackHooks.resolveRenderTexture(camera.GetTargetTexture());
    if (s_StackHooks.getTargetBuffers != nullptr)
    {
        const int count = s_StackHooks.getTargetBuffers(camera, d.colorSurfaces, d.depthSurface);
        // Clears the slots past the reported count so that leftovers cannot upset the comparison:
        // a count of 2 clears slots 2 to 7, and a negative count clears all eight.
        for (int i = std::max(count, 0); i < 8; ++i)
            d.colorSurfaces[i] = nullptr;
    }
    // Back buffer surfaces are left out, so a camera whose explicit buffers all belong to the back
    // buffer counts 0 and is treated by ChooseTargetKind like one without explicit buffers.
    for (RenderSurfaceBase* surface : d.colorSurfaces)
        if (surface != nullptr && !surface->backBuffer)
            ++d.colorSurfaceCount;
    d.targetDisplay = camera.GetTargetDisplay();
    d.stereoEnabled = camera.GetStereoEnabled() ? 1 : 0;
    d.stereoMode = 0;
    return d;
}

void BuildCameraStacks(Camera* const* cameras, size_t count, dynamic_array<CameraStack>& stacks)
{
    stacks.clear();
    for (size_t i = 0; i < count; ++i)
    {
        Camera* camera = cameras[i];
        // Skipped before the descriptor is compared, so a disabled camera between two matching
        // ones does not split their stack.
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        const CameraTargetDescriptor descriptor = GetCameraTargetDescriptor(*camera);
        // Only the newest stack is a candidate, which preserves render order. Cameras with targets
        // A, B, A give three stacks, not two. The empty test must come first because back() needs
        // an element.
        if (stacks.empty() || stacks.back().descriptor != descriptor)
            stacks.emplace_back();
        CameraStack& stack = stacks.back();
        stack.cameras.push_back(camera->GetInstanceID());
        // Flags only accumulate here: one camera that needs something sets it for the whole stack,
        // since its cameras share the target.
        if (CameraHasImageFilters(*camera) || camera->GetForceIntoRenderTexture())
            stack.needsIntermediate = 1;
        stack.hdr |= camera->GetHDR() ? 1 : 0;
        stack.msaa |= camera->GetAllowMSAA() ? 1 : 0;
        stack.hasCommandBuffers |= CameraHasCommandBuffers(*camera) ? 1 : 0;
        stack.deferred |= StackCameraIsDeferred(*camera) ? 1 : 0;
        // A new stack holds a default descriptor until this point, and the next camera is compared
        // with what is stored here. For a camera that joined an existing stack the value is equal
        // already.
        stack.descriptor = descriptor;
    }
    const bool qualityMSAA = GetQualityAntiAliasing() > 1;
    const bool tierHDR = StackTierUsesHDR();
    // A second pass is needed because deferred is final only once every camera is in. If a forward
    // camera allowing MSAA is followed by a deferred one in the same stack, msaa is 1 after the
    // first loop and 0 here.
    for (CameraStack& stack : stacks)
    {
        if (stack.deferred || !qualityMSAA)
            stack.msaa = 0;
        if (!tierHDR)
            stack.hdr = 0;
    }
}

void BuildCameraStacks(const InstanceID* cameras, size_t count, dynamic_array<CameraStack>& stacks)
{
    // Ids that do not resolve stay in the list as null, and the pointer overload drops them.
    dynamic_array<Camera*> resolved(kMemTempAlloc);
    resolved.reserve(count);
    for (size_t i = 0; i < count; ++i)
        resolved.push_back(PPtr<Camera>(cameras[i]).Get());
    BuildCameraStacks(resolved.data(), resolved.size(), stacks);
}

int GetQualityAntiAliasing()
{
    if (!GetGraphicsCaps().hasMultiSample)
        return 1;
    const QualitySettings* quality = GetQualitySettings();
    const int value = quality != nullptr ? quality->GetAntiAliasing() : 0;
    // Missing settings and a stored 0 both give 1, and 16 gives 8. Values within the range pass
    // unchanged, so 3 stays 3.
    return std::clamp(value, 1, 8);
}

// Returns 7 unless HDR is wanted, the tier allows it and a suitable format is supported. An OpenGL
// ES 2.0 device with deferred shading also gets 7.
int GetCameraHDRFormat(bool hdr, bool deferred)
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    GfxDevice* device = GetGfxDevice();
    const bool renderer8 = device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES20;
    if (settings != nullptr && settings->GetTierSettings().useHDR && hdr && !(renderer8 && deferred))
    {
        const int mode = settings->GetTierSettings().hdrMode;
        if (mode == 1 && RenderTextureFormatSupported(2))
            return 2;
        if (mode == 2 && RenderTextureFormatSupported(22))
            return 22;
        // Fallback for other modes and for a preferred format that is not supported: mode 2
        // without format 22 still gives 2 if that is supported, and 7 otherwise.
        if (RenderTextureFormatSupported(2))
            return 2;
    }
    return 7;
}

// ---- the rendering state

void CameraStackRenderingState::Init()
{
    // The constructor relies on this to give every member a value, as the arrays and pointers have
    // no initialisers of their own.
    std::fill(m_BuiltinTextures, m_BuiltinTextures + kBuiltinRenderTextureKindCount, nullptr);
    std::fill(m_BuiltinRequested, m_BuiltinRequested + kBuiltinRenderTextureKindCount, false);
    m_Intermediate[0] = m_Intermediate[1] = nullptr;
    m_IntermediateCreated = false;
    m_TargetKind = kCameraStackTargetBackBuffer;
    m_CurrentCamera = m_FirstCamera = m_LastCamera = nullptr;
    m_LeftEyeCamera = m_RightEyeCamera = nullptr;
    m_Descriptor = CameraTargetDescriptor();
    m_CurrentEye = 0;
    m_NeedsIntermediate = m_HDR = m_Deferred = m_MSAA = m_FirstOfFrame = m_HasCommandBuffers = 0;
}

// The current camera is not set here. The caller sets it for each camera with SetCurrentCamera, as
// IsLastCamera and GetFinalTarget depend on it. Textures from an earlier stack are kept too, so
// Release must come between two stacks or the old intermediate is handed out again.
void CameraStackRenderingState::BeginStack(const CameraStack& stack, bool firstOfFrame)
{
    m_NeedsIntermediate = stack.needsIntermediate;
    m_HDR = stack.hdr;
    m_Deferred = stack.deferred;
    m_MSAA = stack.msaa;
    m_HasCommandBuffers = stack.hasCommandBuffers;
    m_Descriptor = stack.descriptor;
    m_FirstOfFrame = firstOfFrame ? 1 : 0;

    const size_t count = stack.cameras.size();
    // An empty stack is accepted and leaves the first, last and eye cameras null.
    Camera* first = count > 0 ? PPtr<Camera>(stack.cameras[0]).Get() : nullptr;
    Camera* last = count > 0 ? PPtr<Camera>(stack.cameras[count - 1]).Get() : nullptr;
    m_LeftEyeCamera = m_RightEyeCamera = nullptr;
    if (last != nullptr)
    {
        // The last camera's target eye decides the pairing. If it is 2, the last camera is the
        // right eye and a stereo camera just before it becomes the left. Any value other than 1 or
        // 2 leaves both null.
        if (last->GetTargetEye() == 1)
            m_LeftEyeCamera = last;
        else if (last->GetTargetEye() == 2)
            m_RightEyeCamera = last;
        Camera* previous = count > 1 ? PPtr<Camera>(stack.cameras[count - 2]).Get() : nullptr;
        if (previous != nullptr && previous->GetStereoEnabled())
        {
            if (m_LeftEyeCamera == last)
                m_RightEyeCamera = previous;
            else if (m_RightEyeCamera == last)
                m_LeftEyeCamera = previous;
        }
    }
    // Reads the flags and the descriptor, so both must be copied before this call.
    ChooseTargetKind();
    m_FirstCamera = first;
    m_LastCamera = last;
}

// Applies the rules of BuildCameraStacks to one camera, with the tier and quality limits worked in
// at once instead of in a second pass.
void CameraStackRenderingState::BeginSingleCamera(Camera& camera)
{
    m_FirstOfFrame = 1;
    m_NeedsIntermediate = CameraHasImageFilters(camera) || camera.GetForceIntoRenderTexture() ? 1 : 0;
    m_HDR = camera.GetHDR() && StackTierUsesHDR() ? 1 : 0;
    m_Deferred = StackCameraIsDeferred(camera) ? 1 : 0;
    // Reads m_Deferred, so it has to follow the line that sets it.
    m_MSAA = camera.GetAllowMSAA() && !m_Deferred && GetQualityAntiAliasing() > 1 ? 1 : 0;
    m_HasCommandBuffers = CameraHasCommandBuffers(camera) ? 1 : 0;
    m_Descriptor = GetCameraTargetDescriptor(camera);
    // Being current, first and last at once makes IsLastCamera true, so the final image pass and
    // ResolveLastCamera treat this camera as the end of its stack.
    m_CurrentCamera = m_FirstCamera = m_LastCamera = &camera;
    ChooseTargetKind();
    // With the hook filled, GetTargetForCamera may create the intermediate right here, so the
    // flags that choose its format and sample count must be final by now. Without the hook it
    // waits for the first query.
    if (s_StackHooks.setCurrentTarget != nullptr)
        s_StackHooks.setCurrentTarget(camera, GetTargetForCamera());
}

// The tests run in order of priority: stereo, then a target texture, then explicit buffers or the
// back buffer.
void CameraStackRenderingState::ChooseTargetKind()
{
    if (m_Descriptor.stereoEnabled != 0)
    {
        // Eye targets come from a head-mounted display, which never exists
        // here: the eyes share the intermediate texture.
        m_TargetKind = kCameraStackTargetStereoIntermediate;
        return;
    }
    if (m_Descriptor.targetTexture != nullptr)
    {
        const RenderTexture& texture = *m_Descriptor.targetTexture;
        // An HDR stack with a format 7 target renders to the intermediate, while a format 2 target
        // is drawn into directly, unless the stack is deferred and the texture has more than one
        // sample. m_NeedsIntermediate is not consulted for a target texture.
        if (m_HDR && !IsFloatOrDepthOrSpecialFormat(StackTextureColorFormat(texture)))
            m_TargetKind = kCameraStackTargetIntermediate;
        else if (m_Deferred && StackTextureAntiAliasing(texture) > 1)
            m_TargetKind = kCameraStackTargetIntermediate;
        else
            m_TargetKind = kCameraStackTargetFixed;
        return;
    }
    // Deferred stacks end up with the intermediate even when explicit buffers are set. A forward
    // stack without such buffers takes the back buffer unless it has HDR or m_NeedsIntermediate.
    if (m_Deferred || m_Descriptor.colorSurfaceCount == 0)
    {
        if (m_NeedsIntermediate || m_HDR)
            m_TargetKind = kCameraStackTargetIntermediate;
        else
            m_TargetKind = m_Deferred ? kCameraStackTargetIntermediate : kCameraStackTargetBackBuffer;
        return;
    }
    // What remains is a forward stack with explicit colour buffers. The descriptor has no texture
    // in this case, so GetTargetForCamera returns null unless SetFixedTarget supplied one.
    m_TargetKind = kCameraStackTargetFixed;
}

RenderTexture* CameraStackRenderingState::GetOrCreateIntermediate()
{
    if (!m_IntermediateCreated)
    {
        // Set before the attempt, so a missing manager or a null buffer is remembered and not
        // retried until Release clears the flag.
        m_IntermediateCreated = true;
        RenderBufferManager* manager = GetRenderBufferManager();
        if (manager != nullptr)
        {
            const int antiAliasing = m_MSAA ? GetQualityAntiAliasing() : 1;
            m_Intermediate[0] = manager->GetTempBuffer(-1, -1, 2, GetCameraHDRFormat(m_HDR != 0, m_Deferred != 0),
                                                       0x86u, 1, GetActiveColorSpace(), antiAliasing, 0);
        }
    }
    // The mask keeps the index within the two slots.
    return m_Intermediate[m_CurrentEye & 1];
}

RenderTexture* CameraStackRenderingState::GetTargetForCamera()
{
    switch (m_TargetKind)
    {
    case kCameraStackTargetFixed:
        return m_Descriptor.targetTexture;
    case kCameraStackTargetBackBuffer:
        return nullptr;
    case kCameraStackTargetStereoEye:
        // The display device's eye texture; there is no display device.
        return nullptr;
    case kCameraStackTargetIntermediate:
    case kCameraStackTargetStereoIntermediate:
    case kCameraStackTargetStereoEyeIntermediate:
        return GetOrCreateIntermediate();
    default:
        LogString(Format("Unknown camera stack stereo target type: %d.", int(m_TargetKind)).c_str(), __FILE__,
                  __LINE__, kLogModeError);
        return nullptr;
    }
}

// The result depends on the current camera as well as the kind, so SetCurrentCamera must have been
// called for the camera being filtered.
RenderTexture* CameraStackRenderingState::GetImageEffectTarget(bool finalPass)
{
    switch (m_TargetKind)
    {
    case kCameraStackTargetBackBuffer:
        return nullptr;
    case kCameraStackTargetFixed:
        if (m_Descriptor.targetTexture != nullptr)
            return m_Descriptor.targetTexture;
        // Reached when the stack draws into explicit buffers. Cameras before the last get the
        // texture of their first buffer, and the last one gets null.
        if (m_CurrentCamera == nullptr || IsLastCamera())
            return nullptr;
        return s_StackHooks.getFirstTargetBufferTexture != nullptr ? s_StackHooks.getFirstTargetBufferTexture(*m_CurrentCamera)
                                                              : nullptr;
    case kCameraStackTargetIntermediate:
        // The last camera's final pass writes straight to the real target. Earlier passes and
        // earlier cameras stay in the intermediate, so later cameras can draw on top of their
        // result.
        if (finalPass && IsLastCamera())
            return GetFinalTarget();
        return GetOrCreateIntermediate();
    default:
        return GetTargetForCamera();
    }
}

RenderTexture* CameraStackRenderingState::GetFinalTarget()
{
    if (m_TargetKind == kCameraStackTargetBackBuffer)
        return nullptr;
    if (m_TargetKind == kCameraStackTargetStereoIntermediate || m_TargetKind == kCameraStackTargetStereoEye ||
        m_TargetKind == kCameraStackTargetStereoEyeIntermediate)
        return nullptr; // the display device's eye texture
    // Looks up the current camera's own texture id, not the descriptor's pointer, so a texture put
    // in place by SetFixedTarget does not change the answer. The null test must stay first, as it
    // guards the calls after it.
    if (m_CurrentCamera == nullptr || m_CurrentCamera->GetTargetTexture() == kInstanceIDNone ||
        s_StackHooks.resolveRenderTexture == nullptr)
        return nullptr;
    return s_StackHooks.resolveRenderTexture(m_CurrentCamera->GetTargetTexture());
}

void CameraStackRenderingState::ResolveLastCamera()
{
    // Does nothing when no intermediate was ever asked for or its creation failed, as there is no
    // image to copy. A null GetFinalTarget is still passed on as the destination.
    if (m_TargetKind != kCameraStackTargetIntermediate || !IsLastCamera() || !m_IntermediateCreated ||
        m_Intermediate[0] == nullptr)
        return;
    if (s_StackHooks.blitWithMaterial != nullptr)
        s_StackHooks.blitWithMaterial(m_Intermediate[m_CurrentEye & 1], GetFinalTarget());
}

void CameraStackRenderingState::EndStack()
{
    // Stereo kinds hand their eye textures to the display device, which
    // never exists here.
}

// Can be called repeatedly: pointers and flags are cleared as they are handled, so the
// destructor's call after an explicit one returns nothing twice. Clearing the request flags also
// lets failed kinds be tried again.
void CameraStackRenderingState::Release()
{
    RenderBufferManager* manager = GetRenderBufferManager();
    for (int kind = 0; kind < kBuiltinRenderTextureKindCount; ++kind)
    {
        // Kind 1 is the active target, which the state never owned.
        if (kind != 1 && m_BuiltinTextures[kind] != nullptr && manager != nullptr)
            manager->ReleaseTempBuffer(m_BuiltinTextures[kind]);
        m_BuiltinTextures[kind] = nullptr;
        m_BuiltinRequested[kind] = false;
    }
    if (m_IntermediateCreated)
    {
        for (RenderTexture*& texture : m_Intermediate)
        {
            if (texture != nullptr && manager != nullptr)
                manager->ReleaseTempBuffer(texture);
            texture = nullptr;
        }
        m_IntermediateCreated = false;
    }
}

RenderTexture* GetTemporaryBuiltinRenderTexture(CameraStackRenderingState* state, int kind, int width, int height,
                                                int depthFormat, int colorFormat, uint32_t flags, int antiAliasing,
                                                int colorSpaceMode)
{
    // Tested before the state, so the active texture is available even with a null state. It is
    // never cached, which means each call sees the current one.
    if (kind == 1)
        return s_StackHooks.getActiveRenderTexture != nullptr ? s_StackHooks.getActiveRenderTexture() : nullptr;
    if (state == nullptr || kind < 0 || kind >= kBuiltinRenderTextureKindCount)
        return nullptr;
    // Only the kind is the key. After kind 5 was made at 640x480, a request for it at 320x240
    // returns the 640x480 texture and ignores the other arguments too.
    if (state->m_BuiltinRequested[kind])
        return state->m_BuiltinTextures[kind];
    // Stereo kind 3 would take the eye size and two slices from the display
    // device; without one every kind has one slice.
    RenderBufferManager* manager = GetRenderBufferManager();
    RenderTexture* texture = manager != nullptr
                                 ? manager->GetTempBuffer(width, height, depthFormat, colorFormat, flags, 1,
                                                          colorSpaceMode, antiAliasing, 0)
                                 : nullptr;
    if (texture == nullptr)
        LogString(Format("Failed to create temporary builtin render texture (type %i size %ix%i color format %i "
                         "depth format %i)",
                         kind, width, height, colorFormat, depthFormat)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeWarning);
    // Recorded for a null texture as well, so the warning above appears once per kind until
    // Release and not on every request.
    state->m_BuiltinRequested[kind] = true;
    state->m_BuiltinTextures[kind] = texture;
    return texture;
}

// ---- the one-camera scope

SingleCameraStackScope::SingleCameraStackScope(Camera& camera)
    : m_SavedCamera(GetCameraStackCurrentCamera()), m_SavedState(GetCameraStackCurrentState())
{
    // Current first: the intermediate texture the stack may take at once is
    // sized by the current camera.
    SetCameraStackCurrent(&camera, &m_State);
    m_State.BeginSingleCamera(camera);
}

SingleCameraStackScope::~SingleCameraStackScope()
{
    // Textures go back while this state is still current, and the saved pair is restored last, so
    // the current pointer no longer refers to m_State when it is destroyed. Nested scopes unwind
    // in turn, each restoring the one around it.
    m_State.EndStack();
    m_State.Release();
    SetCameraStackCurrent(m_SavedCamera, m_SavedState);
}
