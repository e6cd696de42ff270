/*
 * Checks Matrix3x3f against glm on random input and against hand-worked results for special cases.
 * Each random test seeds its own generator, so the tests do not depend on the order they run in.
 * Tolerances are wider where rounding grows, and bitwise or zero-difference checks are used where
 * the result must be exact.
 */
#include "Runtime/Utilities/Math/Matrix3x3f.h"

#include "Runtime/Utilities/Math/Internal/GlmOracle.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using oracle::MaxDifference;
using oracle::ToGlm;

namespace
{
// Three independent normal samples have no preferred direction, so the normalised vector is spread
// evenly over the sphere. Uniform components would crowd towards the corners of a cube.
Vector3f RandomUnit(std::mt19937& rng)
{
    std::normal_distribution<float> n(0.0f, 1.0f);
    return Normalize(Vector3f(n(rng), n(rng), n(rng)));
}

// glm builds rotations as 4x4 matrices, angle in radians; the conversion keeps the upper 3x3.
glm::mat3 Rotation(float angle, const Vector3f& axis)
{
    return glm::mat3(glm::rotate(glm::mat4(1.0f), angle, ToGlm(axis)));
}
}

TEST(Matrix3x3f, SetAxisAngleMatchesGlmAndTurnsCounterClockwise)
{
    std::mt19937 rng(41);
    // The range reaches slightly past a full turn both ways, so negative and wrapped angles are
    // covered.
    std::uniform_real_distribution<float> angle(-6.5f, 6.5f);
    for (int i = 0; i < 100; ++i)
    {
        Vector3f axis = RandomUnit(rng);
        float a = angle(rng);
        Matrix3x3f m;
        m.SetAxisAngle(axis, a);
        EXPECT_LT(MaxDifference(m, Rotation(a, axis)), 2e-6f);
    }
    // A case worked by hand fixes the sign of the turn without relying on glm: a positive quarter
    // turn about z takes x to y.
    Matrix3x3f quarter;
    quarter.SetAxisAngle(Vector3f::zAxis, kPI / 2);
    EXPECT_TRUE(CompareApproximately(quarter.MultiplyVector3(Vector3f::xAxis), Vector3f::yAxis, 1e-6f));
}

TEST(Matrix3x3f, SetEulerAnglesAppliesZThenXThenY)
{
    std::mt19937 rng(43);
    std::uniform_real_distribution<float> angle(-3.2f, 3.2f);
    for (int i = 0; i < 50; ++i)
    {
        Vector3f e(angle(rng), angle(rng), angle(rng));
        // The rightmost factor acts first in glm too, so z, x, y is the order of application here.
        glm::mat3 expected = Rotation(e.y, Vector3f::yAxis) * Rotation(e.x, Vector3f::xAxis) * Rotation(e.z, Vector3f::zAxis);
        Matrix3x3f m;
        m.SetEulerAngles(e);
        EXPECT_LT(MaxDifference(m, expected), 2e-6f);
    }
}

TEST(Matrix3x3f, SetFromToRotationIsTheShortestRotation)
{
    std::mt19937 rng(47);
    for (int i = 0; i < 100; ++i)
    {
        Vector3f from = RandomUnit(rng), to = RandomUnit(rng);
        Matrix3x3f m;
        m.SetFromToRotation(from, to);
        // Double precision keeps the oracle's own rounding out of the way. Near
        // opposite directions the single-precision formula loses digits
        // (h = (1 - e) / |v|^2 with a tiny |v|), so only the mapping is checked there.
        if (Dot(from, to) > -0.99f)
        {
            glm::mat3 expected(glm::mat3_cast(glm::rotation(glm::dvec3(ToGlm(from)), glm::dvec3(ToGlm(to)))));
            EXPECT_LT(MaxDifference(m, expected), 2e-5f) << Dot(from, to);
        }
        // Checked for every pair, including the nearly opposite ones left out of the matrix
        // comparison.
        EXPECT_TRUE(CompareApproximately(m.MultiplyVector3(from), to, 1e-5f));
    }

    // Exact axes reach the special branches that random pairs almost never hit. Each expected
    // matrix is diagonal, so its three diagonal values describe it fully.
    struct Case
    {
        Vector3f from, to;
        Vector3f diagonal;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 1), Vector3f(0, 0, -1), Vector3f(1, -1, -1)}, // half turn about x
        {Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 1)},    // identity
        {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(-1, 1, -1)}, // y, z near 0: the other perpendicular
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        m.SetFromToRotation(c.from, c.to);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(m.Get(r, col), r == col ? c.diagonal[r] : 0.0f, 1e-6f) << r << "," << col;
        EXPECT_TRUE(CompareApproximately(m.MultiplyVector3(c.from), c.to, 1e-6f));
    }
}

TEST(Matrix3x3f, LookRotationToMatrixMatchesGlmAndFailsOnDegenerateInput)
{
    std::mt19937 rng(53);
    for (int i = 0; i < 100; ++i)
    {
        // The factor 3 makes view non-unit, so the function's own normalisation is tested; glm is
        // given the normalised vector.
        Vector3f view = RandomUnit(rng) * 3.0f, up = RandomUnit(rng);
        Matrix3x3f m;
        ASSERT_TRUE(Matrix3x3f::LookRotationToMatrix(view, up, m));
        glm::mat3 expected = glm::mat3_cast(glm::quatLookAtLH(glm::normalize(ToGlm(view)), ToGlm(up)));
        EXPECT_LT(MaxDifference(m, expected), 2e-5f);
    }

    // Starting from zero proves that the failing call really writes the identity. The view length
    // of 0.000001 is below the 0.00001 limit.
    Matrix3x3f m = Matrix3x3f::zero;
    EXPECT_FALSE(Matrix3x3f::LookRotationToMatrix(Vector3f(0, 0, 0.000001f), Vector3f::yAxis, m));
    EXPECT_EQ(0, std::memcmp(m.m_Data, Matrix3x3f::identity.m_Data, sizeof(m.m_Data)));
    m = Matrix3x3f::zero;
    // This view is long enough but parallel to up, so the cross product is zero and the second
    // check fails.
    EXPECT_FALSE(Matrix3x3f::LookRotationToMatrix(Vector3f(0, 2, 0), Vector3f::yAxis, m));
    EXPECT_EQ(0, std::memcmp(m.m_Data, Matrix3x3f::identity.m_Data, sizeof(m.m_Data)));
}

TEST(Matrix3x3f, InvertAndInvertTransposeMatchGlm)
{
    std::mt19937 rng(59);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    for (int i = 0; i < 100; ++i)
    {
        Matrix3x3f m;
        for (float& e : m.m_Data)
            e = u(rng);
        glm::mat3 g = ToGlm(m);
        // Inverse elements grow as the determinant shrinks, and their rounding error with them, so
        // nearly singular matrices would not fit the fixed tolerance.
        if (std::fabs(glm::determinant(g)) < 0.1f)
            continue;
        Matrix3x3f inv = m, normal = m;
        ASSERT_TRUE(inv.Invert());
        ASSERT_TRUE(normal.InvertTranspose());
        EXPECT_LT(MaxDifference(inv, glm::inverse(g)), 1e-3f);
        EXPECT_LT(MaxDifference(normal, glm::inverseTranspose(g)), 1e-3f);
        EXPECT_NEAR(m.GetDeterminant(), glm::determinant(g), 1e-5f);
    }
    // Column 1 is twice column 0, so no inverse exists. The comparison after it expects every
    // element to be cleared.
    Matrix3x3f singular(Vector3f(1, 2, 3), Vector3f(2, 4, 6), Vector3f(0, 1, 0));
    EXPECT_FALSE(singular.Invert());
    EXPECT_EQ(0, std::memcmp(singular.m_Data, Matrix3x3f::zero.m_Data, sizeof(singular.m_Data)));
}

TEST(Matrix3x3f, ProductAndConversionsKeepTheColumnMajorLayout)
{
    // Small integers multiply and add exactly in float, so the products must match glm with no
    // difference at all.
    Matrix3x3f a(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 10));
    Matrix3x3f b(Vector3f(-1, 0, 2), Vector3f(3, 1, 1), Vector3f(0, 2, -2));
    EXPECT_EQ(MaxDifference(a * b, ToGlm(a) * ToGlm(b)), 0.0f);
    Matrix3x3f c = a;
    // Both operands are the same object, which would give wrong elements if the product were
    // written in place.
    c *= c;
    EXPECT_EQ(MaxDifference(c, ToGlm(a) * ToGlm(a)), 0.0f);

    // Widening must place element (2, 1), the 6 of column (4, 5, 6), at the same row and column,
    // with 1 in the last corner. The sampled translation and bottom-row elements must be 0.
    Matrix4x4f wide(a);
    EXPECT_EQ(wide.Get(2, 1), 6.0f);
    EXPECT_EQ(wide.m_Data[15], 1.0f);
    EXPECT_EQ(wide.m_Data[12], 0.0f);
    EXPECT_EQ(wide.m_Data[3], 0.0f);
    // Narrowing again must return the original nine floats bit for bit.
    Matrix3x3f back(wide);
    EXPECT_EQ(0, std::memcmp(back.m_Data, a.m_Data, sizeof(a.m_Data)));
}

#undef GLM_ENABLE_EXPERIMENTAL
