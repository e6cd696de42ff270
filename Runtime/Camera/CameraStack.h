// Camera stacks: consecutive cameras that draw into the same place (the same
// target, viewport, display and stereo set-up) render as one stack. They
// share one intermediate render texture when any of them needs one (image
// filters, HDR, a forced render texture, deferred shading, MSAA), and only the
// last camera of the stack resolves into the real target. The render manager
// groups its cameras with BuildCameraStacks and renders each stack inside one
// CameraStackRenderingState; an explicit render opens a one-camera stack.
// The state also caches the temporary built-in render textures that the render
// loops ask for, one per kind and stack.
//
// Render textures live above the cameras: the state holds them as pointers and
// reaches what it must know of them through the hooks below. Main thread.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <cstdint>

class Camera;
class RenderTexture;
struct RenderSurfaceBase;
class CameraStackRenderingState;

// What the stacks need of the cameras' render code and of the render
// textures, installed by those layers at start-up (each filler sets its own
// entries over GetCameraStackHooks). Every unfilled entry answers as if the
// service were absent, as its comment says.
struct CameraStackHooks
{
    // The render texture behind a camera's target texture id; unfilled: none.
    RenderTexture* (*resolveRenderTexture)(InstanceID texture) = nullptr;
    // A render texture's colour format (RenderTextureFormat) and its
    // anti-aliasing sample count; unfilled: 7 and 1.
    int (*getColorFormat)(const RenderTexture& texture) = nullptr;
    int (*getAntiAliasing)(const RenderTexture& texture) = nullptr;
    // The currently active render texture (null: the back buffer); unfilled:
    // null.
    RenderTexture* (*getActiveRenderTexture)() = nullptr;
    // The camera's explicit target buffers (count 0 to 8) and the texture of
    // its first colour buffer; unfilled: none.
    int (*getTargetBuffers)(const Camera& camera, RenderSurfaceBase* colors[8], RenderSurfaceBase*& depth) = nullptr;
    RenderTexture* (*getFirstTargetBufferTexture)(const Camera& camera) = nullptr;
    // Whether the camera has image filters, and command buffers; unfilled:
    // no.
    bool (*hasImageFilters)(const Camera& camera) = nullptr;
    bool (*hasCommandBuffers)(const Camera& camera) = nullptr;
    // The camera's current target becomes texture (null: the back buffer);
    // unfilled: nothing.
    void (*setCurrentTarget)(Camera& camera, RenderTexture* texture) = nullptr;
    // The render manager's current camera and stack state, which the
    // one-camera scope saves, replaces and restores. Unfilled: a pair kept
    // here (GetCameraStackCurrentCamera, GetCameraStackCurrentState).
    Camera* (*getCurrentCamera)() = nullptr;
    CameraStackRenderingState* (*getCurrentStackState)() = nullptr;
    void (*setCurrentCamera)(Camera* camera, CameraStackRenderingState* state) = nullptr;
    // The last camera's resolve of the intermediate texture into its target
    // through the material blit; unfilled: nothing is resolved.
    void (*blitWithMaterial)(RenderTexture* source, RenderTexture* destination) = nullptr;
};
// Copies hooks (null: none). Main thread, at start-up and shutdown.
void SetCameraStackHooks(const CameraStackHooks* hooks);
const CameraStackHooks& GetCameraStackHooks();

// The render manager's current camera and stack state as the hooks give them
// (or the pair kept here without them).
Camera* GetCameraStackCurrentCamera();
CameraStackRenderingState* GetCameraStackCurrentState();
void SetCameraStackCurrent(Camera* camera, CameraStackRenderingState* state);

// Where a camera draws; two descriptors are equal when every field is.
struct CameraTargetDescriptor
{
    Rectf normalizedViewport;
    RenderTexture* targetTexture = nullptr;
    RenderSurfaceBase* colorSurfaces[8] = {};
    RenderSurfaceBase* depthSurface = nullptr;
    int32_t targetDisplay = 0;
    // The colour surfaces that are set and are not the back buffer.
    int32_t colorSurfaceCount = 0;
    int32_t stereoEnabled = 0;
    int32_t stereoMode = 0;

    bool operator==(const CameraTargetDescriptor& other) const;
    bool operator!=(const CameraTargetDescriptor& other) const { return !(*this == other); }
};
CameraTargetDescriptor GetCameraTargetDescriptor(const Camera& camera);

struct CameraStack
{
    // The cameras' ids in render order.
    dynamic_array<int32_t> cameras;
    // That of the last camera added.
    CameraTargetDescriptor descriptor;
    uint8_t needsIntermediate = 0;
    uint8_t hdr = 0;
    uint8_t deferred = 0;
    uint8_t msaa = 0;
    uint8_t hasCommandBuffers = 0;
};

// Groups the enabled cameras of the list (null entries and disabled cameras
// are skipped) into stacks of consecutive cameras with equal descriptors.
// The output is emptied first.
void BuildCameraStacks(Camera* const* cameras, size_t count, dynamic_array<CameraStack>& stacks);
// The same for a list of camera ids (ids that do not resolve are skipped).
void BuildCameraStacks(const InstanceID* cameras, size_t count, dynamic_array<CameraStack>& stacks);

enum CameraStackTargetKind : uint32_t
{
    kCameraStackTargetIntermediate = 0,
    kCameraStackTargetFixed = 1,
    kCameraStackTargetBackBuffer = 2,
    kCameraStackTargetStereoIntermediate = 3,
    kCameraStackTargetStereoEye = 4,
    kCameraStackTargetStereoEyeIntermediate = 5
};

// The temporary built-in render textures by kind (1 is the active target).
enum { kBuiltinRenderTextureKindCount = 20 };

class CameraStackRenderingState
{
public:
    CameraStackRenderingState() { Init(); }
    // Returns what it still holds to the render buffer manager.
    ~CameraStackRenderingState() { Release(); }
    CameraStackRenderingState(const CameraStackRenderingState&) = delete;
    CameraStackRenderingState& operator=(const CameraStackRenderingState&) = delete;

    // Forgets everything (textures are not released: Release first).
    void Init();
    void BeginStack(const CameraStack& stack, bool firstOfFrame);
    // A one-camera stack for an explicit render; the camera's current target
    // becomes GetTargetForCamera.
    void BeginSingleCamera(Camera& camera);
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    Camera* GetFirstCamera() const { return m_FirstCamera; }
    Camera* GetLastCamera() const { return m_LastCamera; }
    Camera* GetLeftEyeCamera() const { return m_LeftEyeCamera; }
    Camera* GetRightEyeCamera() const { return m_RightEyeCamera; }
    bool IsLastCamera() const { return m_CurrentCamera != nullptr && m_CurrentCamera == m_LastCamera; }
    // The target texture while the stack renders (it starts as the
    // descriptor's).
    void SetFixedTarget(RenderTexture* texture) { m_Descriptor.targetTexture = texture; }
    RenderTexture* GetFixedTarget() const { return m_Descriptor.targetTexture; }

    RenderTexture* GetTargetForCamera();
    RenderTexture* GetImageEffectTarget(bool finalPass);
    RenderTexture* GetFinalTarget();
    // The last camera's intermediate texture resolved into its target
    // texture through the material blit (when it drew into the intermediate
    // and has a target texture).
    void ResolveLastCamera();
    void EndStack();
    // Returns the cached textures and the intermediate target to the render
    // buffer manager.
    void Release();

    uint32_t GetTargetKind() const { return m_TargetKind; }
    bool NeedsIntermediate() const { return m_NeedsIntermediate != 0; }
    bool IsHDR() const { return m_HDR != 0; }
    bool IsDeferred() const { return m_Deferred != 0; }
    bool IsMSAA() const { return m_MSAA != 0; }
    bool IsFirstStackOfFrame() const { return m_FirstOfFrame != 0; }
    bool HasCommandBuffers() const { return m_HasCommandBuffers != 0; }
    const CameraTargetDescriptor& GetDescriptor() const { return m_Descriptor; }
    RenderTexture* GetIntermediateTexture() const { return m_Intermediate[m_CurrentEye & 1]; }
    // The built-in temporary of kind the render loops asked for, without
    // asking: null when none was made (or kind is outside 0..19).
    RenderTexture* GetBuiltinTexture(int kind) const
    {
        return kind >= 0 && kind < kBuiltinRenderTextureKindCount ? m_BuiltinTextures[kind] : nullptr;
    }

private:
    friend RenderTexture* GetTemporaryBuiltinRenderTexture(CameraStackRenderingState* state, int kind, int width,
                                                           int height, int depthFormat, int colorFormat,
                                                           uint32_t flags, int antiAliasing, int colorSpaceMode);
    void ChooseTargetKind();
    RenderTexture* GetOrCreateIntermediate();

    RenderTexture* m_BuiltinTextures[kBuiltinRenderTextureKindCount];
    bool m_BuiltinRequested[kBuiltinRenderTextureKindCount];
    // One texture, or one per eye; made on first use.
    RenderTexture* m_Intermediate[2];
    bool m_IntermediateCreated;
    uint32_t m_TargetKind;
    Camera* m_CurrentCamera;
    Camera* m_FirstCamera;
    Camera* m_LastCamera;
    Camera* m_LeftEyeCamera;
    Camera* m_RightEyeCamera;
    CameraTargetDescriptor m_Descriptor;
    uint32_t m_CurrentEye;
    uint8_t m_NeedsIntermediate;
    uint8_t m_HDR;
    uint8_t m_Deferred;
    uint8_t m_MSAA;
    uint8_t m_FirstOfFrame;
    uint8_t m_HasCommandBuffers;
};

// Makes camera the current camera with its own one-camera stack, and puts the
// previous current camera and stack state back at the end, also when an
// exception passes.
class SingleCameraStackScope
{
public:
    explicit SingleCameraStackScope(Camera& camera);
    ~SingleCameraStackScope();
    SingleCameraStackScope(const SingleCameraStackScope&) = delete;
    SingleCameraStackScope& operator=(const SingleCameraStackScope&) = delete;

    CameraStackRenderingState& GetState() { return m_State; }

private:
    CameraStackRenderingState m_State;
    Camera* m_SavedCamera;
    CameraStackRenderingState* m_SavedState;
};

// The built-in temporary of kind for the render loops: kind 1 is the active
// render texture; a kind the state already asked for gives the same answer
// (also a failed request, which is not retried within the stack); otherwise
// a temporary from the render buffer manager, with the warning "Failed to
// create temporary builtin render texture (type %i size %ix%i color format %i
// depth format %i)" when it cannot be had. Null for a null state or a kind
// outside 0..19.
RenderTexture* GetTemporaryBuiltinRenderTexture(CameraStackRenderingState* state, int kind, int width, int height,
                                                int depthFormat, int colorFormat, uint32_t flags, int antiAliasing,
                                                int colorSpaceMode);
inline RenderTexture* GetBuiltinTemporaryRT(CameraStackRenderingState* state, int kind, int width, int height,
                                            int depthFormat, int colorFormat, uint32_t flags, int antiAliasing,
                                            int colorSpaceMode)
{
    return GetTemporaryBuiltinRenderTexture(state, kind, width, height, depthFormat, colorFormat, flags, antiAliasing,
                                            colorSpaceMode);
}

// The colour format of intermediate textures.
int GetCameraHDRFormat(bool hdr, bool deferred);
inline int GetColorFormatForHDR(bool hdr, bool deferred)
{
    return GetCameraHDRFormat(hdr, deferred);
}
// The MSAA sample count to use: 1 without multisampled render targets, else
// the quality level's "antiAliasing" in 1..8.
int GetQualityAntiAliasing();
