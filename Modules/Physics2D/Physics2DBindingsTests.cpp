// The 2D physics natives as managed code reaches them: the receiver check of
// every instance native, the hits written with managed colliders (single,
// into a caller's array, and the new array of 3D-ray picking), the polygon
// and edge points with their errors, the connected body and the hinge's
// limits, and the collision pair that resolves its colliders without raising.
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/rb2RevoluteJoint.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace
{
using managedtesting::Raised;
using ScriptingObj = ScriptingObjectPtr;

// Passed as the distance where a cast should have no limit.
constexpr float kBindingTestInfinity = std::numeric_limits<float>::infinity();

// The native registered under name, as type F.
template<class F>
F BindingNative(const char* name)
{
    // The type F is taken on trust: a signature that differs from the native's still compiles and
    // then misreads its arguments. The casts restore the function type that the registration table
    // dropped.
    return reinterpret_cast<F>(const_cast<void*>(ScriptingResolveInternalCall(name)));
}

// The managed hit as the natives write it.
struct BindingHit
{
    // The field order has to follow the managed record: three vectors at bytes 0, 8 and 16, the
    // two floats at 24 and 28 and the reference at 32.
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    // Declared as a managed reference, so a test can compare it directly with a collider's
    // wrapper. An engine pointer left in the slot would make that comparison fail.
    ScriptingObj collider;
};
// Three vectors of 8 bytes, two floats and an 8-byte reference make 40 with no padding, which also
// lets a test compare whole records with memcmp.
static_assert(sizeof(BindingHit) == 40, "the managed RaycastHit2D");

// Joins the 2D world fixture to a running scripting runtime, so natives can be called by name on
// real components. The helpers build an object, add a component and fetch its wrapper, usually in
// that order.
class Physics2DBindingsTest : public Physics2DWorldTestOn<EngineScriptingTest>
{
protected:
    // Runs once before the suite's first test. Scripting is started with the 2D physics module's
    // classes before the world is.
    static void SetUpTestSuite()
    {
        StartEngineScripting(DorodEngine::kPhysics2DModuleAssembly, &DorodEngine::RegisterPhysics2DModuleClasses);
        StartPhysics2DWorld();
    }
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before the base class uses the manager, and GoogleTest
        // then skips the test body.
        ASSERT_NE(s_Manager, nullptr);
        Physics2DWorldTestOn<EngineScriptingTest>::SetUp();
    }

    // Creates an object with nothing but a Transform and records its instance ID in m_Objects. The
    // ID is kept rather than the address, so the list holds no pointer that could dangle.
    GameObject& Object2D(const char* name, const Vector3f& position)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        go.QueryTransform()->SetPosition(position);
        m_Objects.push_back(go.GetInstanceID());
        return go;
    }
    // The class name and T must describe the same component: the result of the lookup is
    // dereferenced without a test.
    template<class T>
    T& Add(GameObject& go, const char* className)
    {
        AddComponents(&go, className, nullptr);
        return *go.QueryComponent<T>();
    }
    // The box keeps its default size. The distances expected in the tests put its faces 0.5 from
    // the centre.
    BoxCollider2D& Box(const char* name, const Vector3f& position)
    {
        return Add<BoxCollider2D>(Object2D(name, position), "BoxCollider2D");
    }
    // Uses EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value. A failure names the class and the test goes on with null.
    static ScriptingObj Wrap(Object& object)
    {
        ScriptingObj wrapper = GetOrCreateScriptingWrapper(&object);
        EXPECT_NE(wrapper, nullptr) << object.GetType()->className;
        return wrapper;
    }
};

// Calls the instance natives with a null wrapper, a wrapper of the wrong kind and, for the body's
// natives, the wrapper of a destroyed component. The same exception is expected in all three
// cases, and the live objects must not change.
TEST_F(Physics2DBindingsTest, InstanceNativesRaiseForNullAndDestroyedReceiversBeforeAnyEffect)
{
    GameObject& go = Object2D("Target", Vector3f(0, 0, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(go, "Rigidbody2D");
    CircleCollider2D& circle = Add<CircleCollider2D>(go, "CircleCollider2D");
    ScriptingObj bodyWrapper = Wrap(body);
    ScriptingObj circleWrapper = Wrap(circle);
    // The lambdas below capture this by reference, and it serves both as input for the setters and
    // as output for the getters.
    Vector2f vector(1, 2);
    const float limits[2] = {10, 20};

    // Each native by its receiver; a collider or body wrapper stands for a
    // receiver of the wrong kind too.
    using Call = std::function<void(ScriptingObj)>;
    // Each row calls its native with otherwise usable arguments, so that the receiver is the
    // reason for the refusal. SetPath is the exception: its index of -1 would raise an
    // ArgumentException, so the null reference expected below also proves that the receiver is
    // checked first.
    const struct
    {
        // Used as the label in failure messages and, through its first 11 characters, to tell body
        // natives from the rest.
        const char* name;
        Call call;
    } natives[] = {
        {"Rigidbody2D::INTERNAL_get_position", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, Vector2f*)>("DorodEngine.Rigidbody2D::INTERNAL_get_position")(w, &vector); }},
        {"Rigidbody2D::INTERNAL_set_position", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, const Vector2f*)>("DorodEngine.Rigidbody2D::INTERNAL_set_position")(w, &vector); }},
        {"Rigidbody2D::INTERNAL_get_velocity", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, Vector2f*)>("DorodEngine.Rigidbody2D::INTERNAL_get_velocity")(w, &vector); }},
        {"Rigidbody2D::get_mass", [&](ScriptingObj w) { BindingNative<float (*)(ScriptingObj)>("DorodEngine.Rigidbody2D::get_mass")(w); }},
        {"Rigidbody2D::set_mass", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, float)>("DorodEngine.Rigidbody2D::set_mass")(w, 3.0f); }},
        {"Rigidbody2D::set_gravityScale", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, float)>("DorodEngine.Rigidbody2D::set_gravityScale")(w, 3.0f); }},
        {"Rigidbody2D::set_bodyType", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, int32_t)>("DorodEngine.Rigidbody2D::set_bodyType")(w, 1); }},
        {"Collider2D::set_isTrigger", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, int32_t)>("DorodEngine.Collider2D::set_isTrigger")(w, 1); }},
        {"Collider2D::INTERNAL_set_offset", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, const Vector2f*)>("DorodEngine.Collider2D::INTERNAL_set_offset")(w, &vector); }},
        {"Collider2D::get_attachedRigidbody", [&](ScriptingObj w) { BindingNative<ScriptingObj (*)(ScriptingObj)>("DorodEngine.Collider2D::get_attachedRigidbody")(w); }},
        {"Collider2D::INTERNAL_CALL_OverlapPoint", [&](ScriptingObj w) { BindingNative<int32_t (*)(ScriptingObj, const Vector2f*)>("DorodEngine.Collider2D::INTERNAL_CALL_OverlapPoint")(w, &vector); }},
        {"CircleCollider2D::set_radius", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, float)>("DorodEngine.CircleCollider2D::set_radius")(w, 4.0f); }},
        {"BoxCollider2D::INTERNAL_set_size", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, const Vector2f*)>("DorodEngine.BoxCollider2D::INTERNAL_set_size")(w, &vector); }},
        {"EdgeCollider2D::set_points", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, ScriptingArrayPtr)>("DorodEngine.EdgeCollider2D::set_points")(w, nullptr); }},
        {"PolygonCollider2D::get_points", [&](ScriptingObj w) { BindingNative<ScriptingArrayPtr (*)(ScriptingObj)>("DorodEngine.PolygonCollider2D::get_points")(w); }},
        {"PolygonCollider2D::set_points", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, ScriptingArrayPtr)>("DorodEngine.PolygonCollider2D::set_points")(w, nullptr); }},
        {"PolygonCollider2D::SetPath", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, int32_t, ScriptingArrayPtr)>("DorodEngine.PolygonCollider2D::SetPath")(w, -1, nullptr); }},
        {"Joint2D::get_connectedBody", [&](ScriptingObj w) { BindingNative<ScriptingObj (*)(ScriptingObj)>("DorodEngine.Joint2D::get_connectedBody")(w); }},
        {"Joint2D::set_connectedBody", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, ScriptingObj)>("DorodEngine.Joint2D::set_connectedBody")(w, nullptr); }},
        {"AnchoredJoint2D::INTERNAL_set_connectedAnchor", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, const Vector2f*)>("DorodEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor")(w, &vector); }},
        {"HingeJoint2D::set_useLimits", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, int32_t)>("DorodEngine.HingeJoint2D::set_useLimits")(w, 1); }},
        {"HingeJoint2D::INTERNAL_set_limits", [&](ScriptingObj w) { BindingNative<void (*)(ScriptingObj, const float*)>("DorodEngine.HingeJoint2D::INTERNAL_set_limits")(w, limits); }},
    };
    // The type name, a colon and a space with nothing after it: the exception carries an empty
    // message.
    const std::string nullReference = "System.NullReferenceException: ";
    for (const auto& native : natives)
    {
        // Adds the native's name to failures inside the loop, which otherwise would all point to
        // the same lines.
        SCOPED_TRACE(native.name);
        EXPECT_EQ(Raised([&] { native.call(nullptr); }), nullReference);
        // The prefix "Rigidbody2D" has 11 characters. Body natives are given the circle's wrapper
        // and the others the body's, so the receiver is alive but of the wrong kind in both cases.
        const bool bodyNative = std::strncmp(native.name, "Rigidbody2D", 11) == 0;
        // A live receiver of another kind is refused the same way.
        EXPECT_EQ(Raised([&] { native.call(bodyNative ? circleWrapper : bodyWrapper); }), nullReference);
    }
    // Nothing changed on the live objects.
    EXPECT_EQ(circle.GetRadius(), 0.5f);
    // The rows passed 4 for the radius, 1 for the trigger flag, 3 for the mass and 1 for the body
    // type, all different from the defaults checked here, so a call that slipped through would
    // show.
    EXPECT_FALSE(circle.GetIsTrigger());
    EXPECT_EQ(body.m_Mass, 1.0f);
    EXPECT_EQ(body.GetBodyType(), int32_t(Rigidbody2D::kDynamic));

    // A destroyed component's wrapper.
    DestroyObjectHighLevel(&body, true);
    // Only the body natives are repeated. For the others the body's wrapper is of the wrong kind
    // anyway and would say nothing about destruction.
    for (const auto& native : natives)
        if (std::strncmp(native.name, "Rigidbody2D", 11) == 0)
        {
            SCOPED_TRACE(native.name);
            EXPECT_EQ(Raised([&] { native.call(bodyWrapper); }), nullReference);
        }
}

// Covers the three cast natives against one row of boxes: order and cap of the array form, then
// hit and miss of the two single forms.
TEST_F(Physics2DBindingsTest, RaycastsWriteHitsWithManagedColliders)
{
    m_Settings->m_QueriesStartInColliders = false;
    // Five boxes along +x at 2, 4, ... 10.
    BoxCollider2D* boxes[5];
    // The centres are 2, 4, 6, 8 and 10, so the near faces met by a ray along +x lie at 1.5, 3.5,
    // 5.5, 7.5 and 9.5.
    for (int i = 0; i < 5; ++i)
        boxes[i] = &Box("Box", Vector3f(2.0f * float(i + 1), 0, 0));
    ContactFilter2D filter{};
    filter.useTriggers = true;
    const Vector2f origin(0, 0), right(1, 0), up(0, 1);

    auto nonAlloc = BindingNative<int32_t (*)(const Vector2f*, const Vector2f*, float, const ContactFilter2D*,
                                              ScriptingArrayPtr)>("DorodEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc");
    ScriptingClassPtr hitClass = GetPhysics2DScriptingClasses().raycastHit2D;
    ASSERT_NE(hitClass, nullptr);
    // No array and, on the next line, an array without slots both answer 0.
    EXPECT_EQ(nonAlloc(&origin, &right, 100.0f, &filter, nullptr), 0);
    EXPECT_EQ(nonAlloc(&origin, &right, 100.0f, &filter, ScriptingArrayNew(hitClass, sizeof(BindingHit), 0)), 0);
    // Three slots for five boxes in the ray's path: the count must stop at 3, and the hits kept
    // must be the nearest ones.
    ScriptingArrayPtr three = ScriptingArrayNew(hitClass, sizeof(BindingHit), 3);
    ASSERT_EQ(nonAlloc(&origin, &right, 100.0f, &filter, three), 3);
    for (size_t i = 0; i < 3; ++i)
    {
        // Reads the element's raw bytes through the test's own record, so it checks the layout as
        // well as the values.
        const auto* hit = static_cast<const BindingHit*>(ScriptingArrayElementAddress(three, i, sizeof(BindingHit)));
        // Asking again for a collider's wrapper gives the same object, so equal references mean
        // the same collider.
        EXPECT_EQ(hit->collider, GetOrCreateScriptingWrapper(boxes[i]));
        // For i = 1 this is 2 * 2 - 0.5 = 3.5. The ray starts at x 0 with a direction of length 1,
        // so the x of the point is the same number.
        EXPECT_NEAR(hit->distance, 2.0f * float(i + 1) - 0.5f, 1e-4f);
        EXPECT_NEAR(hit->point.x, 2.0f * float(i + 1) - 0.5f, 1e-4f);
        // The ray meets the left faces, whose normals point back towards the origin.
        EXPECT_EQ(hit->normal.x, -1.0f);
    }

    // The single forms: the first hit, converted; a miss leaves the record as
    // it was passed.
    auto single = BindingNative<void (*)(const Vector2f*, const Vector2f*, float, const ContactFilter2D*, BindingHit*)>(
        "DorodEngine.Physics2D::INTERNAL_CALL_Internal_Raycast");
    // The radius stands between the origin and the direction here, unlike the ray form above, and
    // has to keep that place for the call to be read correctly.
    auto circle = BindingNative<void (*)(const Vector2f*, float, const Vector2f*, float, const ContactFilter2D*,
                                         BindingHit*)>("DorodEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast");
    BindingHit hit{};
    // An endless ray still reports the nearest box, whose face is at 1.5.
    single(&origin, &right, kBindingTestInfinity, &filter, &hit);
    EXPECT_EQ(hit.collider, GetOrCreateScriptingWrapper(boxes[0]));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    // The circle touches the face at 1.5 when its centre is 0.25 short of it, at 1.25. The
    // distance and the centroid's x are therefore the same number, since the cast starts at x 0.
    circle(&origin, 0.25f, &right, 100.0f, &filter, &hit);
    EXPECT_EQ(hit.collider, GetOrCreateScriptingWrapper(boxes[0]));
    // The cast's time of impact is exact to the solver's linear slop.
    EXPECT_NEAR(hit.distance, 1.25f, 0.0051f);
    EXPECT_NEAR(hit.centroid.x, 1.25f, 0.0051f);

    BindingHit untouched;
    // A nonzero fill shows a native that clears the record on a miss, which a zeroed record would
    // hide.
    std::memset(&untouched, 0x5A, sizeof(untouched));
    BindingHit missed = untouched;
    // Straight up from the origin there is nothing: the nearest box begins at x 1.5, and the
    // circle below reaches only to x 0.25.
    single(&origin, &up, 100.0f, &filter, &missed);
    // Compares all 40 bytes, the collider reference included, so even a partial write on a miss is
    // caught.
    EXPECT_EQ(std::memcmp(&missed, &untouched, sizeof(missed)), 0);
    circle(&origin, 0.25f, &up, 100.0f, &filter, &missed);
    EXPECT_EQ(std::memcmp(&missed, &untouched, sizeof(missed)), 0);
}

// Checks the form that allocates its result: an empty array for a miss, both boxes ordered along
// the ray for a hit, and none for an empty layer mask.
TEST_F(Physics2DBindingsTest, RayIntersectionAllAnswersANewArrayEmptyWhenNothingIsMet)
{
    // The two boxes cover the same area in x and y and differ only in z, so the order of the hits
    // can come only from depth.
    BoxCollider2D& nearBox = Box("Near", Vector3f(0, 0, 0));
    BoxCollider2D& farBox = Box("Far", Vector3f(0, 0, 1));
    // The ray is passed as six floats, origin then direction, which is the layout the native reads
    // as two Vector3.
    auto all = BindingNative<ScriptingArrayPtr (*)(const float*, float, int32_t)>(
        "DorodEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll");
    ScriptingClassPtr hitClass = GetPhysics2DScriptingClasses().raycastHit2D;

    // At x 5, y 5 the ray passes well outside boxes that reach only 0.5 from their centres, even
    // with no distance limit. The mask of -1 has all layer bits set.
    const float missRay[6] = {5, 5, -10, 0, 0, 1};
    ScriptingArrayPtr none = all(missRay, kBindingTestInfinity, -1);
    // Stops the test if null comes back, since the next lines read the array.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ScriptingArrayLength(none), 0u);
    // Even an empty result has to be a one-dimensional array of the managed hit type.
    EXPECT_EQ(ScriptingObjectGetClass(none), ScriptingArrayClassGet(hitClass, 1));

    // Along +z the plane at z 0 comes first; along -z the one at 1.
    const float forward[6] = {0, 0, -10, 0, 0, 1};
    const float backward[6] = {0, 0, 10, 0, 0, -1};
    // The list holds the addresses of the two arrays, which is why comparing ray with forward
    // below is enough to tell the directions apart.
    for (const float* ray : {forward, backward})
    {
        // The planes are 10 and 11 away going forward, 9 and 10 going backward, so a limit of 100
        // takes in both.
        ScriptingArrayPtr hits = all(ray, 100.0f, -1);
        ASSERT_EQ(ScriptingArrayLength(hits), 2u);
        const auto* first = static_cast<const BindingHit*>(ScriptingArrayElementAddress(hits, 0, sizeof(BindingHit)));
        const auto* second = static_cast<const BindingHit*>(ScriptingArrayElementAddress(hits, 1, sizeof(BindingHit)));
        // The expected pair is swapped for the backward ray, which shows that the order follows
        // the ray and not z or creation.
        BoxCollider2D* expectedFirst = ray == forward ? &nearBox : &farBox;
        BoxCollider2D* expectedSecond = ray == forward ? &farBox : &nearBox;
        EXPECT_EQ(first->collider, GetOrCreateScriptingWrapper(expectedFirst));
        EXPECT_EQ(second->collider, GetOrCreateScriptingWrapper(expectedSecond));
    }
    // Layers outside the mask are not met.
    EXPECT_EQ(ScriptingArrayLength(all(forward, 100.0f, 0)), 0u);
}

// Checks the form that fills the caller's array with too few, too many and no slots, then with a
// mask and a distance that exclude hits.
TEST_F(Physics2DBindingsTest, RayIntersectionNonAllocWritesAtMostTheArraysLengthInTheRaysOrder)
{
    BoxCollider2D& nearBox = Box("Near", Vector3f(0, 0, 0));
    BoxCollider2D& farBox = Box("Far", Vector3f(0, 0, 1));
    // Here the array comes before the distance, while the raycast form takes it last.
    auto nonAlloc = BindingNative<int32_t (*)(const float*, ScriptingArrayPtr, float, int32_t)>(
        "DorodEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc");
    ScriptingClassPtr hitClass = GetPhysics2DScriptingClasses().raycastHit2D;
    ASSERT_NE(hitClass, nullptr);
    const float forward[6] = {0, 0, -10, 0, 0, 1};

    // A null array and then an empty one give 0, as with the raycasts.
    EXPECT_EQ(nonAlloc(forward, nullptr, 100.0f, -1), 0);
    EXPECT_EQ(nonAlloc(forward, ScriptingArrayNew(hitClass, sizeof(BindingHit), 0), 100.0f, -1), 0);

    // One slot: the nearer plane only; the slot past it stays as it was.
    ScriptingArrayPtr one = ScriptingArrayNew(hitClass, sizeof(BindingHit), 1);
    // Both boxes lie on the ray but there is one slot, so the count reports what was written, not
    // what was there.
    ASSERT_EQ(nonAlloc(forward, one, 100.0f, -1), 1);
    EXPECT_EQ(static_cast<const BindingHit*>(ScriptingArrayElementAddress(one, 0, sizeof(BindingHit)))->collider,
              GetOrCreateScriptingWrapper(&nearBox));

    // Three slots, two hits: both in the ray's order, the third untouched.
    ScriptingArrayPtr three = ScriptingArrayNew(hitClass, sizeof(BindingHit), 3);
    // Now the array is longer than the result: the count is 2, not the array's length.
    ASSERT_EQ(nonAlloc(forward, three, 100.0f, -1), 2);
    // The elements lie next to each other, so the address of the first can be indexed for the
    // others.
    const auto* hits = static_cast<const BindingHit*>(ScriptingArrayElementAddress(three, 0, sizeof(BindingHit)));
    EXPECT_EQ(hits[0].collider, GetOrCreateScriptingWrapper(&nearBox));
    EXPECT_EQ(hits[1].collider, GetOrCreateScriptingWrapper(&farBox));
    // The new array starts zeroed, so a null collider shows that nothing was written past the
    // count.
    EXPECT_EQ(hits[2].collider, nullptr);

    // The mask and the distance limit the query as they limit the all-hits form.
    EXPECT_EQ(nonAlloc(forward, three, 100.0f, 0), 0);
    // The box at z 0 is 10 away and the one at z 1 is 11 away, so a limit of 10.5 lets through
    // only the first.
    EXPECT_EQ(nonAlloc(forward, three, 10.5f, -1), 1);
}

// Follows polygon paths through reading, adding and replacing, with the two ways an index is
// refused, and then the edge collider's refusal of too few points.
TEST_F(Physics2DBindingsTest, PolygonPointsAndPaths)
{
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(Object2D("Polygon", Vector3f(0, 0, 0)), "PolygonCollider2D");
    ScriptingObj wrapper = Wrap(polygon);
    auto getPoints = BindingNative<ScriptingArrayPtr (*)(ScriptingObj)>("DorodEngine.PolygonCollider2D::get_points");
    auto setPoints = BindingNative<void (*)(ScriptingObj, ScriptingArrayPtr)>("DorodEngine.PolygonCollider2D::set_points");
    auto setPath = BindingNative<void (*)(ScriptingObj, int32_t, ScriptingArrayPtr)>("DorodEngine.PolygonCollider2D::SetPath");
    ScriptingClassPtr vector2 = GetCoreScriptingClasses().vector2;
    // Builds a managed Vector2 array from literal points, writing each through its element
    // address.
    auto vectors = [&](std::initializer_list<Vector2f> points) {
        ScriptingArrayPtr array = ScriptingArrayNew(vector2, sizeof(Vector2f), points.size());
        size_t i = 0;
        for (const Vector2f& p : points)
            *static_cast<Vector2f*>(ScriptingArrayElementAddress(array, i++, sizeof(Vector2f))) = p;
        return array;
    };

    // An empty collider answers an empty array, not null.
    polygon.m_Points.SetPathCount(0);
    // All paths were removed just before, so the getter has no first path to copy.
    ScriptingArrayPtr empty = getPoints(wrapper);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ScriptingArrayLength(empty), 0u);
    // An empty result still has to be a Vector2 array.
    EXPECT_EQ(ScriptingObjectGetClass(empty), ScriptingArrayClassGet(vector2, 1));

    // Path 1 of an empty collider is out of bounds; path 0 makes the first.
    const ScriptingArrayPtr square = vectors({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    {
        // The capture sits in its own block, so the count below covers this one call.
        LogCapture log;
        setPath(wrapper, 1, square);
        EXPECT_EQ(log.Count(LogType_Error, "Failed setting path. Index is out of bounds."), 1u);
        // The refused call must not have grown the polygon to reach index 1.
        EXPECT_EQ(polygon.GetPolygon().GetPathCount(), 0u);
    }
    // An index equal to the number of paths, here 0, adds a path instead of failing.
    setPath(wrapper, 0, square);
    ASSERT_EQ(polygon.GetPolygon().GetPathCount(), 1u);
    // The square is convex and ends up as a single fixture, so setting the path also rebuilt the
    // collision shape.
    EXPECT_EQ(polygon.GetFixtures().size(), 1u);
    // A negative index raises an exception that quotes it, whereas the index that was too large
    // above only logged an error.
    EXPECT_EQ(Raised([&] { setPath(wrapper, -3, square); }),
              "System.ArgumentException: Path -3 does not exist; negative path index is invalid.");
    EXPECT_EQ(polygon.GetPolygon().GetPathCount(), 1u);

    // set_points replaces every path by one; get_points copies the first.
    polygon.m_Points.SetPathCount(3);
    // Three paths were present, and one must remain after a triangle is set.
    setPoints(wrapper, vectors({{0, 0}, {2, 0}, {0, 2}}));
    ASSERT_EQ(polygon.GetPolygon().GetPathCount(), 1u);
    ScriptingArrayPtr back = getPoints(wrapper);
    ASSERT_EQ(ScriptingArrayLength(back), 3u);
    // Point 1 comes back as it was given, which checks the order of the points and the copy of the
    // bytes.
    EXPECT_EQ(*static_cast<Vector2f*>(ScriptingArrayElementAddress(back, 1, sizeof(Vector2f))), Vector2f(2, 0));
    // A null array leaves one path with no points. The path still counts, but it gives no
    // fixtures.
    setPoints(wrapper, nullptr);
    ASSERT_EQ(polygon.GetPolygon().GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPolygon().GetPath(0).size(), 0u);
    EXPECT_TRUE(polygon.GetFixtures().empty());

    // Edge points: fewer than two are refused with the error, the old kept.
    EdgeCollider2D& edge = Add<EdgeCollider2D>(Object2D("Edge", Vector3f(0, 0, 0)), "EdgeCollider2D");
    auto edgePoints = BindingNative<void (*)(ScriptingObj, ScriptingArrayPtr)>("DorodEngine.EdgeCollider2D::set_points");
    // Taken by value, so it keeps the points as they were before the refused calls.
    const std::vector<Vector2f> before = edge.GetPoints();
    // One point is a real but too short array, and null arrives as zero points. Both have to take
    // the same way out.
    for (ScriptingArrayPtr refused : {vectors({{3, 3}}), ScriptingArrayPtr(nullptr)})
    {
        // A new capture per round makes the expected count 1 for each refusal.
        LogCapture log;
        edgePoints(Wrap(edge), refused);
        EXPECT_EQ(log.Count(LogType_Error, "Invalid points assigned to 2D edge collider."), 1u);
        EXPECT_EQ(edge.GetPoints(), before);
    }
    // The accepted case, on the same collider that has just refused two arrays.
    edgePoints(Wrap(edge), vectors({{0, 0}, {4, 0}, {4, 4}}));
    EXPECT_EQ(edge.GetPoints().size(), 3u);
}

// Writes through the setters and checks either the matching getter or the component itself, first
// for a body with a collider on a child object and then for a hinge.
TEST_F(Physics2DBindingsTest, BodiesCollidersAndJointsThroughTheirSetters)
{
    GameObject& parent = Object2D("Parent", Vector3f(1, 2, 0));
    Rigidbody2D& body = Add<Rigidbody2D>(parent, "Rigidbody2D");
    GameObject& child = Object2D("Child", Vector3f(1, 2, 0));
    // The circle's own object has no body, so only a search through the parents can find one.
    child.QueryTransform()->SetParent(parent.QueryTransform());
    CircleCollider2D& circle = Add<CircleCollider2D>(child, "CircleCollider2D");
    ScriptingObj bodyWrapper = Wrap(body);
    ScriptingObj circleWrapper = Wrap(circle);

    // The collider finds the body up its hierarchy.
    EXPECT_EQ(BindingNative<ScriptingObj (*)(ScriptingObj)>("DorodEngine.Collider2D::get_attachedRigidbody")(circleWrapper),
              bodyWrapper);
    // The circle is centred at (1, 2) with radius 0.5. The first point is 0.2 from the centre; the
    // second is more than 2 away.
    const Vector2f inside(1.2f, 2.0f), outside(3, 3);
    auto overlap = BindingNative<int32_t (*)(ScriptingObj, const Vector2f*)>("DorodEngine.Collider2D::INTERNAL_CALL_OverlapPoint");
    EXPECT_EQ(overlap(circleWrapper, &inside), 1);
    EXPECT_EQ(overlap(circleWrapper, &outside), 0);

    const Vector2f moved(5, 6);
    BindingNative<void (*)(ScriptingObj, const Vector2f*)>("DorodEngine.Rigidbody2D::INTERNAL_set_position")(bodyWrapper, &moved);
    Vector2f read(0, 0);
    BindingNative<void (*)(ScriptingObj, Vector2f*)>("DorodEngine.Rigidbody2D::INTERNAL_get_position")(bodyWrapper, &read);
    // The new position is readable at once, with no simulation step between the two calls.
    EXPECT_EQ(read, moved);
    BindingNative<void (*)(ScriptingObj, float)>("DorodEngine.Rigidbody2D::set_mass")(bodyWrapper, 4.0f);
    EXPECT_EQ(BindingNative<float (*)(ScriptingObj)>("DorodEngine.Rigidbody2D::get_mass")(bodyWrapper), 4.0f);
    // The managed value 1 has to arrive as the component's kKinematic, which fixes the numbering
    // both sides share.
    BindingNative<void (*)(ScriptingObj, int32_t)>("DorodEngine.Rigidbody2D::set_bodyType")(bodyWrapper, 1);
    EXPECT_EQ(body.GetBodyType(), int32_t(Rigidbody2D::kKinematic));
    BindingNative<void (*)(ScriptingObj, float)>("DorodEngine.CircleCollider2D::set_radius")(circleWrapper, 2.0f);
    EXPECT_EQ(circle.GetRadius(), 2.0f);
    // Managed booleans arrive as integers, and 7 shows that a nonzero value other than 1 counts as
    // true.
    BindingNative<void (*)(ScriptingObj, int32_t)>("DorodEngine.Collider2D::set_isTrigger")(circleWrapper, 7);
    EXPECT_TRUE(circle.GetIsTrigger());

    // The hinge: connected body by wrapper (null: instance ID 0), the limits
    // ordered by the joint.
    GameObject& other = Object2D("Other", Vector3f(0, 0, 0));
    Rigidbody2D& otherBody = Add<Rigidbody2D>(other, "Rigidbody2D");
    // The hinge goes on an object that already has its own body; the body set below is the other
    // end of the joint.
    HingeJoint2D& hinge = Add<HingeJoint2D>(other, "HingeJoint2D");
    ScriptingObj hingeWrapper = Wrap(hinge);
    auto getConnected = BindingNative<ScriptingObj (*)(ScriptingObj)>("DorodEngine.Joint2D::get_connectedBody");
    auto setConnected = BindingNative<void (*)(ScriptingObj, ScriptingObj)>("DorodEngine.Joint2D::set_connectedBody");
    EXPECT_EQ(getConnected(hingeWrapper), nullptr);
    setConnected(hingeWrapper, bodyWrapper);
    // Looks at the stored ID as well as the getter, so an error shared by setter and getter could
    // not hide.
    EXPECT_EQ(hinge.m_ConnectedRigidBody.GetInstanceID(), body.GetInstanceID());
    EXPECT_EQ(getConnected(hingeWrapper), bodyWrapper);
    // Null is a valid value here and disconnects the joint without an exception.
    setConnected(hingeWrapper, nullptr);
    EXPECT_EQ(hinge.m_ConnectedRigidBody.GetInstanceID(), kInstanceIDNone);
    EXPECT_EQ(getConnected(hingeWrapper), nullptr);
    (void)otherBody;

    // Deliberately the wrong way round, lower 30 and upper -30, to tell apart what is stored from
    // what is applied.
    const float limits[2] = {30, -30};
    BindingNative<void (*)(ScriptingObj, const float*)>("DorodEngine.HingeJoint2D::INTERNAL_set_limits")(hingeWrapper, limits);
    // Stored as given, applied in order.
    EXPECT_EQ(hinge.m_AngleLimits.m_LowerAngle, 30.0f);
    EXPECT_EQ(hinge.m_AngleLimits.m_UpperAngle, -30.0f);
    // The joint must exist in the solver before its limits can be read; a null would end the test
    // here.
    ASSERT_NE(hinge.GetSolverJoint(), nullptr);
    // An unchecked cast, which holds because a hinge is built as a revolute joint in the solver.
    const auto* revolute = static_cast<const rb2RevoluteJoint*>(hinge.GetSolverJoint());
    // The solver works in radians with the smaller limit first: -30 degrees is about -0.5236, and
    // the stored upper value has become the lower limit.
    EXPECT_NEAR(revolute->GetLowerLimit(), -30.0f * 3.14159265f / 180.0f, 1e-5f);
    EXPECT_NEAR(revolute->GetUpperLimit(), 30.0f * 3.14159265f / 180.0f, 1e-5f);
    BindingNative<void (*)(ScriptingObj, int32_t)>("DorodEngine.HingeJoint2D::set_useLimits")(hingeWrapper, 1);
    EXPECT_TRUE(hinge.m_UseLimits);
    // Switched off before the anchor is written, because the check below expects exactly the
    // written value.
    hinge.m_AutoConfigureConnectedAnchor = false;
    const Vector2f anchor(0.5f, 0.25f);
    BindingNative<void (*)(ScriptingObj, const Vector2f*)>("DorodEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor")(hingeWrapper, &anchor);
    EXPECT_EQ(hinge.m_ConnectedAnchor, anchor);
}

// Checks the two static members: the pair call, which accepts dead colliders quietly, and the
// trigger query flag, which follows the settings.
TEST_F(Physics2DBindingsTest, IgnoreCollisionResolvesWithoutRaisingAndTriggersFollowTheSettings)
{
    BoxCollider2D& a = Box("A", Vector3f(0, 0, 0));
    BoxCollider2D& b = Box("B", Vector3f(0.5f, 0, 0));
    BoxCollider2D& gone = Box("Gone", Vector3f(9, 0, 0));
    // The wrapper has to be fetched while the collider is alive; after the next line it stands for
    // a destroyed object.
    ScriptingObj goneWrapper = Wrap(gone);
    DestroyObjectHighLevel(&gone, true);
    auto ignore = BindingNative<void (*)(ScriptingObj, ScriptingObj, int32_t)>("DorodEngine.Physics2D::IgnoreCollision");
    // An empty string means that nothing was raised, unlike the instance natives, which answer the
    // same wrappers with a null reference.
    EXPECT_EQ(Raised([&] { ignore(nullptr, Wrap(a), 1); }), "");
    EXPECT_EQ(Raised([&] { ignore(goneWrapper, Wrap(a), 1); }), "");
    ignore(Wrap(a), Wrap(b), 1);
    EXPECT_TRUE(m_Manager->IsCollisionIgnored(&a, &b));
    // The pair is passed in the opposite order this time. That it is no longer ignored shows that
    // the order of the two colliders does not matter.
    ignore(Wrap(b), Wrap(a), 0);
    EXPECT_FALSE(m_Manager->IsCollisionIgnored(&a, &b));

    auto hitTriggers = BindingNative<int32_t (*)()>("DorodEngine.Physics2D::get_queriesHitTriggers");
    // The flag is changed on the settings object between calls, so a native that remembered an
    // earlier answer would fail one of the two checks.
    m_Settings->m_QueriesHitTriggers = false;
    EXPECT_EQ(hitTriggers(), 0);
    m_Settings->m_QueriesHitTriggers = true;
    EXPECT_EQ(hitTriggers(), 1);
}
} // namespace
