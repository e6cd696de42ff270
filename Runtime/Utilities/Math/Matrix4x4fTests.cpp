/*
 * Checks the 4x4 matrix class against GLM, which serves as an independent oracle, and against
 * small matrices worked out by hand. Inputs come from fixed-seed generators or literal tables;
 * ToGlm converts them, and the results are compared within a tolerance chosen for each test. Byte
 * comparisons with memcmp are kept for cases where rounding must not differ, such as an in-place
 * call against one with a separate output. Where a test spoils part of an input to show that it is
 * ignored, the expected value is computed before that happens.
 */
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include "Runtime/Utilities/Math/Internal/GlmOracle.h"
#include "Runtime/Utilities/Math/Matrix3x3f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Testing/MathTestRandom.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using oracle::MaxDifference;
using oracle::MaxRelativeDifference;
using oracle::ToGlm;

namespace
{
using mathtesting::RandomRotation;

// Fills all 16 elements, bottom row included, so the result is a general matrix and not an affine
// one. It may come out close to singular, which is why the inverse test filters by determinant.
Matrix4x4f RandomMatrix(std::mt19937& rng, float range = 2.0f)
{
    std::uniform_real_distribution<float> u(-range, range);
    Matrix4x4f m;
    for (float& e : m.m_Data)
        e = u(rng);
    return m;
}


// Scale factors stay within 0.3 to 3 in size, so the determinant is at least 0.027 in size and the
// matrix can be inverted. The negated z factor makes it mirror, which covers negative determinants
// too.
Matrix4x4f RandomAffine(std::mt19937& rng)
{
    std::uniform_real_distribution<float> s(0.3f, 3.0f);
    std::uniform_real_distribution<float> t(-10.0f, 10.0f);
    Matrix4x4f m;
    m.SetTRS(Vector3f(t(rng), t(rng), t(rng)), RandomRotation(rng), Vector3f(s(rng), s(rng), -s(rng)));
    return m;
}

// Lets expected matrices be written as they read on paper although storage is by column. It needs
// exactly 16 values, since nothing bounds the index.
Matrix4x4f FromRows(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : rowMajor)
    {
        // The fifth value has i = 4 and goes to row 1, column 0, which is m_Data[1].
        m.Get(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}
}

TEST(Matrix4x4f, ConstantsAreWrittenBeforeMain)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(Matrix4x4f::identity.Get(r, c), r == c ? 1.0f : 0.0f);
    for (int i = 0; i < 9; ++i)
    {
        // The diagonal of a 3x3 array sits at indices 0, 4 and 8, the multiples of 4, whether it
        // is stored by row or by column.
        EXPECT_EQ(Matrix3x3f::identity.m_Data[i], i % 4 == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(Matrix3x3f::zero.m_Data[i], 0.0f);
    }
}

TEST(Matrix4x4f, BasisScaleAndTranslateSettersPlaceColumnsAndRows)
{
    Vector3f x(1, 2, 3), y(4, 5, 6), z(7, 8, 9), p(10, 11, 12);
    Matrix4x4f m;
    m.SetBasis(x, y, z);
    // Compares all 64 bytes, so the fourth row and column must be written as well, and a negative
    // zero in place of a zero would fail.
    EXPECT_EQ(0, std::memcmp(m.m_Data, FromRows({1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1}).m_Data, 64));
    m.SetBasisTransposed(x, y, z);
    EXPECT_EQ(0, std::memcmp(m.m_Data, FromRows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1}).m_Data, 64));
    m.SetPositionAndBasis(p, x, y, z);
    EXPECT_EQ(0, std::memcmp(m.m_Data, FromRows({1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12, 0, 0, 0, 1}).m_Data, 64));
    // Scale multiplies whole columns 0..2, including their bottom elements.
    Matrix4x4f all = FromRows({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // Column 3 has no factor and keeps its ones, so each row becomes 2, 3, 4, 1.
    all.Scale(Vector3f(2, 3, 4));
    EXPECT_EQ(0, std::memcmp(all.m_Data, FromRows({2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1}).m_Data, 64));
    // m still holds the basis and position from above, so this passes only if the setter
    // overwrites the old off-diagonal elements and the translation.
    m.SetScale(Vector3f(2, 3, 4));
    EXPECT_EQ(0, std::memcmp(m.m_Data, FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}).m_Data, 64));
    // The diagonal 2, 3, 4 left by SetScale must return to ones here; the exact zero difference
    // checks that.
    m.SetTranslate(p);
    EXPECT_EQ(MaxDifference(m, glm::translate(glm::mat4(1.0f), ToGlm(p))), 0.0f);
}

TEST(Matrix4x4f, TRAndTRSMatchTranslateRotateScale)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 50; ++i)
    {
        Quaternionf q = RandomRotation(rng);
        // The x translation reaches 73.5 at i = 49, where neighbouring floats are about 7.6e-6
        // apart. The absolute bound of 1e-5 therefore leaves room for one rounding step there and
        // no more.
        Vector3f p(1.5f * i, -2.0f, 0.25f);
        // The x factor runs from 0.5 to 5.4, and the negative z factor adds a mirror that a
        // rotation alone cannot express.
        Vector3f s(0.5f + i * 0.1f, 2.0f, -1.5f);
        glm::mat4 tr = glm::translate(glm::mat4(1.0f), ToGlm(p)) * glm::mat4_cast(oracle::ToGlm(q));
        Matrix4x4f m;
        // The setters' return value is used directly, so they must hand back the matrix they have
        // just filled.
        EXPECT_LT(MaxDifference(m.SetTR(p, q), tr), 1e-5f);
        EXPECT_LT(MaxDifference(m.SetTRS(p, q, s), glm::scale(tr, ToGlm(s))), 1e-5f);
    }
}

TEST(Matrix4x4f, PerspectiveAndOrthographicMatchGlm)
{
    struct Perspective
    {
        float fov, aspect, zNear, zFar;
    };
    // Covers narrow and wide angles, in degrees, and far to near ratios from 2 up to 10000, where
    // the depth terms are the most sensitive to rounding.
    const Perspective perspectives[] = {{60, 16.0f / 9, 0.3f, 1000}, {90, 1, 0.01f, 10}, {1, 0.5f, 1, 2}, {170, 2, 5, 50000}};
    for (const Perspective& c : perspectives)
    {
        Matrix4x4f m;
        m.SetPerspective(c.fov, c.aspect, c.zNear, c.zFar);
        glm::mat4 g = glm::perspective(glm::radians(c.fov), c.aspect, c.zNear, c.zFar);
        EXPECT_LT(MaxRelativeDifference(m, g), 2e-6f) << c.fov;
        EXPECT_EQ(m.m_Data[15], 0.0f);
        // Index 11 is row 3, column 2: the -1 makes the clip-space w equal to -z, so the camera
        // looks down negative z. The zero at index 15 keeps a constant out of w.
        EXPECT_EQ(m.m_Data[11], -1.0f);

        // The cotangent of half the field of view is the y scale; at 90 degrees it is 1.
        float cotangent = 1.0f / std::tan(glm::radians(c.fov) * 0.5f);
        m.SetPerspectiveCotan(cotangent, c.zNear, c.zFar);
        // SetPerspectiveCotan takes no aspect ratio, so x gets the same scale as y. For 60 degrees
        // and 16:9 the GLM element changes from about 0.974 to 1.732, and the rest of g still
        // applies.
        g[0][0] = cotangent;
        EXPECT_LT(MaxRelativeDifference(m, g), 2e-6f);
    }

    struct Ortho
    {
        float l, r, b, t, n, f;
    };
    // The second box has its bottom at 1080 and its top at 0, which flips y as in pixel
    // coordinates. The third is off centre, so its translation terms are not zero.
    const Ortho orthos[] = {{-1, 1, -1, 1, -1, 1}, {0, 1920, 1080, 0, -100, 100}, {-5, 3, -2, 7, 0.3f, 1000}};
    for (const Ortho& c : orthos)
    {
        Matrix4x4f m;
        m.SetOrtho(c.l, c.r, c.b, c.t, c.n, c.f);
        EXPECT_LT(MaxRelativeDifference(m, glm::ortho(c.l, c.r, c.b, c.t, c.n, c.f)), 1e-6f);
    }
}

TEST(Matrix4x4f, AdjustDepthRangeRewritesOnlyTheDepthTerms)
{
    Matrix4x4f m;
    m.SetPerspective(60, 1.5f, 0.3f, 1000);
    Matrix4x4f before = m;
    m.AdjustDepthRange(2, 50);
    EXPECT_LT(MaxRelativeDifference(m, glm::perspective(glm::radians(60.0f), 1.5f, 2.0f, 50.0f)), 2e-6f);
    // These are the x and y scales, the two off-centre terms and the -1 that produces w. They must
    // keep their exact bits, as the depth range enters only elements 10 and 14.
    for (int i : {0, 5, 8, 9, 11})
        EXPECT_EQ(m.m_Data[i], before.m_Data[i]) << i;

    m.SetOrtho(-4, 4, -3, 3, 0.1f, 10);
    // The call is given nothing but the new planes, so the matrix itself must tell an orthographic
    // projection from a perspective one, whose depth terms have another form.
    m.AdjustDepthRange(-20, 20);
    EXPECT_LT(MaxRelativeDifference(m, glm::ortho(-4.0f, 4.0f, -3.0f, 3.0f, -20.0f, 20.0f)), 1e-6f);
}

TEST(Matrix4x4f, ProductsMatchGlmAndTolerateAliasing)
{
    std::mt19937 rng(3);
    for (int i = 0; i < 50; ++i)
    {
        Matrix4x4f a = RandomMatrix(rng), b = RandomMatrix(rng);
        glm::mat4 expected = ToGlm(a) * ToGlm(b);
        EXPECT_LT(MaxDifference(a * b, expected), 1e-5f);
        Matrix4x4f c = a;
        c *= b;
        EXPECT_LT(MaxDifference(c, expected), 1e-5f);
        c = a;
        // Both operands and the destination are one object here, so writing a column before the
        // input has been fully read would corrupt the later ones.
        c *= c;
        EXPECT_LT(MaxDifference(c, ToGlm(a) * ToGlm(a)), 1e-5f);
    }
}

TEST(Matrix4x4f, MultiplyMatrices3x4IgnoresBottomRowsAndAliases)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 50; ++i)
    {
        Matrix4x4f a = RandomAffine(rng), b = RandomAffine(rng);
        // Taken while both bottom rows are still 0, 0, 0, 1; the elements overwritten below
        // (indices 3, 7, 11 and 15 form the bottom row) must not change the outcome.
        glm::mat4 expected = ToGlm(a) * ToGlm(b);
        // Garbage bottom rows must not reach the result.
        a.m_Data[3] = 5.0f;
        a.m_Data[15] = -3.0f;
        b.m_Data[7] = 9.0f;
        b.m_Data[11] = 2.0f;
        Matrix4x4f r;
        MultiplyMatrices3x4(a, b, r);
        EXPECT_LT(MaxRelativeDifference(r, expected), 1e-5f);
        // The output replaces the left operand, and the bytes must equal those of the call with a
        // separate output.
        MultiplyMatrices3x4(a, b, a);
        EXPECT_EQ(0, std::memcmp(a.m_Data, r.m_Data, 64));
    }
}

TEST(Matrix4x4f, FullInverseMatchesGlm)
{
    std::mt19937 rng(17);
    int compared = 0;
    for (int i = 0; i < 200; ++i)
    {
        Matrix4x4f m = RandomMatrix(rng);
        glm::mat4 g = ToGlm(m);
        // Near a zero determinant the rounding errors of both inverses grow without limit, so
        // comparing them would say little. The counter after the loop makes sure that this filter
        // does not empty the test.
        if (std::fabs(glm::determinant(g)) < 0.1f)
            continue;
        Matrix4x4f inv;
        ASSERT_TRUE(InvertMatrix4x4_Full(m, inv));
        EXPECT_LT(MaxRelativeDifference(inv, glm::inverse(g)), 1e-3f);
        // In place gives the same bits.
        Matrix4x4f same = m;
        ASSERT_TRUE(InvertMatrix4x4_Full(same, same));
        EXPECT_EQ(0, std::memcmp(same.m_Data, inv.m_Data, 64));
        ++compared;
    }
    EXPECT_GT(compared, 100);

    // A zero leading element needs a row swap.
    Matrix4x4f swap = FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    Matrix4x4f inv;
    ASSERT_TRUE(InvertMatrix4x4_Full(swap, inv));
    // The matrix exchanges rows 0 and 1 and rows 2 and 3, so it is its own inverse. It holds only
    // zeros and ones, which allows an exact comparison.
    EXPECT_EQ(MaxDifference(inv, glm::inverse(ToGlm(swap))), 0.0f);
}

// Matrices on both sides of the point where the inverse leaves its closed
// form for the elimination: each inverse times its matrix is the identity.
TEST(Matrix4x4f, FullInverseHoldsNearAndFarFromSingular)
{
    // In the third case row 1 minus twice row 0 is (0, 0, 0, 0.01), so the inverse needs an
    // element near 1 / 0.01 = 100. The fourth has determinant 1 although its column lengths differ
    // by a factor of about a million, so the determinant alone does not reveal the spread.
    const Matrix4x4f cases[] = {
        FromRows({2, 0, 0, 10, 0, 3, 0, -20, 0, 0, 4, 5, 0, 0, 0, 1}),          // closed form
        FromRows({1, 0, 0, 50000, 0, 1, 0, -70000, 0, 0, 1, 1e5f, 0, 0, 0, 1}), // long translation
        FromRows({1, 2, 3, 4, 2, 4, 6, 8.01f, 5, 6, 7, 8, 9, 1, 2, 3}),         // nearly dependent rows
        FromRows({1e-3f, 0, 0, 0, 0, 1e3f, 0, 0, 0, 0, 1, 1, 0, 0, 1, 2}),      // columns of unequal length
    };
    for (const Matrix4x4f& m : cases)
    {
        Matrix4x4f inv;
        ASSERT_TRUE(InvertMatrix4x4_Full(m, inv));
        // Multiplying back needs no oracle, whose own rounding would matter for such matrices. The
        // bound is absolute and loose because large terms cancel, such as 50000 - 50000 in the
        // second case.
        Matrix4x4f product = m * inv;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(product.Get(r, c), r == c ? 1.0f : 0.0f, 2e-3f) << r << ", " << c;
    }
}

TEST(Matrix4x4f, FullInverseFailsOnlyOnExactlyZeroPivots)
{
    struct Case
    {
        Matrix4x4f m;
        bool invertible;
    };
    const Case cases[] = {
        {FromRows({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3}), false},    // zero row
        {FromRows({1, 2, 3, 4, 2, 4, 6, 8, 5, 6, 7, 8, 9, 1, 2, 3}), false},    // dependent rows
        {FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false},
        {FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1e-30f, 0, 0, 0, 0, 1}), true}, // tiny but non-zero pivot
    };
    for (const Case& c : cases)
    {
        Matrix4x4f out;
        // Each float becomes about 3.4e38, so the zeros expected after a failure must have been
        // written by the call.
        std::memset(out.m_Data, 0x7f, sizeof(out.m_Data));
        EXPECT_EQ(InvertMatrix4x4_Full(c.m, out), c.invertible);
        // On failure the output is a zero matrix, not the old contents or a half-finished
        // elimination.
        if (!c.invertible)
        {
            for (float e : out.m_Data)
                EXPECT_EQ(e, 0.0f);
        }
    }
    // The pivot 1e-30 has the reciprocal 1e30, still within float range, so a small pivot by
    // itself is no reason to refuse.
    Matrix4x4f tiny = cases[3].m, out;
    ASSERT_TRUE(InvertMatrix4x4_Full(tiny, out));
    EXPECT_FLOAT_EQ(out.Get(2, 2), 1e30f);
}

TEST(Matrix4x4f, AffineInverseMatchesGlmAndRefusesTinyDeterminants)
{
    std::mt19937 rng(23);
    for (int i = 0; i < 100; ++i)
    {
        Matrix4x4f m = RandomAffine(rng);
        // Computed before the bottom row is spoilt, so it is the inverse of the proper affine
        // matrix.
        glm::mat4 expected = glm::inverse(ToGlm(m));
        // The bottom row is never read.
        m.m_Data[3] = 4.0f;
        m.m_Data[15] = 0.0f;
        Matrix4x4f inv;
        ASSERT_TRUE(InvertMatrix4x4_General3D(m, inv));
        EXPECT_LT(MaxRelativeDifference(inv, expected), 1e-4f);
        // The input, spoilt bottom row included, is overwritten by its own inverse and must match
        // the separate output bit for bit.
        ASSERT_TRUE(InvertMatrix4x4_General3D(m, m));
        EXPECT_EQ(0, std::memcmp(m.m_Data, inv.m_Data, 64));
    }

    // A uniform scale of 1e-5 has det^2 = 1e-30: refused here, but the full
    // inverse (no tolerance) succeeds.
    Matrix4x4f small;
    small.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    Matrix4x4f out;
    std::memset(out.m_Data, 0x7f, sizeof(out.m_Data));
    EXPECT_FALSE(InvertMatrix4x4_General3D(small, out));
    for (float e : out.m_Data)
        EXPECT_EQ(e, 0.0f);
    EXPECT_TRUE(InvertMatrix4x4_Full(small, out));
    EXPECT_FLOAT_EQ(out.Get(0, 0), 1e5f);

    // The determinant is 1e-12 here. Together with the refusal above, this places the limit on its
    // square between 1e-30 and 1e-24, and a change of tolerance outside that span fails one of the
    // two checks.
    Matrix4x4f large;
    large.SetScale(Vector3f(1e-4f, 1e-4f, 1e-4f)); // det^2 = 1e-24
    EXPECT_TRUE(InvertMatrix4x4_General3D(large, out));
}

TEST(Matrix4x4f, DeterminantMatchesGlmInDoublePrecision)
{
    std::mt19937 rng(29);
    for (int i = 0; i < 100; ++i)
    {
        Matrix4x4f m = RandomMatrix(rng);
        // Widening the float elements to double loses nothing, so the oracle sees the same matrix
        // with far less rounding.
        glm::dmat4 g(ToGlm(m));
        double expected = glm::determinant(g);
        // The bound is absolute up to a determinant of 1 and relative beyond it: a value of 20 may
        // be off by 2e-5.
        EXPECT_NEAR(m.GetDeterminant(), expected, 1e-6 * std::fmax(1.0, std::fabs(expected)));
    }
}

TEST(Matrix4x4f, ClassifyScale)
{
    std::mt19937 rng(31);
    Quaternionf q = RandomRotation(rng);
    struct Case
    {
        Vector3f scale;
        int expected;
    };
    // A sign does not change a column's length, so (-2, 2, 2) counts as uniform. All zeros count
    // as non-uniform although the three factors are equal. The factor 1.000001 squares to about
    // 1.000002, still within the tolerance of 1.
    const Case cases[] = {
        {Vector3f(1, 1, 1), kNoScaleTransform},
        {Vector3f(1.000001f, 1.000001f, 1.000001f), kNoScaleTransform},
        {Vector3f(2, 2, 2), kUniformScaleTransform},
        {Vector3f(-2, 2, 2), kUniformScaleTransform},
        {Vector3f(1, 2, 1), kNonUniformScaleTransform},
        {Vector3f(1, 0, 1), kNonUniformScaleTransform},
        {Vector3f(0, 0, 0), kNonUniformScaleTransform},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m;
        // The rotation spreads each factor over a whole column, so reading the diagonal would not
        // be enough to classify the scale.
        m.SetTRS(Vector3f(1, 2, 3), q, c.scale);
        EXPECT_EQ(m.ClassifyScale(0.00001f), c.expected) << c.scale.x << " " << c.scale.y;
    }
}

TEST(Matrix4x4f, StridedPointTransformsWorkInsideInterleavedData)
{
    // Records of 7 floats: a point at float 1, the rest must stay untouched.
    const int kRecords = 5;
    // Strides are in bytes: 28 from one record to the next.
    const size_t stride = 7 * sizeof(float);
    float data[kRecords * 7];
    for (int i = 0; i < kRecords * 7; ++i)
        data[i] = static_cast<float>(i);
    // The in-place call further down overwrites the points in data, so the expected values there
    // are computed from this copy.
    float original[kRecords * 7];
    std::memcpy(original, data, sizeof(data));
    float out[kRecords * 7];
    // Starting out as a copy of data lets the check on floats 0, 4, 5 and 6 of each record expose
    // a stray write.
    std::memcpy(out, data, sizeof(data));

    std::mt19937 rng(37);
    Matrix4x4f m = RandomAffine(rng);
    TransformPoints3x4(m, reinterpret_cast<Vector3f*>(data + 1), stride, reinterpret_cast<Vector3f*>(out + 1), stride, kRecords);
    for (int i = 0; i < kRecords; ++i)
    {
        glm::vec4 p = ToGlm(m) * glm::vec4(data[i * 7 + 1], data[i * 7 + 2], data[i * 7 + 3], 1.0f);
        EXPECT_NEAR(out[i * 7 + 1], p.x, 1e-4f);
        EXPECT_NEAR(out[i * 7 + 2], p.y, 1e-4f);
        EXPECT_NEAR(out[i * 7 + 3], p.z, 1e-4f);
        for (int k : {0, 4, 5, 6})
            EXPECT_EQ(out[i * 7 + k], original[i * 7 + k]);
    }

    // In place, without the translation, with a tight output.
    Vector3f tight[kRecords];
    // This must run before the in-place call, which destroys the shared input. Different strides
    // on the two sides must not change the bits.
    TransformPoints3x3(m, reinterpret_cast<Vector3f*>(data + 1), stride, tight, sizeof(Vector3f), kRecords);
    TransformPoints3x3(m, reinterpret_cast<Vector3f*>(data + 1), stride, reinterpret_cast<Vector3f*>(data + 1), stride, kRecords);
    for (int i = 0; i < kRecords; ++i)
    {
        // A w of 0 removes the translation, matching a transform by the 3x3 part alone.
        glm::vec4 v = ToGlm(m) * glm::vec4(original[i * 7 + 1], original[i * 7 + 2], original[i * 7 + 3], 0.0f);
        EXPECT_NEAR(tight[i].x, v.x, 1e-4f);
        EXPECT_NEAR(tight[i].z, v.z, 1e-4f);
        EXPECT_EQ(data[i * 7 + 1], tight[i].x);
        EXPECT_EQ(data[i * 7 + 3], tight[i].z);
    }
}

TEST(Matrix4x4f, CompareApproximatelyBoundsEveryElement)
{
    Matrix4x4f a = Matrix4x4f::identity, b = Matrix4x4f::identity;
    // Index 13 is the y translation, which starts at 0. It becomes 0.5e-5, inside the bound, and
    // then 1.5e-5, outside it.
    b.m_Data[13] += 0.5e-5f;
    EXPECT_TRUE(CompareApproximately(a, b, 1e-5f));
    b.m_Data[13] += 1e-5f;
    EXPECT_FALSE(CompareApproximately(a, b, 1e-5f));
    // Comparisons with NaN are false, so the function must ask whether a difference is within the
    // bound; asking whether it exceeds the bound would accept NaN.
    b.m_Data[13] = NAN;
    EXPECT_FALSE(CompareApproximately(a, b, 1.0f));
}
