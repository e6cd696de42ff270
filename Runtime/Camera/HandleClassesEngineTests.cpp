// The engine's side of the managed handle classes: culling-group disposal
// through the natives, the display list and the layout measure reached
// through the core table's rows, and the byte layouts of the records that
// cross by pointer.
#include "Runtime/Camera/CullingGroup.h"

#include "Managed/DorodEngine/CSSLayoutNative.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/CullingGroup.h"
#include "Managed/DorodEngine/Display.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace
{
using namespace DorodEngine;

// The tests below copy raw bytes into these records, so a moved field would make them read the
// wrong value. These asserts stop the build first.
static_assert(offsetof(Ray_v, m_Origin) == 0 && offsetof(Ray_v, m_Direction) == 12 && sizeof(Ray_v) == 24);
static_assert(sizeof(Rect_v) == 16 && offsetof(Rect_v, m_Width) == 8);
// Column order: m10 follows m00 within the first column, and m01 opens the second column at byte
// 16.
static_assert(offsetof(Matrix4x4_v, m10) == 4 && offsetof(Matrix4x4_v, m01) == 16 && sizeof(Matrix4x4_v) == 64);
// The index takes bytes 0 to 3 and the two states start at 4 and 5. The size is 8, so consecutive
// events in an array are 8 bytes apart.
static_assert(offsetof(CullingGroupEvent_v, m_Index) == 0 && offsetof(CullingGroupEvent_v, m_PrevState) == 4 &&
              offsetof(CullingGroupEvent_v, m_ThisState) == 5 && sizeof(CullingGroupEvent_v) == 8);
// Equal sizes keep the managed and native events in step when an array of one is read as the
// other.
static_assert(sizeof(CullingGroupEvent_v) == sizeof(CullingGroupEvent));
static_assert(sizeof(CSSLayout::CSSSize_v) == 8 && offsetof(CSSLayout::CSSSize_v, height) == 4);

// A buffer of sentinel bytes around the record a native writes.
constexpr uint8_t kHandleSentinel = 0xA5;
// Shows how far a native wrote. The largest record read here is a 64-byte matrix, which leaves 32
// sentinel bytes behind it to reveal an overrun.
struct HandleSentinelBuffer
{
    uint8_t bytes[96];
    HandleSentinelBuffer() { std::memset(bytes, kHandleSentinel, sizeof(bytes)); }
    // True when no byte at or after from has changed. Passing a record's size checks that the
    // write stopped at its end; passing 0 checks that nothing was written at all.
    bool UntouchedFrom(size_t from) const
    {
        for (size_t i = from; i < sizeof(bytes); ++i)
            if (bytes[i] != kHandleSentinel)
                return false;
        return true;
    }
};

class HandleClassesEngineTest : public EngineScriptingTest
{
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without the scripting manager.
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }
    // Makes the managed half only; a test that needs a native group creates and attaches it
    // itself.
    CullingGroup_o* NewManagedGroup()
    {
        return static_cast<CullingGroup_o*>(vo::ObjectNewChecked(CullingGroup_o::vo_Class()));
    }
};

TEST_F(HandleClassesEngineTest, RecordsCrossWithTheManagedLayouts)
{
    GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    Own(&gameObject);
    Camera* camera = gameObject.QueryComponent<Camera>();
    ScriptingObjectPtr self = GetOrCreateScriptingWrapper(camera);
    // The resolver returns an untyped pointer, so these signatures must match the natives exactly:
    // the object, the input if there is one, then the place for the result.
    typedef void (*PointOut)(ScriptingObjectPtr, void*, void*);
    typedef void (*MatrixOut)(ScriptingObjectPtr, void*);
    Vector3f screen(10, 20, 5);

    HandleSentinelBuffer ray;
    reinterpret_cast<PointOut>(const_cast<void*>(
        ScriptingResolveInternalCall("DorodEngine.Camera::INTERNAL_CALL_ScreenPointToRay")))(self, &screen, ray.bytes);
    EXPECT_TRUE(ray.UntouchedFrom(24));
    Ray_v managedRay;
    // Copying the bytes out gives a properly typed record without reading the byte array through
    // another type.
    std::memcpy(&managedRay, ray.bytes, sizeof(managedRay));
    // The reference comes from calling the camera directly with x and y alone; the 5 in screen.z
    // has no part in it.
    const CameraRay expected = camera->ScreenPointToRay(Vector2f(10, 20));
    // One field from each half of the record, at bytes 0 and 20, shows that both vectors landed in
    // their places.
    EXPECT_EQ(managedRay.m_Origin.x, expected.origin.x);
    EXPECT_EQ(managedRay.m_Direction.z, expected.direction.z);

    camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(1, 2, 3));
    HandleSentinelBuffer matrix;
    reinterpret_cast<MatrixOut>(const_cast<void*>(
        ScriptingResolveInternalCall("DorodEngine.Camera::INTERNAL_get_worldToCameraMatrix")))(self, matrix.bytes);
    EXPECT_TRUE(matrix.UntouchedFrom(64));
    Matrix4x4_v managedMatrix;
    std::memcpy(&managedMatrix, matrix.bytes, sizeof(managedMatrix));
    // The camera is moved but not rotated, and view space flips z, so z' = 3 - z and m23 is 3. Had
    // the matrix crossed transposed, m23 would hold 0 from the bottom row.
    const Matrix4x4f& view = camera->GetWorldToCameraMatrix();
    EXPECT_EQ(managedMatrix.m10, view.Get(1, 0));
    EXPECT_EQ(managedMatrix.m01, view.Get(0, 1));
    EXPECT_EQ(managedMatrix.m23, view.Get(2, 3));
    EXPECT_EQ(managedMatrix.m23, 3.0f);

    HandleSentinelBuffer rect;
    // This native also takes just the object and a result pointer, so the matrix signature serves.
    // The check covers the extent of the write, 16 bytes, and not the values.
    reinterpret_cast<MatrixOut>(const_cast<void*>(
        ScriptingResolveInternalCall("DorodEngine.Camera::INTERNAL_get_pixelRect")))(self, rect.bytes);
    EXPECT_TRUE(rect.UntouchedFrom(16));

    // Vector3 array elements start at byte 32, 12 bytes apart.
    auto* corners = vo::Array<Vector3_v>::New(4);
    EXPECT_EQ(reinterpret_cast<char*>(corners->Data()) - reinterpret_cast<char*>(corners), 32);
    EXPECT_EQ(corners->klass->elementSize, 12);
}

TEST_F(HandleClassesEngineTest, DisposeAndTheFinalizerFailureDestroyTheGroupAndClearThePointer)
{
    typedef void (*GroupNative)(ScriptingObjectPtr);
    GroupNative dispose = reinterpret_cast<GroupNative>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.CullingGroup::Dispose()")));
    GroupNative failure = reinterpret_cast<GroupNative>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.CullingGroup::FinalizerFailure()")));
    // Both natives must leave the same state behind; they differ only in the error that is logged.
    for (GroupNative native : {dispose, failure})
    {
        CullingGroup_o* managed = NewManagedGroup();
        CullingGroup* group = new CullingGroup();
        // The pair is tied in both directions: the group holds a strong link to the managed
        // object, and m_Ptr holds the group's address. The test has no delete of its own, because
        // the native under test destroys the group.
        group->GetManagedLink().AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(managed));
        managed->m_Ptr = reinterpret_cast<intptr_t>(group);
        // Created inside the loop, so the messages of one native are not counted for the other.
        LogCapture log;
        native(reinterpret_cast<ScriptingObjectPtr>(managed));
        EXPECT_EQ(FindCullingGroupForManagedObject(reinterpret_cast<ScriptingObjectPtr>(managed)), nullptr);
        EXPECT_EQ(managed->m_Ptr, 0);
        // The finalizer path must log this message exactly once, and an explicit Dispose must not
        // log it.
        EXPECT_EQ(log.Count(LogType_Error, "Culling group was not disposed. You have to call Dispose explicitly from "
                                           "the main thread. This will likely result in a crash."),
                  native == failure ? 1u : 0u);
        // Without a group nothing is destroyed.
        native(reinterpret_cast<ScriptingObjectPtr>(managed));
        // The second call starts with m_Ptr at 0 and must leave it there, so disposing twice is
        // allowed.
        EXPECT_EQ(managed->m_Ptr, 0);
    }
}

TEST_F(HandleClassesEngineTest, TheCoreRowsReachTheDisplayListAndTheMeasureCallback)
{
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    // Fatal checks, since the calls below go through these rows. The event-sending row is only
    // checked for presence.
    ASSERT_NE(classes.displayRecreateDisplayList, nullptr);
    ASSERT_NE(classes.displayFireDisplaysUpdated, nullptr);
    ASSERT_NE(classes.nativeCSSNodeMeasureInvoke, nullptr);
    ASSERT_NE(classes.cullingGroupSendEvents, nullptr);

    auto* handles = vo::Array<intptr_t>::New(2);
    // Two different values, so the later check on the main display shows that it took the first
    // handle and not the second.
    handles->Data()[0] = 11;
    handles->Data()[1] = 12;
    ScriptingMethodCall recreate(classes.displayRecreateDisplayList);
    recreate.Arguments().AddArray(reinterpret_cast<ScriptingArrayPtr>(handles));
    ScriptingExceptionPtr exception = nullptr;
    recreate.Invoke(&exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_EQ(vo::ArrayLength(Display_o::get_displays()), 2u);
    EXPECT_EQ(Display_o::get_main()->nativeDisplay, 11);
    ScriptingMethodCall fire(classes.displayFireDisplaysUpdated);
    fire.Invoke(&exception);
    EXPECT_EQ(exception, nullptr);
    // The display list is static and would outlive this test, so the two made-up handles are
    // replaced by a list of one.
    Display_o::RecreateDisplayList(vo::Array<intptr_t>::New(1));

    // A node without a function leaves the result's bytes as they were.
    HandleSentinelBuffer result;
    // The arguments go in the callee's order: the node, two pairs of a float and an enum, then the
    // address for the result. No function is registered for node 77 in this test.
    ScriptingMethodCall measure(classes.nativeCSSNodeMeasureInvoke);
    measure.Arguments().AddIntPtr(reinterpret_cast<void*>(intptr_t(77)));
    measure.Arguments().AddFloat(1);
    measure.Arguments().AddEnum(1);
    measure.Arguments().AddFloat(2);
    measure.Arguments().AddEnum(2);
    measure.Arguments().AddIntPtr(result.bytes);
    measure.Invoke(&exception);
    EXPECT_EQ(exception, nullptr);
    // Checking from 0 covers the result record itself as well as the bytes behind it.
    EXPECT_TRUE(result.UntouchedFrom(0));
}
} // namespace
