/*
 * Blurs a frame along the camera's motion, judged by comparing this frame's view-projection with a
 * stored earlier one. OnRenderImage binds both to the material, fills a velocity buffer, reduces
 * it to tile and neighbour maxima where the filter uses them, and blurs the source. Filter 0
 * leaves the buffer unfilled and blurs by one direction vector computed from the change in
 * position and angles. StorePreviousFrame copies the current matrices, so it must follow
 * UpdateViewProjection; in a normal frame it must also wait until the old values have been used,
 * or the motion comes out as zero.
 */
#include "Managed/ImageEffects/CameraMotionBlur.h"

#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <climits>
#include <cmath>

namespace ImageEffects
{
namespace
{
using DorodEngine::Camera_o;
using DorodEngine::Graphics_o;
using DorodEngine::Matrix4x4_v;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector3_v;

constexpr int32_t kMotionPoint = 0;
constexpr int32_t kMotionBilinear = 1;
constexpr int32_t kMotionClamp = 1;
constexpr int32_t kMotionHalfFloatRG = 13;
constexpr int32_t kMotionHalfFloatRGBA = 2;

vo::Vo2ZozArray* CameraMotionBlur_Attributes()
{
    return MakeEffectAttributes("Image Effects/Camera/Camera Motion Blur", true);
}

// A float to an integer as the scripts' language converts it here:
// saturating, NaN giving 0.
int32_t MotionSaturatingInt(float v)
{
    // NaN fails both comparisons below, so it has to be caught before the cast, which is undefined
    // for it.
    if (std::isnan(v))
        return 0;
    // As a float this constant rounds to 2147483648, so the test catches the first value that an
    // int32_t cannot hold.
    if (v >= 2147483647.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int32_t>(v);
}

Matrix4x4_v MotionGpuProjection(Matrix4x4_v projection)
{
    return DorodEngine::GL_o::GetGPUProjectionMatrix(projection, true);
}

DorodEngine::Transform_o* MotionTransform(CameraMotionBlur_o* self)
{
    return vo::NullCheck(self->transform());
}
} // namespace

void CameraMotionBlur_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &CameraMotionBlur_Attributes);
}

// Works in 64 bits so that x + d - 1 cannot overflow: 1081 by 2 is 1082 / 2 = 541. A divisor of 0
// gives 0, which callers must expect as an empty size, and a quotient out of range, as for INT_MIN
// by -1, is clamped.
int32_t MotionBlurDivideRoundingUp(int32_t x, int32_t d)
{
    if (d == 0)
        return 0;
    const int64_t q = (static_cast<int64_t>(x) + d - 1) / d;
    return q > INT_MAX ? INT_MAX : (q < INT_MIN ? INT_MIN : static_cast<int32_t>(q));
}

int32_t CameraMotionBlur_o::DivideRoundingUp(int32_t x, int32_t d)
{
    return MotionBlurDivideRoundingUp(x, d);
}

void CameraMotionBlur_o::UpdateViewProjection()
{
    Camera_o* camera = vo::NullCheck(viewCamera);
    const Matrix4x4_v view = camera->worldToCameraMatrix();
    const Matrix4x4_v projection = MotionGpuProjection(camera->projectionMatrix());
    currentViewProjection = projection * view;
    if (camera->stereoEnabled() && currentStereoViewProjection != nullptr)
        for (int32_t eye = 0; eye < 2; ++eye)
        {
            const DorodEngine::Camera_StereoscopicEye_v e{eye};
            currentStereoViewProjection->Data()[eye] =
                MotionGpuProjection(camera->GetStereoProjectionMatrix(e)) * camera->GetStereoViewMatrix(e);
        }
}

void CameraMotionBlur_o::Start()
{
    CameraEffectBase_CallEnsureResources(this);
    if (viewCamera == nullptr)
        viewCamera = DorodEngine::Component_GetComponentOf<Camera_o>(this);
    wasActive = vo::NullCheck(gameObject())->get_activeInHierarchy();
    // The arrays have to exist before the two calls below, which skip the stereo matrices while
    // they are null. Storing right after updating makes the previous frame equal to the current
    // one.
    currentStereoViewProjection = vo::Array<Matrix4x4_v>::New(2);
    previousStereoViewProjection = vo::Array<Matrix4x4_v>::New(2);
    UpdateViewProjection();
    StorePreviousFrame();
    // Replaces the value read above, so the first active frame counts as newly active and
    // OnRenderImage stores a fresh previous frame.
    wasActive = false;
}

void CameraMotionBlur_o::OnEnable()
{
    if (viewCamera == nullptr)
        viewCamera = DorodEngine::Component_GetComponentOf<Camera_o>(this);
    DorodEngine::DepthTextureMode_v mode = vo::NullCheck(viewCamera)->depthTextureMode();
    mode.value__ |= 1;
    viewCamera->set_depthTextureMode(mode);
}

// Clearing each field after destroying its object makes the next enable begin anew:
// EnsureResources passes null as the current material, and ExcludeCamera finds or makes its object
// again. The destroyed materials stay listed in ownedMaterials until the release on destroy.
void CameraMotionBlur_o::OnDisable()
{
    if (motionMaterial != nullptr)
    {
        DorodEngine::Object_o::DestroyImmediate(motionMaterial);
        motionMaterial = nullptr;
    }
    if (computeMotionMaterial != nullptr)
    {
        DorodEngine::Object_o::DestroyImmediate(computeMotionMaterial);
        computeMotionMaterial = nullptr;
    }
    if (excludeCameraObject != nullptr)
    {
        DorodEngine::Object_o::DestroyImmediate(excludeCameraObject);
        excludeCameraObject = nullptr;
    }
}

bool CameraMotionBlur_o::EnsureResources()
{
    // Comes before the acquires because it sets effectSupported to true and refreshes
    // computeLevelSupported, which the condition below reads. Without that level no compute
    // material is made for filter 3, and OnRenderImage falls back to the passes of filter 2.
    RequireSupport(true, true);
    motionMaterial = AcquireMaterial(motionShader, motionMaterial);
    if (computeLevelSupported && filterType == 3)
        computeMotionMaterial = AcquireMaterial(computeMotionShader, computeMotionMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void CameraMotionBlur_o::StorePreviousFrame()
{
    previousViewProjection = currentViewProjection;
    DorodEngine::Transform_o* t = MotionTransform(this);
    previousForward = t->forward();
    previousUp = t->up();
    previousPosition = t->position();
    if (previousStereoViewProjection != nullptr && currentStereoViewProjection != nullptr)
    {
        // Copied by element: sharing one array would make the previous matrices change with the
        // current ones and hide the motion.
        previousStereoViewProjection->Data()[0] = currentStereoViewProjection->Data()[0];
        previousStereoViewProjection->Data()[1] = currentStereoViewProjection->Data()[1];
    }
}

void CameraMotionBlur_o::EaseCameraPosition()
{
    // Moves the stored position three quarters of the way to the present one, so filter 0 measures
    // what remains: between (10, 0, 0) and (14, 0, 0) it becomes (13, 0, 0), leaving a distance of
    // 1.
    previousPosition = Vector3_v::Slerp(previousPosition, MotionTransform(this)->position(), 0.75f);
}

// Gives a disabled twin of viewCamera, whose object is found or made once and then placed and
// configured again on each call. The result is null when an object found under the name has no
// camera, so the caller has to test it.
Camera_o* CameraMotionBlur_o::ExcludeCamera()
{
    using DorodEngine::GameObject_o;
    if (!EffectObjectAlive(excludeCameraObject))
    {
        vo::Vo2ZozString* name = vo::Concat(kMotionBlurExclusionPrefix, vo::NullCheck(viewCamera)->get_name(),
                                            kMotionBlurExclusionSuffix);
        GameObject_o* found = GameObject_o::Find(name);
        if (!EffectObjectAlive(found))
        {
            found = vo::New<GameObject_o>(name);
            DorodEngine::GameObject_AddComponentOf<Camera_o>(found);
        }
        excludeCameraObject = found;
    }
    excludeCameraObject->set_hideFlags(kOwnedMaterialHideFlags);
    DorodEngine::Transform_o* from = vo::NullCheck(viewCamera->transform());
    DorodEngine::Transform_o* to = vo::NullCheck(excludeCameraObject->get_transform());
    to->set_position(from->position());
    to->set_rotation(from->rotation());
    to->set_localScale(from->localScale());
    Camera_o* camera = DorodEngine::Component_GetComponentOf<Camera_o>(vo::NullCheck(excludeCameraObject->get_transform()));
    if (camera == nullptr)
        return nullptr;
    // Copying comes first because it would overwrite the settings below. Being disabled, the
    // camera draws when RenderWithShader asks it to.
    camera->CopyFrom(viewCamera);
    camera->set_enabled(false);
    camera->set_depthTextureMode(DorodEngine::DepthTextureMode_v{0});
    camera->set_clearFlags(DorodEngine::CameraClearFlags_v{4});
    return camera;
}

void CameraMotionBlur_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    if (viewCamera == nullptr)
        viewCamera = DorodEngine::Component_GetComponentOf<Camera_o>(this);
    if (filterType == 0)
        EaseCameraPosition();

    // The fallback is the half float format that EnsureResources has already required, so one of
    // the two is supported.
    const int32_t velocityFormat = DorodEngine::SystemInfo_o::SupportsRenderTextureFormat(kMotionHalfFloatRG)
                                       ? kMotionHalfFloatRG
                                       : kMotionHalfFloatRGBA;
    // A divider below 1 would make an empty buffer: it counts as 1.
    const int32_t divider = velocityDownsample < 1 ? 1 : velocityDownsample;
    RenderTexture_o* velocity =
        RenderTexture_o::GetTemporary(DivideRoundingUp(vo::NullCheck(source)->get_width(), divider),
                                      DivideRoundingUp(source->get_height(), divider), 0, velocityFormat);

    // A non-finite maximum would make no tiles: it counts as the least.
    if (!std::isfinite(maxVelocity))
        maxVelocity = 2.0f;
    // The clamped value is written back to the field. The cap by radius below comes later and so
    // wins over this floor.
    maxVelocity = DorodEngine::Mathf_v::Max(2.0f, maxVelocity);
    const float radius = vo_GetStatics()->maxRadius;
    const bool fallback = filterType == 3 && !EffectObjectAlive(computeMotionMaterial);
    if (filterType == 2 || filterType == 4 || fallback)
        maxVelocity = DorodEngine::Mathf_v::Min(maxVelocity, radius);
    // n is the wanted tile size in pixels. A width of 1920 with n = 7 gives 275 tiles, and 1920 /
    // 275 = 6 is the size handed to the shaders, so tileVelocity can be below n. An n of 0 gives
    // no tiles, hence the guard before dividing.
    const int32_t n = MotionSaturatingInt(maxVelocity);
    const int32_t tileWidth = DivideRoundingUp(velocity->get_width(), n);
    const int32_t tileHeight = DivideRoundingUp(velocity->get_height(), n);
    const int32_t tileVelocity = tileWidth == 0 ? 0 : velocity->get_width() / tileWidth;
    RenderTexture_o* tileMax = RenderTexture_o::GetTemporary(tileWidth, tileHeight, 0, velocityFormat);
    RenderTexture_o* neighbourMax = RenderTexture_o::GetTemporary(tileWidth, tileHeight, 0, velocityFormat);

    // Point sampling returns velocities as written; bilinear would blend neighbours into values
    // that no pixel has.
    velocity->set_filterMode(kMotionPoint);
    tileMax->set_filterMode(kMotionPoint);
    neighbourMax->set_filterMode(kMotionPoint);
    if (EffectObjectAlive(noiseTexture))
        noiseTexture->set_filterMode(kMotionPoint);
    source->set_wrapMode(kMotionClamp);
    velocity->set_wrapMode(kMotionClamp);
    neighbourMax->set_wrapMode(kMotionClamp);
    tileMax->set_wrapMode(kMotionClamp);

    UpdateViewProjection();
    const bool active = vo::NullCheck(gameObject())->get_activeInHierarchy();
    // After an inactive spell the stored matrix is out of date and could give a frame of heavy
    // blur. Taking over the current one, updated just above, makes the combined matrix the
    // identity, so nothing seems to move.
    if (active && !wasActive)
        StorePreviousFrame();
    wasActive = active;

    const Matrix4x4_v inverse = Matrix4x4_v::Inverse(currentViewProjection);
    DorodEngine::Material_o* m = motionMaterial;
    m->SetMatrix(VO_LITERAL("_InvViewProj"), inverse);
    m->SetMatrix(VO_LITERAL("_PrevViewProj"), previousViewProjection);
    // Read from right to left: the inverse takes a clip position to the world, and the old matrix
    // takes that to where it was in the stored frame.
    m->SetMatrix(VO_LITERAL("_ToPrevViewProjCombined"), previousViewProjection * inverse);
    if (viewCamera->stereoEnabled() && currentStereoViewProjection != nullptr && previousStereoViewProjection != nullptr)
    {
        m->SetMatrix(VO_LITERAL("_StereoToPrevViewProjCombined0"),
                     previousStereoViewProjection->Data()[0] *
                         Matrix4x4_v::Inverse(currentStereoViewProjection->Data()[0]));
        m->SetMatrix(VO_LITERAL("_StereoToPrevViewProjCombined1"),
                     previousStereoViewProjection->Data()[1] *
                         Matrix4x4_v::Inverse(currentStereoViewProjection->Data()[1]));
    }
    m->SetFloat(VO_LITERAL("_MaxVelocity"), static_cast<float>(tileVelocity));
    m->SetFloat(VO_LITERAL("_MaxRadius"), static_cast<float>(tileVelocity));
    m->SetFloat(VO_LITERAL("_MinVelocity"), minVelocity);
    m->SetFloat(VO_LITERAL("_VelocityScale"), velocityScale);
    m->SetFloat(VO_LITERAL("_Jitter"), jitter);
    m->SetTexture(VO_LITERAL("_NoiseTex"), noiseTexture);
    m->SetTexture(VO_LITERAL("_VelTex"), velocity);
    m->SetTexture(VO_LITERAL("_NeighbourMaxTex"), neighbourMax);
    m->SetTexture(VO_LITERAL("_TileMaxTex"), tileMax);

    if (preview)
    {
        // Preview fakes the previous frame by shifting the view by previewScale * 0.3333. The two
        // matrices uploaded above have to be set again because they were built from the stored
        // one.
        const Matrix4x4_v view = viewCamera->worldToCameraMatrix();
        const Matrix4x4_v offset = Matrix4x4_v::TRS(previewScale * 0.3333f, DorodEngine::Quaternion_v::identity(),
                                                   Vector3_v::one());
        const Matrix4x4_v projection = MotionGpuProjection(viewCamera->projectionMatrix());
        previousViewProjection = projection * offset * view;
        m->SetMatrix(VO_LITERAL("_PrevViewProj"), previousViewProjection);
        m->SetMatrix(VO_LITERAL("_ToPrevViewProjCombined"), previousViewProjection * inverse);
    }

    if (filterType == 0)
    {
        DorodEngine::Transform_o* t = MotionTransform(this);
        const float w = static_cast<float>(source->get_width());
        const float fov = viewCamera->fieldOfView();
        // d is 1 for an upright camera and 0 when its up vector is level; it divides the turn of
        // the forward vector between y and z.
        const float d = Vector3_v::Dot(t->up(), Vector3_v::up());
        const Vector3_v dist = previousPosition - t->position();
        const float distLength = dist.magnitude();
        const float forwardAngle = Vector3_v::Angle(t->forward(), previousForward);
        float x = rotationScale * (Vector3_v::Angle(t->up(), previousUp) / fov) * (w * 0.75f);
        // The angle counts as a share of the field of view, scaled by three quarters of the width:
        // 3 degrees at a fov of 60, width 1920, rotationScale 1 and d = 1 give 3 / 60 * 1440 = 72.
        float y = (d * rotationScale) * (forwardAngle / fov) * (w * 0.75f);
        const float z = ((1.0f - d) * rotationScale) * (forwardAngle / fov) * (w * 0.75f);
        float w4 = 0.0f;
        const float epsilon = DorodEngine::Mathf_v::vo_GetStatics()->Epsilon;
        // Without movement, or with a movementScale of zero or less, just the rotation terms
        // remain.
        if (distLength > epsilon && movementScale > epsilon)
        {
            w4 = movementScale * Vector3_v::Dot(t->forward(), dist) * (w * 0.5f);
            x += movementScale * Vector3_v::Dot(t->up(), dist) * (w * 0.5f);
            y += movementScale * Vector3_v::Dot(t->right(), dist) * (w * 0.5f);
        }
        DorodEngine::Vector4_v direction{x, y, z, w4};
        if (preview)
            direction = DorodEngine::Vector4_v{previewScale.y, previewScale.x, 0.0f, previewScale.z} * 0.5f * fov;
        m->SetVector(VO_LITERAL("_BlurDirectionPixelCount"), direction);
    }
    else
    {
        // Runs before the excluded layers are drawn into the same buffer, since this blit would
        // cover them. Where their replacement shader is missing or unsupported, they keep the
        // velocities written here.
        Graphics_o::Blit(source, velocity, m, 0);
        if (static_cast<int32_t>(DorodEngine::LayerMask_v::op_Implicit(excludeLayers)) != 0)
        {
            Camera_o* camera = ExcludeCamera();
            if (EffectObjectAlive(camera) && DorodEngine::LayerMask_v::op_Implicit(excludeLayers) != 0 &&
                EffectObjectAlive(clearReplacementShader) && clearReplacementShader->get_isSupported())
            {
                camera->set_targetTexture(velocity);
                camera->set_cullingMask(DorodEngine::LayerMask_v::op_Implicit(excludeLayers));
                camera->RenderWithShader(clearReplacementShader, VO_LITERAL(""));
            }
        }
    }

    // Stores once per frame number, and late enough that the old matrices are bound and dist has
    // been used. Preview skips it because it makes its own previous matrix on each call.
    if (!preview && DorodEngine::Time_o::get_frameCount() != previousFrameCount)
    {
        previousFrameCount = DorodEngine::Time_o::get_frameCount();
        StorePreviousFrame();
    }

    source->set_filterMode(kMotionBilinear);
    const float softZ = DorodEngine::Mathf_v::Max(0.00025f, softZDistance);
    if (showVelocity)
    {
        m->SetFloat(VO_LITERAL("_DisplayVelocityScale"), showVelocityScale);
        Graphics_o::Blit(velocity, destination, m, 1);
    }
    else if (!fallback && filterType == 3)
    {
        // This material has its own parameters: nothing set on m reaches it. Its passes fill
        // tileMax, then neighbourMax from that, then blur the source, so their order is fixed.
        DorodEngine::Material_o* c = computeMotionMaterial;
        c->SetFloat(VO_LITERAL("_MinVelocity"), minVelocity);
        c->SetFloat(VO_LITERAL("_VelocityScale"), velocityScale);
        c->SetFloat(VO_LITERAL("_Jitter"), jitter);
        c->SetTexture(VO_LITERAL("_NoiseTex"), noiseTexture);
        c->SetTexture(VO_LITERAL("_VelTex"), velocity);
        c->SetTexture(VO_LITERAL("_NeighbourMaxTex"), neighbourMax);
        c->SetFloat(VO_LITERAL("_SoftZDistance"), softZ);
        c->SetFloat(VO_LITERAL("_MaxRadius"), static_cast<float>(tileVelocity));
        Graphics_o::Blit(velocity, tileMax, c, 0);
        Graphics_o::Blit(tileMax, neighbourMax, c, 1);
        Graphics_o::Blit(source, destination, c, 2);
    }
    else if (fallback || filterType == 2)
    {
        // Filter 3 without its compute material lands here too, which is why the fallback also
        // capped maxVelocity by the radius.
        m->SetFloat(VO_LITERAL("_SoftZDistance"), softZ);
        Graphics_o::Blit(velocity, tileMax, m, 2);
        Graphics_o::Blit(tileMax, neighbourMax, m, 3);
        Graphics_o::Blit(source, destination, m, 4);
    }
    else if (filterType == 0)
        Graphics_o::Blit(source, destination, m, 6);
    else if (filterType == 4)
    {
        m->SetFloat(VO_LITERAL("_SoftZDistance"), softZ);
        Graphics_o::Blit(velocity, tileMax, m, 2);
        Graphics_o::Blit(tileMax, neighbourMax, m, 3);
        Graphics_o::Blit(source, destination, m, 7);
    }
    else
        Graphics_o::Blit(source, destination, m, 5);

    // The early return comes before the first GetTemporary, so this is the one place where the
    // three buffers have to be given back.
    RenderTexture_o::ReleaseTemporary(velocity);
    RenderTexture_o::ReleaseTemporary(tileMax);
    RenderTexture_o::ReleaseTemporary(neighbourMax);
}
} // namespace ImageEffects
