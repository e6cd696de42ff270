// The managed 2D physics API as scripts use it: the arguments each query
// overload fills in, the filter's consistency rules and the legacy filter,
// hits and misses through the real natives, isKinematic, the connected body
// and limits as they reach the joint, a destroyed component, and the classes
// and methods the engine looks up by name.
#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/Collision2D.h"
#include "Managed/DorodEngine/Physics2DModule/HingeJoint2D.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2D.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;

// The distance expected when a script leaves the length of a query out.
constexpr float kManagedP2DInf = std::numeric_limits<float>::infinity();
// The lowest finite float. The filter puts it in place of a lower depth that is NaN or infinite,
// so the recorded limits can be compared exactly.
constexpr float kManagedP2DLowest = -3.40282347e38f;
constexpr float kManagedP2DHighest = 3.40282347e38f;
// The highest normal angle a corrected filter holds, so 400 comes out as 359.9999 and not as a
// wrapped 40.
constexpr float kManagedP2DAngleLimit = 359.9999f;

// The query natives behind recorders that keep the last arguments and call
// the real native.
struct ManagedP2DRecord
{
    // Carried over from record to record while the other fields are overwritten, so a test can
    // prove that one call reached the native exactly once.
    int calls = 0;
    float distance = 0;
    float radius = 0;
    int32_t layerMask = 0;
    // A copy of the filter, not the pointer, because the wrapper's argument need not outlive the
    // call.
    ContactFilter2D_v filter{};
};
// Global because the natives are plain function pointers, which have no place for a fixture's
// state. SetUp clears it for each test.
ManagedP2DRecord g_ManagedP2DRecord;

using RaycastNative = void (*)(Vector2_v*, Vector2_v*, float, ContactFilter2D_v*, RaycastHit2D_v*);
using NonAllocNative = int32_t (*)(Vector2_v*, Vector2_v*, float, ContactFilter2D_v*, vo::Vo2ZozArray*);
using CircleCastNative = void (*)(Vector2_v*, float, Vector2_v*, float, ContactFilter2D_v*, RaycastHit2D_v*);
using RayAllNative = vo::Vo2ZozArray* (*)(Ray_v*, float, int32_t);
// The natives that the recorders forward to. They are null until SetUpTestSuite has swapped the
// recorders in, so no recorder may run before that.
RaycastNative g_RealRaycast = nullptr;
NonAllocNative g_RealNonAlloc = nullptr;
CircleCastNative g_RealCircleCast = nullptr;
RayAllNative g_RealRayAll = nullptr;

void ManagedP2DRecordRaycast(Vector2_v* o, Vector2_v* d, float distance, ContactFilter2D_v* f, RaycastHit2D_v* hit)
{
    // The values follow the field order: calls, distance, radius, layer mask, filter. A ray has no
    // radius, and its mask travels inside the filter, so both of those are 0 here.
    g_ManagedP2DRecord = {g_ManagedP2DRecord.calls + 1, distance, 0, 0, *f};
    g_RealRaycast(o, d, distance, f, hit);
}
int32_t ManagedP2DRecordNonAlloc(Vector2_v* o, Vector2_v* d, float distance, ContactFilter2D_v* f,
                                 vo::Vo2ZozArray* results)
{
    g_ManagedP2DRecord = {g_ManagedP2DRecord.calls + 1, distance, 0, 0, *f};
    // The real count goes back unchanged, so the tests check true hits as well as arguments.
    return g_RealNonAlloc(o, d, distance, f, results);
}
void ManagedP2DRecordCircleCast(Vector2_v* o, float radius, Vector2_v* d, float distance, ContactFilter2D_v* f,
                                RaycastHit2D_v* hit)
{
    g_ManagedP2DRecord = {g_ManagedP2DRecord.calls + 1, distance, radius, 0, *f};
    g_RealCircleCast(o, radius, d, distance, f, hit);
}
vo::Vo2ZozArray* ManagedP2DRecordRayAll(Ray_v* ray, float distance, int32_t layerMask)
{
    // This native takes a bare mask and no filter, so the filter is reset and cannot show values
    // of an earlier query.
    g_ManagedP2DRecord = {g_ManagedP2DRecord.calls + 1, distance, 0, layerMask, {}};
    return g_RealRayAll(ray, distance, layerMask);
}

// Swaps the native registered under a name for a recorder and answers the former one. F must be
// the exact signature of the native, since the casts through void pointers check nothing.
template<class F>
F ManagedP2DReplace(const char* name, F recorder)
{
    // Looked up before the replacement. In the other order this would find the recorder itself,
    // which would then call itself without end.
    F real = reinterpret_cast<F>(const_cast<void*>(ScriptingResolveInternalCall(name)));
    EXPECT_NE(real, nullptr) << name;
    ScriptingAddInternalCall(name, reinterpret_cast<const void*>(recorder));
    return real;
}

Vector2_v V2(float x, float y)
{
    return Vector2_v{x, y};
}

// Runs the managed API over a real 2D world. The suite starts scripting, the world and the
// recorders once, and each test then builds its own objects.
class ManagedPhysics2DTest : public Physics2DWorldTestOn<EngineScriptingTest>
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kPhysics2DModuleAssembly, &RegisterPhysics2DModuleClasses);
        StartPhysics2DWorld();
        // Before any wrapper resolves its native, so that every call is seen.
        g_RealRaycast = ManagedP2DReplace<RaycastNative>("DorodEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
                                                         &ManagedP2DRecordRaycast);
        g_RealNonAlloc = ManagedP2DReplace<NonAllocNative>(
            "DorodEngine.Physics2D::INTERNAL_CALL_Internal_RaycastNonAlloc", &ManagedP2DRecordNonAlloc);
        g_RealCircleCast = ManagedP2DReplace<CircleCastNative>(
            "DorodEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast", &ManagedP2DRecordCircleCast);
        g_RealRayAll = ManagedP2DReplace<RayAllNative>("DorodEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll",
                                                       &ManagedP2DRecordRayAll);
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without the
        // manager.
        ASSERT_NE(s_Manager, nullptr);
        Physics2DWorldTestOn<EngineScriptingTest>::SetUp();
        g_ManagedP2DRecord = {};
    }

    // Makes a game object with one named 2D component. The position is set before the component is
    // added, so a collider or body starts out in its place.
    GameObject& Object2D(const char* name, const Vector3f& position, const char* component)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        go.QueryTransform()->SetPosition(position);
        m_Objects.push_back(go.GetInstanceID());
        AddComponents(&go, component, nullptr);
        return go;
    }
    template<class Managed>
    static Managed* Wrap(Object* object)
    {
        // The cast is unchecked, so the caller must name the managed class that belongs to the
        // engine object.
        return static_cast<Managed*>(GetOrCreateScriptingWrapper(object));
    }
    // Five boxes along +x at 2, 4, ... 10.
    void FiveBoxes()
    {
        // The boxes are one unit wide, so their near faces lie at 1.5, 3.5, 5.5, 7.5 and 9.5 for a
        // ray from the origin.
        for (int i = 1; i <= 5; ++i)
            Object2D("Box", Vector3f(2.0f * float(i), 0, 0), "BoxCollider2D");
    }
};

// Calls each overload through the recorders and compares what reached the native with the defaults
// a script relies on.
TEST_F(ManagedPhysics2DTest, QueryOverloadsFillInTheirDefaults)
{
    const struct
    {
        const char* overload;
        // A lambda without captures converts to this plain function pointer, which lets every
        // overload share one table. Left out, the mask is -5: every bit set except bit 2.
        RaycastHit2D_v (*call)();
        float distance;
        int32_t mask;
        float minDepth;
        float maxDepth;
    } cases[] = {
        {"(o, d)", [] { return Physics2D_o::Raycast(V2(0, 0), V2(1, 0)); }, kManagedP2DInf, -5, kManagedP2DLowest, kManagedP2DHighest},
        {"(o, d, 7)", [] { return Physics2D_o::Raycast(V2(0, 0), V2(1, 0), 7.0f); }, 7.0f, -5, kManagedP2DLowest, kManagedP2DHighest},
        {"(o, d, 7, 8)", [] { return Physics2D_o::Raycast(V2(0, 0), V2(1, 0), 7.0f, 8); }, 7.0f, 8, kManagedP2DLowest, kManagedP2DHighest},
        {"(o, d, 7, 8, 1)", [] { return Physics2D_o::Raycast(V2(0, 0), V2(1, 0), 7.0f, 8, 1.0f); }, 7.0f, 8, 1.0f, kManagedP2DHighest},
        // Reversed depths are swapped by the legacy filter.
        {"(o, d, 7, 8, 5, 1)", [] { return Physics2D_o::Raycast(V2(0, 0), V2(1, 0), 7.0f, 8, 5.0f, 1.0f); }, 7.0f, 8, 1.0f, 5.0f},
        {"circle (o, r, d, 7, 8)", [] { return Physics2D_o::CircleCast(V2(0, 0), 0.5f, V2(1, 0), 7.0f, 8); }, 7.0f, 8, kManagedP2DLowest, kManagedP2DHighest},
        {"circle (o, r, d, 7, 8, -inf, 2)", [] { return Physics2D_o::CircleCast(V2(0, 0), 0.5f, V2(1, 0), 7.0f, 8, -kManagedP2DInf, 2.0f); }, 7.0f, 8, kManagedP2DLowest, 2.0f},
    };
    // Both settings are run because the legacy filter takes its trigger flag from the physics
    // settings at the time of the call, not from an argument.
    for (bool hitTriggers : {true, false})
    {
        m_Settings->m_QueriesHitTriggers = hitTriggers;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.overload);
            const int before = g_ManagedP2DRecord.calls;
            c.call();
            // Without this check a wrapper that never reached its native would be judged by the
            // record of the previous case.
            ASSERT_EQ(g_ManagedP2DRecord.calls, before + 1);
            const ContactFilter2D_v& f = g_ManagedP2DRecord.filter;
            EXPECT_EQ(g_ManagedP2DRecord.distance, c.distance);
            EXPECT_EQ(f.useTriggers, hitTriggers);
            // Layer mask and depth are switched on even where the script gave neither; the default
            // limits then span all finite depths.
            EXPECT_TRUE(f.useLayerMask && f.useDepth);
            EXPECT_FALSE(f.useOutsideDepth || f.useNormalAngle || f.useOutsideNormalAngle);
            EXPECT_EQ(f.layerMask.m_Mask, c.mask);
            EXPECT_EQ(f.minDepth, c.minDepth);
            EXPECT_EQ(f.maxDepth, c.maxDepth);
            // The angle limits stay at zero, which has no effect while the angle flags are off.
            EXPECT_EQ(f.minNormalAngle, 0.0f);
            EXPECT_EQ(f.maxNormalAngle, 0.0f);
        }
    }
    // The last case run was a circle cast, so the record still holds its radius.
    EXPECT_EQ(g_ManagedP2DRecord.radius, 0.5f);

    // The array form passes its filter untouched, over an infinite ray.
    ContactFilter2D_v raw{};
    // NaN and 400 are values that CheckConsistency would replace, so their arrival unchanged shows
    // that the array form does not correct the filter.
    raw.minDepth = std::numeric_limits<float>::quiet_NaN();
    raw.maxNormalAngle = 400.0f;
    Physics2D_o::Raycast(V2(0, 0), V2(1, 0), raw, RaycastHit2DArray::New(1));
    EXPECT_EQ(g_ManagedP2DRecord.distance, kManagedP2DInf);
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(g_ManagedP2DRecord.filter.minDepth));
    EXPECT_EQ(g_ManagedP2DRecord.filter.maxNormalAngle, 400.0f);
    Physics2D_o::Raycast(V2(0, 0), V2(1, 0), raw, RaycastHit2DArray::New(1), 3.0f);
    EXPECT_EQ(g_ManagedP2DRecord.distance, 3.0f);

    Ray_v ray{};
    ray.m_Direction = Vector3_v{0, 0, 1};
    // The three calls add one argument at a time: first both defaults, then a distance with the
    // default mask, then both given.
    Physics2D_o::GetRayIntersectionAll(ray);
    EXPECT_EQ(g_ManagedP2DRecord.distance, kManagedP2DInf);
    EXPECT_EQ(g_ManagedP2DRecord.layerMask, -5);
    Physics2D_o::GetRayIntersectionAll(ray, 3.0f);
    EXPECT_EQ(g_ManagedP2DRecord.distance, 3.0f);
    EXPECT_EQ(g_ManagedP2DRecord.layerMask, -5);
    Physics2D_o::GetRayIntersectionAll(ray, 3.0f, 6);
    EXPECT_EQ(g_ManagedP2DRecord.layerMask, 6);
}

// Feeds the filter NaN, infinite, reversed and out of range limits, then checks that its setters
// and the legacy filter apply the same correction.
TEST_F(ManagedPhysics2DTest, FilterConsistencyAndItsSetters)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the fourth row the depths 5 and 1 change places and both angles of 400 become 359.9999.
    // In the sixth, 400 and -10 are limited and put in order, giving 0 and 359.9999.
    const struct
    {
        float in[4]; // minDepth, maxDepth, minNormalAngle, maxNormalAngle
        float out[4];
    } cases[] = {
        {{nan, 1, 10, 20}, {kManagedP2DLowest, 1, 10, 20}},
        {{0, nan, 10, nan}, {0, kManagedP2DHighest, 10, kManagedP2DAngleLimit}},
        {{-kManagedP2DInf, kManagedP2DInf, nan, 20}, {kManagedP2DLowest, kManagedP2DHighest, 0, 20}},
        {{5, 1, 400, 400}, {1, 5, kManagedP2DAngleLimit, kManagedP2DAngleLimit}},
        {{0, 0, -10, -10}, {0, 0, 0, 0}},
        {{0, 0, 400, -10}, {0, 0, 0, kManagedP2DAngleLimit}},
        {{kManagedP2DInf, -kManagedP2DInf, 30, 10}, {kManagedP2DLowest, kManagedP2DHighest, 10, 30}},
    };
    for (const auto& c : cases)
    {
        ContactFilter2D_v filter{};
        // One flag is set and the others are left clear, so a correction that touched the flags
        // either way would show below.
        filter.useOutsideNormalAngle = true;
        filter.layerMask.m_Mask = 77;
        filter.minDepth = c.in[0];
        filter.maxDepth = c.in[1];
        filter.minNormalAngle = c.in[2];
        filter.maxNormalAngle = c.in[3];
        filter.CheckConsistency();
        SCOPED_TRACE(testing::Message() << c.in[0] << " " << c.in[1] << " " << c.in[2] << " " << c.in[3]);
        // Exact comparison is right here, since a limit is either kept, swapped or replaced by a
        // constant and never computed.
        EXPECT_EQ(filter.minDepth, c.out[0]);
        EXPECT_EQ(filter.maxDepth, c.out[1]);
        EXPECT_EQ(filter.minNormalAngle, c.out[2]);
        EXPECT_EQ(filter.maxNormalAngle, c.out[3]);
        EXPECT_TRUE(filter.useOutsideNormalAngle);
        EXPECT_FALSE(filter.useTriggers || filter.useLayerMask || filter.useDepth);
        EXPECT_EQ(filter.layerMask.m_Mask, 77);
    }

    ContactFilter2D_v filter{};
    // The setter switches the depth test on and corrects the limits in one step. Infinities given
    // in reverse still end as the widest finite range.
    filter.SetDepth(kManagedP2DInf, -kManagedP2DInf);
    EXPECT_TRUE(filter.useDepth);
    EXPECT_EQ(filter.minDepth, kManagedP2DLowest);
    EXPECT_EQ(filter.maxDepth, kManagedP2DHighest);
    filter.SetLayerMask(LayerMask_v{12});
    EXPECT_TRUE(filter.useLayerMask);
    EXPECT_EQ(filter.layerMask.m_Mask, 12);

    // Depths 5 and 1 come back as 1 and 5, so callers of the older overloads need not order them.
    const ContactFilter2D_v legacy = ContactFilter2D_v::CreateLegacyFilter(3, 5.0f, 1.0f);
    EXPECT_EQ(legacy.minDepth, 1.0f);
    EXPECT_EQ(legacy.maxDepth, 5.0f);
}

// Compares query results with positions worked out by hand, from the managed call down to the
// engine's own colliders.
TEST_F(ManagedPhysics2DTest, HitsAndMissesThroughTheEngine)
{
    m_Settings->m_QueriesStartInColliders = false;
    FiveBoxes();
    const RaycastHit2D_v hit = Physics2D_o::Raycast(V2(0, 0), V2(1, 0));
    ASSERT_NE(hit.m_Collider, nullptr);
    // The first box is centred at 2 and half a unit deep along the ray, so the hit is at 2 - 0.5 =
    // 1.5.
    EXPECT_NEAR(hit.m_Distance, 1.5f, 1e-4f);
    // The ray starts at x = 0 and runs along +x with unit length, which makes the hit's x the
    // distance itself.
    EXPECT_EQ(hit.m_Point.x, hit.m_Distance);
    // The getters are not const, so a copy of the constant hit is read. The normal points back at
    // the ray's origin.
    EXPECT_EQ(RaycastHit2D_v(hit).get_normal().x, -1.0f);
    // Goes from the managed wrapper to the engine object behind it, to prove which of the five
    // boxes was met.
    Collider2D* engineCollider = static_cast<Collider2D*>(GetCachedPtrFromScriptingWrapper(hit.m_Collider));
    ASSERT_NE(engineCollider, nullptr);
    EXPECT_EQ(engineCollider->GetGameObject().QueryTransform()->GetPosition().x, 2.0f);

    // A miss reads collider null and distance 0.
    RaycastHit2D_v miss = Physics2D_o::Raycast(V2(0, 0), V2(0, 1));
    EXPECT_EQ(miss.get_collider(), nullptr);
    EXPECT_EQ(miss.get_distance(), 0.0f);
    EXPECT_EQ(miss.get_point().x, 0.0f);
    // A mask of -1 has every bit set, so the miss comes from the direction and not from a layer
    // being left out.
    miss = Physics2D_o::CircleCast(V2(0, 0), 0.2f, V2(0, 1), 50.0f, -1);
    EXPECT_EQ(miss.get_collider(), nullptr);

    // Into the caller's array: none for an empty one, three of five.
    ContactFilter2D_v all{};
    EXPECT_EQ(Physics2D_o::Raycast(V2(0, 0), V2(1, 0), all, RaycastHit2DArray::New(0)), 0);
    RaycastHit2DArray* three = RaycastHit2DArray::New(3);
    ASSERT_EQ(Physics2D_o::Raycast(V2(0, 0), V2(1, 0), all, three), 3);
    // The slots are filled from the nearest hit outwards: 1.5, 3.5 and 5.5.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(three->At(uintptr_t(i)).get_distance(), 2.0f * float(i + 1) - 0.5f, 1e-4f);

    // 3D rays: nothing met answers an empty array; along +z every box on
    // the ray.
    Ray_v ray = MakeRay(Vector3_v{20, 20, -10}, Vector3_v{0, 0, 1});
    RaycastHit2DArray* none = Physics2D_o::GetRayIntersectionAll(ray);
    // A script may read the length without a null check, so a miss must give an empty array and
    // not null.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(vo::ArrayLength(none), 0u);
    ray = MakeRay(Vector3_v{4, 0, -10}, Vector3_v{0, 0, 1});
    EXPECT_EQ(vo::ArrayLength(Physics2D_o::GetRayIntersectionAll(ray)), 1u);

    // The same intersections into the caller's array: at most its length,
    // none for a null or empty array, the mask applied.
    Object2D("Behind", Vector3f(4, 0, 1), "BoxCollider2D");
    RaycastHit2DArray* slots = RaycastHit2DArray::New(3);
    EXPECT_EQ(Physics2D_o::GetRayIntersectionNonAlloc(ray, nullptr, kManagedP2DInf, -1), 0);
    EXPECT_EQ(Physics2D_o::GetRayIntersectionNonAlloc(ray, RaycastHit2DArray::New(0), kManagedP2DInf, -1), 0);
    // A mask of 0 selects no layer, so the two boxes on the ray are both ignored.
    EXPECT_EQ(Physics2D_o::GetRayIntersectionNonAlloc(ray, slots, kManagedP2DInf, 0), 0);
    // The ray starts at z = -10 and the boxes lie at z = 0 and z = 1, hence the distances 10 and
    // 11. The third slot has no hit to receive.
    ASSERT_EQ(Physics2D_o::GetRayIntersectionNonAlloc(ray, slots, kManagedP2DInf, -1), 2);
    EXPECT_NEAR(slots->At(0).get_distance(), 10.0f, 1e-4f);
    EXPECT_NEAR(slots->At(1).get_distance(), 11.0f, 1e-4f);
    EXPECT_EQ(slots->At(2).get_collider(), nullptr);
    RaycastHit2DArray* one = RaycastHit2DArray::New(1);
    ASSERT_EQ(Physics2D_o::GetRayIntersectionNonAlloc(ray, one, kManagedP2DInf, -1), 1);
    // With room for one hit the nearest is kept, not whichever collider was found first.
    EXPECT_EQ(one->At(0).get_collider(), slots->At(0).get_collider());
}

// Sets values through the managed wrappers, reads them back from the engine objects, then destroys
// the engine side while the wrappers live on.
TEST_F(ManagedPhysics2DTest, BodiesJointsAndDestroyedComponents)
{
    GameObject& go = Object2D("Body", Vector3f(1, 2, 0), "Rigidbody2D");
    Rigidbody2D* body = go.QueryComponent<Rigidbody2D>();
    Rigidbody2D_o* managedBody = Wrap<Rigidbody2D_o>(body);
    ASSERT_NE(managedBody, nullptr);

    // Starting from static shows that false means dynamic outright and does not just undo an
    // earlier kinematic state.
    body->SetBodyType(Rigidbody2D::kStatic);
    managedBody->set_isKinematic(false);
    EXPECT_EQ(body->GetBodyType(), int32_t(Rigidbody2D::kDynamic));
    managedBody->set_isKinematic(true);
    EXPECT_EQ(body->GetBodyType(), int32_t(Rigidbody2D::kKinematic));
    managedBody->set_position(V2(3, 4));
    EXPECT_EQ(managedBody->get_position().x, 3.0f);
    EXPECT_EQ(managedBody->get_position().y, 4.0f);
    managedBody->set_mass(2.5f);
    EXPECT_EQ(managedBody->get_mass(), 2.5f);

    // The hinge: the connected body, null passing instance ID 0; limits
    // reach the joint as given.
    GameObject& other = Object2D("Hinge", Vector3f(0, 0, 0), "Rigidbody2D");
    // The hinge goes on an object that already has a body, and its own body is a different one
    // from the body it is connected to.
    AddComponents(&other, "HingeJoint2D", nullptr);
    HingeJoint2D* hinge = other.QueryComponent<HingeJoint2D>();
    HingeJoint2D_o* managedHinge = Wrap<HingeJoint2D_o>(hinge);
    ASSERT_NE(managedHinge, nullptr);
    managedHinge->set_connectedBody(managedBody);
    // Pointer equality holds because an engine object keeps one wrapper, which is found again and
    // not made anew.
    EXPECT_EQ(managedHinge->get_connectedBody(), managedBody);
    managedHinge->set_connectedBody(nullptr);
    EXPECT_EQ(hinge->m_ConnectedRigidBody.GetInstanceID(), kInstanceIDNone);
    EXPECT_EQ(managedHinge->get_connectedBody(), nullptr);
    JointAngleLimits2D_v limits{};
    // The lower limit is above the upper one on purpose. Unlike the depths of a filter, these are
    // neither swapped nor limited on the way.
    limits.set_min(45.0f);
    limits.set_max(-15.0f);
    managedHinge->set_limits(limits);
    EXPECT_EQ(hinge->m_AngleLimits.m_LowerAngle, 45.0f);
    EXPECT_EQ(hinge->m_AngleLimits.m_UpperAngle, -15.0f);
    managedHinge->set_useLimits(false);
    EXPECT_FALSE(hinge->m_UseLimits);

    GameObject& boxObject = Object2D("Box", Vector3f(0, 0, 0), "BoxCollider2D");
    BoxCollider2D_o* box = Wrap<BoxCollider2D_o>(boxObject.QueryComponent<BoxCollider2D>());
    // A size of 4 by 2 around the origin reaches 2 along x and 1 along y, so (1.9, 0.9) is inside
    // and (2.1, 0) is outside.
    box->set_size(V2(4, 2));
    EXPECT_TRUE(box->OverlapPoint(V2(1.9f, 0.9f)));
    EXPECT_FALSE(box->OverlapPoint(V2(2.1f, 0.0f)));

    // Only the engine objects go. The managed wrappers stay valid as objects, and a call on one
    // must raise a managed exception and not touch freed memory.
    DestroyObjectHighLevel(body, true);
    DestroyObjectHighLevel(boxObject.QueryComponent<BoxCollider2D>(), true);
    // The text is the exception's type, a colon and its message, which is empty here.
    const std::string nullReference = "System.NullReferenceException: ";
    EXPECT_EQ(Raised([&] { managedBody->set_mass(1.0f); }), nullReference);
    EXPECT_EQ(Raised([&] { managedBody->get_position(); }), nullReference);
    EXPECT_EQ(Raised([&] { box->OverlapPoint(V2(0, 0)); }), nullReference);
    EXPECT_EQ(Raised([&] { box->set_isTrigger(true); }), nullReference);
}

// Guards the names the engine uses to find managed classes and methods; renaming one in a header
// would leave its entry null or different.
TEST_F(ManagedPhysics2DTest, TheEngineFindsItsClassesAndMethodsByName)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    EXPECT_EQ(classes.collision2D, Collision2D_o::vo_Class());
    EXPECT_EQ(classes.raycastHit2D, RaycastHit2D_v::vo_Class());
    EXPECT_NE(classes.contactPoint2D, nullptr);
    EXPECT_NE(classes.physics2DRaycast, nullptr);
    EXPECT_NE(classes.physics2DGetRayIntersectionAll, nullptr);
    // The 40 bytes of the struct come after 16 bytes that precede the fields of every boxed
    // instance.
    EXPECT_EQ(RaycastHit2D_v::vo_Class()->instanceSize, 16u + 40u);
}
} // namespace
