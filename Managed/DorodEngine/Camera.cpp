#include "Managed/DorodEngine/Camera.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Camera__ctor(Camera_o* self)
{
    Behaviour__ctor(self);
}

int32_t Camera_get_allCamerasCount()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::get_allCamerasCount()")();
}

int32_t Camera_GetAllCameras(vo::Array<Camera_o*>* cameras)
{
    typedef int32_t (*Native)(vo::Vo2ZozArray*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::GetAllCameras(DorodEngine.Camera[])")(cameras);
}

// The plain getters: the camera in, the value out.
#define DORODENGINE_CAMERA_GETTER(TYPE, NAME)                                                   \
    TYPE Camera_##NAME(Camera_o* self)                                                          \
    {                                                                                           \
        typedef TYPE (*Native)(Camera_o*);                                                      \
        return VO_INTERNAL_CALL(Native, "DorodEngine.Camera::" #NAME "()")(self);               \
    }
DORODENGINE_CAMERA_GETTER(Object_o*, get_targetTexture)
DORODENGINE_CAMERA_GETTER(int32_t, get_targetDisplay)
DORODENGINE_CAMERA_GETTER(int32_t, get_eventMask)
DORODENGINE_CAMERA_GETTER(int32_t, get_cullingMask)
DORODENGINE_CAMERA_GETTER(int32_t, get_clearFlags)
DORODENGINE_CAMERA_GETTER(float, get_nearClipPlane)
DORODENGINE_CAMERA_GETTER(float, get_farClipPlane)
#undef DORODENGINE_CAMERA_GETTER

Rect_v Camera_get_pixelRect(Camera_o* self)
{
    typedef void (*Native)(Camera_o*, Rect_v*);
    return InternalCallWithResult<Rect_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Camera::INTERNAL_get_pixelRect(DorodEngine.Rect&)"), self);
}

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

#define DORODENGINE_CAMERA_METHODS(METHOD)                                                        \
    METHOD(.ctor, Camera__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                       \
    METHOD(get_allCamerasCount, Camera_get_allCamerasCount, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetAllCameras, Camera_GetAllCameras, vo::kMethodPublic | vo::kMethodStatic)            \
    METHOD(get_targetTexture, Camera_get_targetTexture, vo::kMethodPublic)                        \
    METHOD(get_targetDisplay, Camera_get_targetDisplay, vo::kMethodPublic)                        \
    METHOD(get_pixelRect, Camera_get_pixelRect, vo::kMethodPublic)                                \
    METHOD(get_eventMask, Camera_get_eventMask, vo::kMethodPublic)                                \
    METHOD(get_cullingMask, Camera_get_cullingMask, vo::kMethodPublic)                            \
    METHOD(get_clearFlags, Camera_get_clearFlags, vo::kMethodPublic)                              \
    METHOD(get_nearClipPlane, Camera_get_nearClipPlane, vo::kMethodPublic)                        \
    METHOD(get_farClipPlane, Camera_get_farClipPlane, vo::kMethodPublic)                          \
    METHOD(ScreenPointToRay, Camera_ScreenPointToRay, vo::kMethodPublic)                          \
    METHOD(RaycastTry, Camera_RaycastTry, vo::kMethodPublic)                                    \
    METHOD(RaycastTry2D, Camera_RaycastTry2D, vo::kMethodPublic)
VO_DEFINE_CLASS(Camera_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Camera", Behaviour_o,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODENGINE_CAMERA_METHODS, nullptr)
#undef DORODENGINE_CAMERA_METHODS
} // namespace DorodEngine
