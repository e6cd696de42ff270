// The feet pivot, the root's next transform and the foot step, against
// values worked by hand from the rules and Eigen's rotations.
#include "Runtime/Animation/Animus/HumanRootMotion.h"

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>

namespace human_root_motion_tests
{
using namespace animus;

// Builds reference rotations with Eigen, independently of the animus math. The axis is normalised
// here, so callers may pass one of any non-zero length. Eigen's constructor takes w first, while
// float4 keeps it last.
float4 Turn(double angle, double x, double y, double z)
{
    const Eigen::Quaterniond q(Eigen::AngleAxisd(angle, Eigen::Vector3d(x, y, z).normalized()));
    return float4{float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

Eigen::Vector3d V(const float3& v)
{
    return Eigen::Vector3d(v.x, v.y, v.z);
}

// The avatar and workspace point at the fixture's own human, motion and pose, so a test changes
// those members directly and the next call sees them.
class HumanRootMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        skeleton = CreateSkeleton(1, 0, allocator);
        // A fatal failure in SetUp keeps the test body from running without a skeleton.
        ASSERT_NE(skeleton, nullptr);
        human.m_Skeleton = skeleton;
        human.m_Scale = 1.5f;
        avatar.m_Human = &human;
        workspace.m_MotionOutput = &motion;
        workspace.m_HumanPose = &pose;
        HumanPoseReset(pose);
        // The feet mirror each other about the origin, so the pivot is (-0.2 + 0.4w, 0.1 - 0.2w)
        // in x and z, and the origin itself at w = 0.5.
        motion.m_LeftFootX.t = float3{-0.2f, 0.0f, 0.1f, 0.0f};
        motion.m_RightFootX.t = float3{0.2f, 0.0f, -0.1f, 0.0f};
        motion.m_PivotWeight = 0.6f;
        // Takes the tests past the first evaluation, since the pivot correction and the foot
        // pinning are both skipped there.
        memory.m_FirstEval = false;
    }
    void TearDown() override { DestroySkeleton(skeleton, allocator); }

    memory::AnimusAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    Human human;
    AvatarConstant avatar;
    AvatarEvaluationInput input;
    AvatarMemory memory;
    AvatarEvaluationOutput output;
    AvatarEvaluationWorkspace workspace;
    MotionOutput motion;
    HumanPose pose;
};

TEST_F(HumanRootMotionTest, PivotWeightFollowsTheSlowerFoot)
{
    struct Case
    {
        float dt, leftMove, rightMove, weight;
    };
    // In the last row the speeds are 1 and 3, so the left share is 0.25, the weight 0.35 and the
    // pivot lies at x = -0.06, z = 0.03.
    const Case cases[] = {
        {0.0f, 0.3f, 0.0f, 0.5f},               // a paused frame: no speeds
        {0.1f, 0.0f, 0.0f, 0.5f},               // both feet still
        {0.1f, 0.3f, 0.0f, 0.5f + 0.5f * 0.6f}, // only the left foot moving
        {0.1f, 0.1f, 0.3f, 0.5f + (0.25f - 0.5f) * 0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dt << " " << c.leftMove << " " << c.rightMove);
        motion.m_DeltaTime = c.dt;
        // Set again for each case because the call writes the corrected velocity back into the
        // motion.
        motion.m_Velocity = float4{0.5f, 0.0f, 0.0f, 0.0f};
        motion.m_LeftFootDeltaX.t = float3{c.leftMove, 0.0f, 0.0f, 0.0f};
        // The feet move along different axes to show that only the lengths of their moves count.
        motion.m_RightFootDeltaX.t = float3{0.0f, 0.0f, c.rightMove, 0.0f};
        AvatarComputeRootX(avatar, input, memory, output, workspace);
        EXPECT_FLOAT_EQ(memory.m_PivotWeight, c.weight);
        const double w = c.weight;
        EXPECT_NEAR(memory.m_Pivot.x, -0.2 + 0.4 * w, 1e-6);
        EXPECT_NEAR(memory.m_Pivot.z, 0.1 - 0.2 * w, 1e-6);
        if (c.dt == 0.0f)
        {
            EXPECT_EQ(motion.m_Velocity.x, 0.0f);
        }
        // The next root is written for the paused case too, where dividing by the delta time would
        // have given NaN.
        EXPECT_FALSE(std::isnan(output.m_NextRootX.t.x));
    }
}

TEST_F(HumanRootMotionTest, PivotCorrectionIsHorizontalAndMovesTheNextRoot)
{
    motion.m_DeltaTime = 0.5f;
    motion.m_Velocity = float4{0.2f, 0.4f, -0.1f, 0.0f};
    // Over the delta time of 0.5 this is a turn of 0.3 about y, the g used below.
    motion.m_AngularVelocity = float4{0.0f, 0.6f, 0.0f, 0.0f};
    // The height of 3 is far from the feet on purpose: if the correction used it, the check that
    // the vertical velocity stays 0.4 would fail.
    memory.m_Pivot = float4{1.0f, 3.0f, -2.0f, 0.0f};
    memory.m_PivotWeight = 0.25f;
    memory.m_AvatarX.t = float3{2.0f, 1.0f, 0.0f, 0.0f};
    memory.m_AvatarX.q = Turn(0.8, 0, 1, 0);
    memory.m_AvatarX.s = float3{2.0f, 2.0f, 2.0f, 0.0f};
    input.m_PivotFactor = 0.5f;
    AvatarComputeRootX(avatar, input, memory, output, workspace);

    // By hand: the feet haven't moved, so they stand at f + g L and f + g R.
    const Eigen::Quaterniond g(Eigen::AngleAxisd(0.3, Eigen::Vector3d::UnitY()));
    const Eigen::Vector3d f0(0.1, 0.2, -0.05);
    const Eigen::Vector3d a = f0 + g * Eigen::Vector3d(-0.2, 0, 0.1), b = f0 + g * Eigen::Vector3d(0.2, 0, -0.1);
    // Horizontally the drift is about 0.98 in x and -2.03 in z. The factor of 0.3 below reduces it
    // to about 0.29 and -0.61 before g turns it.
    const Eigen::Vector3d e = Eigen::Vector3d(1, 3, -2) - (a + (b - a) * 0.25);
    const double p = 0.5 * 0.6;
    const Eigen::Vector3d f = f0 + g * Eigen::Vector3d(e.x() * p, 0, e.z() * p);
    EXPECT_LT((Eigen::Vector3d(motion.m_Velocity.x, motion.m_Velocity.y, motion.m_Velocity.z) - f / 0.5).norm(), 1e-5);
    EXPECT_FLOAT_EQ(motion.m_Velocity.y, 0.4f);
    const Eigen::Quaterniond rootQ(Eigen::AngleAxisd(0.8, Eigen::Vector3d::UnitY()));
    // 1.5 is the human's scale and 2.0 the avatar's; both apply to the corrected move, not to the
    // root's own position.
    const Eigen::Vector3d next = Eigen::Vector3d(2, 1, 0) + rootQ * (f * 1.5 * 2.0);
    EXPECT_LT((V(output.m_NextRootX.t) - next).norm(), 1e-5);
    const Eigen::Quaterniond nextQ(output.m_NextRootX.q.w, output.m_NextRootX.q.x, output.m_NextRootX.q.y,
                                   output.m_NextRootX.q.z);
    EXPECT_LT(nextQ.angularDistance(rootQ * g), 1e-5);

    // The integration moves m_AvatarX by the corrected velocity.
    AvatarIntegrateRootMotion(avatar, input, workspace, memory, output);
    EXPECT_LT((V(memory.m_AvatarX.t) - next).norm(), 1e-5);
}

TEST_F(HumanRootMotionTest, PinnedFootSlidesNoFasterThanAllowed)
{
    input.m_FootPinning = 1;
    input.m_DeltaTime = 0.1f;
    const xform remembered{float3{0.3f, 0.0f, 0.2f, 0.0f}, Turn(0.4, 0, 1, 0), float3{1.0f, 1.0f, 1.0f, 0.0f}};
    struct Case
    {
        float footSpeed;
        double allowed; // the step allowed in one frame
    };
    // The goal is 0.5 away: below 0.1 it is held, from 1 on the speed doubles.
    const Case cases[] = {{0.05f, 0.0}, {0.1f, 0.0}, {0.5f, 0.05}, {2.0f, 0.4}, {100.0f, 0.5}};
    // With 0.1 per frame, 0.5 allows 0.05, and 2 is doubled to 4 and allows 0.4. 100 is capped at
    // the 5 needed to cover the 0.5, so the foot lands on its goal. A speed of exactly 0.1 still
    // counts as held.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.footSpeed);
        motion.m_LeftFootSpeedT = c.footSpeed;
        // Restored for each case, since a pinned call overwrites the remembered foot with its
        // result.
        memory.m_LeftFootX = remembered;
        // Equal roots mean the root adds no speed, so the foot's own speed alone sets the limit.
        output.m_NextRootX = memory.m_AvatarX;
        pose.m_GoalArray[0].m_X = remembered;
        pose.m_GoalArray[0].m_X.t.z += 0.5f;
        HumanStabilizeFoot(true, avatar, input, memory, output, workspace);
        const xform& goal = pose.m_GoalArray[0].m_X;
        EXPECT_EQ(pose.m_GoalArray[0].m_WeightT, 1.0f);
        EXPECT_EQ(pose.m_GoalArray[0].m_WeightR, 1.0f);
        if (c.allowed == 0.0)
        {
            // Held exactly.
            EXPECT_EQ(goal.t.x, remembered.t.x);
            EXPECT_EQ(goal.t.z, remembered.t.z);
        }
        EXPECT_NEAR(goal.t.z - remembered.t.z, c.allowed, 1e-5);
        // The foot is remembered before the spacing push, so this equality also needs that push to
        // add nothing along z.
        EXPECT_EQ(memory.m_LeftFootX.t.z, goal.t.z);
    }

    // A paused frame keeps the remembered foot.
    input.m_DeltaTime = 0.0f;
    memory.m_LeftFootX = remembered;
    pose.m_GoalArray[0].m_X = remembered;
    pose.m_GoalArray[0].m_X.t.z += 0.5f;
    // The goal differs in rotation as well as position, so the paused frame has to ignore both.
    pose.m_GoalArray[0].m_X.q = Turn(1.0, 1, 0, 0);
    HumanStabilizeFoot(true, avatar, input, memory, output, workspace);
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.z, remembered.t.z);
    EXPECT_EQ(pose.m_GoalArray[0].m_X.q.w, remembered.q.w);
}

TEST_F(HumanRootMotionTest, PinnedFootTurnsNoFasterThanAllowed)
{
    input.m_FootPinning = 1;
    input.m_DeltaTime = 0.1f;
    const xform remembered{float3{0.0f, 0.0f, 0.0f, 0.0f}, Turn(0.4, 0, 1, 0), float3{1.0f, 1.0f, 1.0f, 0.0f}};
    // A speed of 0.1 is under the lower limit and holds the foot, while 1 passes unchanged and
    // allows 0.1. 5 is doubled to 10, which would allow 1.0, but only 0.6 separates the remembered
    // 0.4 from the goal's 1.0.
    for (const auto& [speed, allowed] : {std::pair<float, double>{0.1f, 0.0}, {1.0f, 0.1}, {5.0f, 0.6}})
    {
        SCOPED_TRACE(speed);
        motion.m_LeftFootSpeedQ = speed;
        memory.m_LeftFootX = remembered;
        output.m_NextRootX = memory.m_AvatarX;
        pose.m_GoalArray[0].m_X = remembered;
        // Both rotations share the y axis, so the remaining turn lies in a single lane and the
        // per-lane angles are exact.
        pose.m_GoalArray[0].m_X.q = Turn(1.0, 0, 1, 0);
        HumanStabilizeFoot(true, avatar, input, memory, output, workspace);
        const float4& q = pose.m_GoalArray[0].m_X.q;
        const Eigen::Quaterniond want(Eigen::AngleAxisd(0.4 + allowed, Eigen::Vector3d::UnitY()));
        // The angular distance treats q and -q as the same rotation, so the sign of the result
        // does not matter.
        EXPECT_LT(Eigen::Quaterniond(q.w, q.x, q.y, q.z).angularDistance(want), 1e-5);
    }
}

TEST_F(HumanRootMotionTest, FeetSpacingPushesTheFeetApartWithoutLifting)
{
    human.m_FeetSpacing = 0.1f;
    memory.m_AvatarX.s = float3{2.0f, 2.0f, 2.0f, 0.0f};
    // The skewed axis gives the rotated sideways push a height, which the step must drop.
    const float4 tilted = Turn(0.5, 1, 0.3, 0.2);
    for (bool left : {true, false})
    {
        HumanGoal& goal = pose.m_GoalArray[left ? 0 : 1];
        goal.m_X.t = float3{0.0f, 0.0f, 0.0f, 0.0f};
        goal.m_X.q = tilted;
        HumanStabilizeFoot(left, avatar, input, memory, output, workspace);
        // The expected push is 1.5 * 0.1 = 0.15 along the foot's z, negative for the left foot. It
        // is flattened after the rotation and then doubled by the avatar's scale, so a level foot
        // would move 0.3.
        Eigen::Vector3d h = Eigen::Quaterniond(tilted.w, tilted.x, tilted.y, tilted.z) *
                            Eigen::Vector3d(0, 0, (left ? -1.0 : 1.0) * 1.5 * 0.1);
        h.y() = 0.0;
        EXPECT_LT((V(goal.m_X.t) - 2.0 * h).norm(), 1e-6);
        // Exact, because the goal starts at height 0 and the push has its y set to 0 rather than
        // merely made small.
        EXPECT_EQ(goal.m_X.t.y, 0.0f);
    }
}
} // namespace human_root_motion_tests
