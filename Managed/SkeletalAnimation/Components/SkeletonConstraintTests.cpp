// The utility constraints and the kinematic shadow: the eye constraint's
// offsets and speed, the ground constraint's 2D casts on the real 2D physics
// and its 3D casts against the recording fakes, the smoothing of the ground
// height, and the shadow's copy, its pairing and its pose copy.
#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"
#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/DorodEngine/PhysicsModule/Joint.h"
#include "Managed/DorodEngine/PhysicsModule/Rigidbody.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityEyeConstraint.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityGroundConstraint.h"
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityKinematicShadow.h"
#include "Managed/SkeletalAnimation/Components/Testing/SkeletonUtilityTest.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace skeltest
{
namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// Adds eye-constraint helpers to the shared utility fixture. The expected values below rest on a
// step of 0.02 s, which is what a distance such as 5 x 0.02 = 0.1 comes from.
class SkeletonConstraintTest : public SkeletonUtilityTest
{
protected:
    // Eyes at local (-1, 0) and (1, 0) of a bone object at world (5, 5).
    SkeletonUtilityEyeConstraint_o* NewEyes(SkeletonUtility_o* utility, float speed)
    {
        SkeletonUtilityBone_o* b = NewBone(utility, "eye", BoneMode::Follow, false, false, false);
        b->get_transform()->set_localPosition(Vector3_v{5.0f, 5.0f, 0.0f});
        auto* c = Add<SkeletonUtilityEyeConstraint_o>(b->gameObject());
        // The component stays disabled while its eyes are placed and its speed is set, so that the
        // enabling at the end finds a full array and both eyes at their starting places.
        c->set_enabled(false);
        c->eyes = vo::Array<Transform_o*>::New(2);
        for (int i = 0; i < 2; ++i)
        {
            GameObject_o* eye = MakeObject(i == 0 ? "left" : "right", b->gameObject());
            eye->get_transform()->set_localPosition(Vector3_v{i == 0 ? -1.0f : 1.0f, 0.0f, 0.0f});
            c->eyes->Data()[i] = eye->get_transform();
        }
        c->speed = speed;
        c->set_enabled(true);
        return c;
    }
    // Answers the world position, so the bone object's (5, 5) is included: at rest the left eye
    // reads x = 4 and the right one x = 6.
    static Vector3_v Eye(SkeletonUtilityEyeConstraint_o* c, int i) { return c->eyes->Data()[i]->position(); }
};

TEST_F(SkeletonConstraintTest, EyesMoveUpToTheirRadiusTowardsTheTargetAtTheirSpeed)
{
    SkeletonUtility_o* utility = NewUtility();
    // At speed 1000 one step may cover 1000 x 0.02 = 20 units. The half unit the eyes have to go
    // is reached at once, and these values show the radius alone.
    SkeletonUtilityEyeConstraint_o* c = NewEyes(utility, 1000.0f);
    // Run from the world hook once the bones are collected.
    c->targetPosition = Vector3_v{105.0f, 5.0f, 0.0f};
    Frames(2);
    EXPECT_EQ(4.5f, Eye(c, 0).x);
    EXPECT_EQ(6.5f, Eye(c, 1).x);
    // The target lies level with the bone object, so the offset has no vertical part.
    EXPECT_EQ(5.0f, Eye(c, 1).y);

    struct Case
    {
        const char* what;
        float targetX;
        float speed;
        float leftX;
    };
    // The left eye rests at 5 - 1 = 4. A target 100 away gives the full offset of 0.5, and one 0.5
    // away gives 0.25. At speed 10 a step covers 10 x 0.02 = 0.2, so the eye gets to 4.2 and not
    // yet to 4.5.
    const Case cases[] = {
        {"at the rest centre: back to rest", 5.0f, 1000.0f, 4.0f},
        {"far: radius away", 105.0f, 1000.0f, 4.5f},
        {"half a unit away: a shorter offset", 5.5f, 1000.0f, 4.25f},
        {"far but slow: speed x delta from rest", 105.0f, 10.0f, 4.2f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        // An eye moves on from where it stands, so both go back to rest before each case.
        // Otherwise the slow case would start at the 4.25 left by the case before it and could not
        // show one step from rest.
        c->eyes->Data()[0]->set_localPosition(Vector3_v{-1.0f, 0.0f, 0.0f});
        c->eyes->Data()[1]->set_localPosition(Vector3_v{1.0f, 0.0f, 0.0f});
        c->targetPosition = Vector3_v{k.targetX, 5.0f, 0.0f};
        c->speed = k.speed;
        c->DoUpdate();
        EXPECT_FLOAT_EQ(k.leftX, Eye(c, 0).x);
        // Both eyes get the same offset, which keeps them 2 apart.
        EXPECT_FLOAT_EQ(k.leftX + 2.0f, Eye(c, 1).x);
    }
    // A target transform wins over the position.
    GameObject_o* target = MakeObject("target");
    // The target is 100 straight below the bone object, so x returns to rest and y drops by the
    // radius, from 5 to 4.5. targetPosition still holds (105, 5) from the last case: an x of 4.5
    // would betray that it had been used.
    target->get_transform()->set_position(Vector3_v{5.0f, -95.0f, 0.0f});
    c->target = target->get_transform();
    c->speed = 1000.0f;
    c->DoUpdate();
    EXPECT_FLOAT_EQ(4.0f, Eye(c, 0).x);
    EXPECT_FLOAT_EQ(4.5f, Eye(c, 0).y);
}

TEST_F(SkeletonConstraintTest, GroundIsFoundBy2DAnd3DCastsAndTheHeightMovesAtTheAdjustSpeed)
{
    // Ground whose top is at y = -1, on layer 0.
    GameObject_o* floor = MakeObject("floor");
    floor->get_transform()->set_position(Vector3_v{0.0f, -1.5f, 0.0f});
    // The box is 1 high around y = -1.5, which puts its top at -1.5 + 0.5 = -1.
    Add<BoxCollider2D_o>(floor)->set_size(Vector2_v{100.0f, 1.0f});

    struct Case
    {
        bool use2D;
        bool useRadius;
        const char* cast;
    };
    // The 2D cases name no cast because the real 2D physics answers them and the 3D fake records
    // nothing.
    const Case cases[] = {{true, false, nullptr}, {true, true, nullptr}, {false, false, "ray"}, {false, true, "sphere"}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "2D " << k.use2D << " radius " << k.useRadius);
        // The fake keeps its last cast, so it is cleared before each case. Its hit point has the
        // same height as the 2D floor's top, which lets one set of expected heights serve all four
        // cases.
        ResetFakePhysics3D();
        FakePhysics3D().hit = true;
        FakePhysics3D().hitPoint = Vector3_v{2.0f, -1.0f, 0.0f};
        SkeletonUtility_o* utility = NewUtility();
        SkeletonUtilityBone_o* b = NewBone(utility, "arm-target", BoneMode::Follow, false, false, false);
        // Sunk below the ground: the cast from 5 above reaches its feet.
        b->get_transform()->set_localPosition(Vector3_v{2.0f, -3.0f, 0.0f});
        auto* g = Add<SkeletonUtilityGroundConstraint_o>(b->gameObject());
        // Mask 1 has the bit of layer 0 set; the 3D cases check that this mask reaches the cast.
        g->groundLayers.set_value(1);
        g->use2D = k.use2D;
        g->useRadius = k.useRadius;
        g->castRadius = 0.5f;
        // Before any update the remembered ground height is the object's own.
        EXPECT_EQ(-3.0f, g->LastGroundY());
        Frame();
        b->DoUpdate(); // resolves the bone outside the hooks
        g->DoUpdate();
        // The ground height moves 5 x 0.02 towards -1; the object is held at
        // the lower of the two heights.
        EXPECT_FLOAT_EQ(-2.9f, g->GroundY());
        // The first update has the heights -3 (last) and -2.9 (new), and the lower one leaves the
        // object where it was.
        EXPECT_EQ(-3.0f, b->get_transform()->position().y);
        // Now the heights are -2.9 and -2.8, so the object rises to -2.9: it trails the ground
        // height by one update.
        g->DoUpdate();
        EXPECT_FLOAT_EQ(-2.8f, g->GroundY());
        EXPECT_FLOAT_EQ(-2.9f, b->get_transform()->position().y);
        // The bone must receive the corrected position, not the one the object had before the
        // push.
        EXPECT_EQ(2.0f, b->bone->x);
        EXPECT_FLOAT_EQ(-2.9f, b->bone->y);
        // The recorded cast is that of the second update, made while the object was still at -3;
        // its origin is therefore -3 + 5 = 2 and not 2.1.
        if (k.cast != nullptr)
        {
            EXPECT_EQ(k.cast, FakePhysics3D().lastCast);
            EXPECT_EQ(5.0f, FakePhysics3D().lastDistance);
            EXPECT_EQ(1, FakePhysics3D().lastMask);
            EXPECT_EQ(-1.0f, FakePhysics3D().lastDirection.y);
            // From 5 above where the object stood.
            EXPECT_EQ(2.0f, FakePhysics3D().lastOrigin.y);
            // A ray has no radius, so the recorded value stays at 0.
            EXPECT_EQ(k.useRadius ? 0.5f : 0.0f, FakePhysics3D().lastRadius);
        }
    }
}

TEST_F(SkeletonConstraintTest, WithoutGroundTheHeightFollowsTheObjectWhichIsNotPushed)
{
    SkeletonUtility_o* utility = NewUtility();
    SkeletonUtilityBone_o* b = NewBone(utility, "arm-target", BoneMode::Follow, false, false, false);
    b->get_transform()->set_localPosition(Vector3_v{2.0f, 3.0f, 0.0f});
    auto* g = Add<SkeletonUtilityGroundConstraint_o>(b->gameObject());
    // The mask takes in layer 0, but this test makes no collider, so the 2D cast finds nothing.
    g->groundLayers.set_value(1);
    g->use2D = true;
    Frame();
    b->DoUpdate();
    // The object is lifted after the constraint has taken 3 as its ground height. With no hit the
    // height heads for the object's 4, one step of 0.1 at a time, giving 3.1; the object is above
    // that and stays.
    b->get_transform()->set_position(Vector3_v{2.0f, 4.0f, 0.0f});
    g->DoUpdate();
    EXPECT_FLOAT_EQ(3.1f, g->GroundY());
    EXPECT_EQ(4.0f, b->get_transform()->position().y);
    // In 3D nothing is hit either (the fakes answer no hit).
    g->use2D = false;
    // The height carries on from 3.1 after the switch to 3D, as both kinds of cast share the same
    // smoothing.
    g->DoUpdate();
    EXPECT_FLOAT_EQ(3.2f, g->GroundY());
    EXPECT_EQ(4.0f, b->bone->y);
}

TEST_F(SkeletonConstraintTest, AConstraintWithoutAUtilityIsLoggedAndRegistersNothing)
{
    GameObject_o* go = MakeObject("loose");
    Add<SkeletonUtilityBone_o>(go);
    // The capture starts after the bone component is added, so the match can come from adding the
    // constraint alone.
    LogCapture log;
    Add<SkeletonUtilityGroundConstraint_o>(go);
    EXPECT_TRUE(log.Contains(LogType_Error, "needs a SkeletonUtility"));
}

TEST_F(SkeletonConstraintTest, KinematicShadowCopiesTheHierarchyAndPosesTheSourceFromIt)
{
    // The shoulder and the eye are children of the body. The body and the shoulder get rigid
    // bodies and the eye gets none, so that pairing by rigid body can be told from pairing by
    // name.
    SkeletonUtility_o* utility = NewUtility();
    SkeletonUtilityBone_o* body = NewBone(utility, "body", BoneMode::Override, true, true, false);
    SkeletonUtilityBone_o* shoulder =
        NewBone(utility, "shoulder", BoneMode::Override, true, true, false, body->get_transform());
    SkeletonUtilityBone_o* eye = NewBone(utility, "eye", BoneMode::Override, true, true, false, body->get_transform());
    Add<Rigidbody_o>(body->gameObject());
    ASSERT_NE(nullptr, Add<Rigidbody_o>(shoulder->gameObject()));
    Add<BoxCollider_o>(shoulder->gameObject());
    Add<HingeJoint_o>(shoulder->gameObject());
    // An unusual place for the unpaired eye, so that the last checks can show that the shadow left
    // it alone.
    eye->get_transform()->set_localPosition(Vector3_v{7.0f, 8.0f, 0.0f});
    auto* shadow = Add<SkeletonUtilityKinematicShadow_o>(body->gameObject());
    Frame(); // Start, and the end-of-frame destruction

    GameObject_o* copy = shadow->ShadowRoot();
    ASSERT_NE(nullptr, copy);
    OwnManaged(copy);
    // The copy hangs directly under the animation's object and not under the body, so the counts
    // over the body further down do not take in the copy's components.
    EXPECT_EQ(m_Animation->get_transform(), copy->get_transform()->get_parent());
    EXPECT_EQ(1, GetCachedPtrFromScriptingWrapper(copy)->GetHideFlags());
    EXPECT_EQ(nullptr, GameObject_GetComponentOf<SkeletonUtilityKinematicShadow_o>(copy));
    // The copy's own shadow never started: no copy of the copy.
    Frame();
    // Instantiating adds "(Clone)" to a name, so a second match among the children would mean that
    // the copy had copied itself.
    int copies = 0;
    Transform_o* enemy = m_Animation->get_transform();
    for (int32_t i = 0; i < enemy->childCount(); ++i)
        copies += Text(enemy->GetChild(i)->gameObject()->get_name()).find("(Clone)") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, copies);
    // With no utility bones in the copy, nothing there competes with the source's own bones for
    // the skeleton. Passing true makes these searches include inactive objects.
    EXPECT_EQ(0u, GameObject_GetComponentsInChildrenOf<SkeletonUtilityBone_o>(copy, true)->maxLength);
    // The copy keeps its physics; the source has none left.
    EXPECT_EQ(2u, GameObject_GetComponentsInChildrenOf<Rigidbody_o>(copy, true)->maxLength);
    EXPECT_EQ(1u, GameObject_GetComponentsInChildrenOf<HingeJoint_o>(copy, true)->maxLength);
    EXPECT_EQ(0u, GameObject_GetComponentsInChildrenOf<Rigidbody_o>(body->gameObject(), true)->maxLength);
    EXPECT_EQ(0u, GameObject_GetComponentsInChildrenOf<Collider_o>(body->gameObject(), true)->maxLength);
    EXPECT_EQ(0u, GameObject_GetComponentsInChildrenOf<Joint_o>(body->gameObject(), true)->maxLength);
    // Only the shoulder pairs: the body is the shadow's own object, the eye's
    // copy has no body.
    ASSERT_EQ(1, shadow->Table()->Count());

    Transform_o* copyShoulder = copy->get_transform()->Find(vo::StringNew("shoulder"));
    ASSERT_NE(nullptr, copyShoulder);
    // The copy's shoulder gets a pose that the source does not have, standing in for what the
    // physics would do to it.
    copyShoulder->set_localPosition(Vector3_v{3.0f, 4.0f, 0.0f});
    copyShoulder->set_localRotation(Quaternion_v::Euler(0.0f, 0.0f, 30.0f));
    body->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 0.0f});
    // One call works in two directions: paired objects take their local pose from the copy, while
    // the copy's root follows the source body.
    shadow->FixedUpdate();
    EXPECT_EQ(3.0f, shoulder->get_transform()->localPosition().x);
    EXPECT_EQ(4.0f, shoulder->get_transform()->localPosition().y);
    // The angle has passed through a quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(30.0f, shoulder->get_transform()->localRotation().get_eulerAngles().z, 1e-3f);
    EXPECT_EQ(7.0f, eye->get_transform()->localPosition().x);
    // The root is moved through its rigid body, not its transform: one recorded move, to the
    // body's new place (1, 2).
    const FakeBody3D& root = FakePhysics3D().bodies[GameObject_GetComponentOf<Rigidbody_o>(copy)];
    EXPECT_EQ(1, root.moves);
    EXPECT_EQ(1.0f, root.movedTo.x);
    EXPECT_EQ(2.0f, root.movedTo.y);
}
} // namespace
} // namespace skeltest
