// The humanoid pose operations against values worked out by hand from
// their rules: mirroring (twice is the start, the upper legs exchanged),
// masked copies with the full and the empty mask, sums and differences
// with the destination as a source, weights 0 and 1, the blend completed
// for a total below 1, the layer blends, and the name tables.
#include "Runtime/Animation/Animus/AnimusMath.h"
#include "Runtime/Animation/Animus/HumanPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using namespace animus;

// A pose with every part set to something of its own.
HumanPose MakePose(float seed)
{
    // Poses of different seeds differ in the root, goals, muscles and translations, so a value
    // left over from the destination can be told from one copied from the source.
    HumanPose pose;
    auto q = [&](float k) { return QuatNormalize(float4{0.1f * k + seed, 0.2f, -0.3f * k, 0.9f}); };
    pose.m_RootX = xform{float3{seed, 2.0f, 3.0f, 0.0f}, q(1.0f), float3{1.0f, 1.0f, 1.0f, 0.0f}};
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
    {
        pose.m_GoalArray[g].m_X = xform{float3{float(g) + seed, -1.0f, 0.5f, 0.0f}, q(float(g) + 2.0f),
                                        float3{1.0f, 1.0f, 1.0f, 0.0f}};
        // Goal 0 gets weight 0 and goal 1 gets 0.25, so that a test can see whether weights travel
        // with the transforms.
        pose.m_GoalArray[g].m_WeightT = 0.25f * float(g);
    }
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        pose.m_DoFArray[i] = seed + 0.01f * float(i);
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        // The finger values do not depend on the seed: the left hand runs from 0.5 to 0.69 and the
        // right from -0.5 to -0.69, which makes an exchange of hands visible.
        pose.m_LeftHandPose.m_DoFArray[i] = 0.5f + 0.01f * float(i);
        pose.m_RightHandPose.m_DoFArray[i] = -0.5f - 0.01f * float(i);
    }
    for (uint32_t i = 0; i < HumanPose::kTDoFCount; ++i)
        pose.m_TDoFArray[i] = float3{0.1f * float(i) + seed, 0.2f, 0.3f, 0.0f};
    return pose;
}

void ExpectX(const xform& a, const xform& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.t.x, b.t.x, tolerance);
    EXPECT_NEAR(a.t.y, b.t.y, tolerance);
    EXPECT_NEAR(a.t.z, b.t.z, tolerance);
    // Opposite quaternions describe the same rotation, so b is brought to a's sign before the
    // lanes are compared. Scale is not compared; a test that cares about it asserts it separately.
    const float sign = QuatDot(a.q, b.q) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(a.q.x, sign * b.q.x, tolerance);
    EXPECT_NEAR(a.q.y, sign * b.q.y, tolerance);
    EXPECT_NEAR(a.q.z, sign * b.q.z, tolerance);
    EXPECT_NEAR(a.q.w, sign * b.q.w, tolerance);
}

void ExpectMuscles(const HumanPose& a, const HumanPose& b, float tolerance = 1e-6f)
{
    // A tolerance of 0 turns these checks into exact equality, which the tests use wherever values
    // are only copied, swapped or negated.
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        EXPECT_NEAR(a.m_DoFArray[i], b.m_DoFArray[i], tolerance) << "muscle " << i;
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i], tolerance);
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i], tolerance);
    }
    for (uint32_t i = 0; i < HumanPose::kTDoFCount; ++i)
    {
        EXPECT_NEAR(a.m_TDoFArray[i].x, b.m_TDoFArray[i].x, tolerance);
        EXPECT_NEAR(a.m_TDoFArray[i].y, b.m_TDoFArray[i].y, tolerance);
    }
}

const xform kIdentity = XFormIdentity();

TEST(HumanPoseOperations, MirroringExchangesTheSidesAndTwiceIsTheStart)
{
    HumanPose pose = MakePose(0.0f);
    // The two values differ in sign as well as size, so an exchange cannot be mistaken for a mere
    // sign change of the muscle's own value.
    pose.m_DoFArray[21] = 0.3f;  // "Left Upper Leg Front-Back"
    pose.m_DoFArray[29] = -0.1f; // "Right Upper Leg Front-Back"
    const HumanPose start = pose;
    HumanPoseMirror(pose);
    EXPECT_EQ(pose.m_DoFArray[21], -0.1f);
    EXPECT_EQ(pose.m_DoFArray[29], 0.3f);
    // The spine's left-right changes sign, its front-back does not; the
    // left eye keeps its own muscles, its in-out negated.
    EXPECT_EQ(pose.m_DoFArray[0], start.m_DoFArray[0]);
    EXPECT_EQ(pose.m_DoFArray[1], -start.m_DoFArray[1]);
    EXPECT_EQ(pose.m_DoFArray[15], start.m_DoFArray[15]);
    EXPECT_EQ(pose.m_DoFArray[16], -start.m_DoFArray[16]);
    EXPECT_EQ(pose.m_DoFArray[19], start.m_DoFArray[19]);
    EXPECT_EQ(pose.m_DoFArray[20], -start.m_DoFArray[20]);
    // Muscles 37 and 46 are the first of the left and right arm blocks. With seed 0 they hold 0.37
    // and 0.46, so the left one must now read 0.46.
    EXPECT_EQ(pose.m_DoFArray[37], start.m_DoFArray[46]);
    // The fingers change hands; the translations flip x and the upper legs
    // and shoulders change places.
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[3], start.m_RightHandPose.m_DoFArray[3]);
    // Translation 5 starts with x = 0.5, so translation 4 must end at -0.5: both the exchange and
    // the flip show in one value.
    EXPECT_EQ(pose.m_TDoFArray[4].x, -start.m_TDoFArray[5].x);
    EXPECT_EQ(pose.m_TDoFArray[6].y, start.m_TDoFArray[7].y);
    // The root is mirrored in x; goal 0 takes goal 1's transform, mirrored,
    // turned half about y; its weight stays.
    EXPECT_EQ(pose.m_RootX.t.x, -start.m_RootX.t.x);
    EXPECT_EQ(pose.m_RootX.q.y, -start.m_RootX.q.y);
    EXPECT_EQ(pose.m_RootX.q.x, start.m_RootX.q.x);
    // Builds the reflection by hand, y and z negated, then multiplies the half turn on the right
    // as the code does for the feet. Normalizing may round, hence the small tolerance below.
    const float4 m1{start.m_GoalArray[1].m_X.q.x, -start.m_GoalArray[1].m_X.q.y, -start.m_GoalArray[1].m_X.q.z,
                    start.m_GoalArray[1].m_X.q.w};
    const float4 expected = QuatMul(m1, float4{0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(pose.m_GoalArray[0].m_X.q.x, expected.x, 1e-6f);
    EXPECT_NEAR(pose.m_GoalArray[0].m_X.q.w, expected.w, 1e-6f);
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.x, -start.m_GoalArray[1].m_X.t.x);
    // Goal 1's weight is 0.25 and goal 0's is 0, so this would fail if the whole goal were
    // exchanged instead of its transform.
    EXPECT_EQ(pose.m_GoalArray[0].m_WeightT, start.m_GoalArray[0].m_WeightT);

    HumanPoseMirror(pose);
    // Exact equality holds because swaps and sign changes do not round. The goals also pass
    // through a normalization, so a tolerance of 0 would not suit them.
    ExpectMuscles(pose, start, 0.0f);
    ExpectX(pose.m_RootX, start.m_RootX, 0.0f);
}

TEST(HumanPoseOperations, MaskedCopiesTakeTheFlaggedPartsAndResetTheRest)
{
    const HumanPose src = MakePose(0.5f);
    HumanPose full = MakePose(2.0f);
    // The full mask takes the plain copy path, whereas the masks further down go through the
    // choice made for each part.
    HumanPoseMaskedCopy(full, src, FullHumanPoseMask());
    ExpectMuscles(full, src, 0.0f);
    ExpectX(full.m_GoalArray[3].m_X, src.m_GoalArray[3].m_X, 0.0f);
    // Goal weights are no part of a copy.
    EXPECT_EQ(full.m_GoalArray[1].m_WeightT, 0.25f);

    HumanPose none = MakePose(2.0f);
    // A default mask has no flag set, so every visited part must be overwritten with its neutral
    // value. The last muscle, finger and translation are checked to show that the traversals reach
    // their ends.
    HumanPoseMaskedCopy(none, src, HumanPoseMask{});
    ExpectX(none.m_RootX, kIdentity, 0.0f);
    ExpectX(none.m_GoalArray[2].m_X, kIdentity, 0.0f);
    EXPECT_EQ(none.m_DoFArray[54], 0.0f);
    EXPECT_EQ(none.m_RightHandPose.m_DoFArray[19], 0.0f);
    EXPECT_EQ(none.m_TDoFArray[7].x, 0.0f);

    // One muscle, one goal and the left fingers.
    HumanPoseMask some;
    // Three kinds of flag in two words: muscle 9 is flag 10 in word0, goal 1 is flag 57 and the
    // left fingers are flag 60, both in word1.
    SetHumanPoseMaskFlag(some, kMaskDoFStartIndex + 9, true);
    SetHumanPoseMaskFlag(some, kMaskGoalStartIndex + 1, true);
    SetHumanPoseMaskFlag(some, kMaskLeftHand, true);
    EXPECT_FALSE(HasLeftFootGoal(some));
    EXPECT_TRUE(HasRightFootGoal(some));
    HumanPose part = MakePose(2.0f);
    HumanPoseMaskedCopy(part, src, some);
    EXPECT_EQ(part.m_DoFArray[9], src.m_DoFArray[9]);
    // The neighbour just below the flagged muscle must be cleared, which catches a mask index that
    // is off by one.
    EXPECT_EQ(part.m_DoFArray[8], 0.0f);
    ExpectX(part.m_GoalArray[1].m_X, src.m_GoalArray[1].m_X, 0.0f);
    ExpectX(part.m_GoalArray[0].m_X, kIdentity, 0.0f);
    EXPECT_EQ(part.m_LeftHandPose.m_DoFArray[5], src.m_LeftHandPose.m_DoFArray[5]);
    EXPECT_EQ(part.m_RightHandPose.m_DoFArray[5], 0.0f);
    HumanPose applied = MakePose(1.0f);
    // Works in place with no source: muscle 9 keeps this pose's own 1.09, while its unflagged
    // neighbour goes to 0.
    HumanPoseApplyMask(applied, some);
    EXPECT_EQ(applied.m_DoFArray[9], MakePose(1.0f).m_DoFArray[9]);
    EXPECT_EQ(applied.m_DoFArray[10], 0.0f);
}

TEST(HumanPoseOperations, SumsDifferencesAndWeightsWithTheDestinationAsASource)
{
    const HumanPose a = MakePose(0.25f);
    const HumanPose b = MakePose(-0.5f);
    // Worked out on separate poses, then in place.
    HumanPose expected;
    // For muscle 3 this is 0.28 - (-0.47) = 0.75.
    HumanPoseSub(expected, a, b);
    EXPECT_FLOAT_EQ(expected.m_DoFArray[3], a.m_DoFArray[3] - b.m_DoFArray[3]);
    HumanPose inPlace = a;
    HumanPoseSub(inPlace, inPlace, b);
    // Exact equality is expected, since the same arithmetic runs on the same inputs; a difference
    // would mean that a part was overwritten before it was fully read.
    ExpectMuscles(inPlace, expected, 0.0f);
    ExpectX(inPlace.m_RootX, expected.m_RootX, 0.0f);
    // Adding b back gives a.
    HumanPoseAdd(inPlace, b, inPlace);
    ExpectMuscles(inPlace, a, 1e-6f);
    ExpectX(inPlace.m_RootX, a.m_RootX, 1e-5f);
    ExpectX(inPlace.m_GoalArray[2].m_X, a.m_GoalArray[2].m_X, 1e-5f);

    HumanPose zero;
    HumanPoseSub(zero, a, a);
    // The rotation is a conjugate times itself and may round, so it gets a tolerance, whereas a
    // muscle minus itself is exactly 0.
    ExpectX(zero.m_RootX, kIdentity, 1e-6f);
    EXPECT_EQ(zero.m_DoFArray[12], 0.0f);
    HumanPose identity = a;
    HumanPoseReset(identity);
    HumanPose sum;
    HumanPoseAdd(sum, a, identity);
    ExpectMuscles(sum, a, 0.0f);
    ExpectX(sum.m_RootX, a.m_RootX, 1e-6f);

    HumanPose none;
    // At weight 0 the translations are scaled to 0 and the rotations must come out as the identity
    // exactly, with no tolerance.
    HumanPoseWeight(none, a, 0.0f);
    ExpectX(none.m_GoalArray[1].m_X, kIdentity, 0.0f);
    EXPECT_EQ(none.m_DoFArray[30], 0.0f);
    HumanPose whole;
    HumanPoseWeight(whole, a, 1.0f);
    ExpectX(whole.m_RootX, a.m_RootX, 1e-6f);
    EXPECT_EQ(whole.m_RootX.s.x, 1.0f);
}

TEST(HumanPoseOperations, BlendsSumCompleteAndLayer)
{
    const HumanPose a = MakePose(0.1f);
    // A sum of weight 0.25 is completed with 0.75 of the identity.
    HumanPose sum;
    // Accumulate adds to whatever the pose holds, so the sum has to be zeroed first.
    HumanPoseZero(sum);
    EXPECT_EQ(sum.m_RootX.q.w, 0.0f);
    HumanPoseAccumulate(sum, a, 0.25f);
    // The source muscle is 0.17, so the sum holds 0.0425. Completing the blend later leaves it
    // alone, as only rotations are completed.
    EXPECT_FLOAT_EQ(sum.m_DoFArray[7], 0.25f * a.m_DoFArray[7]);
    HumanPoseCompleteBlend(sum, 0.25f);
    const float4 q = a.m_RootX.q;
    const float4 expected = QuatNormalize(float4{0.25f * q.x, 0.25f * q.y, 0.25f * q.z, 0.25f * q.w + 0.75f});
    EXPECT_NEAR(sum.m_RootX.q.x, expected.x, 1e-6f);
    EXPECT_NEAR(sum.m_RootX.q.w, expected.w, 1e-6f);
    // A total of 1 or more only normalizes.
    HumanPose over;
    HumanPoseZero(over);
    HumanPoseAccumulate(over, a, 1.5f);
    // The missing weight is 1 - 1.5 = -0.5, which counts as 0, so no identity is added and the
    // rotation of length 1.5 is brought back to a's.
    HumanPoseCompleteBlend(over, 1.5f);
    // Translation and scale are taken from the result itself, which leaves the rotation as the one
    // thing compared; the translation stays at 1.5 times a's.
    ExpectX(HumanPose(over).m_RootX, xform{over.m_RootX.t, a.m_RootX.q, over.m_RootX.s}, 1e-6f);

    // A layer of weight 0 or not a number leaves the pose; 1 copies the
    // flagged parts; 0.5 blends them; the additive layer adds.
    const HumanPose base = MakePose(-0.3f);
    for (const float w : {0.0f, std::nanf("")})
    {
        HumanPose dst = base;
        HumanPoseMaskedBlend(dst, a, FullHumanPoseMask(), w);
        HumanPoseMaskedAdditive(dst, a, FullHumanPoseMask(), w);
        // Comparing the bytes also covers the weights, hints and look-at, and shows that both
        // calls return before writing anything.
        EXPECT_EQ(std::memcmp(&dst, &base, sizeof(HumanPose)), 0);
    }
    HumanPoseMask muscles;
    // Only flag 5, which is muscle 4, is set, so muscle 5 serves as the untouched neighbour.
    SetHumanPoseMaskFlag(muscles, kMaskDoFStartIndex + 4, true);
    HumanPose copied = base;
    HumanPoseMaskedBlend(copied, a, muscles, 1.0f);
    EXPECT_EQ(copied.m_DoFArray[4], a.m_DoFArray[4]);
    EXPECT_EQ(copied.m_DoFArray[5], base.m_DoFArray[5]);
    HumanPose half = base;
    HumanPoseMaskedBlend(half, a, FullHumanPoseMask(), 0.5f);
    // Muscle 4 is 0.14 in a and -0.26 in the base, so halfway between them is -0.06.
    EXPECT_FLOAT_EQ(half.m_DoFArray[4], 0.5f * (a.m_DoFArray[4] + base.m_DoFArray[4]));
    EXPECT_FLOAT_EQ(half.m_RootX.t.x, 0.5f * (a.m_RootX.t.x + base.m_RootX.t.x));
    HumanPose added = base;
    HumanPoseMaskedAdditive(added, a, FullHumanPoseMask(), 0.5f);
    // Here the base keeps its full value: -0.26 + 0.5 * 0.14 = -0.19.
    EXPECT_FLOAT_EQ(added.m_DoFArray[4], base.m_DoFArray[4] + 0.5f * a.m_DoFArray[4]);
    // The added translation is turned by the base's rotation as it was before the layer. The
    // base's scale is 1 and can be left out of the expected value.
    const float3 moved = QuatRotate(base.m_RootX.q, Scale3(a.m_RootX.t, 0.5f));
    EXPECT_FLOAT_EQ(added.m_RootX.t.y, base.m_RootX.t.y + moved.y);
}

TEST(HumanPoseNames, TablesByIndexAndTheTranslationBones)
{
    const struct
    {
        const char* (*get)(uint32_t);
        uint32_t count;
        const char* first;
        const char* last;
    } tables[] = {
        {GetHumanBoneName, 25, "Hips", "Jaw"},
        {GetHumanFingerName, 5, "Thumb", "Little"},
        {GetHumanPhalangeName, 3, "Proximal", "Distal"},
        {GetHumanFingerMuscleName, 4, "1 Stretched", "3 Stretched"},
        {GetHumanMuscleName, 55, "Spine Front-Back", "Right Hand In-Out"},
    };
    for (const auto& t : tables)
    {
        SCOPED_TRACE(t.first);
        EXPECT_STREQ(t.get(0), t.first);
        EXPECT_STREQ(t.get(t.count - 1), t.last);
        // The first index past the end must give null, which together with the last name pins the
        // length of each table.
        EXPECT_EQ(t.get(t.count), nullptr);
    }
    // Index 21 is where the mirror starts its left leg block, so this name guards the layout that
    // the swaps depend on.
    EXPECT_STREQ(GetHumanMuscleName(21), "Left Upper Leg Front-Back");
    EXPECT_STREQ(GetHumanBoneName(9), "UpperChest");
    // The ninth entry is the answer for index 8, the first one past the table.
    const int32_t bones[] = {7, 8, 9, 10, 1, 2, 12, 13, -1};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(GetTDoFBone(i), bones[i]);
    EXPECT_EQ(FullHumanPoseMask().word2, 63u);
    // Flag 69 is bit 5 of word2, the highest bit in 63; flag 70 on the next line is bit 6 and must
    // read as clear.
    EXPECT_TRUE(HumanPoseMaskFlag(FullHumanPoseMask(), kLastMaskIndex - 1));
    EXPECT_FALSE(HumanPoseMaskFlag(FullHumanPoseMask(), kLastMaskIndex));
}
} // namespace
