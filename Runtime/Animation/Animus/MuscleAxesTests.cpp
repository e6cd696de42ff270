// The muscle conversions against Eigen in double: a degree-of-freedom lane
// at its limit turns the node by the limit angle about that axis of its
// frame, get undoes set, and the twist moves between a bone and its child
// without changing the child's rotation relative to the bone's parent.
#include "Runtime/Animation/Animus/MuscleAxes.h"

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>

namespace muscle_axes_tests
{
using namespace animus;

// Eigen's constructor takes w first while float4 keeps it last, so the lanes are reordered here
// and back in FromEigen. Passing them straight through would still compile but describe another
// rotation.
Eigen::Quaterniond ToEigen(const float4& q)
{
    return Eigen::Quaterniond(q.w, q.x, q.y, q.z);
}

float4 FromEigen(const Eigen::Quaterniond& q)
{
    return float4{float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

// The axis may have any non-zero length because it is normalized first: (1, 2, 3) and (2, 4, 6)
// give the same rotation.
float4 AxisAngle(double angle, double x, double y, double z)
{
    return FromEigen(Eigen::Quaterniond(Eigen::AngleAxisd(angle, Eigen::Vector3d(x, y, z).normalized())));
}

// The angle between two rotations, either sign of either.
double AngleBetween(const Eigen::Quaterniond& a, const Eigen::Quaterniond& b)
{
    // Callers may pass an unnormalized quaternion, such as (1, 0.2, -0.4, 0.8) in the test without
    // axes, so both are scaled to unit length first. angularDistance uses the absolute w of the
    // relative rotation, which makes q and -q count as equal.
    return a.normalized().angularDistance(b.normalized());
}

// Each fixture test gets a fresh chain of four nodes whose axes records all have different
// alignments, so reading another node's record would give a different rotation. Tests may
// therefore change kinds and limits in place without affecting each other.
class MuscleAxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 0 root, 1 upper arm, 2 lower arm, 3 hand; node 1 has axes 0, node 2
        // axes 1, the hand axes 2, the root none.
        skeleton = CreateSkeleton(4, 3, allocator);
        pose = CreateSkeletonPose(*skeleton, allocator);
        scratch = CreateSkeletonPose(*skeleton, allocator);
        ASSERT_TRUE(skeleton && pose && scratch);
        for (int n = 1; n < 4; ++n)
        {
            skeleton->m_Node.Get()[n].m_ParentId = n - 1;
            skeleton->m_Node.Get()[n].m_AxesId = n - 1;
        }
        for (uint32_t a = 0; a < 3; ++a)
        {
            Axes& axes = skeleton->m_AxesArray[a];
            axes.m_PreQ = AxisAngle(0.4 + 0.1 * a, 1, 2, 3);
            axes.m_PostQ = AxisAngle(-0.7 + 0.2 * a, -2, 1, 0.5);
            // Only y is mirrored, so a conversion that dropped the sign would fail in that lane
            // alone.
            axes.m_Sgn = float3{1.0f, -1.0f, 1.0f, 1.0f};
            // The two sides differ in size in every lane, so scaling by the wrong one shows: x
            // spans -0.6 to 0.9 radians.
            axes.m_Limit.m_Min = float3{-0.6f, -1.2f, -0.3f, 0.0f};
            axes.m_Limit.m_Max = float3{0.9f, 0.5f, 1.4f, 0.0f};
            axes.m_Type = 1;
        }
        human.m_Skeleton = skeleton;
        // The index is a human bone and the value a skeleton node. Node 2 lies between the two
        // mapped nodes, so the twist has to be carried across it.
        human.m_HumanBoneIndex[16] = 1; // the lower arm's segment: 16 -> 18
        human.m_HumanBoneIndex[18] = 3;
    }
    void TearDown() override
    {
        DestroySkeletonPose(scratch, allocator);
        DestroySkeletonPose(pose, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    // Valid for nodes 1 to 3, matching the n - 1 offset set in SetUp. The root has no axes record.
    Axes& AxesOf(int node) { return skeleton->m_AxesArray[uint32_t(node - 1)]; }

    memory::AnimusAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* pose = nullptr;
    SkeletonPose* scratch = nullptr;
    Human human;
};

TEST(MusclePolynomials, FollowTheLibraryFunctions)
{
    // The range goes past a full turn (about 6.283) on both sides, so the wrapping of the angle is
    // covered as well as the polynomial.
    for (double x = -7.0; x <= 7.0; x += 0.013)
    {
        EXPECT_NEAR(PolySin(float(x)), std::sin(x), 2e-6) << x;
        EXPECT_NEAR(PolyCos(float(x)), std::cos(x), 2e-6) << x;
        EXPECT_NEAR(PolyAtan(float(x)), std::atan(x), 2e-6) << x;
        // A negative x puts every sample in the half plane where atan2 must add or subtract pi.
        // The steps pass y = 0 without hitting it (about -0.006, then 0.007), so both functions
        // see the same sign at the jump from -pi to pi.
        EXPECT_NEAR(PolyAtan2(float(x), -1.5f), std::atan2(x, -1.5), 4e-6) << x;
    }
    // The tolerance is ten times that of the arctangent: the slope of asin grows without bound
    // towards -1 and 1, where a tiny input error becomes a much larger angle error.
    for (double s = -1.0; s <= 1.0; s += 0.01)
        EXPECT_NEAR(PolyAsin(float(s)), std::asin(std::fmin(1.0, std::fmax(-1.0, s))), 2e-5) << s;
}

TEST_F(MuscleAxesTest, OneLaneAtItsLimitTurnsByTheLimitAboutThatAxis)
{
    // Kinds 1, 2 and all lanes alike: one lane alone composes no product.
    for (uint32_t kind : {1u, 2u, 0u})
        for (int lane = 0; lane < 3; ++lane)
            for (float value : {1.0f, -1.0f, 0.5f})
            {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " lane " << lane << " value " << value);
                Axes& axes = AxesOf(1);
                axes.m_Type = kind;
                float4 dof{0.0f, 0.0f, 0.0f, 0.0f};
                (lane == 0 ? dof.x : lane == 1 ? dof.y : dof.z) = value;
                SkeletonSetDoF(*skeleton, *pose, dof, 1);
                // The sign of the muscle picks the side and the limit already carries that sign,
                // so the expected angle uses the muscle's absolute value. Lane x at -1 gives 1 *
                // -0.6 = -0.6 radians; lane y at 0.5 gives -1 * 0.5 * 0.5 = -0.25 because of its
                // mirrored sign.
                const float limit = value > 0.0f ? (&axes.m_Limit.m_Max.x)[lane] : (&axes.m_Limit.m_Min.x)[lane];
                const double sign = (&axes.m_Sgn.x)[lane] < 0.0f ? -1.0 : 1.0;
                Eigen::Vector3d axis = Eigen::Vector3d::Zero();
                axis[lane] = 1.0;
                // A local rotation is the pre-rotation, then the turn in the axes frame, then the
                // inverse of the post-rotation. The twist test below undoes the same product to
                // get back into that frame.
                const Eigen::Quaterniond want = ToEigen(axes.m_PreQ) *
                                                Eigen::Quaterniond(Eigen::AngleAxisd(sign * std::fabs(value) * limit, axis)) *
                                                ToEigen(axes.m_PostQ).conjugate();
                EXPECT_LT(AngleBetween(ToEigen(pose->m_X[1].q), want), 2e-6);
            }
}

TEST_F(MuscleAxesTest, GetUndoesSetInsideTheHalfAngleRange)
{
    struct Case
    {
        uint32_t kind;
        float4 dof;
        float3 min, max;
        float4 expected; // what get returns
    };
    // A minimum of 1 with a maximum of -1 is the inverted default limit, under which a muscle
    // value is the angle in radians itself.
    const float3 defaultMin{1.0f, 1.0f, 1.0f, 1.0f}, defaultMax{-1.0f, -1.0f, -1.0f, -1.0f};
    const float3 min{-0.6f, -1.2f, -0.3f, 0.0f}, max{0.9f, 0.5f, 1.4f, 0.0f};
    // 4 radians lies past pi, so it comes back as 4 - 2 pi, about -2.283.
    const float wrapped = 4.0f - 6.2831855f;
    // In the third case x is 0.95 * 0.9 = 0.855 radians on the way in and is divided by 0.9 again
    // on the way out. In the last case x is negative with a zero minimum and y positive with a
    // zero maximum, so both are lost, while z keeps its 0.7.
    const Case cases[] = {
        {1, {0.3f, -0.7f, 0.9f, 0}, min, max, {0.3f, -0.7f, 0.9f, 0}},
        {2, {-0.8f, 0.6f, -0.4f, 0}, min, max, {-0.8f, 0.6f, -0.4f, 0}},
        {0, {0.95f, -1.0f, 1.0f, 0}, min, max, {0.95f, -1.0f, 1.0f, 0}},
        // The default limit takes muscles as radians; past pi they wrap.
        {1, {1.1f, -2.5f, 0.2f, 0}, defaultMin, defaultMax, {1.1f, -2.5f, 0.2f, 0}},
        {0, {4.0f, 0.0f, -4.0f, 0}, defaultMin, defaultMax, {wrapped, 0.0f, -wrapped, 0}},
        // A zero limit maps its side to 0 both ways.
        {2, {-0.5f, 0.5f, 0.7f, 0}, {0.0f, -1.0f, -1.0f, 0}, {1.0f, 0.0f, 1.0f, 0}, {0.0f, 0.0f, 0.7f, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " dof " << c.dof.x << " " << c.dof.y << " " << c.dof.z);
        Axes& axes = AxesOf(2);
        axes.m_Type = c.kind;
        axes.m_Limit.m_Min = c.min;
        axes.m_Limit.m_Max = c.max;
        SkeletonSetDoF(*skeleton, *pose, c.dof, 2);
        const float4 got = SkeletonGetDoF(*skeleton, *pose, 2);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4);
        EXPECT_NEAR(got.z, c.expected.z, 1e-4);
    }
}

// For kind 3 the two directions are not inverses unless the limits are the default ones: set takes
// radians as they are, while get divides them by the limit.
TEST_F(MuscleAxesTest, EulerKindIgnoresSignsAndLimitsOnSetAndProjectsOnGet)
{
    Axes& axes = AxesOf(1);
    axes.m_Type = 3;
    axes.m_Limit.m_Min = float3{-2.0f, -0.5f, -4.0f, 0.0f};
    axes.m_Limit.m_Max = float3{2.0f, 0.5f, 4.0f, 0.0f};
    const float4 angles{0.7f, -0.4f, 1.9f, 0.0f};
    SkeletonSetDoF(*skeleton, *pose, angles, 1);
    // x is applied first and z last. The y angle enters unmirrored although its sign in the axes
    // is -1.
    const Eigen::Quaterniond euler = Eigen::AngleAxisd(angles.z, Eigen::Vector3d::UnitZ()) *
                                     Eigen::AngleAxisd(angles.y, Eigen::Vector3d::UnitY()) *
                                     Eigen::AngleAxisd(angles.x, Eigen::Vector3d::UnitX());
    const Eigen::Quaterniond want = ToEigen(axes.m_PreQ) * euler * ToEigen(axes.m_PostQ).conjugate();
    EXPECT_LT(AngleBetween(ToEigen(pose->m_X[1].q), want), 2e-6);
    const float4 got = SkeletonGetDoF(*skeleton, *pose, 1);
    // The expected values are 0.35, -0.8 and 0.475: each angle divided by the limit on its own
    // side.
    EXPECT_NEAR(got.x, 0.7 / 2.0, 1e-5);
    EXPECT_NEAR(got.y, -0.4 / 0.5, 1e-5);
    EXPECT_NEAR(got.z, 1.9 / 4.0, 1e-5);

    // At the gimbal the whole turn goes to x; the rotation is kept.
    axes.m_Limit.m_Min = float3{1.0f, 1.0f, 1.0f, 0.0f};
    axes.m_Limit.m_Max = float3{-1.0f, -1.0f, -1.0f, 0.0f};
    // With y at a right angle, x and z turn about the same line and only their difference counts,
    // so 0.3 and 0.2 describe the same rotation as x = 0.1 with z = 0.
    SkeletonSetDoF(*skeleton, *pose, float4{0.3f, 1.5707963f, 0.2f, 0.0f}, 1);
    // Copied because the second set below overwrites the node.
    const xform kept = pose->m_X[1];
    const float4 gimbal = SkeletonGetDoF(*skeleton, *pose, 1);
    EXPECT_EQ(gimbal.z, 0.0f);
    // The sine is flat near a right angle: an error of 1e-7 in it moves the angle by about 4.5e-4,
    // so the tolerances are wide here.
    EXPECT_NEAR(gimbal.y, 1.5707963, 2e-3);
    SkeletonSetDoF(*skeleton, *pose, gimbal, 1);
    EXPECT_LT(AngleBetween(ToEigen(pose->m_X[1].q), ToEigen(kept.q)), 3e-3);
}

TEST_F(MuscleAxesTest, NodeWithoutAxesStoresTheTangentVector)
{
    // The w of 9 must have no effect. The stored quaternion is (0.2, -0.4, 0.8, 1) scaled to unit
    // length, so dividing by its w gives the input back.
    SkeletonSetDoF(*skeleton, *pose, float4{0.2f, -0.4f, 0.8f, 9.0f}, 0);
    const Eigen::Quaterniond want(1.0, 0.2, -0.4, 0.8);
    EXPECT_LT(AngleBetween(ToEigen(pose->m_X[0].q), want), 1e-6);
    const float4 got = SkeletonGetDoF(*skeleton, *pose, 0);
    EXPECT_NEAR(got.x, 0.2, 1e-6);
    EXPECT_NEAR(got.y, -0.4, 1e-6);
    EXPECT_NEAR(got.z, 0.8, 1e-6);
    // A half turn has w = 0, where the ratio y / w has no finite value; the result is expected to
    // be 1e6 instead of infinity.
    pose->m_X[0].q = float4{0.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_FLOAT_EQ(SkeletonGetDoF(*skeleton, *pose, 0).y, 1e6f);
}

TEST_F(MuscleAxesTest, AlignBoneAxisTurnsOntoTheReferenceAxisKeepingTwist)
{
    const float4 postQ = AxesOf(1).m_PostQ;
    const float4 reference = AxisAngle(0.9, 0.3, 1, -0.2);
    float4 rotation = AxisAngle(-0.5, 1, 0.1, 0.7);
    SkeletonAlignBoneAxis(*skeleton, reference, rotation, 1);
    // The bone axis is the x axis of the axes frame, carried by the post-rotation and then by the
    // node's rotation. The pre-rotation plays no part in it.
    const Eigen::Vector3d got = (ToEigen(rotation) * ToEigen(postQ)) * Eigen::Vector3d::UnitX();
    const Eigen::Vector3d want = (ToEigen(reference) * ToEigen(postQ)) * Eigen::Vector3d::UnitX();
    EXPECT_LT((got - want).norm(), 1e-5);
    // A rotation that already has the reference's bone axis must come back as it was, with no
    // twist added.
    float4 same = reference;
    SkeletonAlignBoneAxis(*skeleton, reference, same, 1);
    EXPECT_LT(AngleBetween(ToEigen(same), ToEigen(reference)), 1e-6);
    // The root has no axes: unchanged.
    float4 root = rotation;
    SkeletonAlignBoneAxis(*skeleton, reference, root, 0);
    EXPECT_EQ(root.x, rotation.x);
    EXPECT_EQ(root.w, rotation.w);
}

TEST_F(MuscleAxesTest, TwistMovesFromTheBoneToTheChild)
{
    for (uint32_t a = 0; a < 3; ++a)
    {
        // With the default limits the muscles below are plain radians.
        skeleton->m_AxesArray[a].m_Limit.m_Min = float3{1.0f, 1.0f, 1.0f, 0.0f};
        skeleton->m_AxesArray[a].m_Limit.m_Max = float3{-1.0f, -1.0f, -1.0f, 0.0f};
    }
    for (float factor : {1.0f, 0.0f, 0.3f})
    {
        SCOPED_TRACE(factor);
        pose->m_X[0].q = AxisAngle(0.3, 0, 1, 0);
        // The pose is set anew for every factor because the solve changes it in place.
        SkeletonSetDoF(*skeleton, *pose, float4{0.8f, 0.3f, -0.2f, 0}, 1);
        SkeletonSetDoF(*skeleton, *pose, float4{-0.4f, 0.1f, 0.6f, 0}, 2);
        SkeletonSetDoF(*skeleton, *pose, float4{0.2f, -0.3f, 0.1f, 0}, 3);
        // Eigen copies, taken before the solve overwrites the pose.
        const Eigen::Quaterniond upper = ToEigen(pose->m_X[1].q), lower = ToEigen(pose->m_X[2].q),
                                 hand = ToEigen(pose->m_X[3].q);
        HumanTwistSolve(human, *pose, *scratch, 16, 18, factor);
        const Eigen::Quaterniond upper2 = ToEigen(pose->m_X[1].q), lower2 = ToEigen(pose->m_X[2].q),
                                 hand2 = ToEigen(pose->m_X[3].q);
        // The hand's rotation relative to the upper arm's parent is kept,
        // and the upper arm keeps its bone axis.
        EXPECT_LT(AngleBetween(upper2 * lower2 * hand2, upper * lower * hand), 1e-5);
        const Eigen::Quaterniond post = ToEigen(AxesOf(1).m_PostQ);
        EXPECT_LT(((upper2 * post) * Eigen::Vector3d::UnitX() - (upper * post) * Eigen::Vector3d::UnitX()).norm(),
                  1e-5);
        // The node between the bone and the child is left alone; the hand alone makes up for the
        // twist taken from the upper arm.
        EXPECT_LT(AngleBetween(lower2, lower), 1e-6);
        if (factor == 1.0f)
        {
            EXPECT_LT(AngleBetween(upper2, upper), 1e-5);
            EXPECT_LT(AngleBetween(hand2, hand), 1e-5);
        }
        else
        {
            // Without this check a solve that did nothing would still pass the checks above.
            EXPECT_GT(AngleBetween(upper2, upper), 1e-2);
            // The twist left is the factor's share of the old one, about the
            // same bone axis (the swing realigned).
            const Eigen::Quaterniond pre = ToEigen(AxesOf(1).m_PreQ);
            // Removing the pre- and post-rotations leaves the turn in the axes frame, where the
            // bone axis is x.
            const Eigen::Quaterniond r = pre.conjugate() * upper2 * post;
            const Eigen::Quaterniond r0 = pre.conjugate() * upper * post;
            // This is the shortest turn that carries x onto the old bone axis. It serves for both
            // rotations because the solve keeps that axis, so what remains of each is a pure turn
            // about x.
            const Eigen::Quaterniond swing0 = Eigen::Quaterniond::FromTwoVectors(
                Eigen::Vector3d::UnitX(), r0 * Eigen::Vector3d::UnitX());
            const Eigen::Quaterniond twist = swing0.conjugate() * r, twist0 = swing0.conjugate() * r0;
            const double angle = 2.0 * std::atan2(twist.x(), twist.w());
            const double angle0 = 2.0 * std::atan2(twist0.x(), twist0.w());
            // With a factor of 0.3, an old twist of 0.8 radians would have to become 0.24.
            EXPECT_NEAR(angle, factor * angle0, 1e-4);
        }
    }
}
} // namespace muscle_axes_tests
