#include "Managed/DorodEngine/Camera.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
namespace
{
Camera_Statics* CameraStatics()
{
    return VO_STATICS_OF(Camera_o, Camera_Statics);
}

template <class Enum> Enum CameraEnum(int32_t value)
{
    Enum result;
    result.value__ = value;
    return result;
}

void CameraEnum32_Hook(vo::ClassInfo* klass)
{
    vo::SetEnumUnderlyingType(klass, vo::corlib::Int32());
}

void CameraNestedEnum_Hook(vo::ClassInfo* klass)
{
    vo::SetEnumUnderlyingType(klass, vo::corlib::Int32());
    klass->declaringType = Camera_o::vo_Class();
}

void CameraCallback_Hook(vo::ClassInfo* klass)
{
    klass->declaringType = Camera_o::vo_Class();
}

void CameraCallback__ctor(Camera_CameraCallback_o* self, vo::Vo2ZozObject* target, void* method)
{
    const auto* m = static_cast<const vo::MethodInfo*>(method);
    vo::NullCheck(self)->target = target;
    self->method = m;
    self->methodPtr = m != nullptr ? m->methodPointer : nullptr;
}

void CameraFire(Camera_CameraCallback_o* slot, Camera_o* camera)
{
    if (slot != nullptr)
        Camera_CameraCallback_Invoke(slot, camera);
}
} // namespace

void Camera_CameraCallback_Invoke(Camera_CameraCallback_o* self, Camera_o* camera)
{
    void* args[1] = {camera};
    vo::DelegateInvoke(vo::NullCheck(self), args);
}

vo::Vo2ZozObject* Camera_CameraCallback_BeginInvoke(Camera_CameraCallback_o* self, Camera_o* camera,
                                                    vo::AsyncCallback_o* callback, vo::Vo2ZozObject* object)
{
    vo::Vo2ZozObject* arguments[1] = {camera};
    return vo::DelegateBeginInvoke(self, arguments, 1, callback, object);
}

void Camera_CameraCallback_EndInvoke(Camera_CameraCallback_o* self, vo::Vo2ZozObject* result)
{
    vo::DelegateEndInvoke(self, static_cast<vo::AsyncResult_o*>(result));
}

void Camera__ctor(Camera_o* self)
{
    Behaviour_o::vo_ConstructDefault(self);
}

// ---- internal calls without value types: the camera (for instance
// members) and the arguments in, the result out. Enumerations cross as
// their 32-bit values.
#define DORODENGINE_CAMERA_GET(TYPE, NAME)                                                      \
    TYPE Camera_##NAME(Camera_o* self)                                                          \
    {                                                                                           \
        typedef TYPE (*Native)(Camera_o*);                                                      \
        return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::" #NAME "()")(self);               \
    }
#define DORODENGINE_CAMERA_SET(TYPE, NAME, SIGNATURE)                                           \
    void Camera_##NAME(Camera_o* self, TYPE value)                                              \
    {                                                                                           \
        typedef void (*Native)(Camera_o*, TYPE);                                                \
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::" #NAME "(" SIGNATURE ")")(self, value);  \
    }
#define DORODENGINE_CAMERA_GET_ENUM(TYPE, NAME)                                                 \
    TYPE##_v Camera_##NAME(Camera_o* self)                                                      \
    {                                                                                           \
        typedef int32_t (*Native)(Camera_o*);                                                   \
        return CameraEnum<TYPE##_v>(VO_INTERNAL_CALL(Native, "DorodEngine.Camera::" #NAME "()")(self)); \
    }
#define DORODENGINE_CAMERA_SET_ENUM(TYPE, NAME)                                                 \
    void Camera_##NAME(Camera_o* self, TYPE##_v value)                                          \
    {                                                                                           \
        typedef void (*Native)(Camera_o*, int32_t);                                             \
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::" #NAME "(DorodEngine." #TYPE ")")(self, value.value__); \
    }
DORODENGINE_CAMERA_GET(float, get_fieldOfView)
DORODENGINE_CAMERA_GET(float, get_nearClipPlane)
DORODENGINE_CAMERA_GET(float, get_farClipPlane)
DORODENGINE_CAMERA_SET(float, set_orthographicSize, "System.Single")
DORODENGINE_CAMERA_SET_ENUM(TransparencySortMode, set_transparencySortMode)
DORODENGINE_CAMERA_GET(float, get_depth)
DORODENGINE_CAMERA_GET(float, get_aspect)
DORODENGINE_CAMERA_GET(int32_t, get_cullingMask)
DORODENGINE_CAMERA_SET(int32_t, set_cullingMask, "System.Int32")
DORODENGINE_CAMERA_GET(int32_t, get_eventMask)
DORODENGINE_CAMERA_GET(RenderTexture_o*, get_targetTexture)
DORODENGINE_CAMERA_SET(RenderTexture_o*, set_targetTexture, "DorodEngine.RenderTexture")
DORODENGINE_CAMERA_GET_ENUM(CameraClearFlags, get_clearFlags)
DORODENGINE_CAMERA_SET_ENUM(CameraClearFlags, set_clearFlags)
DORODENGINE_CAMERA_GET(int32_t, get_targetDisplay)
DORODENGINE_CAMERA_GET_ENUM(DepthTextureMode, get_depthTextureMode)
DORODENGINE_CAMERA_SET_ENUM(DepthTextureMode, set_depthTextureMode)
#undef DORODENGINE_CAMERA_GET
#undef DORODENGINE_CAMERA_SET
#undef DORODENGINE_CAMERA_GET_ENUM
#undef DORODENGINE_CAMERA_SET_ENUM

bool Camera_get_hdr(Camera_o* self)
{
    typedef int32_t (*Native)(Camera_o*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Camera::get_hdr()")(self));
}

bool Camera_get_stereoEnabled(Camera_o* self)
{
    typedef int32_t (*Native)(Camera_o*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Camera::get_stereoEnabled()")(self));
}

Camera_MonoOrStereoscopicEye_v Camera_get_stereoActiveEye(Camera_o* self)
{
    typedef int32_t (*Native)(Camera_o*);
    return CameraEnum<Camera_MonoOrStereoscopicEye_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::get_stereoActiveEye()")(self));
}

Camera_o* Camera_get_main()
{
    typedef Camera_o* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::get_main()")();
}

int32_t Camera_get_allCamerasCount()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::get_allCamerasCount()")();
}

vo::Array<Camera_o*>* Camera_get_allCameras()
{
    typedef vo::Array<Camera_o*>* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::get_allCameras()")();
}

int32_t Camera_GetAllCameras(vo::Array<Camera_o*>* cameras)
{
    typedef int32_t (*Native)(vo::Vo2ZozArray*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::GetAllCameras(DorodEngine.Camera[])")(cameras);
}

void Camera_RenderWithShader(Camera_o* self, Shader_o* shader, vo::Vo2ZozString* replacementTag)
{
    typedef void (*Native)(Camera_o*, Shader_o*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Camera::RenderWithShader(DorodEngine.Shader,System.String)")(
        self, shader, replacementTag);
}

void Camera_CopyFrom(Camera_o* self, Camera_o* other)
{
    typedef void (*Native)(Camera_o*, Camera_o*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Camera::CopyFrom(DorodEngine.Camera)")(self, other);
}

// ---- value types: copied locals in, a zeroed result local out

Rect_v Camera_get_pixelRect(Camera_o* self)
{
    typedef void (*Native)(Camera_o*, Rect_v*);
    return InternalCallWithResult<Rect_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_get_pixelRect(DorodEngine.Rect&)"), self);
}

Matrix4x4_v Camera_get_worldToCameraMatrix(Camera_o* self)
{
    typedef void (*Native)(Camera_o*, Matrix4x4_v*);
    return InternalCallWithResult<Matrix4x4_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_get_worldToCameraMatrix(DorodEngine.Matrix4x4&)"),
        self);
}

Matrix4x4_v Camera_get_projectionMatrix(Camera_o* self)
{
    typedef void (*Native)(Camera_o*, Matrix4x4_v*);
    return InternalCallWithResult<Matrix4x4_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_get_projectionMatrix(DorodEngine.Matrix4x4&)"), self);
}

Matrix4x4_v Camera_GetStereoViewMatrix(Camera_o* self, Camera_StereoscopicEye_v eye)
{
    typedef void (*Native)(Camera_o*, int32_t, Matrix4x4_v*);
    return InternalCallWithResult<Matrix4x4_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_CALL_GetStereoViewMatrix(DorodEngine.Camera,"
                                 "DorodEngine.Camera/StereoscopicEye,DorodEngine.Matrix4x4&)"),
        self, eye.value__);
}

Matrix4x4_v Camera_GetStereoProjectionMatrix(Camera_o* self, Camera_StereoscopicEye_v eye)
{
    typedef void (*Native)(Camera_o*, int32_t, Matrix4x4_v*);
    return InternalCallWithResult<Matrix4x4_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_CALL_GetStereoProjectionMatrix(DorodEngine.Camera,"
                                 "DorodEngine.Camera/StereoscopicEye,DorodEngine.Matrix4x4&)"),
        self, eye.value__);
}

#define DORODENGINE_CAMERA_POINT(NAME)                                                                            \
    Vector3_v Camera_##NAME(Camera_o* self, Vector3_v position)                                                  \
    {                                                                                                            \
        typedef void (*Native)(Camera_o*, Vector3_v*, Vector3_v*);                                               \
        return InternalCallWithResult<Vector3_v>(                                                                \
            VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_CALL_" #NAME                                  \
                                     "(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Vector3&)"),          \
            self, &position);                                                                                    \
    }
DORODENGINE_CAMERA_POINT(WorldToScreenPoint)
DORODENGINE_CAMERA_POINT(WorldToViewportPoint)
DORODENGINE_CAMERA_POINT(ScreenToWorldPoint)
DORODENGINE_CAMERA_POINT(ScreenToViewportPoint)
#undef DORODENGINE_CAMERA_POINT

Ray_v Camera_ScreenPointToRay(Camera_o* self, Vector3_v position)
{
    typedef void (*Native)(Camera_o*, Vector3_v*, Ray_v*);
    return InternalCallWithResult<Ray_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_CALL_ScreenPointToRay(DorodEngine.Camera,"
                                 "DorodEngine.Vector3&,DorodEngine.Ray&)"),
        self, &position);
}

GameObject_o* Camera_RaycastTry(Camera_o* self, Ray_v ray, float distance, int32_t layerMask)
{
    typedef GameObject_o* (*Native)(Camera_o*, Ray_v*, float, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_CALL_RaycastTry(DorodEngine.Camera,"
                                    "DorodEngine.Ray&,System.Single,System.Int32)")(self, &ray, distance, layerMask);
}

GameObject_o* Camera_RaycastTry2D(Camera_o* self, Ray_v ray, float distance, int32_t layerMask)
{
    typedef GameObject_o* (*Native)(Camera_o*, Ray_v*, float, int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_CALL_RaycastTry2D(DorodEngine.Camera,"
                                    "DorodEngine.Ray&,System.Single,System.Int32)")(self, &ray, distance, layerMask);
}

void Camera_CalculateFrustumCornersInternal(Camera_o* self, Rect_v viewport, float z,
                                            Camera_MonoOrStereoscopicEye_v eye, vo::Array<Vector3_v>* outCorners)
{
    typedef void (*Native)(Camera_o*, Rect_v*, float, int32_t, vo::Vo2ZozArray*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_CALL_CalculateFrustumCornersInternal(DorodEngine.Camera,"
                             "DorodEngine.Rect&,System.Single,DorodEngine.Camera/MonoOrStereoscopicEye,"
                             "DorodEngine.Vector3[])")(self, &viewport, z, eye.value__, outCorners);
}

void Camera_CalculateFrustumCorners(Camera_o* self, Rect_v viewport, float z, Camera_MonoOrStereoscopicEye_v eye,
                                    vo::Array<Vector3_v>* outCorners)
{
    if (outCorners == nullptr)
        vo::Raise(vo::CreateArgumentNullException("outCorners"));
    if (vo::ArrayLength(outCorners) < 4)
        support::RaiseArgumentException("outCorners minimum size is 4", "outCorners");
    Camera_CalculateFrustumCornersInternal(self, viewport, z, eye, outCorners);
}

// ---- the event slots

#define DORODENGINE_CAMERA_SLOT(NAME, FIRE)                                                   \
    void Camera_add_##NAME(Camera_CameraCallback_o* value)                                    \
    {                                                                                         \
        AtomicCombineDelegate(&CameraStatics()->NAME, value);                                 \
    }                                                                                         \
    void Camera_remove_##NAME(Camera_CameraCallback_o* value)                                 \
    {                                                                                         \
        AtomicRemoveDelegate(&CameraStatics()->NAME, value);                                  \
    }                                                                                         \
    void Camera_##FIRE(Camera_o* camera)                                                      \
    {                                                                                         \
        CameraFire(CameraStatics()->NAME, camera);                                            \
    }
DORODENGINE_CAMERA_SLOT(onPreCull, FireOnPreCull)
DORODENGINE_CAMERA_SLOT(onPreRender, FireOnPreRender)
DORODENGINE_CAMERA_SLOT(onPostRender, FireOnPostRender)
#undef DORODENGINE_CAMERA_SLOT

#define DORODENGINE_CAMERA_METHODS(METHOD)                                                                  \
    METHOD(.ctor, Camera__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                                 \
    METHOD(get_fieldOfView, Camera_get_fieldOfView, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(get_nearClipPlane, Camera_get_nearClipPlane, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(get_farClipPlane, Camera_get_farClipPlane, vo::kMethodPublic | vo::kMethodSpecialName)           \
    METHOD(get_hdr, Camera_get_hdr, vo::kMethodPublic | vo::kMethodSpecialName)                             \
    METHOD(set_orthographicSize, Camera_set_orthographicSize, vo::kMethodPublic | vo::kMethodSpecialName)   \
    METHOD(set_transparencySortMode, Camera_set_transparencySortMode,                                       \
           vo::kMethodPublic | vo::kMethodSpecialName)                                                      \
    METHOD(get_depth, Camera_get_depth, vo::kMethodPublic | vo::kMethodSpecialName)                         \
    METHOD(get_aspect, Camera_get_aspect, vo::kMethodPublic | vo::kMethodSpecialName)                       \
    METHOD(get_cullingMask, Camera_get_cullingMask, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(set_cullingMask, Camera_set_cullingMask, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(get_eventMask, Camera_get_eventMask, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(get_pixelRect, Camera_get_pixelRect, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(get_targetTexture, Camera_get_targetTexture, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(set_targetTexture, Camera_set_targetTexture, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(get_worldToCameraMatrix, Camera_get_worldToCameraMatrix, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_projectionMatrix, Camera_get_projectionMatrix, vo::kMethodPublic | vo::kMethodSpecialName)   \
    METHOD(get_clearFlags, Camera_get_clearFlags, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(set_clearFlags, Camera_set_clearFlags, vo::kMethodPublic | vo::kMethodSpecialName)               \
    METHOD(get_stereoEnabled, Camera_get_stereoEnabled, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(get_stereoActiveEye, Camera_get_stereoActiveEye, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(GetStereoViewMatrix, Camera_GetStereoViewMatrix, vo::kMethodPublic)                              \
    METHOD(GetStereoProjectionMatrix, Camera_GetStereoProjectionMatrix, vo::kMethodPublic)                  \
    METHOD(get_targetDisplay, Camera_get_targetDisplay, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(WorldToScreenPoint, Camera_WorldToScreenPoint, vo::kMethodPublic)                                \
    METHOD(WorldToViewportPoint, Camera_WorldToViewportPoint, vo::kMethodPublic)                            \
    METHOD(ScreenToWorldPoint, Camera_ScreenToWorldPoint, vo::kMethodPublic)                                \
    METHOD(ScreenToViewportPoint, Camera_ScreenToViewportPoint, vo::kMethodPublic)                          \
    METHOD(ScreenPointToRay, Camera_ScreenPointToRay, vo::kMethodPublic)                                    \
    METHOD(CalculateFrustumCorners, Camera_CalculateFrustumCorners, vo::kMethodPublic)                      \
    METHOD(CalculateFrustumCornersInternal, Camera_CalculateFrustumCornersInternal, vo::kMethodPrivate)     \
    METHOD(get_main, Camera_get_main, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)       \
    METHOD(get_allCamerasCount, Camera_get_allCamerasCount,                                                 \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                  \
    METHOD(get_allCameras, Camera_get_allCameras, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(GetAllCameras, Camera_GetAllCameras, vo::kMethodPublic | vo::kMethodStatic)                      \
    METHOD(RenderWithShader, Camera_RenderWithShader, vo::kMethodPublic)                                    \
    METHOD(CopyFrom, Camera_CopyFrom, vo::kMethodPublic)                                                    \
    METHOD(get_depthTextureMode, Camera_get_depthTextureMode, vo::kMethodPublic | vo::kMethodSpecialName)   \
    METHOD(set_depthTextureMode, Camera_set_depthTextureMode, vo::kMethodPublic | vo::kMethodSpecialName)   \
    METHOD(FireOnPreCull, Camera_FireOnPreCull, vo::kMethodPrivate | vo::kMethodStatic)                     \
    METHOD(FireOnPreRender, Camera_FireOnPreRender, vo::kMethodPrivate | vo::kMethodStatic)                 \
    METHOD(FireOnPostRender, Camera_FireOnPostRender, vo::kMethodPrivate | vo::kMethodStatic)               \
    METHOD(RaycastTry, Camera_RaycastTry, vo::kMethodPrivate)                                               \
    METHOD(RaycastTry2D, Camera_RaycastTry2D, vo::kMethodPrivate)                                           \
    METHOD(add_onPreCull, Camera_add_onPreCull, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(remove_onPreCull, Camera_remove_onPreCull,                                                       \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                  \
    METHOD(add_onPreRender, Camera_add_onPreRender,                                                         \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                  \
    METHOD(remove_onPreRender, Camera_remove_onPreRender,                                                   \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                  \
    METHOD(add_onPostRender, Camera_add_onPostRender,                                                       \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                  \
    METHOD(remove_onPostRender, Camera_remove_onPostRender,                                                 \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Camera_o, Camera_Statics, kCoreModuleAssembly, "DorodEngine", "Camera", Behaviour_o,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_CAMERA_FIELDS, DORODENGINE_CAMERA_METHODS, nullptr)
#undef DORODENGINE_CAMERA_METHODS

#define DORODENGINE_CAMERACALLBACK_METHODS(METHOD)                                              \
    METHOD(.ctor, CameraCallback__ctor, vo::kMethodPublic | vo::kMethodSpecialName)            \
    METHOD(Invoke, Camera_CameraCallback_Invoke, vo::kMethodPublic | vo::kMethodVirtual)       \
    METHOD(BeginInvoke, Camera_CameraCallback_BeginInvoke, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(EndInvoke, Camera_CameraCallback_EndInvoke, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Camera_CameraCallback_o, vo::NoStatics, kCoreModuleAssembly, "", "CameraCallback",
                vo::corlib::MulticastDelegateBase, vo::kClassNestedPublic | vo::kClassSealed, VO_NO_FIELDS,
                DORODENGINE_CAMERACALLBACK_METHODS, &CameraCallback_Hook)
#undef DORODENGINE_CAMERACALLBACK_METHODS

#define DORODENGINE_CAMERA_ENUM_CLASS(TYPE, NAMESPACE, NAME, FLAGS, HOOK)                          \
    VO_DEFINE_CLASS(TYPE, vo::NoStatics, kCoreModuleAssembly, NAMESPACE, NAME, vo::EnumParent,     \
                    FLAGS | vo::kClassSealed, DORODENGINE_ENUM32_FIELDS, VO_NO_METHODS, HOOK)
DORODENGINE_CAMERA_ENUM_CLASS(CameraClearFlags_v, "DorodEngine", "CameraClearFlags", vo::kClassPublic,
                              &CameraEnum32_Hook)
DORODENGINE_CAMERA_ENUM_CLASS(TransparencySortMode_v, "DorodEngine", "TransparencySortMode", vo::kClassPublic,
                              &CameraEnum32_Hook)
DORODENGINE_CAMERA_ENUM_CLASS(DepthTextureMode_v, "DorodEngine", "DepthTextureMode", vo::kClassPublic,
                              &CameraEnum32_Hook)
DORODENGINE_CAMERA_ENUM_CLASS(Camera_StereoscopicEye_v, "", "StereoscopicEye", vo::kClassNestedPublic,
                              &CameraNestedEnum_Hook)
DORODENGINE_CAMERA_ENUM_CLASS(Camera_MonoOrStereoscopicEye_v, "", "MonoOrStereoscopicEye", vo::kClassNestedPublic,
                              &CameraNestedEnum_Hook)
#undef DORODENGINE_CAMERA_ENUM_CLASS
} // namespace DorodEngine
