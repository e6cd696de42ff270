// Camera (ClassID 20, final): the component that looks at the scene. It owns
// the view (world-to-camera) and projection matrices, the normalized viewport
// and the pixel rectangle derived from its target, the clear settings, the
// culling mask and layer cull distances, and its target (the screen, a render
// texture or explicit render buffers).
//
// Derived matrices are computed lazily: the implicit world-to-camera matrix
// follows the transform on every read without a dirty flag; the implicit
// projection is rebuilt when one of its inputs changed; matrices set from
// outside stay until their implicit mode is restored.
//
// Every camera sits in AllCameras from construction to CleanupBeforeDestroy.
// Main thread throughout.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/ImageFilterLists.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Rectf.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class Camera;
class CullResults;
namespace vo
{
struct MethodInfo;
}
struct CameraCullRequest;
struct CameraCullingParameters;
struct CullingParameters;
struct Plane;
class GlobalShaderState;
class RenderBufferManager;
class RenderLoop;
struct ShadowMapTable;
class RenderTexture;
class Scene;
struct RenderSurfaceBase;

// The pixel rectangle with whole-pixel edges.
struct CameraPixelRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CameraPixelRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Left = floor(x + 0.5), bottom = floor(y + 0.5); the right and top edges are
// truncated to unsigned integers (a negative edge gives 0), and the width and
// height are the differences.
CameraPixelRect RoundToPixelRect(const Rectf& rect);

struct CameraRay
{
    Vector3f origin;
    Vector3f direction;
};

enum CameraClearFlags : uint32_t
{
    kCameraClearSkybox = 1,
    kCameraClearSolidColor = 2,
    kCameraClearDepth = 3,
    kCameraClearNothing = 4
};

enum CameraDepthTextureMode : uint32_t
{
    kCameraDepthTextureDepth = 1,
    kCameraDepthTextureDepthNormals = 2,
    kCameraDepthTextureMotionVectors = 4
};

// What the camera needs of the layers above it, installed at start-up; each
// unfilled entry answers as if the service were absent.
struct CameraHooks
{
    // The width and height of the render texture behind texture; false when
    // texture is no render texture (the camera then draws to the screen).
    bool (*getRenderTextureSize)(InstanceID texture, int& width, int& height) = nullptr;
    // Releases the GPU resources of the render texture behind texture.
    void (*releaseRenderTexture)(InstanceID texture) = nullptr;
    // The level-of-detail groups drop their state for camera, which is being
    // destroyed.
    void (*removeCameraLODData)(const Camera& camera) = nullptr;
    // The transient renderers queued for camera, which is being destroyed,
    // are deleted with its list.
    void (*removeCameraIntermediateRenderers)(const Camera& camera) = nullptr;
};
// Copies hooks (null: none); a filler changes its own entries of
// GetCameraHooks and sets the result. Main thread, at start-up and shutdown.
void SetCameraHooks(const CameraHooks* hooks);
const CameraHooks& GetCameraHooks();

class Camera final : public Behaviour
{
    DOROD_DECLARE_OBJECT(Camera, Behaviour)
    DOROD_DECLARE_SERIALIZE(Camera)
public:
    enum { kNumLayers = 32, kMaxTargetBuffers = 8 };

    // Constructed by the class factory (or a subclass) under label with the
    // defaults below; appended to AllCameras. Main thread, or the loading
    // thread for mode 1.
    Camera(MemLabel label, ObjectCreationMode mode);
    ~Camera() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread: they make and free AllCameras.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The camera's own render loop, made with it and freed with it.
    RenderLoop& GetRenderLoop() const { return *m_RenderLoop; }
    // The shadow maps of the current render, emptied when it ends.
    ShadowMapTable* GetShadowMapCache() const { return m_ShadowMaps; }
    // A script component's OnRenderImage filter joins or leaves this
    // camera's chains (the render loop's ImageFilters): renderFunc runs
    // behaviour, ordered by behaviour's place among its game object's
    // components; adding it again replaces the entry. Main thread.
    void AddImageEffect(Behaviour& behaviour, RenderImageFilterFunc renderFunc, bool afterOpaque,
                        bool transformsToLDR);
    void RemoveImageEffect(Behaviour& behaviour, RenderImageFilterFunc renderFunc);

    // ---- matrices (each returns the stored matrix after recomputing it)
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetCullingMatrix() const;
    void SetCullingMatrix(const Matrix4x4f& matrix);
    void ResetCullingMatrix();
    // The skybox projection with its depth range replaced by (near, far
    // clip plane).
    Matrix4x4f GetSkyboxProjectionMatrix(float nearPlane) const;
    void CalculateProjectionMatrix(Matrix4x4f& out, float nearPlane, float farPlane, float fov, float aspect) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    const Matrix4x4f& GetNonJitteredProjectionMatrix() const;
    void SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix);
    const Matrix4x4f& GetStereoViewMatrix(int eye) const { return m_State.stereoView[eye & 1]; }
    const Matrix4x4f& GetStereoProjectionMatrix(int eye) const { return m_State.stereoProjection[eye & 1]; }
    // There is no head-mounted display: stereo is never on.
    bool GetStereoEnabled() const { return false; }
    const Matrix4x4f& GetPreviousViewProjectionMatrix() const { return m_PreviousViewProjection; }
    const Matrix4x4f& GetNonJitteredViewProjectionMatrix() const { return m_NonJitteredViewProjection; }
    // The render manager's end of frame: this frame's non-jittered
    // view-projection becomes the previous one.
    void StorePreviousViewProjection() { m_PreviousViewProjection = m_NonJitteredViewProjection; }
    // The motion-vector pass keeps the view-projection it drew with: it is
    // this frame's and, from now on, the previous one.
    void StoreMotionVectorViewProjection(const Matrix4x4f& matrix)
    {
        m_NonJitteredViewProjection = matrix;
        m_PreviousViewProjection = matrix;
    }

    // ---- properties
    float GetFov() const { return m_State.fieldOfView; }
    void SetFov(float fov);
    float GetNear() const { return m_State.nearClip; }
    void SetNear(float value);
    float GetFar() const { return m_State.farClip; }
    void SetFar(float value);
    bool GetOrthographic() const { return m_State.orthographic != 0; }
    void SetOrthographic(bool value);
    float GetOrthographicSize() const { return m_State.orthographicSize; }
    void SetOrthographicSize(float value);
    float GetAspect() const { return m_State.aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsImplicitAspect() const { return m_State.implicitAspect != 0; }
    // The projection follows the field of view or orthographic size (no
    // custom matrix).
    bool IsImplicitProjection() const { return m_State.implicitProjection != 0; }
    uint32_t GetClearFlags() const { return m_State.clearFlags; }
    void SetClearFlags(uint32_t flags) { m_State.clearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_State.backgroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_State.backgroundColor = color; }
    uint32_t GetCullingMask() const { return m_State.cullingMask; }
    void SetCullingMask(uint32_t mask) { m_State.cullingMask = mask; }
    uint32_t GetEventMask() const { return m_State.eventMask; }
    void SetEventMask(uint32_t mask) { m_State.eventMask = mask; }
    float GetDepth() const { return m_State.depth; }
    void SetDepth(float depth) { m_State.depth = depth; }
    const Rectf& GetNormalizedViewportRect() const { return m_State.normalizedViewport; }
    void SetNormalizedViewportRect(const Rectf& rect);
    int32_t GetRenderingPath() const { return m_State.renderingPath; }
    void SetRenderingPath(int32_t path) { m_State.renderingPath = path; }
    // "m_RenderingPath", or the graphics settings' tier path for -1; the
    // deferred paths (2, 3) fall back to forward (1) where the device or the
    // projection cannot take them.
    int32_t CalculateRenderingPath() const;
    const float* GetLayerCullDistances() const { return m_State.layerCullDistances; }
    void SetLayerCullDistances(const float distances[kNumLayers]);
    bool GetLayerCullSpherical() const { return m_State.layerCullSpherical != 0; }
    void SetLayerCullSpherical(bool value) { m_State.layerCullSpherical = value ? 1 : 0; }
    int32_t GetTransparencySortMode() const { return m_State.transparencySortMode; }
    void SetTransparencySortMode(int32_t mode);
    const Vector3f& GetTransparencySortAxis() const { return m_State.transparencySortAxis; }
    void SetTransparencySortAxis(const Vector3f& axis) { m_State.transparencySortAxis = axis; }
    bool GetTransparencySortFromSettings() const { return m_State.transparencySortFromSettings != 0; }
    uint32_t GetDepthTextureMode() const { return m_State.depthTextureMode; }
    // Motion vectors need depth: bit 2 without bit 0 logs a warning and adds
    // bit 0.
    void SetDepthTextureMode(uint32_t mode);
    bool GetHDR() const { return m_State.hdr != 0; }
    void SetHDR(bool value) { m_State.hdr = value ? 1 : 0; }
    bool GetAllowMSAA() const { return m_State.allowMSAA != 0; }
    void SetAllowMSAA(bool value) { m_State.allowMSAA = value ? 1 : 0; }
    bool GetForceIntoRenderTexture() const { return m_State.forceIntoRT != 0; }
    void SetForceIntoRenderTexture(bool value) { m_State.forceIntoRT = value ? 1 : 0; }
    bool GetOcclusionCulling() const { return m_State.occlusionCulling != 0; }
    void SetOcclusionCulling(bool value) { m_State.occlusionCulling = value ? 1 : 0; }
    bool GetTargetIsHDR() const { return m_State.targetIsHDR != 0; }
    float GetStereoSeparation() const { return m_State.stereoSeparation; }
    void SetStereoSeparation(float value) { m_State.stereoSeparation = value; }
    float GetStereoConvergence() const { return m_State.stereoConvergence; }
    void SetStereoConvergence(float value) { m_State.stereoConvergence = value; }
    int32_t GetTargetDisplay() const { return m_State.targetDisplay; }
    void SetTargetDisplay(int32_t display) { m_State.targetDisplay = display; }
    int32_t GetTargetEye() const { return m_State.targetEye; }
    void SetTargetEye(int32_t eye) { m_State.targetEye = eye; }
    InstanceID GetTargetTexture() const { return m_State.targetTexture; }
    // Also moves the camera between the render manager's on-screen and
    // off-screen lists when it is registered there.
    void SetTargetTexture(InstanceID texture);
    // Explicit colour and depth buffers (count 0 to 8; more are cut to 8).
    void SetTargetBuffers(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth);
    // The explicit buffers (null beyond the count).
    RenderSurfaceBase* GetTargetColorBuffer(int index) const
    {
        return index >= 0 && static_cast<uint32_t>(index) < m_State.targetColorBufferCount
                   ? m_State.targetColorBuffers[index]
                   : nullptr;
    }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_State.targetDepthBuffer; }
    InstanceID GetReplacementShader() const { return m_State.replacementShader; }
    const core::string& GetReplacementTag() const { return m_State.replacementTag; }
    void SetReplacementShader(InstanceID shader, const char* tag);
    // 1 for ordinary cameras; explicit renders of a camera of kind
    // kCameraKindSkipsBeginRenderCallbacks run no before-render hooks.
    static const uint32_t kCameraKindSkipsBeginRenderCallbacks = 4;
    uint32_t GetCameraKind() const { return m_State.cameraKind; }
    void SetCameraKind(uint32_t kind) { m_State.cameraKind = kind; }
    Scene* GetScene() const { return m_State.scene; }
    void SetScene(Scene* scene) { m_State.scene = scene; }
    const Vector3f& GetVelocity() const { return m_State.velocity; }

    // Fields the render loops read: opaque sorting, clearing stencil after
    // lighting, jittering the transparent projection, the target state.
    int32_t GetOpaqueSortMode() const { return m_State.opaqueSortMode; }
    void SetOpaqueSortMode(int32_t mode) { m_State.opaqueSortMode = mode; }
    bool GetClearStencilAfterLightingPass() const { return m_State.clearStencilAfterLighting != 0; }
    void SetClearStencilAfterLightingPass(bool value) { m_State.clearStencilAfterLighting = value ? 1 : 0; }
    bool GetUseJitteredProjectionForTransparent() const { return m_State.jitterTransparent != 0; }
    void SetUseJitteredProjectionForTransparent(bool value) { m_State.jitterTransparent = value ? 1 : 0; }
    int32_t GetTargetState() const { return m_State.targetState; }

    // ---- rectangles
    // The size of what the camera draws into: the target texture, else a
    // target colour buffer other than the back buffer, else the target
    // display's rendering size when it is not display 0 and exists, else the
    // screen (0 by 0 without a screen manager).
    Vector2f GetCameraTargetSize() const;
    // The normalized viewport scaled to the target size, cut to the target.
    Rectf GetScreenViewportRect() const;
    CameraPixelRect GetRoundedPixelRect() const { return RoundToPixelRect(GetScreenViewportRect()); }
    bool IsValidToRender() const;

    // Before each render: velocity from the movement since the last update
    // times the time manager's inverse frame time (0 without a time manager).
    void UpdateVelocity();
    // The other camera's transform, layer and whole state block.
    void CopyFrom(const Camera& other);

    // ---- conversions between world, screen (pixels of the rounded pixel
    // rectangle, z = distance in front of the camera) and viewport (0..1 over
    // the unrounded pixel rectangle, same z) space.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* valid = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;
    CameraRay ScreenPointToRay(const Vector2f& point) const;
    // Four corners (bottom-left, top-left, top-right, bottom-right) of the
    // viewport rectangle at distance z, in camera space looking along +z;
    // eye 2 is the mono view, 0 and 1 the stereo eyes.
    void CalculateFrustumCorners(const Rectf& viewport, float z, int eye, Vector3f corners[4]) const;
    float GetFarPlaneWidth() const;
    // The point of the pixel's ray at distance depth in front of the camera;
    // false (and (0, 0, 0)) when the rectangle or the matrices are degenerate.
    bool UnprojectPoint(const Vector3f& screen, Vector3f& out) const;

    // Every camera, in construction order up to swap-removals. Empty outside
    // the class's lifetime.
    static const dynamic_array<Camera*>& GetAllCameras();

    // ---- rendering (CameraRendering.cpp; flags are CameraRenderFlags)
    // The matrices a render is set up with.
    struct RenderMatrices
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Vector3f position;
    };
    // What renders a culled camera: the default hands it to the render loop.
    class PerformRenderFunction
    {
    public:
        virtual void operator()(Camera& camera, int renderingPath, CullResults& results) = 0;
        virtual ~PerformRenderFunction() {}
    };
    class DefaultPerformRenderFunction final : public PerformRenderFunction
    {
    public:
        void operator()(Camera& camera, int renderingPath, CullResults& results) override;
        // The one shared instance, made on first use.
        static DefaultPerformRenderFunction& Instance();
    };
    typedef void (*AfterFlaresCallback)(Camera& camera);

    // An explicit render of this camera alone with its own culling; a nested
    // explicit render of the same camera does nothing.
    void Render(uint32_t flags, InstanceID replacementShader, const char* replacementTag);
    // The render proper with results culled beforehand.
    void RenderCulled(CullResults& results, GlobalShaderState& context, const RenderMatrices* savedMatrices,
                      uint32_t flags, PerformRenderFunction* perform, AfterFlaresCallback afterFlares);
    void DoRender(CullResults& results, GlobalShaderState& context, uint32_t flags,
                  PerformRenderFunction* perform);
    RenderMatrices GetRenderMatrices() const;
    void SetupRender(GlobalShaderState& context, const RenderMatrices& matrices, uint32_t flags);
    void SetupMatrices(GlobalShaderState& context, const RenderMatrices& matrices, uint32_t flags)
    {
        SetupRender(context, matrices, flags);
    }
    void SetCameraShaderProps(GlobalShaderState& context, const RenderMatrices& matrices);
    void ApplyViewport();
    // Binds the colour and depth targets; true when the first colour target
    // is the back buffer.
    bool SetActiveTarget();
    // The rounded rectangle the camera draws in on its current target.
    CameraPixelRect GetRenderRectangle() const;
    void ClearTarget(bool colorOnly);
    void Clear(bool colorOnly) { ClearTarget(colorOnly); }
    void RenderSkybox();
    void GrabFinalTarget();
    // The depth and depth-and-normals textures of the render in progress
    // (null outside it, or when none could be made), returned to the render
    // buffer manager at its end.
    void RenderDepthTextures(CullResults& results, GlobalShaderState& context, uint32_t flags);
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // Returns the depth and depth-and-normals textures to the render buffer
    // manager (the end of a render).
    void ReleaseDepthTextures();
    bool IsRendering() const { return m_IsRendering; }
    // The command buffers attached to the camera's 25 events.
    CommandBufferEventLists& GetCommandBuffers() { return m_CommandBuffers; }
    const CommandBufferEventLists& GetCommandBuffers() const { return m_CommandBuffers; }
    // Runs the buffers of event (every mask) with context; the draws of
    // their setups become nodes of queue (null: none).
    void ExecuteCommandBuffers(int event, GlobalShaderState& context, RenderNodeQueue* queue);
    // The texture the camera draws into now (none: the screen or its target
    // buffers).
    InstanceID GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(InstanceID texture) { m_CurrentTargetTexture = texture; }
    // Notifications of the render-texture code.
    static void OnRenderTextureReleased(InstanceID texture);
    static void OnRenderSurfaceReleased(const RenderSurfaceBase* surface, InstanceID texture);

    // ---- culling (CameraCulling.cpp; cull flags are CameraCullFlags)
    // The full culling into results; an invalid camera, a refused cull or a
    // recursion leaves them invalid.
    void CustomCull(const CameraCullRequest& request, CullResults& results, bool sendCallbacks);
    // No replacement shader, flags | 4 (| 6 with occlusion culling).
    void Cull(CullResults& results, uint32_t flags);
    // The shader (none: the camera's own, when it resolves) and its tag,
    // flags 5 (7 with occlusion culling).
    void StandaloneCull(InstanceID replacementShader, const char* replacementTag, CullResults& results);
    void CalculateCullingParameters(CullingParameters& parameters) const;
    // False, filling nothing, when the camera is not valid to render.
    bool FillCullingParameters(CameraCullingParameters& parameters) const;
    // "OnPreCull" and the managed pre-cull callback; whether culling goes on.
    bool OnPreCullCallbacks(const CameraCullRequest& request);
    // Calls the managed camera callback method (one of the core table's
    // Camera.FireOn* rows, read only while a scripting runtime exists) with
    // this camera's wrapper; nothing for a null method. What the call raises
    // is logged with the camera.
    void InvokeManagedCameraCallback(const vo::MethodInfo* method);
    // The six planes of matrix (left, right, bottom, top, near, far); with an
    // implicit world-to-camera matrix (or exactNearFar) the near and far ones
    // from the position and view axis. Returns the base distance of the
    // layer cull planes.
    float CalculateCullingPlanes(const Matrix4x4f& matrix, float nearPlane, float farPlane, bool exactNearFar,
                                 Plane planes[6]) const;
    bool IsCulling() const { return m_CullingGuard; }

private:
    void RenderDepthTexture(RenderBufferManager& buffers, CullResults& results, GlobalShaderState& context);
    void RenderDepthNormalsTexture(RenderBufferManager& buffers, CullResults& results, GlobalShaderState& context);
    // The state block, copied whole by CopyFrom.
    struct State
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Matrix4x4f worldToClip;
        Matrix4x4f skyboxProjection;
        float fieldOfView;
        float savedFieldOfView;
        Matrix4x4f stereoView[2];
        Matrix4x4f stereoProjection[2];
        Matrix4x4f stereoCulling[2];
        Matrix4x4f cullingMatrix;
        InstanceID targetTexture;
        RenderSurfaceBase* targetColorBuffers[kMaxTargetBuffers];
        uint32_t targetColorBufferCount;
        RenderSurfaceBase* targetDepthBuffer;
        InstanceID targetBufferTextures[kMaxTargetBuffers];
        int32_t targetDisplay;
        int32_t targetEye;
        InstanceID replacementShader;
        core::string replacementTag;
        uint32_t clearFlags;
        ColorRGBAf backgroundColor;
        Rectf normalizedViewport;
        uint32_t cullingMask;
        uint32_t eventMask;
        float depth;
        Vector3f velocity;
        Vector3f lastPosition;
        float orthographicSize;
        float nearClip;
        float farClip;
        int32_t renderingPath;
        float layerCullDistances[kNumLayers];
        float aspect;
        int32_t transparencySortMode;
        Vector3f transparencySortAxis;
        uint8_t transparencySortFromSettings;
        uint32_t depthTextureMode;
        uint8_t projectionDirty;
        uint8_t skyboxProjectionDirty;
        uint8_t implicitWorldToCamera;
        uint8_t implicitProjection;
        uint8_t implicitSkyboxProjection;
        uint32_t stereoViewMode;
        uint8_t implicitStereoProjection;
        uint8_t implicitCullingMatrix;
        uint8_t implicitAspect;
        uint8_t orthographic;
        uint8_t occlusionCulling;
        uint8_t layerCullSpherical;
        uint8_t hdr;
        uint8_t targetIsHDR;
        uint8_t allowMSAA;
        uint8_t forceIntoRT;
        float stereoSeparation;
        float stereoConvergence;
        uint32_t cameraKind;
        int32_t opaqueSortMode;
        uint8_t clearStencilAfterLighting;
        uint8_t jitterTransparent;
        int32_t targetState;
        Scene* scene;
    };

    void SetDirty();
    void LeaveAllCameras();
    void ApplyResetDefaults();
    void TakeTransparencySettings();
    Vector3f GetTransformPosition() const;

    // Mutable: the lazily computed matrices are rebuilt by the const readers.
    mutable State m_State;
    // Set while this camera is listed in AllCameras.
    bool m_InAllCameras = false;
    RenderLoop* m_RenderLoop;
    ShadowMapTable* m_ShadowMaps;
    uint8_t m_UseStoredNonJitteredProjection = 0;
    Matrix4x4f m_PreviousViewProjection;
    Matrix4x4f m_NonJitteredViewProjection;
    Matrix4x4f m_StoredNonJitteredProjection;
    // The explicit render's guard and the render proper's flag: a nested
    // explicit render is silent, a nested render proper warns.
    bool m_RenderGuard = false;
    bool m_IsRendering = false;
    // Set while the camera's culling proper runs (after its pre-cull
    // callbacks): a nested cull of the same camera is refused.
    bool m_CullingGuard = false;
    InstanceID m_CurrentTargetTexture = kInstanceIDNone;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    CommandBufferEventLists m_CommandBuffers{CommandBufferEventLists::kCameraEventCount};
};
