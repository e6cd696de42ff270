// The skinning job's matrices against Eigen in double: the inverse root
// times each bone's global matrix times its bind pose, raw global matrices,
// bones without a node, and no pose at all.
#include "Runtime/Animation/AnimatorSkinning.h"

#include "Runtime/Testing/LogCapture.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

namespace
{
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

Quaternionf SkinningRotation(float ax, float ay, float az, float angle)
{
    const Eigen::Quaterniond e(Eigen::AngleAxisd(angle, Eigen::Vector3d(ax, ay, az).normalized()));
    return Quaternionf(float(e.x()), float(e.y()), float(e.z()), float(e.w()));
}

void ExpectSkinMatrix(const Matrix4x4f& actual, const Eigen::Matrix4d& expected, int bone)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.Get(r, c), expected(r, c), 1e-4) << "bone " << bone << " (" << r << ", " << c << ")";
}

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

    const Eigen::Quaterniond q(f.pose.rootRotation.w, f.pose.rootRotation.x, f.pose.rootRotation.y,
                               f.pose.rootRotation.z);
    Eigen::Matrix4d inverseRoot = Eigen::Matrix4d::Identity();
    const Eigen::Matrix3d r = q.conjugate().toRotationMatrix();
    const Eigen::Vector3d t(-0.5, 4.0, 1.5);
    inverseRoot.block<3, 3>(0, 0) = r;
    inverseRoot.block<3, 1>(0, 3) = r * -t;
    for (int bone = 0; bone < 2; ++bone)
    {
        Eigen::Matrix4d expected = inverseRoot * SkinningToEigen(f.pose.global[bones[bone]]) *
                                   SkinningToEigen(f.bindPoses[bone]);
        expected.row(3) << 0.0, 0.0, 0.0, 1.0;
        ExpectSkinMatrix(f.output[bone], expected, bone);
    }
    ExpectSkinMatrix(f.output[2], Eigen::Matrix4d::Identity(), 2);
    ExpectSkinMatrix(f.output[3], Eigen::Matrix4d::Identity(), 3);

    // The skinned root bone itself comes out as its bind pose.
    const int16_t root[] = {1};
    record.boneIndices = root;
    record.boneCount = 1;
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
    f.output[0] = f.pose.global[0];
    record.boneCount = 1;
    animation::RunSkinningJob(record);
    EXPECT_EQ(log.Count(LogType_Error, "no animated pose. thread failure."), 1u);
    ExpectSkinMatrix(f.output[0], Eigen::Matrix4d::Identity(), 0);
}
} // namespace
