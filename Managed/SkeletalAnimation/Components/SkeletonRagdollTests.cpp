// The ragdolls on the sample enemy: the 2D one over the real 2D physics
// (bodies, masses, fallback colliders, stop bones, the blended pose write,
// the utility bones and IK it switches off, removal, the mix coroutine), and
// the 3D twin against the recording fakes of the 3D natives.
#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/CircleCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/HingeJoint2D.h"
#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/Joint.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRagdoll2D.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRagdoll3D.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonUtilityTest.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/IkConstraint.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// The cast is not checked: N must be the native counterpart of the managed type passed in, as a
// wrong pair still compiles and then reads memory of another type.
template <class N> N* Native(vo::Vo2ZozObject* managed)
{
    return static_cast<N*>(GetCachedPtrFromScriptingWrapper(managed));
}

class SkeletonRagdollTest : public SkeletonUtilityTest
{
protected:
    // A test may have started only one kind of ragdoll or none, so either helper can be null here;
    // op_Implicit is the engine's test for a live object and lets just those through to be
    // destroyed.
    void TearDown() override
    {
        // The shared helper outlives the components; not the test.
        for (Transform_o* helper : {SkeletonRagdoll2D_o::ParentSpaceHelper(), SkeletonRagdoll3D_o::ParentSpaceHelper()})
            if (Object_o::op_Implicit(helper))
                DestroyObjectHighLevel(GetCachedPtrFromScriptingWrapper(helper->gameObject()));
        SkeletonUtilityTest::TearDown();
    }
    // A ragdoll from start on the enemy, started (one frame) but not applied.
    SkeletonRagdoll2D_o* NewRagdoll2D(const char* start, std::initializer_list<const char*> stops = {})
    {
        auto* r = Add<SkeletonRagdoll2D_o>(NewEnemy()->gameObject());
        r->startBoneName = vo::StringNew(start);
        for (const char* s : stops)
            r->stopBoneNames->Add(vo::StringNew(s));
        // This frame runs Start, before which the shared parent-space helper is null. Callers may
        // call Apply as soon as this method returns.
        Frame();
        return r;
    }
    // Reads the mass from the native body, so the tests see the value the physics works with.
    static float Mass(Rigidbody2D_o* body) { return Native<::Rigidbody2D>(body)->GetMass(); }
};

// The start bone gets the root mass and each bone below it 0.4 of its parent's: 20, 20 * 0.4 = 8,
// 8 * 0.4 = 3.2, 3.2 * 0.4 = 1.28.
TEST_F(SkeletonRagdollTest, BodiesFallOffInMassAlongTheChainWithFallbackColliders)
{
    SkeletonRagdoll2D_o* r = NewRagdoll2D("shoulder");
    // Before Apply a lookup by name gives null, while the body array is empty but not null, so its
    // length can be read.
    EXPECT_EQ(nullptr, r->GetRigidbody(vo::StringNew("shoulder")));
    EXPECT_EQ(0u, r->get_RigidbodyArray()->maxLength);
    r->Apply();
    ASSERT_TRUE(r->get_IsActive());
    vo::Array<Rigidbody2D_o*>* bodies = r->get_RigidbodyArray();
    // Must stop the test on failure, as the loop below indexes four entries.
    ASSERT_EQ(4u, bodies->maxLength);
    const char* names[] = {"shoulder", "upper-arm", "forearm", "claw"};
    const float masses[] = {20.0f, 8.0f, 3.2f, 1.28f};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(names[i]);
        Rigidbody2D_o* body = r->GetRigidbody(vo::StringNew(names[i]));
        ASSERT_NE(nullptr, body);
        // The array runs from parent to child along this chain; the joint check below relies on
        // that when it takes entry i - 1 as the parent's body.
        EXPECT_EQ(body, bodies->Data()[i]);
        EXPECT_EQ(names[i], Text(body->gameObject()->get_name()));
        EXPECT_FLOAT_EQ(masses[i], Mass(body));
        auto* joint = body->GetComponent<HingeJoint2D_o>();
        // The start bone hangs from the body-less ragdoll root.
        EXPECT_EQ(i == 0, joint == nullptr);
        if (i > 0)
        {
            EXPECT_EQ(bodies->Data()[i - 1], joint->get_connectedBody());
        }
    }
    EXPECT_EQ(r->get_RootRigidbody(), bodies->Data()[0]);
    // Length 32: a box along the bone; length 0: a circle of half the thickness.
    auto* box = Native<::BoxCollider2D>(r->GetRigidbody(vo::StringNew("upper-arm"))->GetComponent<BoxCollider2D_o>());
    EXPECT_EQ(32.0f, box->GetSize().x);
    EXPECT_EQ(0.125f, box->GetSize().y);
    // Half the length of 32: the box is centred midway along the bone, so it reaches from the
    // bone's origin at 0 to its tip at 32.
    EXPECT_EQ(16.0f, box->GetOffset().x);
    auto* circle = r->GetRigidbody(vo::StringNew("claw"))->GetComponent<CircleCollider2D_o>();
    ASSERT_NE(nullptr, circle);
    // Half of the default thickness: 0.125 / 2 = 0.0625.
    EXPECT_EQ(0.0625f, Native<::CircleCollider2D>(circle)->GetRadius());
    // Apply again: a warning, nothing more built.
    LogCapture log;
    r->Apply();
    EXPECT_TRUE(log.Contains(LogType_Warning, "already active"));
    EXPECT_EQ(4u, r->get_RigidbodyArray()->maxLength);
}

// A stop bone gets no body itself, and the walk does not go on below it: stopping at forearm also
// leaves out claw, so shoulder and upper-arm remain. A name without a body gives null and no
// failure.
TEST_F(SkeletonRagdollTest, StopBonesAndAMissingStartBone)
{
    SkeletonRagdoll2D_o* r = NewRagdoll2D("shoulder", {"forearm"});
    r->Apply();
    EXPECT_NE(nullptr, r->GetRigidbody(vo::StringNew("upper-arm")));
    EXPECT_EQ(nullptr, r->GetRigidbody(vo::StringNew("forearm")));
    EXPECT_EQ(nullptr, r->GetRigidbody(vo::StringNew("claw")));
    EXPECT_EQ(nullptr, r->GetRigidbody(vo::StringNew("tail")));
    EXPECT_EQ(2u, r->get_RigidbodyArray()->maxLength);

    // Two ways to have no usable start: a bone that cannot be found, and one that is also listed
    // as a stop bone. Both end in the same error, with the ragdoll inactive and no child objects
    // left under the component.
    for (const char* start : {"tail", "forearm"})
    {
        SCOPED_TRACE(start);
        SkeletonRagdoll2D_o* missing = NewRagdoll2D(start, {"forearm"});
        LogCapture log;
        missing->Apply();
        EXPECT_TRUE(log.Contains(LogType_Error, "start bone not found"));
        EXPECT_FALSE(missing->get_IsActive());
        EXPECT_EQ(0, missing->get_transform()->childCount());
        EXPECT_EQ(nullptr, missing->GetRigidbody(vo::StringNew("upper-arm")));
    }
}

TEST_F(SkeletonRagdollTest, TheBodiesPoseTheBoneBlendedByTheMix)
{
    // arm-target (70, -10) hangs from the root: its parent space is the
    // component's.
    struct Case
    {
        float mix;
        float x;
        float rotation;
    };
    const Case cases[] = {{0.0f, 70.0f, 0.0f}, {0.5f, 75.0f, 15.0f}, {1.0f, 80.0f, 30.0f}};
    // Each case takes a new enemy, so its blend starts from the bone's own 70 and not from the
    // result of the case before.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mix);
        SkeletonRagdoll2D_o* r = NewRagdoll2D("arm-target");
        r->Apply();
        EXPECT_EQ(1.0f, r->mix);
        // Set after Apply: the check above shows the mix to be 1 once Apply has run, so the tests
        // choose their own value only then.
        r->mix = c.mix;
        Transform_o* t = r->GetRigidbody(vo::StringNew("arm-target"))->get_transform();
        EXPECT_EQ(70.0f, t->position().x);
        // The body is moved by hand from x 70 to 80 and turned by 30 degrees. At mix 0.5 the bone
        // should get 70 + (80 - 70) * 0.5 = 75 and 0 + 30 * 0.5 = 15 degrees.
        t->set_position(Vector3_v{80.0f, -10.0f, 0.0f});
        t->set_rotation(Quaternion_v::Euler(0.0f, 0.0f, 30.0f));
        Frame();
        Bone_o* b = FindBone("arm-target");
        EXPECT_NEAR(c.x, b->x, 1e-4f);
        EXPECT_NEAR(-10.0f, b->y, 1e-4f);
        EXPECT_NEAR(c.rotation, b->rotation, 1e-3f);
        // The blended angle must reach ikRotation as well as rotation; the two are separate fields
        // of the bone.
        EXPECT_NEAR(c.rotation, b->ikRotation, 1e-3f);
        // The world transform is computed again after the hook.
        EXPECT_NEAR(c.x, b->worldX, 1e-4f);
    }
}

TEST_F(SkeletonRagdollTest, ABodyFallingInThe2DWorldPullsTheBoneByTheMix)
{
    m_Settings->m_Gravity = Vector2f(0.0f, -10.0f);
    m_Settings->ApplyGravity();
    SkeletonRagdoll2D_o* r = NewRagdoll2D("arm-target");
    r->Apply();
    r->mix = 0.5f;
    // One physics step by hand. How far the body falls is read back below and not assumed, so the
    // test does not depend on the step length.
    m_Manager->FixedUpdate();
    const float fallen = r->GetRigidbody(vo::StringNew("arm-target"))->get_transform()->position().y;
    // Without a real fall the blend check below would hold trivially, with -10 on both sides.
    ASSERT_LT(fallen, -10.0f);
    Frame();
    Bone_o* b = FindBone("arm-target");
    // The bone covers half of the fall: a body at -10.004 would put it at -10.002.
    EXPECT_NEAR(-10.0f + (fallen + 10.0f) * 0.5f, b->y, 1e-4f);
    EXPECT_NEAR(70.0f, b->x, 1e-4f);
    // Mix 0 keeps the animated pose however far the body falls.
    r->mix = 0.0f;
    // This is the y left by the half-mixed frame, not the initial -10. The bone keeps what the
    // last blend wrote, and a mix of 0 must leave exactly that number, hence the exact comparison.
    const float before = b->y;
    m_Manager->FixedUpdate();
    Frame();
    EXPECT_EQ(before, b->y);
}

// Apply clears away what would compete with the bodies for the pose: utility bones in Override
// mode are destroyed, and the IK constraint's mix goes to 0. The Follow bone only reads the
// skeleton and stays.
TEST_F(SkeletonRagdollTest, ApplyDestroysOverrideBonesTurnsIkOffAndRemoveUnhooks)
{
    SkeletonUtility_o* utility = NewUtility();
    NewBone(utility, "eye", BoneMode::Override, true, false, false);
    NewBone(utility, "body", BoneMode::Override, true, false, false);
    NewBone(utility, "root", BoneMode::Follow, true, false, false);
    auto* r = Add<SkeletonRagdoll2D_o>(utility->gameObject());
    r->startBoneName = vo::StringNew("root");
    Frame();
    LogCapture log;
    r->Apply();
    // Both destroyed bones are named in a single warning, not in one each.
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Warning, "Destroyed Utility Bones: eye, body"));
    EXPECT_EQ(0.0f, m_Animation->skeleton->ikConstraints->Data()[0]->mix);
    EXPECT_EQ(8u, r->get_RigidbodyArray()->maxLength);
    Frame();
    // Counted after a frame has passed, not straight after Apply; the one left is the Follow bone
    // on root.
    EXPECT_EQ(1u, Component_GetComponentsInChildrenOf<SkeletonUtilityBone_o>(utility)->maxLength);

    r->mix = 0.5f;
    r->Remove();
    EXPECT_FALSE(r->get_IsActive());
    EXPECT_EQ(0u, r->get_RigidbodyArray()->maxLength);
    // Remove restores neither setting: the ragdoll's mix stays at 0.5 and the IK mix at 0, so a
    // caller who wants IK back has to set it again.
    EXPECT_EQ(0.5f, r->mix);
    EXPECT_EQ(0.0f, m_Animation->skeleton->ikConstraints->Data()[0]->mix);
    Frame();
    EXPECT_EQ(nullptr, r->GetRigidbody(vo::StringNew("body")));
    // The root object is checked after a further frame, with the engine's live-object test and not
    // by comparing the pointer with null.
    EXPECT_FALSE(Object_o::op_Implicit(r->RagdollRoot()));
    LogCapture later;
    // On an inactive ragdoll this call gives a warning instead of moving anything.
    r->SetSkeletonPosition(Vector3_v{1.0f, 2.0f, 0.0f});
    EXPECT_TRUE(later.Contains(LogType_Warning, "while Ragdoll is not active"));
}

TEST_F(SkeletonRagdollTest, ApplyOnStartWaitsAFrameAndSmoothMixEndsAtZero)
{
    auto* r = Add<SkeletonRagdoll2D_o>(NewEnemy()->gameObject());
    r->startBoneName = vo::StringNew("body");
    r->applyOnStart = true;
    // The first frame only brings Start to its wait; the second one resumes it and applies the
    // ragdoll.
    Frame();
    EXPECT_FALSE(r->get_IsActive());
    Frame();
    ASSERT_TRUE(r->get_IsActive());

    r->SmoothMix(0.0f, 1.0f);
    // 25 frames of 0.02 s are 0.5 s, about the middle of the 1 s fade. The next 30 bring the total
    // to 1.1 s, past its end, where the mix must be exactly the target.
    Frames(25, 0.02f);
    EXPECT_GT(r->mix, 0.0f);
    EXPECT_LT(r->mix, 1.0f);
    Frames(30, 0.02f);
    EXPECT_EQ(0.0f, r->mix);
    Frames(5, 0.02f); // over: the mix stays
    EXPECT_EQ(0.0f, r->mix);
}
TEST_F(SkeletonRagdollTest, The3DTwinBuildsFrozenBodiesBoxesSpheresAndForwardHinges)
{
    auto* r = Add<SkeletonRagdoll3D_o>(NewEnemy()->gameObject());
    r->startBoneName = vo::StringNew("shoulder");
    // Pinning makes the start bone's body kinematic and leaves the other three dynamic, which the
    // loop below checks by i == 0.
    r->pinStartBone = true;
    r->enableJointCollision = true;
    Frame();
    EXPECT_EQ(nullptr, r->GetRigidbody(vo::StringNew("shoulder")));
    r->Apply();
    ASSERT_TRUE(r->get_IsActive());
    vo::Array<Rigidbody_o*>* bodies = r->get_RigidbodyArray();
    ASSERT_EQ(4u, bodies->maxLength);
    FakePhysics3DState& world = FakePhysics3D();
    const float masses[] = {20.0f, 8.0f, 3.2f, 1.28f};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const FakeBody3D& body = world.bodies[bodies->Data()[i]];
        EXPECT_FLOAT_EQ(masses[i], body.mass);
        EXPECT_EQ(8, body.constraints);
        EXPECT_EQ(i == 0, body.kinematic);
        auto* hinge = bodies->Data()[i]->GetComponent<HingeJoint_o>();
        EXPECT_EQ(i == 0, hinge == nullptr);
        // The start bone has no hinge, so there is no joint record to look up for it.
        if (hinge == nullptr)
            continue;
        FakeJoint3D joint = world.joints[hinge];
        EXPECT_EQ(bodies->Data()[i - 1], joint.connected);
        EXPECT_EQ(1.0f, joint.axis.z);
        // The default rotation limit of 20 is applied to both sides, giving a range from -20 to 20
        // degrees.
        EXPECT_EQ(-20.0f, joint.limits.get_min());
        EXPECT_EQ(20.0f, joint.limits.get_max());
        EXPECT_TRUE(joint.useLimits);
        EXPECT_TRUE(joint.collision);
    }
    auto* box = bodies->Data()[1]->GetComponent<BoxCollider_o>();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(32.0f, world.boxSizes[box].x);
    EXPECT_EQ(0.125f, world.boxSizes[box].z);
    EXPECT_EQ(16.0f, world.boxCenters[box].x);
    auto* sphere = bodies->Data()[3]->GetComponent<SphereCollider_o>();
    ASSERT_NE(nullptr, sphere);
    EXPECT_EQ(0.0625f, world.radii[sphere]);
    // Every ordered pair of the four colliders.
    EXPECT_EQ(12u, world.ignored.size());
    EXPECT_EQ(1.0f, bodies->Data()[0]->get_transform()->localScale().z);
    // The 3D ragdoll turns IK off on Apply too, with disableIk left at its default of true.
    EXPECT_EQ(0.0f, m_Animation->skeleton->ikConstraints->Data()[0]->mix);
}

// The same move as in the 2D blend test, at mix 0.5, must give the same 75 and 15 degrees.
TEST_F(SkeletonRagdollTest, The3DTwinPosesTheBoneBlendedByTheMix)
{
    auto* r = Add<SkeletonRagdoll3D_o>(NewEnemy()->gameObject());
    r->startBoneName = vo::StringNew("arm-target");
    Frame();
    r->Apply();
    r->mix = 0.5f;
    Transform_o* t = r->GetRigidbody(vo::StringNew("arm-target"))->get_transform();
    t->set_position(Vector3_v{80.0f, -10.0f, 0.0f});
    t->set_rotation(Quaternion_v::Euler(0.0f, 0.0f, 30.0f));
    Frame();
    Bone_o* b = FindBone("arm-target");
    EXPECT_NEAR(75.0f, b->x, 1e-4f);
    EXPECT_NEAR(15.0f, b->rotation, 1e-3f);
    // The estimated position: the root body's position less the offset at Apply.
    EXPECT_NEAR(10.0f, r->get_EstimatedSkeletonPosition().x, 1e-4f);
    r->Remove();
    EXPECT_EQ(0u, r->get_RigidbodyArray()->maxLength);
}
} // namespace
} // namespace skeltest
