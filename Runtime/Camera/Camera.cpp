/*
 * Turns a camera's settings and transform into view, projection, clip and culling matrices,
 * converts points between screen, viewport and world, and stores the settings. Nearly all of this
 * works on m_State: setters write a field and mark the cached projections dirty, and getters
 * rebuild a matrix on demand unless a caller has put its own in place. Pixel rectangles come from
 * the target size and the normalized viewport, and the aspect follows them until it is set by
 * hand. A camera joins the global list when constructed and the render manager in AddToManager;
 * CleanupBeforeDestroy takes it off the list again. Render textures and per-camera render data are
 * reached through hooks that may be absent, so each call tests its pointer first.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/RenderManager.h"

#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/BitField.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

DOROD_IMPLEMENT_OBJECT_FACTORY(Camera)

namespace
{
// Null until InitializeClass and again after CleanupClass, so each user tests it. It holds plain
// pointers and owns no camera.
dynamic_array<Camera*>* s_AllCameras = nullptr;
CameraHooks s_CameraHooks;

const ColorRGBAf kCameraDefaultBackground(0.19215687f, 0.3019608f, 0.4745098f, 0.0f);

// The target texture as stored: a reference typed to the render texture
// class, whose type record lives above this library.
struct CameraTargetTextureReference
{
    InstanceID id;
    static const char* GetTypeString() { return "PPtr<RenderTexture>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceIDAsPPtr(id, transfer);
    }
};

// One coordinate of matrix times column vector. Callers pass w = 1 for points, so the translation
// in the last column counts.
float CameraDot4(const Vector4f& row, float x, float y, float z, float w)
{
    return row.x * x + row.y * y + row.z * z + row.w * w;
}

// The unsigned truncation of the rounded right and top edges: negative sums
// (and NaN) give 0, sums beyond the range the largest value.
uint32_t CameraTruncateUnsigned(float value)
{
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also
    // lands here.
    if (!(value > 0.0f))
        return 0;
    // 4294967040 is the largest float below 2^32. Anything above it would make the cast below
    // undefined.
    if (value >= 4294967040.0f)
        return 4294967040u;
    return static_cast<uint32_t>(value);
}

// floor(value + 0.5) as an integer; values outside the int32 range (a
// stored viewport far outside the target) saturate and NaN gives 0, so no
// conversion leaves the range.
int32_t CameraRoundToInt(float value)
{
    // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
    const float rounded = std::floor(value + 0.5f);
    // Catches NaN together with the low end; NaN is the one value that differs from itself, which
    // picks 0 over INT32_MIN.
    if (!(rounded > -2147483648.0f))
        return rounded == rounded ? INT32_MIN : 0;
    // INT32_MAX has no exact float, so the test is against 2^31, the first float that no longer
    // fits.
    if (rounded >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(rounded);
}

void CameraSetIdentity(Matrix4x4f* matrices, int count)
{
    for (int i = 0; i < count; ++i)
        matrices[i].SetIdentity();
}
} // namespace

void SetCameraHooks(const CameraHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not outlive the call. Null puts back a
    // default-constructed set.
    s_CameraHooks = hooks != nullptr ? *hooks : CameraHooks();
}

const CameraHooks& GetCameraHooks()
{
    return s_CameraHooks;
}

// Rounds the edges, not the size, so that neighbouring rectangles share an edge without gap or
// overlap. With x 10.4 and width 20.3 the left edge is 10, the right edge is 31.2 cut to 31, and
// the width becomes 21; a neighbour starting at 30.7 also rounds to 31.
CameraPixelRect RoundToPixelRect(const Rectf& rect)
{
    CameraPixelRect result;
    result.x = CameraRoundToInt(rect.x);
    result.y = CameraRoundToInt(rect.y);
    // The subtraction is unsigned so that a negative left edge wraps instead of overflowing: x -10
    // with width 50 gives 40 - (2^32 - 10), which is 50 again after the wrap.
    result.width = static_cast<int32_t>(CameraTruncateUnsigned(rect.x + rect.width + 0.5f) - static_cast<uint32_t>(result.x));
    result.height = static_cast<int32_t>(CameraTruncateUnsigned(rect.y + rect.height + 0.5f) - static_cast<uint32_t>(result.y));
    return result;
}

// The render loop gets a reference to this camera before the body below has filled m_State, so its
// creation must not depend on the settings.
Camera::Camera(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_RenderLoop(CreateRenderLoop(*this))
    , m_ShadowMaps(new ShadowMapTable())
{
    // The fields set from here up to ApplyResetDefaults are not part of that function, so Reset
    // leaves them as they are. The fields ApplyResetDefaults covers are filled there for both
    // cases.
    State& s = m_State;
    s.worldToCamera.SetIdentity();
    s.projection.SetIdentity();
    s.worldToClip.SetIdentity();
    s.skyboxProjection.SetIdentity();
    CameraSetIdentity(s.stereoView, 2);
    CameraSetIdentity(s.stereoProjection, 2);
    CameraSetIdentity(s.stereoCulling, 2);
    s.cullingMatrix.SetIdentity();
    s.targetTexture = kInstanceIDNone;
    std::fill(s.targetColorBuffers, s.targetColorBuffers + kMaxTargetBuffers, nullptr);
    s.targetColorBufferCount = 1;
    s.targetDepthBuffer = nullptr;
    std::fill(s.targetBufferTextures, s.targetBufferTextures + kMaxTargetBuffers, kInstanceIDNone);
    s.replacementShader = kInstanceIDNone;
    s.cullingMask = 0xFFFFFFFFu;
    s.eventMask = 0xFFFFFFFFu;
    s.velocity = Vector3f(0, 0, 0);
    s.lastPosition = Vector3f(0, 0, 0);
    std::fill(s.layerCullDistances, s.layerCullDistances + kNumLayers, 0.0f);
    s.depthTextureMode = 0;
    // With the implicit flags at 1 the matrices are derived from the transform and the settings,
    // so the identities above are only placeholders until the first getter call.
    s.implicitWorldToCamera = 1;
    s.implicitProjection = 1;
    s.implicitSkyboxProjection = 1;
    s.stereoViewMode = 0;
    s.implicitStereoProjection = 1;
    s.implicitCullingMatrix = 1;
    s.implicitAspect = 1;
    s.occlusionCulling = 1;
    s.layerCullSpherical = 0;
    s.targetIsHDR = 0;
    s.stereoSeparation = 0.022f;
    s.stereoConvergence = 10.0f;
    s.cameraKind = 1;
    s.opaqueSortMode = 0;
    s.clearStencilAfterLighting = 0;
    s.jitterTransparent = 1;
    s.targetState = 0;
    ApplyResetDefaults();
    m_PreviousViewProjection.SetIdentity();
    m_NonJitteredViewProjection.SetIdentity();
    m_StoredNonJitteredProjection.SetIdentity();
    // A camera built while no list exists is not listed later either; m_InAllCameras records which
    // case applied.
    if (s_AllCameras != nullptr)
    {
        s_AllCameras->push_back(this);
        m_InAllCameras = true;
    }
}

Camera::~Camera()
{
    // A camera freed without its clean-up (never registered) must not stay
    // listed. One that was cleaned up has left already, and its destructor
    // may run on the batch-delete thread, so it does not touch the list.
    if (m_InAllCameras)
        LeaveAllCameras();
    DeleteRenderLoop(m_RenderLoop);
    // Its entries never outlive a render: nothing is left to release.
    m_ShadowMaps->Destroy();
    delete m_ShadowMaps;
}

// Removes the camera by moving the last entry into its slot, so the list order is not kept: taking
// B out of A, B, C, D leaves A, D, C. Code that walks the list by index must expect this if
// cameras can go away during the walk. A second call does nothing.
void Camera::LeaveAllCameras()
{
    if (s_AllCameras == nullptr || !m_InAllCameras)
        return;
    m_InAllCameras = false;
    dynamic_array<Camera*>& all = *s_AllCameras;
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (all[i] != this)
            continue;
        // When this camera is itself the last entry, the assignment changes nothing and the pop
        // removes it.
        all[i] = all.back();
        all.pop_back();
        return;
    }
}

void Camera::InitializeClass()
{
    if (s_AllCameras == nullptr)
        s_AllCameras = new dynamic_array<Camera*>(kMemCamera);
}

void Camera::CleanupClass()
{
    delete s_AllCameras;
    s_AllCameras = nullptr;
}

// Returns an empty list when the class is not initialized, so callers can iterate without a null
// test. The reference to the real list ends with CleanupClass.
const dynamic_array<Camera*>& Camera::GetAllCameras()
{
    static const dynamic_array<Camera*> s_None(kMemCamera);
    return s_AllCameras != nullptr ? *s_AllCameras : s_None;
}

// Copies the project-wide sorting into the camera and marks it as taken from there;
// SetTransparencySortMode clears that mark. Without graphics settings the mode is 0 and the axis
// is +Z.
void Camera::TakeTransparencySettings()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    m_State.transparencySortMode = settings != nullptr ? settings->GetTransparencySortMode() : 0;
    m_State.transparencySortAxis = settings != nullptr ? settings->GetTransparencySortAxis() : Vector3f(0, 0, 1);
    m_State.transparencySortFromSettings = 1;
}

// Shared by the constructor and Reset. It does not touch the target texture, the masks or the
// implicit flags, so a matrix set by hand stays in force through a Reset.
void Camera::ApplyResetDefaults()
{
    State& s = m_State;
    s.normalizedViewport = Rectf(0, 0, 1, 1);
    s.backgroundColor = kCameraDefaultBackground;
    s.depth = 0.0f;
    s.nearClip = 0.3f;
    s.farClip = 1000.0f;
    // -1 defers the choice to the graphics tier settings, see CalculateRenderingPath.
    s.renderingPath = -1;
    s.aspect = 1.0f;
    s.orthographic = 0;
    s.hdr = 1;
    s.allowMSAA = 1;
    s.forceIntoRT = 0;
    s.orthographicSize = 5.0f;
    s.fieldOfView = 60.0f;
    s.savedFieldOfView = 0.0f;
    s.clearFlags = kCameraClearSkybox;
    s.targetDisplay = 0;
    s.targetEye = 3;
    s.scene = nullptr;
    TakeTransparencySettings();
    SetDirty();
}

void Camera::Reset()
{
    Super::Reset();
    ApplyResetDefaults();
}

// Brings loaded or edited values into a usable range. The near plane is settled first because the
// far plane is measured from it: a perspective camera with near 0 and far 0 ends with 0.01 and
// 0.02.
void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    State& s = m_State;
    s.renderingPath = std::clamp(s.renderingPath, -1, 3);
    // Only perspective needs a positive near plane, since its projection degenerates at 0. An
    // orthographic camera may keep a zero or negative one.
    if (!s.orthographic && s.nearClip < 0.01f)
        s.nearClip = 0.01f;
    if (s.farClip < s.nearClip + 0.01f)
        s.farClip = s.nearClip + 0.01f;
    SetDirty();
}

void Camera::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Data written over a camera that is already enabled (not a load from
    // disk, bit 0) may carry a new depth: adding it again sorts it back into
    // the render manager's depth order. A camera loaded from disk is added
    // in order when it is enabled.
    if ((awakeMode & 1) == 0 && IsAddedToManager())
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->AddCamera(this);
    }
    // A camera that comes after its scripts (bit 2) takes their image
    // filters: the scripts joined no camera when they were added.
    if ((awakeMode & 4) != 0 && GetGameObjectPtr() != nullptr)
    {
        GameObject& gameObject = GetGameObject();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            // Components that are no MonoBehaviour give null here and are skipped. Scripts that
            // are disabled or not yet added are skipped too.
            MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(gameObject.GetComponentAtIndex(i));
            if (behaviour != nullptr && behaviour->GetEnabled() && behaviour->IsAddedToManager())
                behaviour->AddImageEffectToCamera();
        }
    }
    SetDirty();
    // The viewport may have changed with the data, so an aspect that follows it is computed again;
    // one set by hand is kept.
    if (m_State.implicitAspect)
        ResetAspect();
}

// Registers a filter under the pair of behaviour and function, the same pair RemoveImageEffect
// needs to find it. The entry holds the behaviour's address, so it has to be removed before the
// behaviour is destroyed.
void Camera::AddImageEffect(Behaviour& behaviour, RenderImageFilterFunc renderFunc, bool afterOpaque,
                            bool transformsToLDR)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    RenderImageFilter entry;
    entry.component = &behaviour;
    entry.renderFunc = renderFunc;
    // The position among the object's components goes along with the entry; it is -1 for a
    // behaviour without a game object.
    entry.componentIndex = gameObject != nullptr ? gameObject->FindComponentIndex(&behaviour) : -1;
    entry.afterOpaque = afterOpaque ? 1 : 0;
    entry.transformsToLDR = transformsToLDR ? 1 : 0;
    m_RenderLoop->GetImageFilters().AddImageFilter(entry);
}

void Camera::RemoveImageEffect(Behaviour& behaviour, RenderImageFilterFunc renderFunc)
{
    m_RenderLoop->GetImageFilters().RemoveImageFilter(&behaviour, renderFunc);
}

// Starts the camera with a clean motion history before handing it to the render manager. Last
// position and previous view-projection are set to the current ones, so the first frame shows no
// jump from wherever the camera was when it was last active.
void Camera::AddToManager()
{
    if (m_State.implicitAspect)
        ResetAspect();
    m_State.lastPosition = GetTransformPosition();
    m_State.velocity = Vector3f(0, 0, 0);
    // A copy on purpose: the device conversion below changes the matrix in place, and
    // m_State.projection has to stay in the device-independent form.
    Matrix4x4f projection = GetProjectionMatrix();
    if (IsGfxDevice())
        GetGfxDevice()->CalculateDeviceProjectionMatrix(projection, true, false);
    m_PreviousViewProjection = projection * GetWorldToCameraMatrix();
    m_NonJitteredViewProjection = m_PreviousViewProjection;
    // Drops a non-jittered projection left from earlier use; from here on
    // GetNonJitteredProjectionMatrix returns the normal projection until a new one is set.
    m_UseStoredNonJitteredProjection = 0;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
}

void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

// Lets go of what others hold for this camera, then leaves the global list and runs the base
// clean-up last, so the hooks still receive a camera whose base part is intact. Leaving the list
// here is what keeps the destructor away from it.
void Camera::CleanupBeforeDestroy()
{
    m_CommandBuffers.RemoveAll();
    if (m_State.targetTexture != kInstanceIDNone && s_CameraHooks.releaseRenderTexture != nullptr)
        s_CameraHooks.releaseRenderTexture(m_State.targetTexture);
    if (s_CameraHooks.removeCameraLODData != nullptr)
        s_CameraHooks.removeCameraLODData(*this);
    if (s_CameraHooks.removeCameraIntermediateRenderers != nullptr)
        s_CameraHooks.removeCameraIntermediateRenderers(*this);
    LeaveAllCameras();
    Super::CleanupBeforeDestroy();
}

// Marks both cached projections for rebuilding at their next getter call. The view matrix needs no
// such flag because it is recomputed on each request while it is implicit. Code that writes a
// field used by the projection directly must call this, or the old matrix stays in use.
void Camera::SetDirty()
{
    m_State.projectionDirty = 1;
    m_State.skyboxProjectionDirty = 1;
}

// World position, or the origin for a camera without game object or transform.
Vector3f Camera::GetTransformPosition() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

// ---- matrices

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // Recomputed on each call, because nothing here is told when the transform moves. The returned
    // reference points into m_State, so copy it to keep a view across a later change.
    if (m_State.implicitWorldToCamera)
    {
        GameObject* gameObject = GetGameObjectPtr();
        Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
        Matrix4x4f flip;
        // Camera space looks down -Z while the transform looks along +Z, hence the mirrored axis:
        // a point 5 units in front of the camera gets z -5. Scale is left out, so scaling the
        // object does not distort the view.
        flip.SetScale(Vector3f(1, 1, -1));
        if (transform != nullptr)
            m_State.worldToCamera = flip * transform->GetWorldToLocalMatrixNoScale();
        else
            m_State.worldToCamera = flip;
    }
    return m_State.worldToCamera;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    // From now on the transform no longer moves the view, until ResetWorldToCameraMatrix sets the
    // flag again.
    m_State.implicitWorldToCamera = 0;
    m_State.worldToCamera = matrix;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_State.implicitWorldToCamera = 1;
}

void Camera::CalculateProjectionMatrix(Matrix4x4f& out, float nearPlane, float farPlane, float fov, float aspect) const
{
    if (m_State.orthographic)
    {
        // The orthographic size is half the visible height: size 5 at aspect 2 shows y from -5 to
        // 5 and x from -10 to 10. The field of view plays no part in this branch.
        const float size = m_State.orthographicSize;
        out.SetOrtho(-size * aspect, size * aspect, -size, size, nearPlane, farPlane);
    }
    else
        out.SetPerspective(fov, aspect, nearPlane, farPlane);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    // A projection set by hand is never rebuilt, even if a setter has marked it dirty. Changes to
    // field of view, planes or aspect then show only after ResetProjectionMatrix.
    if (m_State.projectionDirty && m_State.implicitProjection)
    {
        CalculateProjectionMatrix(m_State.projection, m_State.nearClip, m_State.farClip, GetFov(), m_State.aspect);
        m_State.projectionDirty = 0;
    }
    return m_State.projection;
}

// Replaces the main projection only; the skybox projection goes on being derived from the
// settings.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.projection = matrix;
    m_State.implicitProjection = 0;
    m_State.projectionDirty = 0;
}

void Camera::ResetProjectionMatrix()
{
    m_State.implicitProjection = 1;
    m_State.implicitSkyboxProjection = 1;
    // Needed because SetProjectionMatrix cleared the dirty flag: without it the getter would go on
    // returning the custom matrix.
    SetDirty();
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // Not cached, since the view may change at any time. Points are column vectors, so the view
    // applies first and the projection second.
    m_State.worldToClip = GetProjectionMatrix() * GetWorldToCameraMatrix();
    return m_State.worldToClip;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f result;
    // A full inverse rather than the transform's own matrix, so that a view set by hand is
    // honoured too.
    InvertMatrix4x4_Full(GetWorldToCameraMatrix(), result);
    return result;
}

const Matrix4x4f& Camera::GetCullingMatrix() const
{
    // While implicit, culling follows the clip matrix; after SetCullingMatrix it can cover another
    // volume than the one drawn.
    if (m_State.implicitCullingMatrix)
        m_State.cullingMatrix = GetWorldToClipMatrix();
    return m_State.cullingMatrix;
}

void Camera::SetCullingMatrix(const Matrix4x4f& matrix)
{
    m_State.cullingMatrix = matrix;
    m_State.implicitCullingMatrix = 0;
}

void Camera::ResetCullingMatrix()
{
    m_State.implicitCullingMatrix = 1;
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float nearPlane) const
{
    if (m_State.implicitSkyboxProjection && m_State.skyboxProjectionDirty)
    {
        CalculateProjectionMatrix(m_State.skyboxProjection, m_State.nearClip, m_State.farClip, GetFov(),
                                  m_State.aspect);
        m_State.skyboxProjectionDirty = 0;
    }
    // The depth range is adjusted on a copy, so the cached matrix does not depend on the near
    // plane one caller happened to pass.
    Matrix4x4f result = m_State.skyboxProjection;
    result.AdjustDepthRange(nearPlane, m_State.farClip);
    return result;
}

namespace
{
// A custom projection whose upper-left 3 x 3 block is diagonal: its clip
// planes can be read back from it.
bool CameraProjectionHasPlainBlock(const Matrix4x4f& m)
{
    // The comparison is exact. An off-centre frustum has entries in the third column, so it fails
    // and the callers fall back to the stored clip distances.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return false;
    return true;
}
} // namespace

namespace
{
// The distance of the clip plane row 3 + sign * row 2 of a projection: the
// near plane for sign 1, the far plane for sign -1.
float CameraClipPlaneDistance(const Matrix4x4f& m, float sign)
{
    // Clip space keeps z between -w and w, so row 3 plus or minus row 2 gives the bounding plane,
    // and dividing by the length of its normal turns the offset into a distance. With near 1 and
    // far 3, row 2 holds -2 and -3 and row 3 holds -1 and 0: sign 1 gives 3 / 3 = 1, sign -1 gives
    // 3 / 1 = 3.
    const Vector3f normal(m.Get(3, 0) + sign * m.Get(2, 0), m.Get(3, 1) + sign * m.Get(2, 1),
                          m.Get(3, 2) + sign * m.Get(2, 2));
    return -sign * (m.Get(3, 3) + sign * m.Get(2, 3)) / Magnitude(normal);
}
} // namespace

float Camera::GetProjectionNear() const
{
    // For an implicit projection the setting is the exact value, so nothing is read back from the
    // matrix.
    if (m_State.implicitProjection || !CameraProjectionHasPlainBlock(GetProjectionMatrix()))
        return m_State.nearClip;
    return CameraClipPlaneDistance(GetProjectionMatrix(), 1.0f);
}

float Camera::GetProjectionFar() const
{
    if (m_State.implicitProjection || !CameraProjectionHasPlainBlock(GetProjectionMatrix()))
        return m_State.farClip;
    return CameraClipPlaneDistance(GetProjectionMatrix(), -1.0f);
}

// Without a stored matrix the current projection counts as free of jitter. A stored one stays in
// use until AddToManager drops it.
const Matrix4x4f& Camera::GetNonJitteredProjectionMatrix() const
{
    return m_UseStoredNonJitteredProjection ? m_StoredNonJitteredProjection : GetProjectionMatrix();
}

void Camera::SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix)
{
    m_StoredNonJitteredProjection = matrix;
    m_UseStoredNonJitteredProjection = 1;
}

// ---- properties

void Camera::SetFov(float fov)
{
    m_State.fieldOfView = fov;
    SetDirty();
}

void Camera::SetNear(float value)
{
    m_State.nearClip = value;
    SetDirty();
}

void Camera::SetFar(float value)
{
    m_State.farClip = value;
    SetDirty();
}

void Camera::SetOrthographic(bool value)
{
    m_State.orthographic = value ? 1 : 0;
    SetDirty();
}

void Camera::SetOrthographicSize(float value)
{
    m_State.orthographicSize = value;
    SetDirty();
}

// Fixes the aspect: later viewport changes no longer alter it until ResetAspect is called.
void Camera::SetAspect(float aspect)
{
    m_State.aspect = aspect;
    m_State.implicitAspect = 0;
    SetDirty();
}

// Takes the aspect from the cropped pixel rectangle and makes it follow the viewport again. The
// left half of a 1920 x 1080 target gives 960 / 1080, about 0.89; an empty height gives 1 instead
// of a division by zero.
void Camera::ResetAspect()
{
    const Rectf rect = GetScreenViewportRect();
    m_State.aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_State.implicitAspect = 1;
    SetDirty();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_State.normalizedViewport = rect;
    if (m_State.implicitAspect)
        ResetAspect();
}

// The array bound in the parameter is not checked by the language: the caller must pass kNumLayers
// values, one for each layer.
void Camera::SetLayerCullDistances(const float distances[kNumLayers])
{
    std::copy(distances, distances + kNumLayers, m_State.layerCullDistances);
}

void Camera::SetTransparencySortMode(int32_t mode)
{
    m_State.transparencySortMode = mode;
    // Marks the mode as the camera's own rather than one taken from the graphics settings.
    m_State.transparencySortFromSettings = 0;
}

void Camera::SetDepthTextureMode(uint32_t mode)
{
    if ((mode & kCameraDepthTextureMotionVectors) != 0 && (mode & kCameraDepthTextureDepth) == 0)
    {
        LogString("Motion vectors require depth texture. Adding this flag to depthTexureMode", __FILE__, __LINE__,
                  kLogModeWarning);
        mode |= kCameraDepthTextureDepth;
    }
    m_State.depthTextureMode = mode;
}

// Keeps the surface pointers without taking ownership. GetCameraTargetSize reads the first one, so
// the surfaces must live as long as they are set here. The count is clamped to the table and
// unused slots become null, so no pointer from an earlier call lingers.
void Camera::SetTargetBuffers(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth)
{
    count = std::clamp(count, 0, static_cast<int>(kMaxTargetBuffers));
    for (int i = 0; i < kMaxTargetBuffers; ++i)
        m_State.targetColorBuffers[i] = i < count && colors != nullptr ? colors[i] : nullptr;
    m_State.targetColorBufferCount = static_cast<uint32_t>(count);
    m_State.targetDepthBuffer = depth;
}

void Camera::SetReplacementShader(InstanceID shader, const char* tag)
{
    m_State.replacementShader = shader;
    m_State.replacementTag = tag != nullptr ? tag : "";
}

// Resolves the stored path to one that can run. Only 2 and 3 have requirements: device support, a
// perspective camera and a projection without x or y terms in its depth row, as an oblique near
// plane would have. Path 3 on an orthographic camera therefore becomes 1, while 0 and 1 pass
// through unchecked.
int32_t Camera::CalculateRenderingPath() const
{
    int32_t path = m_State.renderingPath;
    if (path == -1)
    {
        const GraphicsSettings* settings = GetGraphicsSettings();
        path = settings != nullptr ? settings->GetTierSettings().renderingPath : 1;
    }
    if (path != 2 && path != 3)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool supported = path == 2 ? caps.hasDeferredLighting : caps.hasDeferredShading;
    const Matrix4x4f& projection = GetProjectionMatrix();
    if (supported && !m_State.orthographic && projection.Get(2, 0) == 0.0f && projection.Get(2, 1) == 0.0f)
        return path;
    return 1;
}

// ---- rectangles

Vector2f Camera::GetCameraTargetSize() const
{
    int width = 0;
    int height = 0;
    // The first source that answers wins: target texture, first colour buffer, secondary display,
    // then the main screen. A texture whose size cannot be had falls through to the next source.
    if (m_State.targetTexture != kInstanceIDNone && s_CameraHooks.getRenderTextureSize != nullptr &&
        s_CameraHooks.getRenderTextureSize(m_State.targetTexture, width, height))
        return Vector2f(static_cast<float>(width), static_cast<float>(height));
    const RenderSurfaceBase* color = m_State.targetColorBuffers[0];
    if (color != nullptr)
        return Vector2f(static_cast<float>(color->width), static_cast<float>(color->height));
    const DorodDisplayEntry* display =
        m_State.targetDisplay != 0 ? DorodGetDisplaySystemRenderingSize(m_State.targetDisplay) : nullptr;
    if (display != nullptr)
        return Vector2f(static_cast<float>(display->renderingWidth), static_cast<float>(display->renderingHeight));
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen the size is zero, which leads to an empty viewport and, in ResetAspect, to
    // an aspect of 1.
    if (screen == nullptr)
        return Vector2f(0, 0);
    return Vector2f(static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
}

// Scales the normalized viewport to pixels and crops it to the target. On a target 1000 wide, x
// -0.25 with width 1 covers 0 to 750. A viewport wholly outside gets size 0, never a negative one.
Rectf Camera::GetScreenViewportRect() const
{
    const Vector2f size = GetCameraTargetSize();
    const Rectf& v = m_State.normalizedViewport;
    const float xMin = std::max(v.x * size.x, 0.0f);
    const float yMin = std::max(v.y * size.y, 0.0f);
    const float xMax = std::min((v.x + v.width) * size.x, size.x);
    const float yMax = std::min((v.y + v.height) * size.y, size.y);
    return Rectf(xMin, yMin, std::max(xMax - xMin, 0.0f), std::max(yMax - yMin, 0.0f));
}

// Rejects settings that would give an empty picture or a projection that cannot be inverted: a
// viewport without area or overlap with the target, far not beyond near, or no opening. Negative
// orthographic sizes and fields of view pass, because only their magnitude is tested.
bool Camera::IsValidToRender() const
{
    const Rectf& v = m_State.normalizedViewport;
    // The negated form also rejects a NaN size.
    if (!(v.width > 0.00001f) || !(v.height > 0.00001f))
        return false;
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_State.farClip <= m_State.nearClip)
        return false;
    if (m_State.orthographic)
        return std::fabs(m_State.orthographicSize) >= 0.000001f;
    return m_State.nearClip > 0.0f && std::fabs(m_State.fieldOfView) >= 0.000001f;
}

// Meant to run once per frame: it uses up the last position, so a second call without movement in
// between gives zero. A move of 0.5 at an inverse delta of 60 gives a speed of 30. Without a time
// manager the velocity is zero.
void Camera::UpdateVelocity()
{
    const Vector3f position = GetTransformPosition();
    // The time manager is reached through the game-manager table.
    const TimeManager* time = GetTimeManager();
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    m_State.velocity = (position - m_State.lastPosition) * inverseDelta;
    m_State.lastPosition = position;
}

// Copies the placement, the layer and the whole of m_State, including matrices set by hand and
// their implicit flags. Command buffers, render loop and the stored non-jittered projection lie
// outside m_State and stay this camera's own.
void Camera::CopyFrom(const Camera& other)
{
    GameObject* mine = GetGameObjectPtr();
    GameObject* theirs = other.GetGameObjectPtr();
    if (mine != nullptr && theirs != nullptr)
    {
        Transform* to = mine->QueryTransform();
        Transform* from = theirs->QueryTransform();
        if (to != nullptr && from != nullptr)
        {
            // Scale is copied as the local value, while position and rotation are world values, so
            // the camera ends in the same place even under a different parent.
            to->SetLocalScale(from->GetLocalScale());
            to->SetPositionAndRotation(from->GetPosition(), NormalizeSafe(from->GetRotation()));
        }
        mine->SetLayer(theirs->GetLayer());
    }
    if (&other != this)
        m_State = other.m_State;
}

// ---- conversions

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* valid) const
{
    const CameraPixelRect r = GetRoundedPixelRect();
    const Matrix4x4f& m = GetWorldToClipMatrix();
    const float w = CameraDot4(m.GetRow(3), point.x, point.y, point.z, 1.0f);
    // For a perspective camera w is 0 on the plane through the eye, where no screen position
    // exists. The zero result is ambiguous, so callers that care should pass valid.
    if (std::fabs(w) <= 1e-7f)
    {
        if (valid != nullptr)
            *valid = false;
        return Vector3f(0, 0, 0);
    }
    // Maps -1..1 to the pixel rectangle: 0 in a rectangle from 0 with width 800 gives pixel 400.
    const float x = r.x + (CameraDot4(m.GetRow(0), point.x, point.y, point.z, 1.0f) / w + 1.0f) * r.width * 0.5f;
    const float y = r.y + (CameraDot4(m.GetRow(1), point.x, point.y, point.z, 1.0f) / w + 1.0f) * r.height * 0.5f;
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // The distance along the view direction in world units, not a depth-buffer value. The camera's
    // Z axis points backwards, hence the minus: 5 units ahead gives 5, and points behind the
    // camera give a negative z yet still count as valid.
    const float z = -Dot(point - cameraToWorld.GetPosition(), cameraToWorld.GetAxisZ());
    if (valid != nullptr)
        *valid = true;
    return Vector3f(x, y, z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    const Vector3f screen = WorldToScreenPoint(point);
    return ScreenToViewportPoint(screen);
}

// Undoes the viewport scaling that ViewportToWorldPoint applies; z passes through unchanged.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf p = GetScreenViewportRect();
    return Vector3f((point.x - p.x) / p.width, (point.y - p.y) / p.height, point.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    const Rectf p = GetScreenViewportRect();
    return ScreenToWorldPoint(Vector3f(p.x + point.x * p.width, p.y + point.y * p.height, point.z));
}

// Finds the world point under a pixel at distance screen.z along the view direction. It first
// unprojects the pixel at one fixed clip depth, then moves that point to the wanted distance, so
// the result does not suffer from the uneven spacing of perspective depth. On failure it returns
// false and out is the origin.
bool Camera::UnprojectPoint(const Vector3f& screen, Vector3f& out) const
{
    out = Vector3f(0, 0, 0);
    const CameraPixelRect r = GetRoundedPixelRect();
    if (r.width == 0 || r.height == 0)
        return false;
    const float nx = (screen.x - r.x) * 2.0f / r.width - 1.0f;
    const float ny = (screen.y - r.y) * 2.0f / r.height - 1.0f;
    Matrix4x4f inverse;
    InvertMatrix4x4_Full(GetWorldToClipMatrix(), inverse);
    const float w = CameraDot4(inverse.GetRow(3), nx, ny, 0.95f, 1.0f);
    if (std::fabs(w) <= 1e-7f)
        return false;
    const Vector3f q(CameraDot4(inverse.GetRow(0), nx, ny, 0.95f, 1.0f) / w,
                     CameraDot4(inverse.GetRow(1), nx, ny, 0.95f, 1.0f) / w,
                     CameraDot4(inverse.GetRow(2), nx, ny, 0.95f, 1.0f) / w);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const Vector3f d = q - position;
    // The distance of the unprojected point in front of the camera. Near 0 there is no ray to
    // scale, so the perspective step would divide by zero.
    const float t = Dot(d, forward);
    if (std::fabs(t) < 1e-6f)
        return false;
    // An orthographic clip matrix has the affine bottom row, and so has its
    // inverse; the inversion may leave rounding noise in it.
    const Vector4f row3 = inverse.GetRow(3);
    const bool perspective = std::fabs(row3.x) > 1e-6f || std::fabs(row3.y) > 1e-6f || std::fabs(row3.z) > 1e-6f ||
                             std::fabs(row3.w - 1.0f) > 1e-6f;
    // Perspective rays meet at the camera, so the offset is scaled; orthographic rays are
    // parallel, so the point slides along the view direction. With t 20 and a wanted distance of
    // 5, the first takes a quarter of the offset and the second moves back by 15.
    if (perspective)
        out = position + d * (screen.z / t);
    else
        out = q - forward * (t - screen.z);
    return true;
}

// Failure is logged and gives the origin, which a caller cannot tell from a real hit at the
// origin.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    Vector3f result;
    if (UnprojectPoint(point, result))
        return result;
    const CameraPixelRect r = GetRoundedPixelRect();
    char message[256];
    // A huge coordinate can print some 40 digits with %f; snprintf cuts the text at the end of the
    // buffer.
    std::snprintf(message, sizeof(message),
                  "Screen position out of view frustum (screen pos %f, %f, %f) (Camera rect %d %d %d %d)", point.x,
                  point.y, point.z, r.x, r.y, r.width, r.height);
    LogString(message, __FILE__, __LINE__, kLogModeError);
    return Vector3f(0, 0, 0);
}

// The ray starts on the near plane, not at the camera. In an orthographic view all rays share the
// view direction; in perspective a second point 1000 units deeper supplies it.
CameraRay Camera::ScreenPointToRay(const Vector2f& point) const
{
    const float nearPlane = m_State.nearClip;
    Vector3f a;
    Vector3f b;
    bool ok = UnprojectPoint(Vector3f(point.x, point.y, nearPlane), a);
    if (ok && m_State.orthographic)
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        return CameraRay{a, NormalizeSafe(-cameraToWorld.GetAxisZ())};
    }
    if (ok)
        ok = UnprojectPoint(Vector3f(point.x, point.y, nearPlane + 1000.0f), b);
    if (ok)
        return CameraRay{a, NormalizeSafe(b - a)};
    const CameraPixelRect r = GetRoundedPixelRect();
    // An empty rectangle is passed over silently; the error is logged only when there was an area
    // to hit. Either way the caller gets a ray from the camera position along world +Z.
    if (r.x > 0 || r.y > 0 || r.width > 0 || r.height > 0)
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Screen position out of view frustum (screen pos %f, %f) (Camera rect %d %d %d %d)", point.x,
                      point.y, r.x, r.y, r.width, r.height);
        LogString(message, __FILE__, __LINE__, kLogModeError);
    }
    return CameraRay{GetTransformPosition(), Vector3f(0, 0, 1)};
}

// Writes the corners in camera space in the order bottom left, top left, top right, bottom right,
// with z counted positive in front of the camera. Eye 0 or 1 selects that eye's stereo projection;
// other values use the normal one.
void Camera::CalculateFrustumCorners(const Rectf& viewport, float z, int eye, Vector3f corners[4]) const
{
    Matrix4x4f inverse;
    InvertMatrix4x4_Full(eye == 0 || eye == 1 ? m_State.stereoProjection[eye] : GetProjectionMatrix(), inverse);
    const float left = 2.0f * viewport.x - 1.0f;
    const float right = 2.0f * (viewport.x + viewport.width) - 1.0f;
    const float bottom = 2.0f * viewport.y - 1.0f;
    const float top = 2.0f * (viewport.y + viewport.height) - 1.0f;
    const float ndc[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    const Vector4f row3 = inverse.GetRow(3);
    const bool orthographic = row3.x == 0.0f && row3.y == 0.0f && row3.z == 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float nx = ndc[i][0];
        const float ny = ndc[i][1];
        const float w = CameraDot4(inverse.GetRow(3), nx, ny, 0.95f, 1.0f);
        if (std::fabs(w) <= 1e-7f)
        {
            corners[i] = Vector3f(0, 0, 0);
            continue;
        }
        Vector3f corner(CameraDot4(inverse.GetRow(0), nx, ny, 0.95f, 1.0f) / w,
                        CameraDot4(inverse.GetRow(1), nx, ny, 0.95f, 1.0f) / w,
                        -CameraDot4(inverse.GetRow(2), nx, ny, 0.95f, 1.0f) / w);
        // A perspective corner moves along its ray to distance z; an
        // orthographic view keeps its size at every distance, so only its
        // depth changes (scaling would shrink the rectangle towards the
        // camera). A corner on the camera plane cannot be moved.
        if (orthographic)
            corner.z = z;
        else if (corner.z != 0.0f)
            corner = corner * (z / corner.z);
        corners[i] = corner;
    }
}

// Only the deferred render loop calls this: z maps linearly into clip
// depth here, so x and y belong to another depth than z for a perspective
// projection; the loop relies on exactly this.
Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    Matrix4x4f inverse;
    InvertMatrix4x4_Full(GetProjectionMatrix(), inverse);
    const float nx = 2.0f * point.x - 1.0f;
    const float ny = 2.0f * point.y - 1.0f;
    const float nz = 2.0f * ((point.z - m_State.nearClip) / m_State.farClip) - 1.0f;
    const float w = CameraDot4(inverse.GetRow(3), nx, ny, nz, 1.0f);
    // No x and y can be computed here, so the point is placed on the view axis at the given depth.
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0, 0, point.z);
    return Vector3f(CameraDot4(inverse.GetRow(0), nx, ny, nz, 1.0f) / w,
                    CameraDot4(inverse.GetRow(1), nx, ny, nz, 1.0f) / w, point.z);
}

// The world distance between the two lower viewport corners on the far plane. If neither can be
// unprojected, both are the origin and the width is 0.
float Camera::GetFarPlaneWidth() const
{
    const Rectf p = GetScreenViewportRect();
    const Vector3f a = ScreenToWorldPoint(Vector3f(p.x, p.y, m_State.farClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(p.x + p.width, p.y, m_State.farClip));
    return Magnitude(b - a);
}

// ---- serialization

template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    // The JSON kinds see the enabled flag but no owner link.
    if constexpr (kIsJSONTransfer<TransferFunction>)
        transfer.Transfer(m_Enabled, "m_Enabled");
    else
        Super::Transfer(transfer);
    // The names and the order below define the stored layout, so renaming or moving an entry
    // affects data already written.
    transfer.SetVersion(2);
    State& s = m_State;
    CameraTargetTextureReference target{s.targetTexture};
    // A remapping pass only visits references, and the target texture is the one this class adds,
    // so the plain values are skipped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(target, "m_TargetTexture");
        s.targetTexture = target.id;
    }
    else
    {
        transfer.Transfer(s.clearFlags, "m_ClearFlags");
        transfer.Transfer(s.backgroundColor, "m_BackGroundColor");
        transfer.Transfer(s.normalizedViewport, "m_NormalizedViewPortRect");
        transfer.Transfer(s.nearClip, "near clip plane");
        transfer.Transfer(s.farClip, "far clip plane");
        transfer.Transfer(s.fieldOfView, "field of view");
        // Flags are kept as integers in m_State but stored as bools, so they go through locals and
        // are copied back after reading. The Align calls pad after each run of bools.
        bool orthographic = s.orthographic != 0;
        transfer.Transfer(orthographic, "orthographic");
        transfer.Align();
        transfer.Transfer(s.orthographicSize, "orthographic size");
        transfer.Transfer(s.depth, "m_Depth");
        BitField cullingMask{s.cullingMask};
        transfer.Transfer(cullingMask, "m_CullingMask");
        transfer.Transfer(s.renderingPath, "m_RenderingPath");
        // The JSON kinds write no references: a target texture comes with a
        // stored scene only.
        if constexpr (!kIsJSONTransfer<TransferFunction>)
            transfer.Transfer(target, "m_TargetTexture");
        transfer.Transfer(s.targetDisplay, "m_TargetDisplay");
        transfer.Transfer(s.targetEye, "m_TargetEye");
        bool hdr = s.hdr != 0;
        bool allowMSAA = s.allowMSAA != 0;
        bool forceIntoRT = s.forceIntoRT != 0;
        bool occlusionCulling = s.occlusionCulling != 0;
        transfer.Transfer(hdr, "m_HDR");
        transfer.Transfer(allowMSAA, "m_AllowMSAA");
        transfer.Transfer(forceIntoRT, "m_ForceIntoRT");
        transfer.Transfer(occlusionCulling, "m_OcclusionCulling");
        transfer.Align();
        transfer.Transfer(s.stereoConvergence, "m_StereoConvergence");
        transfer.Transfer(s.stereoSeparation, "m_StereoSeparation");
        if constexpr (TransferFunction::IsReading())
        {
            s.orthographic = orthographic ? 1 : 0;
            s.cullingMask = cullingMask.m_Bits;
            // In the JSON kinds target was never transferred and still holds the camera's current
            // texture, so this leaves it unchanged.
            s.targetTexture = target.id;
            s.hdr = hdr ? 1 : 0;
            s.allowMSAA = allowMSAA ? 1 : 0;
            s.forceIntoRT = forceIntoRT ? 1 : 0;
            s.occlusionCulling = occlusionCulling ? 1 : 0;
            // The values just read feed the projections, so matrices cached before the read must
            // be rebuilt.
            SetDirty();
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(Camera)
// Data builders give a camera's fields in JSON.
template void Camera::Transfer(JSONObjectReader& transfer);

void RegisterClass_Camera()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Camera>(20, "Camera", "", false, true);
    // The list has to exist before the first camera is constructed, or that camera would never be
    // listed.
    desc.initializeClass = &Camera::InitializeClass;
    desc.cleanupClass = &Camera::CleanupClass;
    RegisterEngineClass(desc);
}
