// The prepare job's root-motion step against values worked by hand and
// Eigen's rotations in double.
#include "Runtime/Animation/AnimatorRootMotion.h"

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

namespace animator_root_motion_tests
{
constexpr double kPi = 3.14159265358979323846;

Eigen::Quaterniond Turn(double angle, const Eigen::Vector3d& axis)
{
    return Eigen::Quaterniond(Eigen::AngleAxisd(angle, axis));
}

void ExpectNear(const Vector3f& v, const Eigen::Vector3d& expected)
{
    EXPECT_NEAR(v.x, expected.x(), 1e-5);
    EXPECT_NEAR(v.y, expected.y(), 1e-5);
    EXPECT_NEAR(v.z, expected.z(), 1e-5);
}

void ExpectSameRotation(const Quaternionf& q, const Eigen::Quaterniond& expected)
{
    // q and -q are one rotation.
    const double dot = q.x * expected.x() + q.y * expected.y() + q.z * expected.z() + q.w * expected.w();
    EXPECT_NEAR(std::abs(dot), 1.0, 1e-6);
}

// A generic rig: the frame's move (or its rate with velocities blended)
// scaled by the root's scale, turned by its rotation, added to its position;
// the turn applied after the root's rotation; a still frame moves nothing.
TEST(AnimatorRootMotionTest, AGenericRigMovesItsRootByTheFramesDeltaInWorldSpace)
{
    const Eigen::Quaterniond root = Turn(kPi / 2.0, Eigen::Vector3d::UnitZ());
    const Eigen::Vector3d scale(2.0, 1.0, 1.0);
    const Eigen::Vector3d start(1.0, 2.0, 3.0);
    struct Case
    {
        const char* name;
        float deltaTime;
        bool linearVelocityBlending;
        // The evaluated motion: the frame's delta, or the rate when blended.
        Eigen::Vector3d move;
        Eigen::Vector3d turn;
        // The frame's delta and its rate, in the root's space.
        Eigen::Vector3d delta;
        Eigen::Vector3d rate;
        Eigen::Vector3d angularRate;
    };
    const Case cases[] = {
        {"deltas", 0.5f, false, {1.0, 0.0, 2.0}, {0.0, kPi / 2.0, 0.0}, {1.0, 0.0, 2.0}, {2.0, 0.0, 4.0},
         {0.0, kPi, 0.0}},
        {"rates", 0.5f, true, {2.0, 0.0, 4.0}, {0.0, kPi, 0.0}, {1.0, 0.0, 2.0}, {2.0, 0.0, 4.0}, {0.0, kPi, 0.0}},
        {"still", 0.0f, false, {1.0, 0.0, 2.0}, {0.0, kPi / 2.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0},
         {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        animus::AvatarConstant avatar;
        animus::MotionOutput motion;
        motion.m_Velocity = animus::float4{float(c.move.x()), float(c.move.y()), float(c.move.z()), 0.0f};
        motion.m_AngularVelocity = animus::float4{float(c.turn.x()), float(c.turn.y()), float(c.turn.z()), 0.0f};
        animation::AnimatorRootMotionFrame frame;
        frame.deltaTime = c.deltaTime;
        frame.linearVelocityBlending = c.linearVelocityBlending;
        frame.position = Vector3f(1.0f, 2.0f, 3.0f);
        frame.rotation = Quaternionf(float(root.x()), float(root.y()), float(root.z()), float(root.w()));
        frame.scale = Vector3f(2.0f, 1.0f, 1.0f);
        animation::EvaluateAnimatorRootMotion(avatar, motion, nullptr, nullptr, nullptr, nullptr, frame);

        const Eigen::Vector3d delta = root * c.delta.cwiseProduct(scale);
        ExpectNear(frame.deltaPosition, delta);
        ExpectNear(frame.velocity, root * c.rate.cwiseProduct(scale));
        ExpectNear(frame.angularVelocity, root * c.angularRate);
        ExpectNear(frame.position, start + delta);
        const double angle = c.angularRate.norm() * c.deltaTime;
        const Eigen::Quaterniond turn =
            angle == 0.0 ? Eigen::Quaterniond::Identity() : Turn(angle, c.angularRate.normalized());
        ExpectSameRotation(frame.rotation, root * turn);
    }
}

// A humanoid: the feet pivot corrects the move before the animator records
// it and before the root is integrated, both scaled by the human's scale;
// the first evaluation skips the correction. Feet still at (-0.2, 0, 0.1)
// and (0.2, 0, -0.1), the remembered pivot (1, 0.3, 0.5), a rate of
// (1, 0, 0) over 0.5 s: f = (0.5, 0, 0), the pivot this frame f + the
// feet's midpoint = (0.5, 0, 0), its error (0.5, 0, 0.5) times the motion's
// pivot factor 0.6 gives f = (0.8, 0, 0.3).
TEST(AnimatorRootMotionTest, AHumanoidsFeetPivotCorrectsTheMoveItIntegrates)
{
    animus::memory::AnimusAllocator allocator{kMemAnimation};
    animus::Skeleton* skeleton = animus::CreateSkeleton(1, 0, allocator);
    ASSERT_NE(skeleton, nullptr);
    animus::Human human;
    human.m_Skeleton = skeleton;
    human.m_Scale = 1.5f;
    animus::AvatarConstant avatar;
    avatar.m_Human = &human;
    struct Case
    {
        bool firstEval;
        Eigen::Vector3d move;
    };
    const Case cases[] = {{false, {0.8, 0.0, 0.3}}, {true, {0.5, 0.0, 0.0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstEval ? "first evaluation" : "pivot corrected");
        animus::MotionOutput motion;
        motion.m_Velocity = animus::float4{1.0f, 0.0f, 0.0f, 0.0f};
        motion.m_LeftFootX.t = animus::float3{-0.2f, 0.0f, 0.1f, 0.0f};
        motion.m_RightFootX.t = animus::float3{0.2f, 0.0f, -0.1f, 0.0f};
        motion.m_PivotWeight = 0.6f;
        animus::AvatarEvaluationInput input;
        animus::AvatarEvaluationOutput output;
        animus::AvatarEvaluationWorkspace workspace;
        animus::AvatarMemory memory;
        memory.m_Pivot = animus::float4{1.0f, 0.3f, 0.5f, 0.0f};
        animation::AnimatorRootMotionFrame frame;
        frame.deltaTime = 0.5f;
        frame.linearVelocityBlending = true;
        frame.firstEval = c.firstEval;
        frame.position = Vector3f(1.0f, 0.0f, 0.0f);
        animation::EvaluateAnimatorRootMotion(avatar, motion, &input, &output, &memory, &workspace, frame);

        const Eigen::Vector3d delta = 1.5 * c.move;
        ExpectNear(frame.deltaPosition, delta);
        ExpectNear(frame.velocity, delta / 0.5);
        ExpectNear(frame.position, Eigen::Vector3d(1.0, 0.0, 0.0) + delta);
        // The next root the retargeting reads, and the root the memory keeps.
        EXPECT_NEAR(output.m_NextRootX.t.x, 1.0 + delta.x(), 1e-5);
        EXPECT_NEAR(output.m_NextRootX.t.z, delta.z(), 1e-5);
        EXPECT_NEAR(memory.m_AvatarX.t.x, 1.0 + delta.x(), 1e-5);
        EXPECT_NEAR(memory.m_AvatarX.t.z, delta.z(), 1e-5);
        // Still feet: the pivot weight goes back to the middle, the pivot to
        // the feet's midpoint.
        EXPECT_FLOAT_EQ(memory.m_PivotWeight, 0.5f);
        EXPECT_NEAR(memory.m_Pivot.x, 0.0, 1e-6);
        EXPECT_NEAR(memory.m_Pivot.z, 0.0, 1e-6);
    }
    animus::DestroySkeleton(skeleton, allocator);
}
} // namespace animator_root_motion_tests
