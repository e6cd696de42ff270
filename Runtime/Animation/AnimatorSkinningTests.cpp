// The skinning job's matrices against Eigen in double: the inverse root
// times each bone's global matrix times its bind pose, raw global matrices,
// bones without a node, and no pose at all; the pose an animator without
// transform hierarchy skins from, its avatar's default pose under the root's
// world pose, against the same products in double.
#include "Runtime/Animation/AnimatorSkinning.h"

#include "Runtime/Animation/Animus/SkeletonPose.h"

#include "Runtime/Testing/LogCapture.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

namespace
{
// Widens to double and reads through Get(row, column), so the comparison does not depend on how
// either library stores its matrices.
Eigen::Matrix4d SkinningToEigen(const Matrix4x4f& m)
{
    Eigen::Matrix4d e;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            e(r, c) = m.Get(r, c);
    return e;
}

Matrix4x4f SkinningTR(float x, float y, float z, const Quaternionf& q)
{
    Matrix4x4f m;
    m.SetTR(Vector3f(x, y, z), q);
    return m;
}

// The axis is normalized here, so callers may pass one of any length but zero; the angle is in
// radians.
Quaternionf SkinningRotation(float ax, float ay, float az, float angle)
{
    const Eigen::Quaterniond e(Eigen::AngleAxisd(angle, Eigen::Vector3d(ax, ay, az).normalized()));
    return Quaternionf(float(e.x()), float(e.y()), float(e.z()), float(e.w()));
}

// The tolerance of 1e-4 leaves room for float products compared with double ones.
void ExpectSkinMatrix(const Matrix4x4f& actual, const Eigen::Matrix4d& expected, int bone)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.Get(r, c), expected(r, c), 1e-4) << "bone " << bone << " (" << r << ", " << c << ")";
}

// Three nodes and four bind poses for the tests that call ComputeSkinMatrices. Node 1 plays the
// root: its matrix and pose.rootRotation come from the same quaternion, which the inverse root
// relies on.
struct SkinningFixture
{
    animation::SkinningPose pose;
    Matrix4x4f bindPoses[4];
    alignas(16) Matrix4x4f output[4];
    SkinningFixture()
    {
        const Quaternionf rootRotation = SkinningRotation(0.2f, 1.0f, -0.3f, 0.9f);
        pose.global.push_back(SkinningTR(1.0f, 2.0f, 3.0f, SkinningRotation(1.0f, 0.0f, 0.0f, 0.4f)));
        pose.global.push_back(SkinningTR(-0.5f, 4.0f, 1.5f, rootRotation));
        pose.global.push_back(SkinningTR(2.5f, -1.0f, 0.25f, SkinningRotation(0.0f, 0.3f, 1.0f, -1.2f)));
        // A stray fourth row the outputs must not keep.
        pose.global[2].Get(3, 0) = 0.5f;
        pose.global[2].Get(3, 3) = 2.0f;
        pose.rootRotation = rootRotation;
        // Bind pose 0 has no turn but still moves by 1 along y, so a product that left it out
        // would be noticed.
        for (int i = 0; i < 4; ++i)
            bindPoses[i] = SkinningTR(0.1f * float(i), 1.0f, -0.2f * float(i), SkinningRotation(1.0f, 1.0f, 0.0f, 0.3f * float(i)));
    }
};

TEST(AnimatorSkinningTest, SkinMatricesAreTheInverseRootTimesTheBoneTimesItsBindPose)
{
    SkinningFixture f;
    // Bone 2 names a node past the skeleton, bone 3 none.
    const int16_t bones[] = {2, 0, 7, -1};
    SkinningJobRecord record;
    record.boneIndices = bones;
    record.rootIndex = 1;
    record.boneCount = 4;
    record.bindPoses = f.bindPoses;
    record.output = f.output;
    animation::ComputeSkinMatrices(&f.pose, record);

    // Eigen's constructor takes w first, while Quaternionf takes it last.
    const Eigen::Quaterniond q(f.pose.rootRotation.w, f.pose.rootRotation.x, f.pose.rootRotation.y,
                               f.pose.rootRotation.z);
    Eigen::Matrix4d inverseRoot = Eigen::Matrix4d::Identity();
    const Eigen::Matrix3d r = q.conjugate().toRotationMatrix();
    // The position the fixture gives node 1, repeated by hand so that the expected inverse does
    // not come from the code under test.
    const Eigen::Vector3d t(-0.5, 4.0, 1.5);
    inverseRoot.block<3, 3>(0, 0) = r;
    inverseRoot.block<3, 1>(0, 3) = r * -t;
    // Bones 0 and 1 name nodes 2 and 0, so bone 0 also covers the node with the stray row.
    for (int bone = 0; bone < 2; ++bone)
    {
        Eigen::Matrix4d expected = inverseRoot * SkinningToEigen(f.pose.global[bones[bone]]) *
                                   SkinningToEigen(f.bindPoses[bone]);
        // The stray row still takes part in the products, where its 2 doubles the inverse root's
        // translation. The expected matrix therefore multiplies the same input and has its row
        // replaced only afterwards.
        expected.row(3) << 0.0, 0.0, 0.0, 1.0;
        ExpectSkinMatrix(f.output[bone], expected, bone);
    }
    ExpectSkinMatrix(f.output[2], Eigen::Matrix4d::Identity(), 2);
    ExpectSkinMatrix(f.output[3], Eigen::Matrix4d::Identity(), 3);

    // The skinned root bone itself comes out as its bind pose.
    const int16_t root[] = {1};
    record.boneIndices = root;
    record.boneCount = 1;
    // The inverse root cancels node 1's own matrix, which leaves the bind pose.
    animation::ComputeSkinMatrices(&f.pose, record);
    ExpectSkinMatrix(f.output[0], SkinningToEigen(f.bindPoses[0]), 0);
}

TEST(AnimatorSkinningTest, RawMatricesAreTheGlobalOnesAndNoPoseGivesIdentities)
{
    SkinningFixture f;
    const int16_t bones[] = {2, 1};
    SkinningJobRecord record;
    record.boneIndices = bones;
    record.rootIndex = 1;
    record.boneCount = 2;
    // Root and bind poses are set although raw output ignores both: a result that used them would
    // differ from the plain global matrices.
    record.bindPoses = f.bindPoses;
    record.rawGlobalMatrices = 1;
    record.output = f.output;
    animation::ComputeSkinMatrices(&f.pose, record);
    for (int bone = 0; bone < 2; ++bone)
    {
        Eigen::Matrix4d expected = SkinningToEigen(f.pose.global[bones[bone]]);
        expected.row(3) << 0.0, 0.0, 0.0, 1.0;
        ExpectSkinMatrix(f.output[bone], expected, bone);
    }

    LogCapture log;
    record.rawGlobalMatrices = 0;
    animation::ComputeSkinMatrices(nullptr, record);
    EXPECT_EQ(log.Count(LogType_Error, "no animated pose. thread failure."), 1u);
    ExpectSkinMatrix(f.output[0], Eigen::Matrix4d::Identity(), 0);
    ExpectSkinMatrix(f.output[1], Eigen::Matrix4d::Identity(), 1);

    // The installed job asks the animator, which has no pose to give.
    log.Clear();
    // Overwritten first, so that an identity left by the call before cannot pass for the job's own
    // output.
    f.output[0] = f.pose.global[0];
    record.boneCount = 1;
    // The test sets no animator on the record and expects the same message and identities as for a
    // null pose.
    animation::RunSkinningJob(record);
    EXPECT_EQ(log.Count(LogType_Error, "no animated pose. thread failure."), 1u);
    ExpectSkinMatrix(f.output[0], Eigen::Matrix4d::Identity(), 0);
}

// Rotation times a uniform scale, with the translation left unscaled, as in a node's local matrix.
Eigen::Matrix4d SkinningTRS(const Eigen::Vector3d& t, const Eigen::Quaterniond& q, double scale)
{
    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    m.block<3, 3>(0, 0) = q.toRotationMatrix() * scale;
    m.block<3, 1>(0, 3) = t;
    return m;
}

TEST(AnimatorSkinningTest, TheDefaultPoseHangsUnderTheRootsWorldPoseNodeByNode)
{
    animus::memory::AnimusAllocator allocator(kMemTempAlloc);
    // Node 0 the root, 1 under it, 2 under 1, 3 under the root again.
    animus::Skeleton* skeleton = animus::CreateSkeleton(4, 0, allocator);
    animus::SkeletonPose* defaults = skeleton != nullptr ? animus::CreateSkeletonPose(*skeleton, allocator) : nullptr;
    ASSERT_NE(defaults, nullptr);
    const int32_t parents[] = {-1, 0, 1, 0};
    // The default root's offset, turn and scale all differ from the world pose passed later, so a
    // build that kept any of them would fail.
    const Eigen::Vector3d offsets[] = {{9.0, 9.0, 9.0}, {0.0, 1.5, 0.0}, {0.25, -1.0, 2.0}, {-3.0, 0.0, 0.5}};
    const Eigen::Quaterniond turns[] = {
        Eigen::Quaterniond(Eigen::AngleAxisd(2.0, Eigen::Vector3d::UnitZ())),
        Eigen::Quaterniond(Eigen::AngleAxisd(0.7, Eigen::Vector3d(1.0, 0.5, 0.0).normalized())),
        Eigen::Quaterniond(Eigen::AngleAxisd(-1.1, Eigen::Vector3d(0.0, 1.0, 1.0).normalized())),
        Eigen::Quaterniond(Eigen::AngleAxisd(0.3, Eigen::Vector3d::UnitX()))};
    // The scales are uniform because a non-uniform one above a turned child gives shear, which the
    // matrix products would show but a translation, rotation and scale cannot hold.
    const double scales[] = {3.0, 0.5, 1.0, 2.0};
    for (int i = 0; i < 4; ++i)
    {
        skeleton->m_Node.Get()[i].m_ParentId = parents[i];
        animus::xform& x = defaults->m_X[uint32_t(i)];
        x.t = animus::float3{float(offsets[i].x()), float(offsets[i].y()), float(offsets[i].z()), 0.0f};
        x.q = animus::float4{float(turns[i].x()), float(turns[i].y()), float(turns[i].z()), float(turns[i].w())};
        const float s = float(scales[i]);
        x.s = animus::float3{s, s, s, 0.0f};
    }

    // The root's world pose replaces the default root.
    const Eigen::Quaterniond world(Eigen::AngleAxisd(-0.6, Eigen::Vector3d(0.3, 1.0, 0.2).normalized()));
    const Eigen::Vector3d worldPosition(4.0, -2.0, 1.0);
    animation::SkinningPose pose;
    ASSERT_TRUE(animation::BuildDefaultSkinningPose(
        *skeleton, *defaults, Vector3f(4.0f, -2.0f, 1.0f),
        Quaternionf(float(world.x()), float(world.y()), float(world.z()), float(world.w())), Vector3f(2.0f, 2.0f, 2.0f),
        2, pose));
    ASSERT_EQ(pose.global.size(), 4u);
    Eigen::Matrix4d expected[4];
    expected[0] = SkinningTRS(worldPosition, world, 2.0);
    // Parents come before their children in index order, so each product finds its parent's matrix
    // ready. The scales multiply down the chain: node 2 ends at 2 * 0.5 * 1 = 1, node 3 at 2 * 2 =
    // 4.
    for (int i = 1; i < 4; ++i)
        expected[i] = expected[parents[i]] * SkinningTRS(offsets[i], turns[i], scales[i]);
    for (int i = 0; i < 4; ++i)
        ExpectSkinMatrix(pose.global[size_t(i)], expected[i], i);
    // The asked node's global rotation.
    const Eigen::Quaterniond rotation2 = world * turns[1] * turns[2];
    // A quaternion and its negation are the same rotation, so the absolute dot product is held
    // against 1 instead of comparing components.
    EXPECT_NEAR(std::abs(double(pose.rootRotation.x) * rotation2.x() + double(pose.rootRotation.y) * rotation2.y() +
                         double(pose.rootRotation.z) * rotation2.z() + double(pose.rootRotation.w) * rotation2.w()),
                1.0, 1e-5);

    // No transforms in the default pose: no pose.
    animus::SkeletonPose empty;
    animation::SkinningPose untouched;
    EXPECT_FALSE(animation::BuildDefaultSkinningPose(*skeleton, empty, Vector3f(0.0f, 0.0f, 0.0f),
                                                     Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f),
                                                     0, untouched));
    // A refused build must not have resized the caller's array.
    EXPECT_TRUE(untouched.global.empty());
    animus::DestroySkeletonPose(defaults, allocator);
    animus::DestroySkeleton(skeleton, allocator);
}
} // namespace
