// DorodEngine.Camera: the managed wrapper class of the engine's cameras. It
// carries the camera's native object (the Object's cached pointer); its
// properties, conversions and queries are the "DorodEngine.Camera::..."
// natives. Managed logic: the frustum-corner argument checks and the three
// static event slots the engine fires around culling and rendering.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/PersistentListenerMode.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

#include <cstdint>

namespace DorodEngine
{
// The camera's enumerations, each a 32-bit value.
VO_MANAGED_ENUM(CameraClearFlags, int32_t, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    VALUE(Skybox, 1), VALUE(SolidColor, 2), VALUE(Depth, 3), VALUE(Nothing, 4));
VO_MANAGED_ENUM(TransparencySortMode, int32_t, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    VALUE(Default, 0), VALUE(Perspective, 1), VALUE(Orthographic, 2), VALUE(CustomAxis, 3));
VO_MANAGED_ENUM(DepthTextureMode, int32_t, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic, FLAGS,
    VALUE(None, 0), VALUE(Depth, 1), VALUE(DepthNormals, 2), VALUE(MotionVectors, 4));
struct Camera_o;
VO_MANAGED_ENUM(Camera_StereoscopicEye, int32_t, kCoreModuleAssembly, "", vo::kClassNestedPublic,
    NESTED(Camera_o, "StereoscopicEye"), VALUE(Left, 0), VALUE(Right, 1));
VO_MANAGED_ENUM(Camera_MonoOrStereoscopicEye, int32_t, kCoreModuleAssembly, "", vo::kClassNestedPublic,
    NESTED(Camera_o, "MonoOrStereoscopicEye"), VALUE(Left, 0), VALUE(Right, 1), VALUE(Mono, 2));

void CameraCallback_Hook(vo::ClassInfo* klass);
// Camera/CameraCallback: void (Camera camera).
VO_MANAGED_DELEGATE(CameraCallback, kCoreModuleAssembly, "", vo::kClassNestedPublic, void(Camera_o*),
                    CameraCallback_Hook);

VO_MANAGED_CLASS(Camera, Behaviour_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // The event slots (before culling, before rendering, after rendering), null until something subscribes.
    STATIC_FIELD(Public, CameraCallback_o*, onPreCull),
    STATIC_FIELD(Public, CameraCallback_o*, onPreRender),
    STATIC_FIELD(Public, CameraCallback_o*, onPostRender),
    EXTERN_PROPERTY(Public, float, fieldOfView, get("DorodEngine.Camera::get_fieldOfView()")),
    EXTERN_PROPERTY(Public, float, nearClipPlane, get("DorodEngine.Camera::get_nearClipPlane()")),
    EXTERN_PROPERTY(Public, float, farClipPlane, get("DorodEngine.Camera::get_farClipPlane()")),
    EXTERN_PROPERTY(Public, bool, hdr, get("DorodEngine.Camera::get_hdr()")),
    EXTERN_PROPERTY(Public, float, orthographicSize, set("DorodEngine.Camera::set_orthographicSize(System.Single)")),
    // Also makes the camera use its own sort settings rather than the graphics settings'.
    EXTERN_PROPERTY(Public, TransparencySortMode_v, transparencySortMode,
                    set("DorodEngine.Camera::set_transparencySortMode(DorodEngine.TransparencySortMode)")),
    EXTERN_PROPERTY(Public, float, depth, get("DorodEngine.Camera::get_depth()")),
    EXTERN_PROPERTY(Public, float, aspect, get("DorodEngine.Camera::get_aspect()")),
    EXTERN_PROPERTY(Public, int32_t, cullingMask, get("DorodEngine.Camera::get_cullingMask()"),
                    set("DorodEngine.Camera::set_cullingMask(System.Int32)")),
    EXTERN_PROPERTY(Public, int32_t, eventMask, get("DorodEngine.Camera::get_eventMask()")),
    EXTERN_PROPERTY(Public, Rect_v, pixelRect, get("DorodEngine.Camera::INTERNAL_get_pixelRect(DorodEngine.Rect&)")),
    EXTERN_PROPERTY(Public, RenderTexture_o*, targetTexture, get("DorodEngine.Camera::get_targetTexture()"),
                    set("DorodEngine.Camera::set_targetTexture(DorodEngine.RenderTexture)")),
    EXTERN_PROPERTY(Public, Matrix4x4_v, worldToCameraMatrix, get("DorodEngine.Camera::INTERNAL_get_worldToCameraMatrix(DorodEngine.Matrix4x4&)")),
    EXTERN_PROPERTY(Public, Matrix4x4_v, projectionMatrix, get("DorodEngine.Camera::INTERNAL_get_projectionMatrix(DorodEngine.Matrix4x4&)")),
    EXTERN_PROPERTY(Public, CameraClearFlags_v, clearFlags, get("DorodEngine.Camera::get_clearFlags()"),
                    set("DorodEngine.Camera::set_clearFlags(DorodEngine.CameraClearFlags)")),
    EXTERN_PROPERTY(Public, bool, stereoEnabled, get("DorodEngine.Camera::get_stereoEnabled()")),
    EXTERN_PROPERTY(Public, Camera_MonoOrStereoscopicEye_v, stereoActiveEye, get("DorodEngine.Camera::get_stereoActiveEye()")),
    EXTERN(Public, Matrix4x4_v, GetStereoViewMatrix, (Camera_StereoscopicEye_v),
           "DorodEngine.Camera::INTERNAL_CALL_GetStereoViewMatrix(DorodEngine.Camera,DorodEngine.Camera/StereoscopicEye,DorodEngine.Matrix4x4&)"),
    EXTERN(Public, Matrix4x4_v, GetStereoProjectionMatrix, (Camera_StereoscopicEye_v),
           "DorodEngine.Camera::INTERNAL_CALL_GetStereoProjectionMatrix(DorodEngine.Camera,DorodEngine.Camera/StereoscopicEye,DorodEngine.Matrix4x4&)"),
    EXTERN_PROPERTY(Public, int32_t, targetDisplay, get("DorodEngine.Camera::get_targetDisplay()")),
    EXTERN(Public, Vector3_v, WorldToScreenPoint, (Vector3_v),
           "DorodEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    EXTERN(Public, Vector3_v, WorldToViewportPoint, (Vector3_v),
           "DorodEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    EXTERN(Public, Vector3_v, ScreenToWorldPoint, (Vector3_v),
           "DorodEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    EXTERN(Public, Vector3_v, ScreenToViewportPoint, (Vector3_v),
           "DorodEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Vector3&)"),
    // The ray through the screen point's x and y.
    EXTERN(Public, Ray_v, ScreenPointToRay, (Vector3_v),
           "DorodEngine.Camera::INTERNAL_CALL_ScreenPointToRay(DorodEngine.Camera,DorodEngine.Vector3&,DorodEngine.Ray&)"),
    // The four corners of the viewport's frustum at distance z into outCorners (at least four elements, checked first).
    METHOD(Public, void, CalculateFrustumCorners, (Rect_v viewport, float z, Camera_MonoOrStereoscopicEye_v eye, vo::Array<Vector3_v>* outCorners)),
    EXTERN(Private, void, CalculateFrustumCornersInternal, (Rect_v, float, Camera_MonoOrStereoscopicEye_v, vo::Array<Vector3_v>*),
           "DorodEngine.Camera::INTERNAL_CALL_CalculateFrustumCornersInternal(DorodEngine.Camera,DorodEngine.Rect&,System.Single,DorodEngine.Camera/MonoOrStereoscopicEye,DorodEngine.Vector3[])"),
    // The first enabled camera tagged "MainCamera", or null.
    STATIC_EXTERN_PROPERTY(Public, Camera_o*, main, get("DorodEngine.Camera::get_main()")),
    // The cameras rendering to the screen, then those rendering into textures.
    STATIC_EXTERN_PROPERTY(Public, int32_t, allCamerasCount, get("DorodEngine.Camera::get_allCamerasCount()")),
    STATIC_EXTERN_PROPERTY(Public, vo::Array<Camera_o*>*, allCameras, get("DorodEngine.Camera::get_allCameras()")),
    // Fills cameras from entry 0 (it must hold them all) and answers the count.
    STATIC_EXTERN(Public, int32_t, GetAllCameras, (vo::Array<Camera_o*>*),
                  "DorodEngine.Camera::GetAllCameras(DorodEngine.Camera[])"),
    EXTERN(Public, void, RenderWithShader, (Shader_o*, vo::Vo2ZozString*),
           "DorodEngine.Camera::RenderWithShader(DorodEngine.Shader,System.String)"),
    EXTERN(Public, void, CopyFrom, (Camera_o*), "DorodEngine.Camera::CopyFrom(DorodEngine.Camera)"),
    EXTERN_PROPERTY(Public, DepthTextureMode_v, depthTextureMode, get("DorodEngine.Camera::get_depthTextureMode()"),
                    set("DorodEngine.Camera::set_depthTextureMode(DorodEngine.DepthTextureMode)")),
    // Called by the engine with the camera: each invokes its slot when set.
    STATIC_METHOD(Private, void, FireOnPreCull, (Camera_o* camera)),
    STATIC_METHOD(Private, void, FireOnPreRender, (Camera_o* camera)),
    STATIC_METHOD(Private, void, FireOnPostRender, (Camera_o* camera)),
    // The game object the 3D or 2D physics sees first along the ray within
    // distance, or null; the camera's own masks choose the layers.
    EXTERN(Private, GameObject_o*, RaycastTry, (Ray_v, float, int32_t),
           "DorodEngine.Camera::INTERNAL_CALL_RaycastTry(DorodEngine.Camera,DorodEngine.Ray&,System.Single,System.Int32)"),
    EXTERN(Private, GameObject_o*, RaycastTry2D, (Ray_v, float, int32_t),
           "DorodEngine.Camera::INTERNAL_CALL_RaycastTry2D(DorodEngine.Camera,DorodEngine.Ray&,System.Single,System.Int32)"),
    STATIC_METHOD(Public | SpecialName, void, add_onPreCull, (CameraCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_onPreCull, (CameraCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, add_onPreRender, (CameraCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_onPreRender, (CameraCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, add_onPostRender, (CameraCallback_o* value)),
    STATIC_METHOD(Public | SpecialName, void, remove_onPostRender, (CameraCallback_o* value)));
} // namespace DorodEngine
