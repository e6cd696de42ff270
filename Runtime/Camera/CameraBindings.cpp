// The natives of the managed Camera class: properties, matrices, the pixel
// rectangle, the main camera, and the conversions between world, screen and
// viewport space. Value types cross as untyped pointers to their bytes.
#include "Runtime/Camera/CameraBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Utilities/Log.h"
#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics2D/IPhysics2D.h"

#include <cstdint>

namespace
{
// The natives below read and write these types through void pointers, so the compiler can't check
// what the managed side passes. Only the total sizes are asserted: 3, 4, 16 and 6 floats of 4
// bytes give 12, 16, 64 and 24. Reordering members inside one of the types would pass this test
// and still swap values in scripts.
static_assert(sizeof(Vector3f) == 12 && sizeof(Rectf) == 16 && sizeof(Matrix4x4f) == 64 && sizeof(CameraRay) == 24,
              "the managed value types have the engine's layouts");

// The raise for a bad receiver comes back as an ordinary null, so a caller has to test the result
// and leave with an empty value, or with its result buffer unwritten.
Camera* CameraSelf(ScriptingObjectPtr self)
{
    return ScriptingReceiverOrThrow<Camera>(self);
}

// The eye of a managed stereo query: 0 left or 1 right. A script can cast
// any integer to the eye, and the camera keeps two matrices per kind: any
// other value raises rather than read past them (-1 after the raise).
int CameraStereoEye(int32_t eye)
{
    // The camera's stereo getters mask their index with 1, so an unchecked 2 would quietly answer
    // with the left matrix and 3 with the right one.
    if (eye == 0 || eye == 1)
        return eye;
    // Raising does not leave the function: control goes on to the return, and the caller must test
    // for the negative index before it uses it.
    RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    return -1;
}

// EXPRESSION is expanded where the local named camera is in scope. TYPE() yields 0 or false for an
// unresolved receiver. The TYPE(...) cast also carries unsigned masks across as signed integers: a
// culling mask of 0xFFFFFFFF reaches the script as -1.
#define DOROD_CAMERA_GETTER(NAME, TYPE, EXPRESSION)              \
    TYPE Camera_CUSTOM_##NAME(ScriptingObjectPtr self)           \
    {                                                            \
        Camera* camera = CameraSelf(self);                       \
        return camera != nullptr ? TYPE(EXPRESSION) : TYPE();    \
    }
// STATEMENT sees camera and value and must be a single statement, because it is the unbraced body
// of the if. Mask setters cast back to unsigned, so -1 from a script becomes 0xFFFFFFFF, which is
// every layer.
#define DOROD_CAMERA_SETTER(NAME, TYPE, STATEMENT)               \
    void Camera_CUSTOM_##NAME(ScriptingObjectPtr self, TYPE value) \
    {                                                            \
        if (Camera* camera = CameraSelf(self))                   \
            STATEMENT;                                           \
    }
// For values too large to return directly. The assignment copies, so a matrix getter's reference
// into the camera becomes a snapshot that later camera changes don't reach. TYPE must be the
// struct behind result, since the cast is unchecked.
#define DOROD_CAMERA_OUT(NAME, TYPE, EXPRESSION)                 \
    void Camera_CUSTOM_##NAME(ScriptingObjectPtr self, void* result) \
    {                                                            \
        if (Camera* camera = CameraSelf(self))                   \
            *static_cast<TYPE*>(result) = EXPRESSION;            \
    }

// The NAME of each row is also the key used in s_CameraEntries below, where the same
// Camera_CUSTOM_ prefix is pasted on. Renaming one without the other breaks the build.
DOROD_CAMERA_GETTER(get_fieldOfView, float, camera->GetFov())
DOROD_CAMERA_GETTER(get_nearClipPlane, float, camera->GetNear())
DOROD_CAMERA_GETTER(get_farClipPlane, float, camera->GetFar())
DOROD_CAMERA_GETTER(get_hdr, ScriptingBool, BoolToScriptingBool(camera->GetHDR()))
DOROD_CAMERA_SETTER(set_orthographicSize, float, camera->SetOrthographicSize(value))
DOROD_CAMERA_SETTER(set_transparencySortMode, int32_t, camera->SetTransparencySortMode(value))
DOROD_CAMERA_GETTER(get_depth, float, camera->GetDepth())
DOROD_CAMERA_GETTER(get_aspect, float, camera->GetAspect())
DOROD_CAMERA_GETTER(get_cullingMask, int32_t, camera->GetCullingMask())
DOROD_CAMERA_SETTER(set_cullingMask, int32_t, camera->SetCullingMask(uint32_t(value)))
DOROD_CAMERA_GETTER(get_eventMask, int32_t, camera->GetEventMask())
DOROD_CAMERA_OUT(INTERNAL_get_pixelRect, Rectf, camera->GetScreenViewportRect())
DOROD_CAMERA_OUT(INTERNAL_get_worldToCameraMatrix, Matrix4x4f, camera->GetWorldToCameraMatrix())
DOROD_CAMERA_OUT(INTERNAL_get_projectionMatrix, Matrix4x4f, camera->GetProjectionMatrix())
DOROD_CAMERA_GETTER(get_clearFlags, int32_t, camera->GetClearFlags())
DOROD_CAMERA_SETTER(set_clearFlags, int32_t, camera->SetClearFlags(uint32_t(value)))
DOROD_CAMERA_GETTER(get_stereoEnabled, ScriptingBool, BoolToScriptingBool(camera->GetStereoEnabled()))
// Without stereo the active eye is always the mono view (2).
DOROD_CAMERA_GETTER(get_stereoActiveEye, int32_t, camera->GetStereoEnabled() ? 0 : 2)
DOROD_CAMERA_GETTER(get_targetDisplay, int32_t, camera->GetTargetDisplay())
DOROD_CAMERA_GETTER(get_depthTextureMode, int32_t, camera->GetDepthTextureMode())
DOROD_CAMERA_SETTER(set_depthTextureMode, int32_t, camera->SetDepthTextureMode(uint32_t(value)))
#undef DOROD_CAMERA_GETTER
#undef DOROD_CAMERA_SETTER
#undef DOROD_CAMERA_OUT

ScriptingObjectPtr Camera_CUSTOM_get_targetTexture(ScriptingObjectPtr self)
{
    Camera* camera = CameraSelf(self);
    // The camera holds its target as an instance ID, not a pointer, so the wrapper is looked up
    // again on each read.
    return camera != nullptr ? ScriptingWrapperForInstanceID(camera->GetTargetTexture()) : nullptr;
}

void Camera_CUSTOM_set_targetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // Only the ID goes to the camera; nothing here keeps the managed texture object referenced.
    // The call goes through SetTargetTexture rather than setting a field because a registered
    // camera may have to change lists in the render manager.
    if (Camera* camera = CameraSelf(self))
        camera->SetTargetTexture(GetInstanceIDFromScriptingWrapper(texture));
}

void Camera_CUSTOM_INTERNAL_CALL_GetStereoViewMatrix(ScriptingObjectPtr self, int32_t eye, void* result)
{
    Camera* camera = CameraSelf(self);
    // The eye is examined only once the receiver has resolved, so a bad receiver with a bad eye
    // raises one exception, not two. Both failures end as -1 and leave result unwritten.
    const int index = camera != nullptr ? CameraStereoEye(eye) : -1;
    if (index >= 0)
        *static_cast<Matrix4x4f*>(result) = camera->GetStereoViewMatrix(index);
}

void Camera_CUSTOM_INTERNAL_CALL_GetStereoProjectionMatrix(ScriptingObjectPtr self, int32_t eye, void* result)
{
    Camera* camera = CameraSelf(self);
    // Same order of tests as for the view matrix: receiver first, then eye, with -1 standing for
    // either failure.
    const int index = camera != nullptr ? CameraStereoEye(eye) : -1;
    if (index >= 0)
        *static_cast<Matrix4x4f*>(result) = camera->GetStereoProjectionMatrix(index);
}

ScriptingObjectPtr Camera_CUSTOM_get_main()
{
    // Static on the managed side, so there is no receiver to resolve. Nothing is kept here between
    // reads: each one asks FindMainCamera again.
    return GetOrCreateScriptingWrapper(FindMainCamera());
}

// A null or destroyed source is logged, not raised, and changes nothing.
void Camera_CUSTOM_CopyFrom(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    Camera* camera = CameraSelf(self);
    if (camera == nullptr)
        return;
    // The argument is tested before its cached pointer is read. A null argument and a wrapper
    // whose native object is gone then meet in the single null test below.
    Camera* source = other != nullptr ? ObjectCast<Camera>(GetCachedPtrFromScriptingWrapper(other)) : nullptr;
    if (source == nullptr)
    {
        // The message is tied to the receiving camera, the only one of the two that is known to
        // exist here.
        LogString("Camera to copy from must not be null", __FILE__, __LINE__, kLogModeError, camera->GetInstanceID());
        return;
    }
    // This overwrites the receiver's target texture, masks, clip planes and custom matrices along
    // with the rest of the state block. Attached command buffers are held outside that block.
    camera->CopyFrom(*source);
}

// An explicit render of this camera alone with the replacement shader (null
// allowed) and tag; flags 4 apply the camera's viewport.
void Camera_CUSTOM_RenderWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ScriptingStringPtr tag)
{
    // The converted tag is a temporary that lives until the end of this full expression. Its
    // c_str() is therefore valid during Render but not after it, and Render must copy the text if
    // it keeps it.
    if (Camera* camera = CameraSelf(self))
        camera->Render(kCameraRenderSetViewport, GetInstanceIDFromScriptingWrapper(shader),
                       ScriptingStringToCppString(tag).c_str());
}

// ---- conversions

#define DOROD_CAMERA_POINT(NAME, EXPRESSION)                                         \
    void Camera_CUSTOM_INTERNAL_CALL_##NAME(ScriptingObjectPtr self, void* position, void* result) \
    {                                                                                \
        if (Camera* camera = CameraSelf(self))                                       \
        {                                                                            \
            const Vector3f point = *static_cast<const Vector3f*>(position);          \
            *static_cast<Vector3f*>(result) = EXPRESSION;                            \
        }                                                                            \
    }
// The input is copied into point before result is written, so both pointers may name the same
// vector. WorldToScreenPoint is called without its optional valid flag, so a script receives only
// the point.
DOROD_CAMERA_POINT(WorldToScreenPoint, camera->WorldToScreenPoint(point))
DOROD_CAMERA_POINT(WorldToViewportPoint, camera->WorldToViewportPoint(point))
DOROD_CAMERA_POINT(ScreenToWorldPoint, camera->ScreenToWorldPoint(point))
DOROD_CAMERA_POINT(ScreenToViewportPoint, camera->ScreenToViewportPoint(point))
#undef DOROD_CAMERA_POINT

void Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, void* position, void* result)
{
    if (Camera* camera = CameraSelf(self))
    {
        // Only x and y take part; the z of the managed position is ignored. The result is written
        // as 24 bytes, origin first and direction second.
        const Vector3f point = *static_cast<const Vector3f*>(position);
        *static_cast<CameraRay*>(result) = camera->ScreenPointToRay(Vector2f(point.x, point.y));
    }
}

// The mouse dispatch's hit tests, answered by the physics module in its
// slot. The ray is normalized first; a distance below 2^-23 or a direction
// too short to normalize hits nothing, and neither does a missing module.
// The layers are the camera's culling and event masks without layer 2
// (ignore raycast); the caller's mask is not used. Triggers are not hit.
bool CameraHitTestRay(Camera& camera, const void* ray, float distance, CameraRay& out, uint32_t& mask)
{
    // Written as a negated comparison so that a NaN distance, for which every comparison is false,
    // is refused too.
    if (!(distance >= 1.1920929e-7f))
        return false;
    const CameraRay& r = *static_cast<const CameraRay*>(ray);
    const float length = Magnitude(r.direction);
    // Tested before the division below, which would otherwise divide by zero for an empty
    // direction. The negated form again refuses NaN.
    if (!(length > 0.00001f))
        return false;
    // Only the direction is scaled; the distance stays as given and so counts in world units.
    // Direction (0, 0, 2) with distance 10 becomes (0, 0, 1) and reaches 10 units, not 20.
    out = CameraRay{r.origin, r.direction / length};
    // A layer must be in both masks to be hit. With a culling mask of 0xFFFFFFFF and an event mask
    // of 0x7, clearing bit 2 leaves 0x3, layers 0 and 1.
    mask = camera.GetCullingMask() & camera.GetEventMask() & ~(1u << 2);
    // The outputs are filled only on this path, so callers must not use them after false.
    return true;
}

ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, void* ray, float distance,
                                                         int32_t layerMask)
{
    (void)layerMask;
    Camera* camera = CameraSelf(self);
    // An unresolved camera leaves physics null as well. The combined test below checks physics
    // first and stops there, so *camera is reached only with a real camera.
    IRaycast* physics = camera != nullptr ? GetRaycastInterface() : nullptr;
    CameraRay normalized;
    uint32_t mask = 0;
    if (physics == nullptr || !CameraHitTestRay(*camera, ray, distance, normalized, mask))
        return nullptr;
    // Triggers are not hit (trigger interaction 1, ignore).
    RaycastHit hit;
    // The hit record is read only after a true answer; a miss returns null to the script without
    // raising.
    if (!physics->Raycast(normalized.origin, normalized.direction, mask, 1, &hit, distance))
        return nullptr;
    return GetOrCreateScriptingWrapper(physics->GetHitGameObject(hit));
}

ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, void* ray, float distance,
                                                           int32_t layerMask)
{
    (void)layerMask;
    Camera* camera = CameraSelf(self);
    // As in the 3D test, a null physics also stands for a null camera and ends the test below
    // before the camera is dereferenced.
    IPhysics2D* physics = camera != nullptr ? GetPhysicsManager2D() : nullptr;
    CameraRay normalized;
    uint32_t mask = 0;
    if (physics == nullptr || !CameraHitTestRay(*camera, ray, distance, normalized, mask))
        return nullptr;
    // Unlike the 3D query there is no hit record and no separate test for a miss: the module's
    // answer goes straight to the wrapper lookup. The distance comes before the mask here, the
    // reverse of the 3D call.
    return GetOrCreateScriptingWrapper(physics->RaycastTry2D(normalized.origin, normalized.direction, distance, mask));
}

// Writes the four corners from element 0. The managed wrapper checks the
// array first; any other caller with a null array gets the null reference
// and with one shorter than four the index error, nothing written. Eyes are
// 0 left, 1 right and 2 mono.
void Camera_CUSTOM_INTERNAL_CALL_CalculateFrustumCornersInternal(ScriptingObjectPtr self, void* viewport, float z,
                                                                  int32_t eye, ScriptingArrayPtr outCorners)
{
    Camera* camera = CameraSelf(self);
    if (camera == nullptr)
        return;
    // The null test has to precede the length test, which reads the array.
    if (outCorners == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    // CalculateFrustumCorners receives a bare pointer and can't check the length itself, so this
    // test is what keeps its four writes inside the array. Longer arrays are accepted. Eye 2 is
    // allowed here, though the stereo matrix queries refuse it.
    if (ScriptingArrayLength(outCorners) < 4 || eye < 0 || eye > 2)
    {
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
        return;
    }
    size_t length = 0;
    // This points into the managed array itself, so the corners land in place with no copy back.
    // The length was already checked above and is not used again.
    Vector3f* corners = ScriptingArrayDataOrThrow<Vector3f>(outCorners, &length);
    if (corners == nullptr)
        return;
    camera->CalculateFrustumCorners(*static_cast<const Rectf*>(viewport), z, eye, corners);
}

// The editor's gizmos: nothing is drawn in the player.
void Gizmos_CUSTOM_DoNothing() {}

// METHOD is used twice, as text for the managed name and pasted into the function name: get_hdr
// gives "DorodEngine.Camera::get_hdr" and Camera_CUSTOM_get_hdr. The cast drops the signature, so
// a parameter list that differs from the managed declaration is not caught when compiling.
#define DOROD_ENTRY(METHOD) {"DorodEngine.Camera::" #METHOD, reinterpret_cast<const void*>(&Camera_CUSTOM_##METHOD)}

// In declaration order.
const ScriptingInternalCallEntry s_CameraEntries[] = {
    DOROD_ENTRY(get_fieldOfView),
    DOROD_ENTRY(get_nearClipPlane),
    DOROD_ENTRY(get_farClipPlane),
    DOROD_ENTRY(get_hdr),
    DOROD_ENTRY(set_orthographicSize),
    DOROD_ENTRY(set_transparencySortMode),
    DOROD_ENTRY(get_depth),
    DOROD_ENTRY(get_aspect),
    DOROD_ENTRY(get_cullingMask),
    DOROD_ENTRY(set_cullingMask),
    DOROD_ENTRY(get_eventMask),
    DOROD_ENTRY(INTERNAL_get_pixelRect),
    DOROD_ENTRY(get_targetTexture),
    DOROD_ENTRY(set_targetTexture),
    DOROD_ENTRY(INTERNAL_get_worldToCameraMatrix),
    DOROD_ENTRY(INTERNAL_get_projectionMatrix),
    DOROD_ENTRY(get_clearFlags),
    DOROD_ENTRY(set_clearFlags),
    DOROD_ENTRY(get_stereoEnabled),
    DOROD_ENTRY(get_stereoActiveEye),
    DOROD_ENTRY(INTERNAL_CALL_GetStereoViewMatrix),
    DOROD_ENTRY(INTERNAL_CALL_GetStereoProjectionMatrix),
    DOROD_ENTRY(get_targetDisplay),
    DOROD_ENTRY(get_main),
    DOROD_ENTRY(RenderWithShader),
    DOROD_ENTRY(CopyFrom),
    DOROD_ENTRY(get_depthTextureMode),
    DOROD_ENTRY(set_depthTextureMode),
    DOROD_ENTRY(INTERNAL_CALL_WorldToScreenPoint),
    DOROD_ENTRY(INTERNAL_CALL_WorldToViewportPoint),
    DOROD_ENTRY(INTERNAL_CALL_ScreenToWorldPoint),
    DOROD_ENTRY(INTERNAL_CALL_ScreenToViewportPoint),
    DOROD_ENTRY(INTERNAL_CALL_ScreenPointToRay),
    DOROD_ENTRY(INTERNAL_CALL_CalculateFrustumCornersInternal),
    DOROD_ENTRY(INTERNAL_CALL_RaycastTry),
    DOROD_ENTRY(INTERNAL_CALL_RaycastTry2D),
};
#undef DOROD_ENTRY

// The listed names share one function that reads no arguments and sets no result, so only methods
// returning void belong in this table.
#define DOROD_GIZMOS_ENTRY(METHOD) {"DorodEngine.Gizmos::" #METHOD, reinterpret_cast<const void*>(&Gizmos_CUSTOM_DoNothing)}
const ScriptingInternalCallEntry s_GizmosEntries[] = {
    DOROD_GIZMOS_ENTRY(INTERNAL_CALL_DrawLine),    DOROD_GIZMOS_ENTRY(INTERNAL_CALL_DrawWireSphere),
    DOROD_GIZMOS_ENTRY(INTERNAL_CALL_DrawWireCube), DOROD_GIZMOS_ENTRY(INTERNAL_CALL_DrawIcon),
    DOROD_GIZMOS_ENTRY(INTERNAL_set_color),        DOROD_GIZMOS_ENTRY(INTERNAL_set_matrix),
};
#undef DOROD_GIZMOS_ENTRY
} // namespace

void RegisterInternalCalls_Camera()
{
    // The count comes from the array's size, so a new row is registered without touching this
    // line. The tables have static storage, so pointers into them stay valid after this call.
    ScriptingAddInternalCalls(s_CameraEntries, sizeof(s_CameraEntries) / sizeof(s_CameraEntries[0]));
    ScriptingAddInternalCalls(s_GizmosEntries, sizeof(s_GizmosEntries) / sizeof(s_GizmosEntries[0]));
    // These classes register their natives through this call, so a caller of this function should
    // not register them a second time.
    RegisterInternalCalls_RenderManager();
    RegisterInternalCalls_GUILayer();
    RegisterInternalCalls_CullingGroup();
}
