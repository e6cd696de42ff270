// The least natives of the managed 3D physics assembly through its managed
// members: what is set is answered back, a body stands at its transform,
// attached bodies are found up the hierarchy, a destroyed connected body is
// none; rays meet the scene's box and sphere colliders where their
// transforms put them (the closest first, masked layers, inactive and
// destroyed colliders left out), sphere casts miss without touching the hit.
#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/Collision.h"
#include "Managed/DorodEngine/PhysicsModule/Joint.h"
#include "Managed/DorodEngine/PhysicsModule/Physics.h"
#include "Managed/DorodEngine/PhysicsModule/PhysicsModule.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Joint.h"
#include "Modules/Physics/MeshCollider.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Graphics/Mesh.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedFrameTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// Gives each test a PhysicsManager of its own in the kPhysicsManager slot, so settings changed by
// one test do not reach the next. The slot's former manager is held in m_Previous for the length
// of the test.
class PhysicsBindingsTest : public ManagedFrameTest
{
protected:
    // Scripting starts once for the suite and stops in TearDownTestSuite; the managers and scene
    // objects are made per test in SetUp and in the test bodies.
    static void SetUpTestSuite()
    {
        RegisterCompiledScriptingAssembly(kPhysicsModuleAssembly, &RegisterPhysicsModuleClasses);
        StartManagedFrameSuite(kPhysicsModuleAssembly, &RegisterPhysicsModuleClasses);
    }
    static void TearDownTestSuite() { StopEngineScripting(); }
    // The queries go through the physics manager, as in the player.
    void SetUp() override
    {
        ManagedFrameTest::SetUp();
        m_Previous = GetGameManager(kPhysicsManager);
        m_Manager = static_cast<PhysicsManager*>(Object::Produce(TypeOf<PhysicsManager>(), TypeOf<PhysicsManager>(),
                                                                 kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Reset fills the settings in only while the physics scene exists; otherwise the members
        // keep their constructed values.
        m_Manager->Reset();
        SetGameManager(kPhysicsManager, m_Manager);
        // Comes after the slot is set, because AwakeAfterLoad compares GetPhysicsManagerPtr() with
        // itself before it applies the default material. It also hands the gravity and bounce
        // threshold from Reset to the scene.
        m_Manager->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        // The order matters: the base fixture is torn down while this manager is still in its
        // slot, then the previous manager goes back, and only then is this one destroyed.
        // GetPhysicsManagerPtr() thus never returns a destroyed manager.
        ManagedFrameTest::TearDown();
        SetGameManager(kPhysicsManager, m_Previous);
        DestroyObjectHighLevel(m_Manager, true);
    }
    GameManager* m_Previous = nullptr;
    PhysicsManager* m_Manager = nullptr;
};

// Walks one parent and child pair through bodies, a collider and a hinge. Later checks build on
// earlier ones: the parent's body is first the one the child's box finds, then the hinge's
// connected body, then the destroyed one.
TEST_F(PhysicsBindingsTest, BodiesCollidersAndJointsKeepWhatIsSet)
{
    GameObject_o* parent = MakeObject("parent");
    parent->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 3.0f});
    auto* body = Add<Rigidbody_o>(parent);
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(1.0f, body->mass());
    body->set_mass(20.0f);
    body->set_isKinematic(true);
    body->set_constraints(RigidbodyConstraints::FreezePositionZ);
    EXPECT_EQ(20.0f, body->mass());
    // The body was never given a position; the 2 comes from the transform placed at (1, 2, 3)
    // before the body was added.
    EXPECT_EQ(2.0f, body->position().y);
    body->MovePosition(Vector3_v{9.0f, 9.0f, 9.0f}); // nothing simulates it
    EXPECT_EQ(1.0f, body->position().x);

    GameObject_o* child = MakeObject("child", parent);
    auto* box = Add<BoxCollider_o>(child);
    // The child has no body yet, so the search goes up to the parent's. Once the child gets one of
    // its own, below, the nearer body wins.
    EXPECT_EQ(body, box->attachedRigidbody());
    box->set_center(Vector3_v{0.5f, 0.0f, 0.0f});
    EXPECT_EQ(0.5f, box->center().x);
    auto* childBody = Add<Rigidbody_o>(child);
    EXPECT_EQ(childBody, box->attachedRigidbody());

    auto* hinge = Add<HingeJoint_o>(child);
    EXPECT_EQ(nullptr, hinge->connectedBody());
    hinge->set_connectedBody(body);
    // This value is expected to be overridden: the y of 5 set here reads back as 0 below.
    hinge->set_connectedAnchor(Vector3_v{4.0f, 5.0f, 6.0f});
    EXPECT_EQ(body, hinge->connectedBody());
    // The connected anchor configures itself: the child's anchor (its origin,
    // at the parent's) in the parent's space.
    EXPECT_EQ(0.0f, hinge->connectedAnchor().y);
    // JointLimits is a value type: changing the local copy does nothing to the hinge until
    // set_limits hands the whole struct over.
    JointLimits_v limits{};
    limits.set_min(-20.0f);
    limits.set_max(20.0f);
    hinge->set_limits(limits);
    hinge->set_useLimits(true);
    // A destroyed connected body is none.
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(body), true);
    EXPECT_EQ(nullptr, hinge->connectedBody());
}

// The box stands in front of the sphere on the z axis, so the sphere can be met only when the box
// is left out. Each block takes the box away by another means: layer mask, inactive object,
// destruction.
TEST_F(PhysicsBindingsTest, RaysMeetTheCollidersWhereTheirTransformsAre)
{
    GameObject_o* boxGo = MakeObject("box");
    boxGo->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 10.0f});
    boxGo->get_transform()->set_localScale(Vector3_v{2.0f, 2.0f, 2.0f});
    auto* box = Add<BoxCollider_o>(boxGo);
    box->set_center(Vector3_v{0.0f, 0.0f, -0.5f}); // the front face at 10 - (0.5 + 0.5) x 2 = 8
    GameObject_o* sphereGo = MakeObject("sphere");
    sphereGo->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 20.0f});
    auto* sphere = Add<SphereCollider_o>(sphereGo);
    // The near side of the sphere is at 20 - 1.5 = 18.5, the distance expected whenever the box is
    // out of the way.
    sphere->set_radius(1.5f);

    RaycastHit_v hit{};
    // The direction has length 2 on purpose. The distance is still expected as 8 in world units,
    // not as 4 lengths of the direction, so the direction must be normalised on the way.
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 2.0f}, &hit, 100.0f, -1));
    EXPECT_EQ(box, hit.get_collider());
    EXPECT_NEAR(8.0f, hit.get_distance(), 1e-4f);
    EXPECT_NEAR(8.0f, hit.get_point().z, 1e-4f);
    // The ray travels along +z and meets the face that looks back at it, hence the normal at -z.
    EXPECT_NEAR(-1.0f, hit.get_normal().z, 1e-5f);

    boxGo->set_layer(2); // left out by a mask without layer 2
    // -1 has all 32 layer bits set; ~(1 << 2) has all but bit 2, which is the layer the box was
    // just moved to.
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, ~(1 << 2)));
    EXPECT_EQ(sphere, hit.get_collider());
    EXPECT_NEAR(18.5f, hit.get_distance(), 1e-4f);
    // Back on layer 0 the box would be met again, so the next miss of the box can come only from
    // its object being inactive.
    boxGo->set_layer(0);
    boxGo->SetActive(false);
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, -1));
    EXPECT_EQ(sphere, hit.get_collider()) << "an inactive collider is not met";
    // At x = 5 with radius 1.5 the sphere spans x from 3.5 to 6.5, clear of the ray at x = 0. The
    // box is still inactive, so nothing is left to meet.
    sphereGo->get_transform()->set_position(Vector3_v{5.0f, 0.0f, 20.0f});
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, -1))
        << "moved out of the ray";
    // The box is made active before it is destroyed, so that the miss below is due to the
    // destruction and not to the inactive object.
    boxGo->SetActive(true);
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(box), true);
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, -1));
}

// The cast runs before the sphere is added, against a scene this test has put nothing into. The
// hit starts zeroed and must still read as null and 0 afterwards.
TEST_F(PhysicsBindingsTest, SphereCastsMissAndIgnoringCollisionsDoesNothing)
{
    RaycastHit_v hit{};
    EXPECT_FALSE(Physics_o::SphereCast(Vector3_v{0.0f, 5.0f, 0.0f}, 0.5f, Vector3_v{0.0f, -1.0f, 0.0f}, &hit, 10.0f, -1));
    EXPECT_EQ(nullptr, hit.get_collider());
    EXPECT_EQ(0.0f, hit.get_point().y);
    GameObject_o* go = MakeObject("sphere");
    auto* sphere = Add<SphereCollider_o>(go);
    sphere->set_radius(2.0f);
    // A collider paired with itself must be accepted without an exception. The null body checked
    // next follows from the object having no Rigidbody.
    Physics_o::IgnoreCollision(sphere, sphere);
    EXPECT_EQ(nullptr, sphere->attachedRigidbody());
}
// The managed Collision of a record, seen from each side: the other side's
// body and collider, the relative velocity and the normals turned towards
// the receiver, the receiving collider first in each contact.
TEST_F(PhysicsBindingsTest, CollisionsAreSeenFromTheReceivingSide)
{
    GameObject_o* a = MakeObject("a");
    GameObject_o* b = MakeObject("b");
    // Only object a has a body; body1 of the record is left unset, which is why side 0 must answer
    // a null rigidbody while side 1 answers bodyA.
    auto* bodyA = Add<Rigidbody_o>(a);
    auto* boxA = Add<BoxCollider_o>(a);
    auto* boxB = Add<BoxCollider_o>(b);
    PhysicsCollisionRecord record;
    record.body0 = static_cast<Rigidbody*>(GetCachedPtrFromScriptingWrapper(bodyA));
    record.collider0 = static_cast<Collider*>(GetCachedPtrFromScriptingWrapper(boxA));
    record.collider1 = static_cast<Collider*>(GetCachedPtrFromScriptingWrapper(boxB));
    // The record holds side 0's velocity minus side 1's, as PhysicsManager::OnContact fills it.
    // Side 0 is expected to read y = 2, the other side's motion relative to its own, and side 1
    // reads the stored -2.
    record.relativeVelocity = Vector3f(0.0f, -2.0f, 0.0f);
    record.impulse = Vector3f(0.0f, 3.0f, 0.0f);
    PhysicsContactPoint point;
    point.collider0 = record.collider0;
    point.collider1 = record.collider1;
    point.position = Vector3f(1.0f, 0.0f, 0.0f);
    point.normal = Vector3f(0.0f, 1.0f, 0.0f);
    point.separation = -0.01f;
    record.points.push_back(point);
    PhysicsModule module;

    // receiverSide is the one field that differs between the two halves of the test;
    // PhysicsManager::ProcessCollisions reuses a record in the same way for its two receivers.
    record.receiverSide = 0;
    auto* seenByA = static_cast<Collision_o*>(module.CreateCollision(record));
    ASSERT_NE(nullptr, seenByA);
    EXPECT_EQ(nullptr, seenByA->get_rigidbody());
    EXPECT_EQ(boxB, seenByA->get_collider());
    EXPECT_EQ(2.0f, seenByA->get_relativeVelocity().y);
    EXPECT_EQ(3.0f, seenByA->get_impulse().y);
    ASSERT_EQ(1u, seenByA->get_contacts()->maxLength);
    // Side 0 is expected to get the normal as stored, y = 1, and side 1 the negated one, y = -1.
    // The separation and the point are the same from both sides.
    ContactPoint_v contact = seenByA->get_contacts()->Data()[0];
    EXPECT_EQ(1.0f, contact.get_normal().y);
    EXPECT_EQ(-0.01f, contact.get_separation());
    EXPECT_EQ(record.collider0->GetInstanceID(), contact.m_ThisColliderInstanceID);
    EXPECT_EQ(record.collider1->GetInstanceID(), contact.m_OtherColliderInstanceID);

    record.receiverSide = 1;
    auto* seenByB = static_cast<Collision_o*>(module.CreateCollision(record));
    ASSERT_NE(nullptr, seenByB);
    EXPECT_EQ(bodyA, seenByB->get_rigidbody());
    EXPECT_EQ(boxA, seenByB->get_collider());
    EXPECT_EQ(-2.0f, seenByB->get_relativeVelocity().y);
    contact = seenByB->get_contacts()->Data()[0];
    EXPECT_EQ(-1.0f, contact.get_normal().y);
    EXPECT_EQ(1.0f, contact.get_point().x);
    EXPECT_EQ(record.collider1->GetInstanceID(), contact.m_ThisColliderInstanceID);
}
TEST_F(PhysicsBindingsTest, IgnoreCollisionReachesBothColliders)
{
    auto* boxA = Add<BoxCollider_o>(MakeObject("a"));
    auto* boxB = Add<BoxCollider_o>(MakeObject("b"));
    auto* a = static_cast<Collider*>(GetCachedPtrFromScriptingWrapper(boxA));
    auto* b = static_cast<Collider*>(GetCachedPtrFromScriptingWrapper(boxB));
    Physics_o::IgnoreCollision(boxA, boxB, true);
    // The two colliders are asked separately because ignoring has to be noted on both: the pair
    // filter asks only the first one it is given.
    EXPECT_TRUE(a->IsIgnoring(*b));
    EXPECT_TRUE(b->IsIgnoring(*a));
    Physics_o::IgnoreCollision(boxA, boxB, false);
    EXPECT_FALSE(a->IsIgnoring(*b));
    // A null collider raises the null-reference exception.
    try
    {
        Physics_o::IgnoreCollision(boxA, nullptr, true);
        // Reached only when the call returns normally, so a missing exception fails the test
        // instead of passing unnoticed.
        ADD_FAILURE() << "no exception";
    }
    catch (const vo::ManagedException& e)
    {
        EXPECT_EQ("System.NullReferenceException", std::string(vo::ClassGetFullName(e.GetException()->klass)));
    }
    // The failed call with null must leave the state of the earlier pair alone.
    EXPECT_FALSE(a->IsIgnoring(*b));
}
} // namespace

namespace
{
// Runs fn and answers the full class name of the managed exception it raises, or an empty string
// when it returns normally. C++ exceptions of other types are not caught here.
template <class Fn> std::string PhysicsRaisedClass(Fn fn)
{
    try
    {
        fn();
    }
    catch (const vo::ManagedException& e)
    {
        return vo::ClassGetFullName(e.GetException()->klass);
    }
    return "";
}

TEST_F(PhysicsBindingsTest, AllHitsMissesAndDestroyedColliders)
{
    std::vector<BoxCollider_o*> boxes;
    for (int i = 0; i < 3; ++i)
    {
        GameObject_o* go = MakeObject("box");
        // The boxes stand at z = 5, 8 and 11 with unit size, so their near faces are at 4.5, 7.5
        // and 10.5.
        go->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 5.0f + 3.0f * float(i)});
        boxes.push_back(Add<BoxCollider_o>(go));
    }
    vo::Array<RaycastHit_v>* all =
        Physics_o::RaycastAll(MakeRay(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}), 100.0f, -1);
    ASSERT_NE(nullptr, all);
    ASSERT_EQ(3u, size_t(vo::ArrayLength(all)));
    // Collected in a set so that the test does not depend on the order of the hits; three
    // different colliders also rule out one box reported several times.
    std::set<const void*> seen;
    for (int i = 0; i < 3; ++i)
        seen.insert(static_cast<const void*>(all->At(uintptr_t(i)).get_collider()));
    EXPECT_EQ(3u, seen.size());
    // A zero direction: an empty array, not null.
    vo::Array<RaycastHit_v>* none = Physics_o::RaycastAll(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 0.0f},
                                                          100.0f, -1, DorodEngine::QueryTriggerInteraction::UseGlobal);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, int(vo::ArrayLength(none)));
    EXPECT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}));
    // The nearest face is at 4.5, beyond the maximum distance of 2.
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, 2.0f));

    // A miss leaves the hit's collider null.
    RaycastHit_v hit{};
    // The same hit is filled here and reused for the cast along -z. A null collider afterwards
    // shows that a miss clears an earlier result, which a fresh hit could not show.
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, -1));
    EXPECT_NE(nullptr, hit.get_collider());
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, -1.0f}, &hit, 100.0f, -1));
    EXPECT_EQ(nullptr, hit.get_collider());

    // A destroyed collider raises the null-reference exception.
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(boxes[0]), true);
    // The wrapper in boxes[0] still exists here; it is its native collider that is gone. The call
    // must raise as it does for a null argument.
    EXPECT_EQ("System.NullReferenceException",
              PhysicsRaisedClass([&] { Physics_o::IgnoreCollision(boxes[0], boxes[1], true); }));
}
} // namespace

namespace
{
// The ladder of Physics' overloads: each shorter form fills in every layer
// but layer 2, +infinity and trigger mode 0. The scene along +z: a trigger
// at 10 (its face at 9.5), a box on layer 2 at 20 (19.5) and a far box at
// 5000 (4999.5); the settings' trigger mode leaves triggers out.
class PhysicsLadderTest : public PhysicsBindingsTest
{
protected:
    void SetUp() override
    {
        PhysicsBindingsTest::SetUp();
        // Must follow the base SetUp, whose Reset turns trigger hits on. With them off, the
        // trigger is met only by the forms that pass kCollide.
        m_Manager->m_QueriesHitTriggers = false;
        GameObject_o* trigger = MakeObject("trigger");
        trigger->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 10.0f});
        static_cast<Collider*>(GetCachedPtrFromScriptingWrapper(Add<BoxCollider_o>(trigger)))->SetIsTrigger(true);
        GameObject_o* masked = MakeObject("masked");
        masked->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 20.0f});
        masked->set_layer(2);
        Add<BoxCollider_o>(masked);
        GameObject_o* far = MakeObject("far");
        far->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 5000.0f});
        Add<BoxCollider_o>(far);
    }

public:
    // Given explicitly, this mode overrides the manager's setting, so the trigger at 9.5 becomes
    // the first hit.
    static constexpr QueryTriggerInteraction kCollide = QueryTriggerInteraction::Collide;
    // Public because the table lambdas read o and d through a PhysicsLadderTest reference; a test
    // class derived from the fixture may not reach protected members that way.
    const Vector3_v o{0.0f, 0.0f, 0.0f};
    const Vector3_v d{0.0f, 0.0f, 1.0f};
};

TEST_F(PhysicsLadderTest, RayTestsFillInTheDefaults)
{
    // The same ray as o and d, so a ray form and its origin and direction form must give equal
    // answers.
    const Ray_v ray = MakeRay(o, d);
    // A distance of 15 reaches the trigger only: a form that met triggers by
    // default would answer true.
    const struct
    {
        const char* form;
        bool (*test)(PhysicsLadderTest&, Ray_v);
        bool expected;
    } cases[] = {
        {"origin, direction, 15, -1, collide", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::Raycast(t.o, t.d, 15.0f, -1, kCollide); }, true},
        {"origin, direction, 15, -1", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::Raycast(t.o, t.d, 15.0f, -1); }, false},
        {"origin, direction, 100", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::Raycast(t.o, t.d, 100.0f); }, false},
        {"origin, direction, 100, -1", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::Raycast(t.o, t.d, 100.0f, -1); }, true},
        {"origin, direction", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::Raycast(t.o, t.d); }, true},
        {"ray, 15, -1, collide", [](PhysicsLadderTest&, Ray_v r) { return Physics_o::Raycast(r, 15.0f, -1, kCollide); }, true},
        {"ray, 15, -1", [](PhysicsLadderTest&, Ray_v r) { return Physics_o::Raycast(r, 15.0f, -1); }, false},
        {"ray, 100", [](PhysicsLadderTest&, Ray_v r) { return Physics_o::Raycast(r, 100.0f); }, false},
        {"ray", [](PhysicsLadderTest&, Ray_v r) { return Physics_o::Raycast(r); }, true},
    };
    // The expected answers follow from the faces at 9.5, 19.5 and 4999.5. A distance of 100 alone
    // misses, since the default mask drops the box on layer 2, while 100 with mask -1 meets it.
    // With no distance given, the far box is reached, so the default must be longer than 4999.5.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.test(*this, ray)) << c.form;
    // Beyond every collider, and a too-short direction, nothing is met.
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 6000.0f}, d));
    // Distance, mask and trigger mode would all let the trigger be met; the length of 1e-6 alone
    // makes this a miss.
    EXPECT_FALSE(Physics_o::Raycast(o, Vector3_v{0.0f, 0.0f, 1e-6f}, 100.0f, -1, kCollide));
}

TEST_F(PhysicsLadderTest, RaysWithAHitFillInTheDefaults)
{
    // Here the distance tells which collider was met: 9.5 is the trigger, 19.5 the box on layer 2
    // and 4999.5 the far box.
    const Ray_v ray = MakeRay(o, d);
    const struct
    {
        const char* form;
        bool (*cast)(PhysicsLadderTest&, Ray_v, RaycastHit_v*);
        float distance; // 0: no hit
    } cases[] = {
        {"origin, direction, hit, 10000, -1, collide", [](PhysicsLadderTest& t, Ray_v, RaycastHit_v* h) { return Physics_o::Raycast(t.o, t.d, h, 10000.0f, -1, kCollide); }, 9.5f},
        {"origin, direction, hit, 10000, -1", [](PhysicsLadderTest& t, Ray_v, RaycastHit_v* h) { return Physics_o::Raycast(t.o, t.d, h, 10000.0f, -1); }, 19.5f},
        {"origin, direction, hit, 10000", [](PhysicsLadderTest& t, Ray_v, RaycastHit_v* h) { return Physics_o::Raycast(t.o, t.d, h, 10000.0f); }, 4999.5f},
        {"origin, direction, hit, 100", [](PhysicsLadderTest& t, Ray_v, RaycastHit_v* h) { return Physics_o::Raycast(t.o, t.d, h, 100.0f); }, 0.0f},
        {"origin, direction, hit", [](PhysicsLadderTest& t, Ray_v, RaycastHit_v* h) { return Physics_o::Raycast(t.o, t.d, h); }, 4999.5f},
        {"ray, hit, 10000, -1, collide", [](PhysicsLadderTest&, Ray_v r, RaycastHit_v* h) { return Physics_o::Raycast(r, h, 10000.0f, -1, kCollide); }, 9.5f},
        {"ray, hit, 10000, -1", [](PhysicsLadderTest&, Ray_v r, RaycastHit_v* h) { return Physics_o::Raycast(r, h, 10000.0f, -1); }, 19.5f},
        {"ray, hit, 100", [](PhysicsLadderTest&, Ray_v r, RaycastHit_v* h) { return Physics_o::Raycast(r, h, 100.0f); }, 0.0f},
        {"ray, hit", [](PhysicsLadderTest&, Ray_v r, RaycastHit_v* h) { return Physics_o::Raycast(r, h); }, 4999.5f},
    };
    for (const auto& c : cases)
    {
        // A fresh hit for each case, so a collider left by the case before cannot be taken for a
        // result.
        RaycastHit_v hit{};
        const bool met = c.cast(*this, ray, &hit);
        EXPECT_EQ(c.distance != 0.0f, met) << c.form;
        EXPECT_EQ(c.distance != 0.0f, hit.get_collider() != nullptr) << c.form;
        if (met)
        {
            // The tolerance leaves room for float rounding: near 5000 neighbouring floats are
            // about 0.0005 apart.
            EXPECT_NEAR(c.distance, hit.get_distance(), 1e-2f) << c.form;
        }
    }
}

TEST_F(PhysicsLadderTest, AllHitsFillInTheDefaults)
{
    const Ray_v ray = MakeRay(o, d);
    const struct
    {
        const char* form;
        vo::Array<RaycastHit_v>* (*cast)(PhysicsLadderTest&, Ray_v);
        size_t count;
    } cases[] = {
        {"origin, direction, 10000, -1, collide", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::RaycastAll(t.o, t.d, 10000.0f, -1, kCollide); }, 3},
        {"origin, direction, 10000, -1", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::RaycastAll(t.o, t.d, 10000.0f, -1); }, 2},
        {"origin, direction, 10000", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::RaycastAll(t.o, t.d, 10000.0f); }, 1},
        {"origin, direction, 100", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::RaycastAll(t.o, t.d, 100.0f); }, 0},
        {"origin, direction", [](PhysicsLadderTest& t, Ray_v) { return Physics_o::RaycastAll(t.o, t.d); }, 1},
        {"ray, 10000, -1, collide", [](PhysicsLadderTest&, Ray_v r) { return Physics_o::RaycastAll(r, 10000.0f, -1, kCollide); }, 3},
        {"ray, 10000, -1", [](PhysicsLadderTest&, Ray_v r) { return Physics_o::RaycastAll(r, 10000.0f, -1); }, 2},
        {"ray, 100", [](PhysicsLadderTest&, Ray_v r) { return Physics_o::RaycastAll(r, 100.0f); }, 0},
        {"ray", [](PhysicsLadderTest&, Ray_v r) { return Physics_o::RaycastAll(r); }, 1},
    };
    // A count of 3 is the whole scene, 2 leaves the trigger out, 1 is the far box alone once layer
    // 2 is masked too, and 0 is the default mask cut off at 100. The case of 0 must still be an
    // array and not null.
    for (const auto& c : cases)
    {
        vo::Array<RaycastHit_v>* all = c.cast(*this, ray);
        ASSERT_NE(nullptr, all) << c.form;
        EXPECT_EQ(c.count, size_t(vo::ArrayLength(all))) << c.form;
    }
}

// A sphere cast sweeps a sphere from the origin (both capsule ends there):
// it stops a radius short of the face.
TEST_F(PhysicsLadderTest, SphereCastsStopARadiusShort)
{
    RaycastHit_v hit{};
    // The trigger's face is at 9.5 and the radius 0.5, so the sphere's centre has travelled 9.0 at
    // the touch.
    ASSERT_TRUE(Physics_o::SphereCast(o, 0.5f, d, &hit, 10000.0f, -1, kCollide));
    EXPECT_NEAR(9.0f, hit.get_distance(), 1e-2f);
    // -5 is ~(1 << 2), the mask without layer 2. The settings drop the trigger and the mask the
    // second box, which leaves the far one: 4999.5 - 0.5 = 4999.
    ASSERT_TRUE(Physics_o::SphereCast(o, 0.5f, d, &hit, 10000.0f, -5));
    EXPECT_NEAR(4999.0f, hit.get_distance(), 0.05f);
    // The hit still holds the far box from the cast above; the miss must clear it.
    EXPECT_FALSE(Physics_o::SphereCast(o, 0.5f, Vector3_v{0.0f, 0.0f, -1.0f}, &hit, 10000.0f, -1));
    EXPECT_EQ(nullptr, hit.get_collider());
}

// A hit's body is the collider's attached one; its transform the body's when
// there is one, else the collider's; an empty or destroyed hit has neither.
TEST_F(PhysicsBindingsTest, HitsFindTheirBodyAndTransform)
{
    GameObject_o* parent = MakeObject("body");
    parent->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 10.0f});
    auto* body = Add<Rigidbody_o>(parent);
    body->set_isKinematic(true);
    GameObject_o* child = MakeObject("child", parent);
    // Local z -5 under a parent at 10 puts the box at world z 5 and its near face at 4.5. The box
    // and its body stand at different places, so the transform checked below can only be the
    // body's.
    child->get_transform()->set_localPosition(Vector3_v{0.0f, 0.0f, -5.0f});
    Add<BoxCollider_o>(child);
    GameObject_o* loose = MakeObject("loose");
    loose->get_transform()->set_position(Vector3_v{0.0f, 0.0f, -10.0f});
    auto* looseBox = Add<BoxCollider_o>(loose);

    RaycastHit_v hit{};
    EXPECT_EQ(nullptr, hit.get_rigidbody());
    EXPECT_EQ(nullptr, hit.get_transform());
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit));
    EXPECT_NEAR(4.5f, hit.get_distance(), 1e-3f);
    EXPECT_EQ(static_cast<Component_o*>(body), hit.get_rigidbody());
    EXPECT_EQ(parent->get_transform(), hit.get_transform());

    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, -1.0f}, &hit));
    EXPECT_EQ(nullptr, hit.get_rigidbody());
    EXPECT_EQ(loose->get_transform(), hit.get_transform());
    // The same hit is asked again after its collider is gone: both answers must turn to null
    // instead of naming the destroyed object's body or transform.
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(looseBox), true);
    EXPECT_EQ(nullptr, hit.get_rigidbody());
    EXPECT_EQ(nullptr, hit.get_transform());
}

// A null connected body connects the joint to the world.
TEST_F(PhysicsBindingsTest, ANullConnectedBodyIsTheWorld)
{
    GameObject_o* a = MakeObject("a");
    auto* body = Add<Rigidbody_o>(a);
    GameObject_o* b = MakeObject("b");
    auto* other = Add<Rigidbody_o>(b);
    auto* hinge = Add<HingeJoint_o>(a);
    ASSERT_NE(nullptr, body);
    hinge->set_connectedBody(other);
    EXPECT_EQ(other, hinge->connectedBody());
    hinge->set_connectedBody(nullptr);
    EXPECT_EQ(nullptr, hinge->connectedBody());
    auto* joint = static_cast<Dorod::Joint*>(GetCachedPtrFromScriptingWrapper(hinge));
    // A null answer alone could also come from an ID that no longer resolves, as with a destroyed
    // body. The stored ID shows that setting null really cleared the connection.
    EXPECT_EQ(kInstanceIDNone, joint->GetConnectedBodyID());
}
} // namespace

namespace
{
// A mesh collider is a MeshCollider to scripts: added by its class, and the
// collider of the hits on it.
TEST_F(PhysicsBindingsTest, MeshCollidersCarryTheirOwnClass)
{
    // Meshes are cooked through the module, as in the player.
    const bool ownsModule = GetPhysicsModule() == nullptr;
    // Created only when none exists, and destroyed at the end only in that case, so the test
    // leaves the module as it found it.
    if (ownsModule)
        PhysicsModule::CreateModule();
    GameObject_o* go = MakeObject("mesh");
    go->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 10.0f});
    auto* collider = Add<MeshCollider_o>(go);
    ASSERT_NE(nullptr, collider);
    // The cast checks the native class as well: the managed class must have produced a
    // MeshCollider and not a plain Collider.
    auto* native = dynamic_cast<MeshCollider*>(static_cast<Object*>(GetCachedPtrFromScriptingWrapper(collider)));
    ASSERT_NE(nullptr, native);
    auto* mesh = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> corners;
    // The bits of i choose the corner: bit 0 is x, bit 1 is y and bit 2 is z. For example i = 5
    // gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    ASSERT_TRUE(mesh->SetVertices(corners.data(), 8));
    // Twelve triangles, two for each face of the cube. In 0, 2, 1 the edges give a cross product
    // along -z, outwards and towards the start of the ray; hits on back faces are switched off by
    // Reset.
    const uint16_t triangles[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    ASSERT_TRUE(mesh->SetIndices(0, triangles, 36, kPrimitiveTriangles, false));
    native->SetSharedMesh(mesh->GetInstanceID());

    RaycastHit_v hit{};
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit));
    // The cube reaches 0.5 to each side of the object at z = 10, so its near face is at 9.5.
    EXPECT_NEAR(9.5f, hit.get_distance(), 1e-3f);
    EXPECT_EQ(static_cast<Component_o*>(collider), hit.get_collider());
    EXPECT_EQ(MeshCollider_o::vo_Class(), hit.get_collider()->klass);
    EXPECT_EQ(go->get_transform(), hit.get_transform());
    // Taken down in order of use: the collider before the mesh it refers to, and both before the
    // module.
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(collider), true);
    DestroyObjectHighLevel(mesh, true);
    if (ownsModule)
        PhysicsModule::DestroyModule();
}
} // namespace
