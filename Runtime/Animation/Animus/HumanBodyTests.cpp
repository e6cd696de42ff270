// The body root, part positions, folding and muscle rotations of a human
// description, against sums worked in double from each bone's rule and
// against Eigen's rotations.
#include "Runtime/Animation/Animus/HumanBody.h"

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/MuscleAxes.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace human_body_tests
{
using namespace animus;

using Rule = std::vector<std::pair<int, double>>;

// Which bones stand for bone b in the centre of mass, and by how much.
Rule PartRule(int b, const bool* present)
{
    // One missing bone of the neck and two shoulders is enough to turn this off; bones 8 and 9
    // then lean on the upper arms 14 and 15.
    const bool shouldersAndNeck = present[10] && present[12] && present[13];
    // The weights of each rule sum to 1, so a part is a weighted mean of joint positions and never
    // drifts towards the origin.
    switch (b)
    {
    case 0: return {{1, 1 / 3.0}, {2, 1 / 3.0}, {7, 1 / 3.0}};
    case 1: case 2: case 3: case 4: return {{b, 0.5}, {b + 2, 0.5}};
    // Without bone 8 the spine gives most of its weight to the upper arms: 0.1 + 0.45 + 0.45 = 1.
    case 7: return present[8] ? Rule{{7, 0.5}, {8, 0.5}} : Rule{{7, 0.1}, {14, 0.45}, {15, 0.45}};
    case 8:
        if (present[9])
            return {{8, 0.5}, {9, 0.5}};
        // A chest with no upper chest above it takes the upper chest's rule, with b still 8 as the
        // first bone.
        [[fallthrough]];
    case 9:
        return shouldersAndNeck ? Rule{{b, 0.25}, {10, 0.25}, {12, 0.25}, {13, 0.25}}
                                : Rule{{b, 1 / 3.0}, {14, 1 / 3.0}, {15, 1 / 3.0}};
    case 10: return {{10, 0.5}, {11, 0.5}};
    // Adding 2 stays on the same side of the body and goes one joint down the limb, as 12 to 14
    // and 13 to 15.
    case 12: case 13: case 14: case 15: return {{b, 0.5}, {b + 2, 0.5}};
    case 16: return {{14, 0.5}, {18, 0.5}};
    case 17: return {{17, 0.5}, {19, 0.5}};
    default: return {{b, 1.0}};
    }
}

class HumanBodyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Node 0 the root, node b + 1 the bone b, every node under the root;
        // bone positions random.
        skeleton = CreateSkeleton(kHumanBoneCount + 1, 2, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        // A fatal failure here keeps the test body from running on null pointers.
        ASSERT_TRUE(skeleton && global);
        // The fixed seed gives every run the same positions, so a failure can be repeated.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
        for (uint32_t b = 0; b < kHumanBoneCount; ++b)
        {
            skeleton->m_Node.Get()[b + 1].m_ParentId = 0;
            human.m_HumanBoneIndex[b] = int32_t(b + 1);
            global->m_X[b + 1].t = float3{spread(random), spread(random), spread(random), 0.0f};
        }
        human.m_Skeleton = skeleton;
    }
    void TearDown() override
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    void Drop(std::initializer_list<int> bones)
    {
        // Only the index is cleared; the node and its position stay in the skeleton, so code that
        // read an absent bone's node would still find plausible numbers there.
        for (int b : bones)
            human.m_HumanBoneIndex[b] = -1;
    }
    Eigen::Vector3d Position(int b) const
    {
        // Bone b sits at node b + 1. The position is widened to double so that the expected sums
        // carry none of the rounding of the float code under test.
        const float3& t = global->m_X[uint32_t(b + 1)].t;
        return Eigen::Vector3d(t.x, t.y, t.z);
    }

    memory::AnimusAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* global = nullptr;
    Human human;
};

TEST_F(HumanBodyTest, RootIsTheMassWeightedCentreOfTheBodyParts)
{
    // The lists reach each branch of the rule: all bones present, a spine without a chest (8, 9,
    // 10), an upper chest without shoulders (12, 13), a chest standing in for the upper chest (9),
    // and that same chest without shoulders (the last list).
    const std::vector<std::vector<int>> missing = {{}, {8, 9, 10}, {12, 13}, {9}, {9, 12, 13, 22, 23, 24}};
    for (const std::vector<int>& absent : missing)
    {
        SCOPED_TRACE(testing::Message() << "absent bones " << absent.size());
        // Every index is restored first, or the bones dropped in the previous round would still be
        // missing.
        for (uint32_t b = 0; b < kHumanBoneCount; ++b)
            human.m_HumanBoneIndex[b] = int32_t(b + 1);
        for (int b : absent)
            human.m_HumanBoneIndex[b] = -1;
        bool present[kHumanBoneCount];
        for (uint32_t b = 0; b < kHumanBoneCount; ++b)
            present[b] = human.m_HumanBoneIndex[b] >= 0;
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        double total = 0.0;
        for (int b = 0; b < int(kHumanBoneCount); ++b)
        {
            // An absent bone adds neither position nor mass, so total covers the present bones
            // only and the division by it below stays a true mean.
            if (!present[b])
                continue;
            Eigen::Vector3d part = Eigen::Vector3d::Zero();
            for (const auto& [bone, weight] : PartRule(b, present))
                part += weight * Position(bone);
            const float3 got = HumanBodyPartPosition(human, *global, b);
            EXPECT_LT((Eigen::Vector3d(got.x, got.y, got.z) - part).norm(), 1e-6) << "bone " << b;
            total += human.m_HumanBoneMass[b];
            sum += human.m_HumanBoneMass[b] * part;
        }
        const xform root = HumanComputeRootXform(human, *global);
        // Looser than the bound on a single part, because the root gathers the float rounding of
        // up to 25 weighted parts.
        EXPECT_LT((Eigen::Vector3d(root.t.x, root.t.y, root.t.z) - sum / total).norm(), 1e-5);
        EXPECT_EQ(root.s.x, 1.0f);
        EXPECT_EQ(root.s.z, 1.0f);
    }
    // The default masses sum to 1.
    double all = 0.0;
    for (float mass : human.m_HumanBoneMass)
        all += mass;
    EXPECT_NEAR(all, 1.0, 1e-6);
}

TEST_F(HumanBodyTest, MasslessBodyRootsAtTheHips)
{
    // With no mass the mean would be 0 / 0. The test expects the hips' position instead, compared
    // exactly because it should be copied and not computed, and a rotation that is still a number.
    for (float& mass : human.m_HumanBoneMass)
        mass = 0.0f;
    const xform root = HumanComputeRootXform(human, *global);
    EXPECT_EQ(root.t.x, global->m_X[1].t.x);
    EXPECT_EQ(root.t.y, global->m_X[1].t.y);
    EXPECT_EQ(root.t.z, global->m_X[1].t.z);
    EXPECT_FALSE(std::isnan(root.q.w));
}

TEST_F(HumanBodyTest, BodyOrientationFollowsATurnedTPose)
{
    // Upper legs and arms of a T-pose along x, the body up along y.
    const Eigen::Vector3d tpose[4] = {{-0.1, 1.0, 0.0}, {0.1, 1.0, 0.0}, {-0.2, 1.5, 0.0}, {0.2, 1.5, 0.0}};
    // In the order of the positions above: both upper legs, then both upper arms, with the left of
    // each pair at negative x.
    const int bones[4] = {1, 2, 14, 15};
    // The turns of 3 radians lie near a half turn, where w is only cos(1.5) = 0.07 and x, y or z
    // in turn is the largest component. A conversion that relied on a large w would lose precision
    // there.
    const Eigen::Quaterniond turns[] = {
        Eigen::Quaterniond::Identity(),
        Eigen::Quaterniond(Eigen::AngleAxisd(0.7, Eigen::Vector3d(1, 2, -1).normalized())),
        Eigen::Quaterniond(Eigen::AngleAxisd(3.0, Eigen::Vector3d::UnitX())),
        Eigen::Quaterniond(Eigen::AngleAxisd(3.0, Eigen::Vector3d::UnitY())),
        Eigen::Quaterniond(Eigen::AngleAxisd(3.0, Eigen::Vector3d::UnitZ())),
        Eigen::Quaterniond(Eigen::AngleAxisd(2.5, Eigen::Vector3d(1, -1, 1).normalized())),
    };
    const Eigen::Quaterniond rootX(Eigen::AngleAxisd(0.4, Eigen::Vector3d(0, 1, 1).normalized()));
    for (const Eigen::Quaterniond& turn : turns)
        for (bool withRootX : {false, true})
        {
            SCOPED_TRACE(testing::Message() << turn.coeffs().transpose() << " rootX " << withRootX);
            human.m_RootX.q = withRootX ? float4{float(rootX.x()), float(rootX.y()), float(rootX.z()), float(rootX.w())}
                                        : float4{0.0f, 0.0f, 0.0f, 1.0f};
            for (int i = 0; i < 4; ++i)
            {
                // The added offset moves all four joints alike and must not show in the
                // orientation.
                const Eigen::Vector3d p = turn * tpose[i] + Eigen::Vector3d(0.3, -0.2, 2.0);
                global->m_X[uint32_t(bones[i] + 1)].t = float3{float(p.x()), float(p.y()), float(p.z()), 0.0f};
            }
            const float4 got = HumanComputeBodyOrientation(human, *global);
            const Eigen::Quaterniond want = withRootX ? turn * rootX.conjugate() : turn;
            // Eigen's constructor takes w first, unlike float4. The angular distance treats q and
            // -q as equal, so the sign of the result is left open.
            EXPECT_LT(Eigen::Quaterniond(got.w, got.x, got.y, got.z).angularDistance(want), 1e-5);
        }
}

TEST_F(HumanBodyTest, MusclesOfMissingBonesFoldOntoTheirNeighbours)
{
    HumanPose pose;
    // Every muscle gets a different value, so one added from the wrong index changes the sum.
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        pose.m_DoFArray[i] = 0.01f * float(i + 1);
    HumanPose whole = pose;
    HumanFoldMissingBoneMuscles(human, whole);
    // With all bones present the muscles must stay the same to the bit.
    EXPECT_EQ(std::memcmp(whole.m_DoFArray, pose.m_DoFArray, sizeof(pose.m_DoFArray)), 0);

    Drop({8, 9, 10, 12, 13});
    HumanFoldMissingBoneMuscles(human, pose);
    const auto m = [](int i) { return 0.01f * float(i + 1); };
    for (int i = 0; i < 3; ++i)
    {
        // For i = 0 the head gets 0.13 + 0.10 = 0.23.
        EXPECT_FLOAT_EQ(pose.m_DoFArray[12 + i], m(12 + i) + m(9 + i));                    // head + neck
        // The upper chest counts half on its way through the chest, so for i = 0 the spine gets
        // 0.01 + 0.04 + 0.5 * 0.07 = 0.085. The chest has to receive that half before it is folded
        // itself.
        EXPECT_FLOAT_EQ(pose.m_DoFArray[0 + i], m(0 + i) + m(3 + i) + 0.5f * m(6 + i)); // spine + chests
        for (int gone : {3, 6, 9})
            EXPECT_EQ(pose.m_DoFArray[gone + i], 0.0f);
    }
    // Muscle 39 becomes 0.40 + 0.15 * 0.38 = 0.457, and muscle 40 takes its own factor of 0.28125.
    // The right arm repeats this nine muscles further on.
    EXPECT_FLOAT_EQ(pose.m_DoFArray[39], m(39) + 0.15f * m(37));
    EXPECT_FLOAT_EQ(pose.m_DoFArray[40], m(40) + 0.28125f * m(38));
    EXPECT_FLOAT_EQ(pose.m_DoFArray[48], m(48) + 0.15f * m(46));
    EXPECT_FLOAT_EQ(pose.m_DoFArray[49], m(49) + 0.28125f * m(47));
    // Folded muscles end at zero, so they cannot be counted twice.
    for (int gone : {37, 38, 46, 47})
        EXPECT_EQ(pose.m_DoFArray[gone], 0.0f);
    // The upper arm's last muscle has no counterpart in the shoulder and keeps its value.
    EXPECT_EQ(pose.m_DoFArray[41], m(41));
}

TEST_F(HumanBodyTest, MusclesTurnTheirBonesAndTheFingersOfHandsTheAvatarHas)
{
    // Bone 14 (left upper arm) and a finger node with axes whose limits take
    // muscles as radians.
    skeleton->m_Node.Get()[15].m_AxesId = 0;
    skeleton->m_Node.Get()[20].m_AxesId = 1;
    for (uint32_t a = 0; a < 2; ++a)
        skeleton->m_AxesArray[a].m_Type = 0;
    Hand hand;
    // Three phalanges per finger: finger 1, phalanx 0 is entry 3. Node 20 also belongs to bone 19
    // in this fixture, whose muscles the test leaves alone.
    hand.m_HandBoneIndex[1 * 3 + 0] = 20; // the index finger's proximal phalanx
    human.m_LeftHand = &hand;
    HumanPose pose;
    // A bone's muscles come back in reverse order: 39 is read as z, 40 as y and 41 as x.
    pose.m_DoFArray[39] = 0.3f;
    pose.m_DoFArray[40] = -0.2f;
    pose.m_DoFArray[41] = 0.1f;
    pose.m_LeftHandPose.m_DoFArray[4 + 0] = 0.5f; // index 1 Stretched
    pose.m_LeftHandPose.m_DoFArray[4 + 1] = -0.4f; // index Spread
    SkeletonPose& local = *global;
    // The hand pointer is set in both rounds, so only the flag decides whether the fingers are
    // written.
    for (bool hasHand : {false, true})
    {
        human.m_HasLeftHand = hasHand;
        local.m_X[20].q = float4{0.0f, 0.0f, 0.0f, 1.0f};
        HumanSetSkeletonRotations(human, pose, local);
        const float4 arm = SkeletonGetDoF(*skeleton, local, 15);
        EXPECT_NEAR(arm.x, 0.1f, 1e-5);
        EXPECT_NEAR(arm.y, -0.2f, 1e-5);
        EXPECT_NEAR(arm.z, 0.3f, 1e-5);
        const float4 finger = SkeletonGetDoF(*skeleton, local, 20);
        EXPECT_NEAR(finger.x, 0.0f, 1e-6);
        EXPECT_NEAR(finger.y, hasHand ? -0.4f : 0.0f, 1e-5);
        EXPECT_NEAR(finger.z, hasHand ? 0.5f : 0.0f, 1e-5);
    }
}

TEST_F(HumanBodyTest, HintsAndGoalOffsets)
{
    skeleton->m_Node.Get()[6].m_AxesId = 0; // the left foot
    const Eigen::Quaterniond foot(Eigen::AngleAxisd(0.6, Eigen::Vector3d(1, 0.5, 0).normalized()));
    const Eigen::Quaterniond post(Eigen::AngleAxisd(-0.3, Eigen::Vector3d(0, 0, 1)));
    skeleton->m_AxesArray[0].m_PostQ = float4{float(post.x()), float(post.y()), float(post.z()), float(post.w())};
    global->m_X[6].q = float4{float(foot.x()), float(foot.y()), float(foot.z()), float(foot.w())};
    human.m_Scale = 1.6f;
    const float3 hint = HumanGetGoalHintPosition(human, *global, 0);
    // The knee is pushed along the foot's negative y axis, taken after the post rotation, by 0.25
    // * 1.6 = 0.4.
    const Eigen::Vector3d want = Position(3) - 0.25 * 1.6 * ((foot * post) * Eigen::Vector3d::UnitY());
    EXPECT_LT((Eigen::Vector3d(hint.x, hint.y, hint.z) - want).norm(), 1e-6);
    // Goal 3 is a hand: its hint is the position of bone 17, node 18, with no push, hence the
    // exact comparison.
    const float3 elbow = HumanGetGoalHintPosition(human, *global, 3);
    EXPECT_EQ(elbow.x, global->m_X[18].t.x);
    EXPECT_EQ(elbow.z, global->m_X[18].t.z);

    // The hands' 0.707107 is four units in the last place above sqrtf(0.5).
    uint32_t root;
    const float half = std::sqrt(0.5f);
    std::memcpy(&root, &half, 4);
    // Neighbouring floats of one exponent differ by 1 when their bits are read as an integer, so
    // adding 4 moves four places up.
    const uint32_t up = root + 4;
    float high;
    std::memcpy(&high, &up, 4);
    const float4 want4[4] = {{0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f, 0.5f}, {high, 0, high, 0}, {0, high, 0, high}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        const float4 got = GetGoalRotationOffset(i);
        EXPECT_EQ(std::memcmp(&got, &want4[i], sizeof(float4)), 0) << i;
    }
}
} // namespace human_body_tests
