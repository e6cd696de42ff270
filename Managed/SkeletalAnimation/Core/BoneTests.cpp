// Bones and the IK constraint against values worked out by hand from the
// posing formulas (the random hierarchies are in SkeletonReferenceTests).
#include "Managed/SkeletalAnimation/Core/Bone.h"

#include "Managed/SkeletalAnimation/Testing/SkeletonTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SkeletalAnimation::Testing
{
namespace
{
class BoneTest : public SkeletonTest
{
protected:
    // A skeleton of one root bone.
    Skeleton_o* OneBone(float rotation, float scaleX = 1, float scaleY = 1)
    {
        // The setup values must be final before the skeleton is made, because its construction
        // already poses the bones from them.
        SkeletonData_o* data = NewData();
        BoneData_o* root = AddBone(data, "root", nullptr, 0, 0, rotation);
        root->scaleX = scaleX;
        root->scaleY = scaleY;
        return vo::New<Skeleton_o>(data);
    }
};

TEST_F(BoneTest, ARootAtNinetyDegreesHasTheCosineOfTheSinglePrecisionAngle)
{
    Bone_o* root = OneBone(90)->get_RootBone();
    EXPECT_EQ(root->m01, -1.0f);
    EXPECT_EQ(root->m10, 1.0f);
    // The float nearest to half of pi lies slightly above it, so its cosine is this tiny negative
    // number and not 0. The exact compare pins single-precision trigonometry.
    EXPECT_EQ(root->m00, -4.371139e-08f);
    EXPECT_EQ(root->m11, -4.371139e-08f);

    // Rotations are not normalised: 450 stays 450, its matrix that of 90 up
    // to rounding.
    Bone_o* turned = OneBone(450)->get_RootBone();
    EXPECT_EQ(turned->worldRotation, 450.0f);
    // The radians of 450 round differently from those of 90, hence a tolerance here where the
    // first case compares exactly.
    EXPECT_NEAR(turned->m01, -1.0f, 1e-6f);
    EXPECT_NEAR(turned->m10, 1.0f, 1e-6f);
    EXPECT_NEAR(turned->m00, 0.0f, 1e-6f);
}

TEST_F(BoneTest, WorldToLocalMultipliesByTheDiagonalAsWritten)
{
    Bone_o* root = OneBone(0, 2, 1)->get_RootBone();
    EXPECT_EQ(root->m00, 2.0f);
    EXPECT_EQ(root->m11, 1.0f);
    float lx = 0, ly = 0;
    root->WorldToLocal(2, 0, &lx, &ly);
    EXPECT_EQ(lx, 2.0f) << "dx times a over det, not the inverse's 1";
    EXPECT_EQ(ly, 0.0f);
    float wx = 0, wy = 0;
    // The matrix scales x by 2, so local (2, 0) lands on 2 * 2 = 4.
    root->LocalToWorld(2, 0, &wx, &wy);
    EXPECT_EQ(wx, 4.0f);
    EXPECT_EQ(wy, 0.0f);
}

TEST_F(BoneTest, FlipsYDownAndInheritFlagsShapeTheWorldTransform)
{
    // The root is turned by 30 and stretched to twice its length along x, so anything a child
    // inherits shows up in the numbers.
    SkeletonData_o* data = NewData();
    BoneData_o* root = AddBone(data, "root", nullptr, 3, 4, 30);
    root->scaleX = 2;
    BoneData_o* free = AddBone(data, "free", root, 5, 0, 10);
    free->inheritRotation = false;
    free->inheritScale = false;
    BoneData_o* flipped = AddBone(data, "flipped", root);
    flipped->flipX = true;
    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    Bone_o* r = skeleton->bones->Data()[0];
    Bone_o* f = skeleton->bones->Data()[1];
    // Inheriting would give 10 + 30 = 40 here, and 2 for the scale below.
    EXPECT_EQ(f->worldRotation, 10.0f);
    EXPECT_EQ(f->worldScaleX, 1.0f);
    // The inherit flags cover rotation and scale only: the offset of 5 still passes through the
    // root's matrix, 5 * 2 * cos 30 + 3, about 11.66.
    EXPECT_EQ(f->worldX, (5.0f * r->m00 + 0.0f * r->m01) + r->worldX) << "position still follows the parent";

    // Copied before the updates below, which rewrite the same bone objects in place.
    const float m00 = r->m00, m01 = r->m01, m10 = r->m10, m11 = r->m11;
    skeleton->flipX = true;
    skeleton->UpdateWorldTransform();
    // Mirroring in x negates the position's x and the matrix's top row.
    EXPECT_EQ(r->worldX, -3.0f);
    EXPECT_EQ(r->m00, -m00);
    EXPECT_EQ(r->m01, -m01);
    // Two flips cancel: the bone's own and the skeleton's.
    EXPECT_FALSE(skeleton->bones->Data()[2]->worldFlipX) << "its own flip under a flipped skeleton";

    // Cleared first so that only the y direction differs from the saved matrix.
    skeleton->flipX = false;
    // Set on the class and not on a bone or skeleton; the bones take it up at the next
    // UpdateWorldTransform.
    Bone_o::SetYDown(true);
    skeleton->UpdateWorldTransform();
    // The counterpart of the x flip: the y position and the bottom row change sign while the top
    // row stays.
    EXPECT_EQ(r->worldY, -4.0f);
    EXPECT_EQ(r->m10, -m10);
    EXPECT_EQ(r->m11, -m11);
    EXPECT_EQ(r->m00, m00);
}

TEST_F(BoneTest, WorldToLocalInvertsLocalToWorldForEqualScalesFlippedOrNot)
{
    for (bool flip : {false, true})
    {
        SkeletonData_o* data = NewData();
        BoneData_o* root = AddBone(data, "root", nullptr, 1, 2, 37);
        // Equal scales make the two diagonal entries equal in size, which the round trip relies
        // on; the test above shows the unequal case.
        root->scaleX = root->scaleY = 1.5f;
        root->flipX = flip;
        Bone_o* bone = vo::New<Skeleton_o>(data)->get_RootBone();
        float wx, wy, lx, ly;
        bone->LocalToWorld(3, -2, &wx, &wy);
        bone->WorldToLocal(wx, wy, &lx, &ly);
        EXPECT_NEAR(lx, 3.0f, 1e-5f) << flip;
        EXPECT_NEAR(ly, -2.0f, 1e-5f) << flip;
    }
}

TEST_F(BoneTest, SetToSetupPoseResetsTheIkRotation)
{
    Bone_o* root = OneBone(20)->get_RootBone();
    // All three values are moved away from the setup pose (20, 20 and 0), so a field the reset
    // missed would show.
    root->rotation = 50;
    root->ikRotation = 70;
    root->x = 9;
    root->SetToSetupPose();
    EXPECT_EQ(root->rotation, 20.0f);
    EXPECT_EQ(root->ikRotation, 20.0f);
    EXPECT_EQ(root->x, 0.0f);
    // A bone needs its data and bone data needs its name; both constructors refuse null with the
    // same exception class.
    EXPECT_EQ(RaisedClass([] { vo::New<Bone_o>(nullptr, nullptr, nullptr); }), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass([] { vo::New<BoneData_o>(nullptr, nullptr); }), "System.ArgumentNullException");
}

class IkTest : public SkeletonTest
{
};

TEST_F(IkTest, OneBoneReachesNinetyDegreesExactlyAndMirrorsUnderAFlip)
{
    SkeletonData_o* data = NewData();
    BoneData_o* root = AddBone(data, "root", nullptr);
    // The target hangs on the very bone being aimed, so its world position is taken while that
    // bone is still unrotated: straight up at distance 10.
    AddBone(data, "target", root, 0, 10);
    for (bool flip : {false, true})
    {
        Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
        skeleton->flipX = flip;
        skeleton->UpdateWorldTransform();
        Bone_o* bone = skeleton->bones->Data()[0];
        Bone_o* target = skeleton->bones->Data()[1];
        IkConstraint_o::ApplyOne(bone, target->worldX, target->worldY, 1);
        EXPECT_EQ(bone->ikRotation, flip ? -90.0f : 90.0f);
        // Blending starts from the bone's own rotation of 0, not from the 90 left by the previous
        // call, so half strength gives 45.
        IkConstraint_o::ApplyOne(bone, target->worldX, target->worldY, 0.5f);
        EXPECT_EQ(bone->ikRotation, flip ? -45.0f : 45.0f) << "half-way, without the shorter way round";
    }
}

TEST_F(IkTest, TwoBonesTakeTheElbowOfTheBendDirection)
{
    SkeletonData_o* data = NewData();
    BoneData_o* parent = AddBone(data, "parent", nullptr);
    BoneData_o* child = AddBone(data, "child", parent, 10, 0);
    // The child's offset of 10 serves as the first segment and its length of 10 as the second, so
    // the target (10, 10) is reached with a right angle at the elbow.
    child->length = 10;
    struct Case
    {
        int32_t bend;
        float parentRotation, childRotation;
    };
    // Bend 1 keeps the parent at 0 with the elbow at (10, 0), and the child turns up by 90. Bend
    // -1 raises the parent to 90 with the elbow at (0, 10), and the child turns back by 90. Both
    // tips end at (10, 10).
    for (Case c : {Case{1, 0, 90}, Case{-1, 90, -90}})
    {
        Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
        Bone_o* p = skeleton->bones->Data()[0];
        Bone_o* ch = skeleton->bones->Data()[1];
        IkConstraint_o::ApplyTwo(p, ch, 10, 10, c.bend, 1);
        EXPECT_EQ(p->ikRotation, c.parentRotation) << c.bend;
        EXPECT_EQ(ch->ikRotation, c.childRotation) << c.bend;
        // Alpha 0 restores both.
        IkConstraint_o::ApplyTwo(p, ch, 10, 10, c.bend, 0);
        EXPECT_EQ(p->ikRotation, 0.0f);
        EXPECT_EQ(ch->ikRotation, 0.0f);
    }
}

TEST_F(IkTest, ADegenerateChainWritesOnlyTheChild)
{
    SkeletonData_o* data = NewData();
    BoneData_o* parent = AddBone(data, "parent", nullptr);
    AddBone(data, "child", parent, 10, 0); // length 0
    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);
    Bone_o* p = skeleton->bones->Data()[0];
    Bone_o* ch = skeleton->bones->Data()[1];
    // A marker value that no solution would produce, to prove that the parent is not written.
    p->ikRotation = 33;
    IkConstraint_o::ApplyTwo(p, ch, 0, 10, 1, 1);
    EXPECT_EQ(p->ikRotation, 33.0f);
    // The direction from the parent's origin to (0, 10); measured from the child's origin at (10,
    // 0) it would be 135.
    EXPECT_EQ(ch->ikRotation, 90.0f);
}

TEST_F(IkTest, TheDegreeFactorIsTheRoundedQuotientOfTheSinglePrecisionPi)
{
    // 180 / 3.1415927 is about 57.295778 and rounds down to this float, while 180 over the exact
    // pi, about 57.2957795, rounds up to its neighbour 57.29578.
    EXPECT_EQ(kRadDeg, 57.2957763671875f);
    EXPECT_NE(kRadDeg, 57.29578f);
}
} // namespace
} // namespace SkeletalAnimation::Testing
