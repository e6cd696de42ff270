// The least natives of the managed 3D physics assembly through its managed
// members: what is set is answered back, a body stands at its transform,
// attached bodies are found up the hierarchy, a destroyed connected body is
// none, and every query misses without touching the hit.
#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/Joint.h"
#include "Managed/DorodEngine/PhysicsModule/Physics.h"
#include "Managed/DorodEngine/PhysicsModule/PhysicsModule.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedFrameTest.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(5.0f, hinge->connectedAnchor().y);
    JointLimits_v limits{};
    limits.set_min(-20.0f);
    limits.set_max(20.0f);
    hinge->set_limits(limits);
    hinge->set_useLimits(true);
    // A destroyed connected body is none.
    DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(body), true);
    EXPECT_EQ(nullptr, hinge->connectedBody());
}

TEST_F(PhysicsBindingsTest, EveryQueryMissesAndIgnoringCollisionsDoesNothing)
{
    RaycastHit_v hit{};
    EXPECT_FALSE(Physics_o::Raycast(Vector3_v{0.0f, 5.0f, 0.0f}, Vector3_v{0.0f, -1.0f, 0.0f}, &hit, 10.0f, -1));
    EXPECT_FALSE(Physics_o::SphereCast(Vector3_v{0.0f, 5.0f, 0.0f}, 0.5f, Vector3_v{0.0f, -1.0f, 0.0f}, &hit, 10.0f, -1));
    EXPECT_EQ(nullptr, hit.get_collider());
    EXPECT_EQ(0.0f, hit.get_point().y);
    GameObject_o* go = MakeObject("sphere");
    auto* sphere = Add<SphereCollider_o>(go);
    sphere->set_radius(2.0f);
    Physics_o::IgnoreCollision(sphere, sphere);
    EXPECT_EQ(nullptr, sphere->attachedRigidbody());
}
} // namespace
