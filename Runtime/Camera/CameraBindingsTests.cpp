// The Camera natives called through the internal-call table on cameras'
// wrappers: properties and matrices reach the camera, the main camera is
// found by its tag, the conversions give the camera's own results, and bad
// receivers and arrays raise. Also the camera's velocity, which reads the
// player's time manager.
#include "Runtime/Camera/Camera.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/CameraScriptingTestFixture.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics2D/IPhysics2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
using managedtesting::Raised;

// Looks a native up by its full managed name and casts it to Fn. Nothing checks the cast, so Fn
// must match the native's real parameters and return type. A missing name fails the test with that
// name in the message.
template<class Fn>
Fn CameraNative(const char* name)
{
    const void* fn = ScriptingResolveInternalCall(name);
    EXPECT_NE(fn, nullptr) << name;
    return reinterpret_cast<Fn>(const_cast<void*>(fn));
}

// These signatures follow the natives' calling shape: the camera's wrapper comes first, and flags
// and enums travel as int32_t, so get_hdr answers 1 rather than true.
typedef float (*CameraFloatGetter)(ScriptingObjectPtr);
typedef int32_t (*CameraIntGetter)(ScriptingObjectPtr);
typedef void (*CameraFloatSetter)(ScriptingObjectPtr, float);
typedef void (*CameraIntSetter)(ScriptingObjectPtr, int32_t);
// Structs come back through a pointer, so the caller must supply storage of the type that native
// writes, such as a Matrix4x4f or a Rectf.
typedef void (*CameraOut)(ScriptingObjectPtr, void*);
typedef void (*CameraEyeOut)(ScriptingObjectPtr, int32_t, void*);
// The input point comes first and the result second. Both are untyped because the result is a
// Vector3f for the conversions but a CameraRay for ScreenPointToRay.
typedef void (*CameraPointOut)(ScriptingObjectPtr, void*, void*);
typedef ScriptingObjectPtr (*CameraStaticObject)();
typedef void (*CameraCorners)(ScriptingObjectPtr, void*, float, int32_t, ScriptingArrayPtr);

class CameraBindingsTest : public CameraScriptingTest
{
protected:
    // Builds a game object with a Transform and a Camera, hands it to the fixture through Own and
    // returns the camera. The main camera test passes tag 5 to have its camera found; the default
    // 0 is not found.
    Camera* MakeCamera(uint16_t tag = 0)
    {
        // The nullptr ends the list of component names.
        GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        Own(&gameObject);
        gameObject.SetTag(tag);
        return gameObject.QueryComponent<Camera>();
    }
};

// Checks both directions: values set on the camera are read through the natives, then values set
// through the natives are read from the camera or by the matching getter. Later steps build on the
// state left by earlier ones.
TEST_F(CameraBindingsTest, PropertiesAndMatricesReachTheCamera)
{
    Camera* camera = MakeCamera();
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(camera);
    ASSERT_NE(self, nullptr);
    camera->SetFov(42);
    camera->SetNear(0.7f);
    camera->SetFar(70);
    camera->SetDepth(-2);
    EXPECT_EQ(CameraNative<CameraFloatGetter>("DorodEngine.Camera::get_fieldOfView")(self), 42.0f);
    EXPECT_EQ(CameraNative<CameraFloatGetter>("DorodEngine.Camera::get_nearClipPlane")(self), 0.7f);
    EXPECT_EQ(CameraNative<CameraFloatGetter>("DorodEngine.Camera::get_farClipPlane")(self), 70.0f);
    EXPECT_EQ(CameraNative<CameraFloatGetter>("DorodEngine.Camera::get_depth")(self), -2.0f);
    EXPECT_FLOAT_EQ(CameraNative<CameraFloatGetter>("DorodEngine.Camera::get_aspect")(self), 640.0f / 480.0f);
    EXPECT_EQ(CameraNative<CameraIntGetter>("DorodEngine.Camera::get_hdr")(self), 1);
    EXPECT_EQ(CameraNative<CameraIntGetter>("DorodEngine.Camera::get_eventMask")(self), -1);
    EXPECT_EQ(CameraNative<CameraIntGetter>("DorodEngine.Camera::get_stereoEnabled")(self), 0);
    EXPECT_EQ(CameraNative<CameraIntGetter>("DorodEngine.Camera::get_stereoActiveEye")(self), 2);
    EXPECT_EQ(CameraNative<CameraIntGetter>("DorodEngine.Camera::get_targetDisplay")(self), 0);

    CameraNative<CameraIntSetter>("DorodEngine.Camera::set_cullingMask")(self, 0x101);
    // The managed side passes a signed int, while the camera keeps the mask unsigned.
    EXPECT_EQ(camera->GetCullingMask(), 0x101u);
    EXPECT_EQ(CameraNative<CameraIntGetter>("DorodEngine.Camera::get_cullingMask")(self), 0x101);
    CameraNative<CameraIntSetter>("DorodEngine.Camera::set_clearFlags")(self, 3);
    EXPECT_EQ(CameraNative<CameraIntGetter>("DorodEngine.Camera::get_clearFlags")(self), 3);
    CameraNative<CameraIntSetter>("DorodEngine.Camera::set_depthTextureMode")(self, 4);
    // The getter does not echo the setter: 4 is written and 5 is read, so bit 0 is reported on top
    // of the requested bit 2.
    EXPECT_EQ(CameraNative<CameraIntGetter>("DorodEngine.Camera::get_depthTextureMode")(self), 5);
    CameraNative<CameraIntSetter>("DorodEngine.Camera::set_transparencySortMode")(self, 2);
    EXPECT_EQ(camera->GetTransparencySortMode(), 2);
    // Choosing a mode through the native must also leave the camera not taking its sort mode from
    // the settings.
    EXPECT_FALSE(camera->GetTransparencySortFromSettings());

    // The orthographic size setter rebuilds the projection.
    camera->SetOrthographic(true);
    CameraNative<CameraFloatSetter>("DorodEngine.Camera::set_orthographicSize")(self, 4.0f);
    Matrix4x4f projection;
    CameraNative<CameraOut>("DorodEngine.Camera::INTERNAL_get_projectionMatrix")(self, &projection);
    // The size is half the height of the view, so the y scale is 1 / 4 = 0.25. A projection left
    // over from before the setter call would fail here.
    EXPECT_FLOAT_EQ(projection.Get(1, 1), 0.25f);
    camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(1, 2, 3));
    Matrix4x4f view;
    CameraNative<CameraOut>("DorodEngine.Camera::INTERNAL_get_worldToCameraMatrix")(self, &view);
    EXPECT_EQ(std::memcmp(&view, &camera->GetWorldToCameraMatrix(), sizeof(view)), 0);
    // Camera space looks along -z, so an unrotated camera at z 3 maps world z to 3 - z, which puts
    // +3 in the translation.
    EXPECT_EQ(view.Get(2, 3), 3.0f);

    camera->SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 0.5f));
    Rectf pixels;
    CameraNative<CameraOut>("DorodEngine.Camera::INTERNAL_get_pixelRect")(self, &pixels);
    // On a 640 by 480 screen, x and width are 0.5 * 640 = 320 and height is 0.5 * 480 = 240.
    EXPECT_EQ(pixels, Rectf(320, 0, 320, 240));

    Matrix4x4f eye;
    CameraNative<CameraEyeOut>("DorodEngine.Camera::INTERNAL_CALL_GetStereoViewMatrix")(self, 1, &eye);
    EXPECT_EQ(eye.Get(0, 0), 1.0f);
    // The camera stands at x 1, so its own view matrix would hold -1 here. The 0 shows that the
    // eye matrix does not follow the camera's position in this state.
    EXPECT_EQ(eye.Get(0, 3), 0.0f);
}

TEST_F(CameraBindingsTest, MainCameraIsTheFirstEnabledCameraTaggedMain)
{
    CameraStaticObject getMain = CameraNative<CameraStaticObject>("DorodEngine.Camera::get_main");
    MakeCamera(0);
    // An enabled camera without the tag is no fallback: the answer is null.
    EXPECT_EQ(getMain(), nullptr);
    Camera* main = MakeCamera(5);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(getMain()), main);
    main->SetEnabled(false);
    // The lookup must notice the change at once, and the first camera, still enabled but untagged,
    // must not take over.
    EXPECT_EQ(getMain(), nullptr);
}

// Compares each native with the camera method behind it. Most comparisons are exact because both
// sides should run the same computation; this tests the passing of arguments and results, not the
// geometry.
TEST_F(CameraBindingsTest, ConversionsGiveTheCamerasOwnResults)
{
    Camera* camera = MakeCamera();
    camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 0, -10));
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(camera);
    Vector3f world(1, 2, 3);
    Vector3f result;
    CameraNative<CameraPointOut>("DorodEngine.Camera::INTERNAL_CALL_WorldToScreenPoint")(self, &world, &result);
    EXPECT_EQ(result, camera->WorldToScreenPoint(world));
    CameraNative<CameraPointOut>("DorodEngine.Camera::INTERNAL_CALL_WorldToViewportPoint")(self, &world, &result);
    EXPECT_EQ(result, camera->WorldToViewportPoint(world));
    Vector3f screen(100, 200, 5);
    CameraNative<CameraPointOut>("DorodEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint")(self, &screen, &result);
    EXPECT_EQ(result, camera->ScreenToWorldPoint(screen));
    CameraNative<CameraPointOut>("DorodEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint")(self, &screen, &result);
    // Worked out by hand: pixels are divided by the 640 by 480 view, and the depth 5 passes
    // through unchanged.
    EXPECT_EQ(result, Vector3f(100.0f / 640.0f, 200.0f / 480.0f, 5));
    CameraRay ray;
    CameraNative<CameraPointOut>("DorodEngine.Camera::INTERNAL_CALL_ScreenPointToRay")(self, &screen, &ray);
    // The native receives a three-component point, but the expected ray is built from x and y
    // alone, so the depth 5 must not affect it.
    const CameraRay expected = camera->ScreenPointToRay(Vector2f(100, 200));
    EXPECT_EQ(ray.origin, expected.origin);
    EXPECT_EQ(ray.direction, expected.direction);

    CameraCorners corners =
        CameraNative<CameraCorners>("DorodEngine.Camera::INTERNAL_CALL_CalculateFrustumCornersInternal");
    ScriptingClassPtr vector3 = GetCoreScriptingClasses().vector3;
    ASSERT_NE(vector3, nullptr);
    Rectf viewport(0, 0, 1, 1);
    // The caller allocates the array and the native fills it in place, so the element size must be
    // that of Vector3f here and when the elements are read back.
    ScriptingArrayPtr four = ScriptingArrayNew(vector3, sizeof(Vector3f), 4);
    corners(self, &viewport, 2.0f, 2, four);
    Vector3f expectedCorners[4];
    camera->CalculateFrustumCorners(viewport, 2.0f, 2, expectedCorners);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(*static_cast<Vector3f*>(ScriptingArrayElementAddress(four, i, sizeof(Vector3f))), expectedCorners[i]);
}

// Stand-ins for the physics modules: each answers one game object and keeps
// what it was asked.
template <class Interface> struct CameraRaycastStandIn : Interface
{
    GameObject* answer = nullptr;
    Vector3f origin, direction;
    float distance = 0;
    uint32_t mask = 0;
    // Stores the arguments before answering, so a test can inspect a ray that hit nothing. Each
    // call overwrites the previous record.
    GameObject* Answer(const Vector3f& o, const Vector3f& d, float length, uint32_t layerMask)
    {
        origin = o;
        direction = d;
        distance = length;
        mask = layerMask;
        return answer;
    }
};
struct CameraRaycast3DStandIn : CameraRaycastStandIn<IRaycast>
{
    // Starts at a value the test does not expect, so reading 1 later proves that Raycast was
    // called.
    int32_t triggerInteraction = -1;
    // The 3D interface reports a hit as a bool, and the object is then fetched through
    // GetHitGameObject. The hit record is left unfilled because that method ignores it and returns
    // the same answer.
    bool Raycast(const Vector3f& o, const Vector3f& d, uint32_t layerMask, int32_t triggers, RaycastHit*,
                 float length) override
    {
        triggerInteraction = triggers;
        return Answer(o, d, length, layerMask) != nullptr;
    }
    GameObject* GetHitGameObject(const RaycastHit&) override { return answer; }
};
struct CameraRaycast2DStandIn : CameraRaycastStandIn<IPhysics2D>
{
    // The 2D interface needs one call only: it returns the object itself, or null for a miss.
    GameObject* RaycastTry2D(const Vector3f& o, const Vector3f& d, float length, uint32_t layerMask) override
    {
        return Answer(o, d, length, layerMask);
    }
};

TEST_F(CameraBindingsTest, RaycastsGoThroughThePhysicsSlotsAndAnswerNullWithoutThem)
{
    typedef ScriptingObjectPtr (*CameraRaycast)(ScriptingObjectPtr, void*, float, int32_t);
    Camera* camera = MakeCamera();
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(camera);
    CameraRay ray{Vector3f(1, 2, 3), Vector3f(0, 0, 1)};
    CameraRaycast raycast3D = CameraNative<CameraRaycast>("DorodEngine.Camera::INTERNAL_CALL_RaycastTry");
    CameraRaycast raycast2D = CameraNative<CameraRaycast>("DorodEngine.Camera::INTERNAL_CALL_RaycastTry2D");
    // The 3D physics module fills its slot at start-up; emptied here.
    IRaycast* physicsModule = GetRaycastInterface();
    SetRaycastInterface(nullptr);
    ASSERT_EQ(GetPhysicsManager2D(), nullptr);
    EXPECT_EQ(raycast3D(self, &ray, 5.0f, -1), nullptr);
    EXPECT_EQ(raycast2D(self, &ray, 5.0f, -1), nullptr);

    GameObject& target = CreateGameObject("target", "Transform", nullptr);
    Own(&target);
    CameraRaycast3DStandIn physics3D;
    CameraRaycast2DStandIn physics2D;
    physics2D.answer = &target;
    SetRaycastInterface(&physics3D);
    SetPhysicsManager2D(&physics2D);
    EXPECT_EQ(raycast3D(self, &ray, 5.0f, 0x0C), nullptr);
    // Every bit but bit 2 is set although 0x0C was passed, so the caller's mask does not narrow
    // the ray. The 2D call below passes -1 and ends with the same mask.
    EXPECT_EQ(physics3D.mask, 0xFFFFFFFBu);
    EXPECT_EQ(physics3D.triggerInteraction, 1) << "the mouse hit test meets no trigger";
    physics3D.answer = &target;
    // Comparing pointers works because asking again for the target's wrapper yields the same
    // managed object.
    EXPECT_EQ(raycast3D(self, &ray, 5.0f, -1), GetOrCreateScriptingWrapper(&target));
    EXPECT_EQ(physics3D.distance, 5.0f);
    // With the 3D answer cleared, the hit below can only come from the 2D slot.
    physics3D.answer = nullptr;
    EXPECT_EQ(raycast2D(self, &ray, 7.5f, -1), GetOrCreateScriptingWrapper(&target));
    EXPECT_EQ(physics2D.origin, ray.origin);
    EXPECT_EQ(physics2D.direction, ray.direction);
    EXPECT_EQ(physics2D.distance, 7.5f);
    EXPECT_EQ(physics2D.mask, 0xFFFFFFFBu);
    // A destroyed camera asks nothing.
    physics2D.distance = 0;
    EXPECT_NE(Raised([&] { raycast2D(nullptr, &ray, 1.0f, -1); }), "");
    // The distance was set to 0 beforehand; had the ray of length 1 reached the module, it would
    // read 1.
    EXPECT_EQ(physics2D.distance, 0.0f);
    SetRaycastInterface(physicsModule);
    SetPhysicsManager2D(nullptr);
}

// Velocity is the position change since the last UpdateVelocity call times the inverse frame time,
// so the steps depend on each other's order.
TEST_F(CameraBindingsTest, VelocityIsTheMoveSinceTheLastUpdateTimesTheInverseFrameTime)
{
    Camera* camera = MakeCamera();
    Transform& transform = *camera->GetGameObject().QueryTransform();
    // Without a time manager there is no frame time: no velocity.
    GameManager* savedTime = GetGameManager(kTimeManager);
    SetGameManager(kTimeManager, nullptr);
    transform.SetPosition(Vector3f(1, 0, 0));
    camera->UpdateVelocity();
    EXPECT_EQ(camera->GetVelocity(), Vector3f(0, 0, 0));

    TimeManager* time = static_cast<TimeManager*>(
        Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
    Own(time);
    time->ResetTime();
    // An inverse of 50 means a frame of 0.02 seconds; the velocities expected below are all
    // multiples of it.
    ASSERT_EQ(time->GetInvDeltaTime(), 50.0f);
    SetGameManager(kTimeManager, time);
    transform.SetPosition(Vector3f(1, 2, 3));
    camera->UpdateVelocity();
    // The move is measured from (1, 0, 0), so the update without a time manager still recorded the
    // position: (0, 2, 3) * 50 = (0, 100, 150).
    EXPECT_EQ(camera->GetVelocity(), Vector3f(0, 100, 150));
    transform.SetPosition(Vector3f(1, 2.5f, 3));
    camera->UpdateVelocity();
    // Only y moved, by 0.5, and 0.5 * 50 = 25.
    EXPECT_EQ(camera->GetVelocity(), Vector3f(0, 25, 0));
    camera->UpdateVelocity();
    // A second update without a move gives zero, so the previous velocity is not kept.
    EXPECT_EQ(camera->GetVelocity(), Vector3f(0, 0, 0));
    SetGameManager(kTimeManager, savedTime);
}

TEST_F(CameraBindingsTest, NativesOnAMissingCameraRaiseTheNullReference)
{
    Camera* camera = MakeCamera();
    ScriptingObjectPtr transform = GetOrCreateScriptingWrapper(camera->GetGameObject().QueryTransform());
    // The expected text is the exception type, a colon and a space, then an empty message.
    EXPECT_EQ(Raised([&] { CameraNative<CameraFloatGetter>("DorodEngine.Camera::get_fieldOfView")(nullptr); }),
              "System.NullReferenceException: ");
    // A wrapper of another class is no camera.
    EXPECT_EQ(Raised([&] { CameraNative<CameraIntSetter>("DorodEngine.Camera::set_cullingMask")(transform, 1); }),
              "System.NullReferenceException: ");
    // The mask still has all its bits, so the rejected call with mask 1 wrote nothing to the
    // camera on the same game object.
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFFu);
}
} // namespace
