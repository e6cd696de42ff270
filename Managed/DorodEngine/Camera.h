// DorodEngine.Camera: the managed wrapper class of the engine's cameras. It
// carries the camera's native object (the Object's cached pointer); its
// properties, conversions and queries are the "DorodEngine.Camera::..."
// natives. Managed logic: the frustum-corner argument checks and the three
// static event slots the engine fires around culling and rendering.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/PersistentListenerMode.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoAsyncResult.h"

#include <cstdint>

namespace DorodEngine
{
// The camera's enumerations, each a 32-bit value: DorodEngine.CameraClearFlags
// (1 skybox, 2 solid colour, 3 depth, 4 nothing), DorodEngine.TransparencySortMode
// (0 default, 1 perspective, 2 orthographic, 3 custom axis),
// DorodEngine.DepthTextureMode (flags: 1 depth, 2 depth and normals, 4 motion
// vectors), and the nested Camera/StereoscopicEye (0 left, 1 right) and
// Camera/MonoOrStereoscopicEye (0 left, 1 right, 2 mono).
#define DORODENGINE_CAMERA_ENUM(NAME) \
    struct NAME##_v                   \
    {                                 \
        VO_FIELDS(DORODENGINE_ENUM32_FIELDS) \
        VO_CLASS();                   \
    };
DORODENGINE_CAMERA_ENUM(CameraClearFlags)
DORODENGINE_CAMERA_ENUM(TransparencySortMode)
DORODENGINE_CAMERA_ENUM(DepthTextureMode)
DORODENGINE_CAMERA_ENUM(Camera_StereoscopicEye)
DORODENGINE_CAMERA_ENUM(Camera_MonoOrStereoscopicEye)
#undef DORODENGINE_CAMERA_ENUM

struct Camera_CameraCallback_o;

// The event slots (before culling, before rendering, after rendering), null
// until something subscribes.
#define DORODENGINE_CAMERA_FIELDS(FIELD, STATIC)                           \
    STATIC(Camera_CameraCallback_o*, onPreCull, vo::kFieldPublic)          \
    STATIC(Camera_CameraCallback_o*, onPreRender, vo::kFieldPublic)        \
    STATIC(Camera_CameraCallback_o*, onPostRender, vo::kFieldPublic)
struct Camera_o : Behaviour_o
{
    VO_CLASS();
};
struct Camera_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_CAMERA_FIELDS)
};

// Camera/CameraCallback: void (Camera camera).
struct Camera_CameraCallback_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
void Camera_CameraCallback_Invoke(Camera_CameraCallback_o* self, Camera_o* camera);
// The asynchronous pair of every delegate type (VoAsyncResult.h); nothing in
// the engine calls them.
vo::Vo2ZozObject* Camera_CameraCallback_BeginInvoke(Camera_CameraCallback_o* self, Camera_o* camera,
                                                    vo::AsyncCallback_o* callback, vo::Vo2ZozObject* object);
void Camera_CameraCallback_EndInvoke(Camera_CameraCallback_o* self, vo::Vo2ZozObject* result);

// new Camera(): the Behaviour constructor.
void Camera__ctor(Camera_o* self);

// ---- properties
float Camera_get_fieldOfView(Camera_o* self);
float Camera_get_nearClipPlane(Camera_o* self);
float Camera_get_farClipPlane(Camera_o* self);
bool Camera_get_hdr(Camera_o* self);
void Camera_set_orthographicSize(Camera_o* self, float value);
// Also makes the camera use its own sort settings rather than the graphics
// settings'.
void Camera_set_transparencySortMode(Camera_o* self, TransparencySortMode_v value);
float Camera_get_depth(Camera_o* self);
float Camera_get_aspect(Camera_o* self);
int32_t Camera_get_cullingMask(Camera_o* self);
void Camera_set_cullingMask(Camera_o* self, int32_t value);
int32_t Camera_get_eventMask(Camera_o* self);
RenderTexture_o* Camera_get_targetTexture(Camera_o* self);
void Camera_set_targetTexture(Camera_o* self, RenderTexture_o* value);
CameraClearFlags_v Camera_get_clearFlags(Camera_o* self);
void Camera_set_clearFlags(Camera_o* self, CameraClearFlags_v value);
bool Camera_get_stereoEnabled(Camera_o* self);
Camera_MonoOrStereoscopicEye_v Camera_get_stereoActiveEye(Camera_o* self);
int32_t Camera_get_targetDisplay(Camera_o* self);
DepthTextureMode_v Camera_get_depthTextureMode(Camera_o* self);
void Camera_set_depthTextureMode(Camera_o* self, DepthTextureMode_v value);

// ---- the camera lists
// The first enabled camera tagged "MainCamera", or null.
Camera_o* Camera_get_main();
// The cameras rendering to the screen, then those rendering into textures.
int32_t Camera_get_allCamerasCount();
vo::Array<Camera_o*>* Camera_get_allCameras();
// Fills cameras from entry 0 (it must hold them all) and answers the count.
int32_t Camera_GetAllCameras(vo::Array<Camera_o*>* cameras);

// ---- rendering and copying
void Camera_RenderWithShader(Camera_o* self, Shader_o* shader, vo::Vo2ZozString* replacementTag);
void Camera_CopyFrom(Camera_o* self, Camera_o* other);

// ---- value-type members
Rect_v Camera_get_pixelRect(Camera_o* self);
Matrix4x4_v Camera_get_worldToCameraMatrix(Camera_o* self);
Matrix4x4_v Camera_get_projectionMatrix(Camera_o* self);
Matrix4x4_v Camera_GetStereoViewMatrix(Camera_o* self, Camera_StereoscopicEye_v eye);
Matrix4x4_v Camera_GetStereoProjectionMatrix(Camera_o* self, Camera_StereoscopicEye_v eye);
Vector3_v Camera_WorldToScreenPoint(Camera_o* self, Vector3_v position);
Vector3_v Camera_WorldToViewportPoint(Camera_o* self, Vector3_v position);
Vector3_v Camera_ScreenToWorldPoint(Camera_o* self, Vector3_v position);
Vector3_v Camera_ScreenToViewportPoint(Camera_o* self, Vector3_v position);
// The ray through the screen point's x and y.
Ray_v Camera_ScreenPointToRay(Camera_o* self, Vector3_v position);
// The game object the 3D or 2D physics sees first along the ray within
// distance, or null; the camera's own masks choose the layers.
GameObject_o* Camera_RaycastTry(Camera_o* self, Ray_v ray, float distance, int32_t layerMask);
GameObject_o* Camera_RaycastTry2D(Camera_o* self, Ray_v ray, float distance, int32_t layerMask);
// The four corners of the viewport's frustum at distance z into
// outCorners (at least four elements, checked first).
void Camera_CalculateFrustumCorners(Camera_o* self, Rect_v viewport, float z, Camera_MonoOrStereoscopicEye_v eye,
                                    vo::Array<Vector3_v>* outCorners);
void Camera_CalculateFrustumCornersInternal(Camera_o* self, Rect_v viewport, float z,
                                            Camera_MonoOrStereoscopicEye_v eye, vo::Array<Vector3_v>* outCorners);

// ---- the event slots
void Camera_add_onPreCull(Camera_CameraCallback_o* value);
void Camera_remove_onPreCull(Camera_CameraCallback_o* value);
void Camera_add_onPreRender(Camera_CameraCallback_o* value);
void Camera_remove_onPreRender(Camera_CameraCallback_o* value);
void Camera_add_onPostRender(Camera_CameraCallback_o* value);
void Camera_remove_onPostRender(Camera_CameraCallback_o* value);
// Called by the engine with the camera: each invokes its slot when set.
void Camera_FireOnPreCull(Camera_o* camera);
void Camera_FireOnPreRender(Camera_o* camera);
void Camera_FireOnPostRender(Camera_o* camera);
} // namespace DorodEngine
