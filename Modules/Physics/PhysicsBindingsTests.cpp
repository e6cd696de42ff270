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

class PhysicsBindingsTest : public ManagedFrameTest
{
protected:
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
        m_Manager->Reset();
        SetGameManager(kPhysicsManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        ManagedFrameTest::TearDown();
        SetGameManager(kPhysicsManager, m_Previous);
        DestroyObjectHighLevel(m_Manager, true);
    }
    GameManager* m_Previous = nullptr;
    PhysicsManager* m_Manager = nullptr;
};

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
    EXPECT_EQ(2.0f, body->position().y);
    body->MovePosition(Vector3_v{9.0f, 9.0f, 9.0f}); // nothing simulates it
    EXPECT_EQ(1.0f, body->position().x);

    GameObject_o* child = MakeObject("child", parent);
    auto* box = Add<BoxCollider_o>(child);
    EXPECT_EQ(body, box->attachedRigidbody());
    box->set_center(Vector3_v{0.5f, 0.0f, 0.0f});
    EXPECT_EQ(0.5f, box->center().x);
    auto* childBody = Add<Rigidbody_o>(child);
    EXPECT_EQ(childBody, box->attachedRigidbody());

    auto* hinge = Add<HingeJoint_o>(child);
    EXPECT_EQ(nullptr, hinge->connectedBody());
    hinge->set_connectedBody(body);
    hinge->set_connectedAnchor(Vector3_v{4.0f, 5.0f, 6.0f});
    EXPECT_EQ(body, hinge->connectedBody());
    // The connected anchor configures itself: the child's anchor (its origin,
    // at the parent's) in the parent's space.
    EXPECT_EQ(0.0f, hinge->connectedAnchor().y);
    JointLimits_v limits{};
    limits.set_min(-20.0f);
    limits.set_max(20.0f);
    hinge->set_limits(limits);
    hinge->set_useLimits(true);
    // A destroyed connected body is none.
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(body), true);
    EXPECT_EQ(nullptr, hinge->connectedBody());
}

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
    sphere->set_radius(1.5f);

    RaycastHit_v hit{};
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 2.0f}, &hit, 100.0f, -1));
    EXPECT_EQ(box, hit.get_collider());
    EXPECT_NEAR(8.0f, hit.get_distance(), 1e-4f);
    EXPECT_NEAR(8.0f, hit.get_point().z, 1e-4f);
    EXPECT_NEAR(-1.0f, hit.get_normal().z, 1e-5f);

    boxGo->set_layer(2); // left out by a mask without layer 2
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, ~(1 << 2)));
    EXPECT_EQ(sphere, hit.get_collider());
    EXPECT_NEAR(18.5f, hit.get_distance(), 1e-4f);
    boxGo->set_layer(0);
    boxGo->SetActive(false);
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, -1));
    EXPECT_EQ(sphere, hit.get_collider()) << "an inactive collider is not met";
    sphereGo->get_transform()->set_position(Vector3_v{5.0f, 0.0f, 20.0f});
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, -1))
        << "moved out of the ray";
    boxGo->SetActive(true);
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(box), true);
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, -1));
}

TEST_F(PhysicsBindingsTest, SphereCastsMissAndIgnoringCollisionsDoesNothing)
{
    RaycastHit_v hit{};
    EXPECT_FALSE(Physics_o::SphereCast(Vector3_v{0.0f, 5.0f, 0.0f}, 0.5f, Vector3_v{0.0f, -1.0f, 0.0f}, &hit, 10.0f, -1));
    EXPECT_EQ(nullptr, hit.get_collider());
    EXPECT_EQ(0.0f, hit.get_point().y);
    GameObject_o* go = MakeObject("sphere");
    auto* sphere = Add<SphereCollider_o>(go);
    sphere->set_radius(2.0f);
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
    auto* bodyA = Add<Rigidbody_o>(a);
    auto* boxA = Add<BoxCollider_o>(a);
    auto* boxB = Add<BoxCollider_o>(b);
    PhysicsCollisionRecord record;
    record.body0 = static_cast<Rigidbody*>(GetCachedPtrFromScriptingWrapper(bodyA));
    record.collider0 = static_cast<Collider*>(GetCachedPtrFromScriptingWrapper(boxA));
    record.collider1 = static_cast<Collider*>(GetCachedPtrFromScriptingWrapper(boxB));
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

    record.receiverSide = 0;
    auto* seenByA = static_cast<Collision_o*>(module.CreateCollision(record));
    ASSERT_NE(nullptr, seenByA);
    EXPECT_EQ(nullptr, seenByA->get_rigidbody());
    EXPECT_EQ(boxB, seenByA->get_collider());
    EXPECT_EQ(2.0f, seenByA->get_relativeVelocity().y);
    EXPECT_EQ(3.0f, seenByA->get_impulse().y);
    ASSERT_EQ(1u, seenByA->get_contacts()->maxLength);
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
    EXPECT_TRUE(a->IsIgnoring(*b));
    EXPECT_TRUE(b->IsIgnoring(*a));
    Physics_o::IgnoreCollision(boxA, boxB, false);
    EXPECT_FALSE(a->IsIgnoring(*b));
    // A null collider raises the null-reference exception.
    try
    {
        Physics_o::IgnoreCollision(boxA, nullptr, true);
        ADD_FAILURE() << "no exception";
    }
    catch (const vo::ManagedException& e)
    {
        EXPECT_EQ("System.NullReferenceException", std::string(vo::ClassGetFullName(e.GetException()->klass)));
    }
    EXPECT_FALSE(a->IsIgnoring(*b));
}
} // namespace

namespace
{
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
        go->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 5.0f + 3.0f * float(i)});
        boxes.push_back(Add<BoxCollider_o>(go));
    }
    vo::Array<RaycastHit_v>* all =
        Physics_o::RaycastAll(MakeRay(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}), 100.0f, -1);
    ASSERT_NE(nullptr, all);
    ASSERT_EQ(3u, size_t(vo::ArrayLength(all)));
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
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, 2.0f));

    // A miss leaves the hit's collider null.
    RaycastHit_v hit{};
    ASSERT_TRUE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, 1.0f}, &hit, 100.0f, -1));
    EXPECT_NE(nullptr, hit.get_collider());
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{0.0f, 0.0f, -1.0f}, &hit, 100.0f, -1));
    EXPECT_EQ(nullptr, hit.get_collider());

    // A destroyed collider raises the null-reference exception.
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(boxes[0]), true);
    EXPECT_EQ("System.NullReferenceException",
              PhysicsRaisedClass([&] { Physics_o::IgnoreCollision(boxes[0], boxes[1], true); }));
}
} // namespace
