/*
 * Checks the nearest-rotation function against a polar decomposition built from Eigen's SVD in
 * double precision, and against inputs whose rotation is known beforehand. Results are compared as
 * matrices, because a quaternion and its negative describe the same rotation. Where the answer is
 * not unique, the tests check only the properties that a valid answer must have.
 */
#include "Runtime/Utilities/Math/NearestRotation.h"

#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Testing/MathTestRandom.h"

#include <Eigen/Dense>
#include <Eigen/SVD>

#include <gtest/gtest.h>

#include <random>

namespace
{
using mathtesting::RandomRotation;

Eigen::Matrix3d ToEigen(const Matrix4x4f& m)
{
    Eigen::Matrix3d e;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            e(r, c) = m.Get(r, c);
    return e;
}

Eigen::Matrix3d ToEigen(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Eigen::Matrix3d e;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            e(r, c) = m.Get(r, c);
    return e;
}

// The rotation factor of the polar decomposition from Eigen's SVD, with the
// reflection of a mirroring matrix moved onto the smallest singular value.
Eigen::Matrix3d PolarRotation(const Eigen::Matrix3d& a)
{
    Eigen::JacobiSVD<Eigen::Matrix3d> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Matrix3d u = svd.matrixU();
    Eigen::Matrix3d v = svd.matrixV();
    // Both factors are orthogonal, so the determinant is 1 or -1. Eigen sorts singular values in
    // decreasing order, so the third entry belongs to the smallest.
    Eigen::Vector3d d(1.0, 1.0, (u * v.transpose()).determinant() < 0.0 ? -1.0 : 1.0);
    return u * d.asDiagonal() * v.transpose();
}

// The first check, that R^T R is the identity, also holds for reflections; the determinant of +1
// rules those out.
void ExpectProperRotation(const Eigen::Matrix3d& r)
{
    EXPECT_LT((r.transpose() * r - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff(), 1e-5);
    EXPECT_NEAR(r.determinant(), 1.0, 1e-5);
}


Matrix4x4f FromEigen(const Eigen::Matrix3d& e)
{
    // Starting from the identity leaves the translation and the bottom row neutral.
    Matrix4x4f m = Matrix4x4f::identity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.Get(r, c) = static_cast<float>(e(r, c));
    return m;
}
}

TEST(NearestRotation, MatchesThePolarRotationOfEigensSvd)
{
    std::mt19937 rng(101);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    int compared = 0;
    for (int i = 0; i < 500; ++i)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.Get(r, c) = u(rng);
        Eigen::Matrix3d a = ToEigen(m);
        // Well conditioned: the rotation is then unique.
        Eigen::JacobiSVD<Eigen::Matrix3d> svd(a);
        Eigen::Vector3d s = svd.singularValues();
        // Besides near-singular matrices this drops those with close singular values. If a
        // mirroring matrix has two equal smallest values, the reflection may go to either, and the
        // answers differ.
        if (s(2) < 0.2 || s(0) - s(1) < 0.1 || s(1) - s(2) < 0.1)
            continue;
        Eigen::Matrix3d r = ToEigen(NearestRotation(m));
        ExpectProperRotation(r);
        EXPECT_LT((r - PolarRotation(a)).cwiseAbs().maxCoeff(), 2e-4) << "matrix " << i;
        ++compared;
    }
    // Guards against the filter above skipping so many matrices that the test passes on almost
    // nothing.
    EXPECT_GT(compared, 100);
}

TEST(NearestRotation, RotationsScaledRotationsAndShearsGiveTheirRotation)
{
    std::mt19937 rng(103);
    for (int i = 0; i < 100; ++i)
    {
        Quaternionf q = RandomRotation(rng);
        Eigen::Matrix3d rotation = ToEigen(q);
        Matrix4x4f m;
        m.SetTR(Vector3f(1, 2, 3), q);
        EXPECT_LT((ToEigen(NearestRotation(m)) - rotation).cwiseAbs().maxCoeff(), 1e-5);
        // A uniform scale gives P = 2.5 times the identity, so R must be the unscaled rotation.
        // The translation must play no part.
        m.SetTRS(Vector3f(1, 2, 3), q, Vector3f(2.5f, 2.5f, 2.5f));
        EXPECT_LT((ToEigen(NearestRotation(m)) - rotation).cwiseAbs().maxCoeff(), 1e-5);

        // Rotation times a symmetric positive definite stretch.
        Eigen::Matrix3d p;
        // Filled row by row. The leading minors are 2, 2.31 and 1.306, all positive, so this is a
        // valid P and the polar decomposition must return the original rotation.
        p << 2.0, 0.3, -0.2, 0.3, 1.2, 0.1, -0.2, 0.1, 0.6;
        EXPECT_LT((ToEigen(NearestRotation(FromEigen(rotation * p))) - rotation).cwiseAbs().maxCoeff(), 2e-4);
    }
}

TEST(NearestRotation, MirrorsAndZeroGiveProperRotations)
{
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(-1, 1, 1));
    Eigen::Matrix3d r = ToEigen(NearestRotation(mirror));
    ExpectProperRotation(r);
    // The identity would pass the symmetry check below as well, since P would then be the mirror
    // itself; this line excludes it. All three singular values are 1, so no single oracle answer
    // exists here.
    EXPECT_GT((r - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff(), 0.5);
    // The reflection stays in P = R^T A, which is symmetric.
    Eigen::Matrix3d p = r.transpose() * ToEigen(mirror);
    EXPECT_LT((p - p.transpose()).cwiseAbs().maxCoeff(), 1e-5);

    // A mirrored stretch with distinct singular values matches the oracle.
    Matrix4x4f stretched;
    // The smallest value, 0.5, takes the reflection: R is diag(1, -1, -1) and P is diag(3, 1,
    // -0.5).
    stretched.SetScale(Vector3f(3, -1, 0.5f));
    EXPECT_LT((ToEigen(NearestRotation(stretched)) - PolarRotation(ToEigen(stretched))).cwiseAbs().maxCoeff(), 1e-5);

    // Any rotation fits a zero matrix, so the check asks only for a proper one, free of NaN.
    Matrix4x4f zero;
    zero.SetZero();
    ExpectProperRotation(ToEigen(NearestRotation(zero)));
}
