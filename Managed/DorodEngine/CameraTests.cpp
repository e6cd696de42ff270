// The managed Camera's own logic over counting test natives: the frustum
// corner checks before the native, zeroed results of natives that write
// nothing, and the three event slots with their delegate type.
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/EventsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using events_test::Raised;

// Counts the calls that got past the managed array checks; SetUp sets it back to zero.
int g_CameraCornerCalls = 0;
// Registration casts this to void*, so the compiler cannot check its parameters against the
// managed declaration; they have to be kept in step by hand.
void CameraTestCorners(Camera_o*, Rect_v*, float, int32_t, vo::Vo2ZozArray*)
{
    ++g_CameraCornerCalls;
}
// Leaves the result behind its pointer untouched, so a caller sees only what the managed method
// put there beforehand. One stub can stand for three natives because it reads none of its
// arguments.
void CameraTestWritesNothing(Camera_o*, void*, void*) {}

// Texts in the order the handlers ran, which is what the slot test compares.
std::vector<std::string> g_CameraHeard;
// The delegate shared between the slot test, which subscribes it, and First, which removes it.
CameraCallback_o* g_CameraSecond = nullptr;

// Handlers of the slots: the first removes the second from the pre-cull
// slot while the slot runs and adds itself to the pre-render one.
VO_MANAGED_CLASS(CameraTestHandlers, vo::Object_o, "CameraTests.dll", "Tests", vo::kClassPublic, NO_CTOR(),
    STATIC_METHOD(Public, void, First, (Camera_o* camera)),
    STATIC_METHOD(Public, void, Second, (Camera_o* camera)));
VO_DEFINE_TYPE(CameraTestHandlers_o);
// Declared ahead because First needs it, while its body needs the handler class above.
CameraCallback_o* CameraTestHandler(const char* name);
void CameraTestHandlers_o::First(Camera_o* camera)
{
    // A null camera is recorded under another text, so the expected lists also show that First
    // received the camera it was fired with.
    g_CameraHeard.push_back(camera != nullptr ? "first" : "first null");
    Camera_o::remove_onPreCull(g_CameraSecond);
    // Adds a new entry on each run, so the pre-render slot grows by one every time the pre-cull
    // slot fires.
    Camera_o::add_onPreRender(CameraTestHandler("First"));
}
void CameraTestHandlers_o::Second(Camera_o*)
{
    g_CameraHeard.push_back("second");
}

CameraCallback_o* CameraTestHandler(const char* name)
{
    // The target is null because both handlers are static; name has to be one of theirs.
    return static_cast<CameraCallback_o*>(vo::DelegateCreate(
        CameraCallback_o::vo_Class(), nullptr, vo::ClassGetMethod(CameraTestHandlers_o::vo_Class(), name, -1)));
}

// Gives each test a fresh camera over the test natives, and undoes the static state that would
// otherwise carry over into the next test.
class ManagedCameraTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        vo::RegisterInternalCall("DorodEngine.Camera::INTERNAL_CALL_CalculateFrustumCornersInternal",
                                 reinterpret_cast<void*>(&CameraTestCorners));
        for (const char* name : {"DorodEngine.Camera::INTERNAL_CALL_WorldToScreenPoint",
                                 "DorodEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint",
                                 "DorodEngine.Camera::INTERNAL_CALL_ScreenPointToRay"})
            vo::RegisterInternalCall(name, reinterpret_cast<void*>(&CameraTestWritesNothing));
        g_CameraCornerCalls = 0;
        g_CameraHeard.clear();
        camera = vo::New<Camera_o>();
        // The strong handle keeps the camera alive through garbage collections until TearDown
        // frees it.
        handle = vo::GCHandleNew(camera, vo::kGCHandleKindStrong);
    }
    void TearDown() override
    {
        auto* statics = Camera_o::vo_GetStatics();
        // The slots are static and outlive the camera, so handlers left here would still fire in a
        // later test.
        statics->onPreCull = statics->onPreRender = statics->onPostRender = nullptr;
        g_CameraSecond = nullptr;
        vo::GCHandleFree(handle);
    }
    Camera_o* camera = nullptr;
    uint32_t handle = 0;
};

TEST_F(ManagedCameraTest, FrustumCornersCheckTheArrayBeforeTheNative)
{
    const Rect_v viewport{0, 0, 1, 1};
    Camera_MonoOrStereoscopicEye_v mono;
    mono.value__ = 2;
    EXPECT_EQ(Raised([&] { camera->CalculateFrustumCorners(viewport, 10, mono, nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: outCorners");
    auto* three = vo::Array<Vector3_v>::New(3);
    // Caught by hand rather than through Raised, because the exception's class and parameter name
    // are examined instead of its message.
    try
    {
        camera->CalculateFrustumCorners(viewport, 10, mono, three);
        ADD_FAILURE() << "three corners were accepted";
    }
    catch (const vo::ManagedException& e)
    {
        auto* raised = static_cast<vo::Vo2ZozArgumentException*>(e.GetException());
        EXPECT_STREQ(vo::ClassGetFullName(raised->klass), "System.ArgumentException");
        EXPECT_EQ(events_test::Utf8(raised->paramName), "outCorners");
    }
    // Both rejected calls must have ended before reaching the native.
    EXPECT_EQ(g_CameraCornerCalls, 0);
    // Three corners were refused and four are accepted, so four is the minimum; nine shows that a
    // longer array passes too.
    for (intptr_t length : {4, 9})
        EXPECT_EQ(Raised([&] { camera->CalculateFrustumCorners(viewport, 10, mono, vo::Array<Vector3_v>::New(length)); }),
                  "");
    EXPECT_EQ(g_CameraCornerCalls, 2);
}

TEST_F(ManagedCameraTest, ResultsOfANativeThatWritesNothingAreZero)
{
    // No component is zero, so a result that merely echoed the input would fail the checks.
    const Vector3_v point{1, 2, 3};
    for (Vector3_v (Camera_o::*convert)(Vector3_v) : {&Camera_o::WorldToScreenPoint, &Camera_o::ScreenToWorldPoint})
    {
        const Vector3_v result = (camera->*convert)(point);
        EXPECT_EQ(result.x, 0.0f);
        EXPECT_EQ(result.y, 0.0f);
        EXPECT_EQ(result.z, 0.0f);
    }
    const Ray_v ray = camera->ScreenPointToRay(point);
    EXPECT_EQ(ray.m_Origin.x, 0.0f);
    EXPECT_EQ(ray.m_Direction.z, 0.0f);
}

TEST_F(ManagedCameraTest, SlotsFireTheirSubscribersAndChangesTakeEffectNextTime)
{
    // Nothing subscribed: nothing happens.
    Camera_o::FireOnPreCull(camera);
    Camera_o::FireOnPreRender(camera);
    Camera_o::FireOnPostRender(camera);
    EXPECT_TRUE(g_CameraHeard.empty());

    // Has to be set before the pre-cull slot fires, since First reads it to know what to remove.
    g_CameraSecond = CameraTestHandler("Second");
    Camera_o::add_onPreCull(CameraTestHandler("First"));
    Camera_o::add_onPreCull(g_CameraSecond);
    // A separate delegate in a separate slot, so removing g_CameraSecond from pre-cull leaves this
    // one subscribed.
    Camera_o::add_onPostRender(CameraTestHandler("Second"));
    // The running invocation keeps its list: the second still hears this one.
    Camera_o::FireOnPreCull(camera);
    EXPECT_EQ(g_CameraHeard, (std::vector<std::string>{"first", "second"}));
    g_CameraHeard.clear();
    // Pre-cull now holds First alone and gives one "first"; pre-render holds two entries and gives
    // two more; post-render adds "second".
    Camera_o::FireOnPreCull(camera);
    Camera_o::FireOnPreRender(camera);
    // Second ignores its argument, so it is heard even with a null camera.
    Camera_o::FireOnPostRender(nullptr);
    // Each pre-cull run added the first handler to the pre-render slot once.
    EXPECT_EQ(g_CameraHeard, (std::vector<std::string>{"first", "first", "first", "second"}));
    g_CameraHeard.clear();

    // The asynchronous pair runs the handler through the runtime.
    vo::IAsyncResult_o* pending = CameraCallback_o::vo_Members::BeginInvoke(g_CameraSecond, camera, nullptr, nullptr);
    // EndInvoke returns once the handler has finished, so the list can be read straight
    // afterwards.
    CameraCallback_o::vo_Members::EndInvoke(g_CameraSecond, pending);
    EXPECT_EQ(g_CameraHeard, (std::vector<std::string>{"second"}));
}
} // namespace
