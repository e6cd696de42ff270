/*
 * Checks the Vector3f arithmetic and the direction helpers against values worked out by hand and
 * against properties such as unit length and perpendicularity. Exact comparison is used where the
 * floats come out exact, a tolerance elsewhere. The degenerate inputs (zero, parallel, opposite,
 * huge and tiny vectors) are there to reach each helper's fallback branches.
 */
#include "Runtime/Utilities/Math/Vector3f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// Compares each component on its own, so tolerance bounds the error per axis and not the distance.
// A failure is reported at the lines in here, not at the caller's.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
}

TEST(Vector3f, ArithmeticCrossAndNormaliseFollowTheRightHandedConventions)
{
    EXPECT_EQ(Cross(Vector3f::xAxis, Vector3f::yAxis), Vector3f::zAxis);
    EXPECT_EQ(Cross(Vector3f::yAxis, Vector3f::zAxis), Vector3f::xAxis);
    // The product binds first: (1, 2, 3) + (8, 10, 12) - (1, 1, 1). Small whole numbers are exact
    // in float, which is why EXPECT_EQ works.
    EXPECT_EQ(Vector3f(1, 2, 3) + Vector3f(4, 5, 6) * 2.0f - Vector3f(1, 1, 1), Vector3f(8, 11, 14));
    EXPECT_FLOAT_EQ(Dot(Vector3f(1, 2, 3), Vector3f(4, -5, 6)), 12.0f);
    EXPECT_FLOAT_EQ(Magnitude(Vector3f(2, 3, 6)), 7.0f);
    ExpectNear(Vector3f(2.0f / 7, 3.0f / 7, 6.0f / 7), Normalize(Vector3f(2, 3, 6)), 1e-7f);
    EXPECT_EQ(NormalizeSafe(Vector3f(0, 0, 0), Vector3f::yAxis), Vector3f::yAxis);
    // The offsets of 0.000001 and 0.001 lie on either side of the default epsilon, 0.00001.
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 1, 1), Vector3f(1, 1, 1.000001f)));
    EXPECT_FALSE(CompareApproximately(Vector3f(1, 1, 1), Vector3f(1, 1, 1.001f)));
}

TEST(Vector3f, SlerpInterpolatesDirectionAndLength)
{
    // Opposite directions turn about a perpendicular, the length is linear.
    Vector3f half = Slerp(Vector3f(1, 0, 0), Vector3f(-2, 0, 0), 0.5f);
    // Lengths 1 and 2 meet at 1.5. Only x is checked besides, because which perpendicular the turn
    // passes through is left open by the interface.
    EXPECT_NEAR(Magnitude(half), 1.5f, 1e-5f);
    EXPECT_NEAR(half.x, 0.0f, 1e-5f);

    // A quarter turn at t = 1/3 is 30 degrees, with the length in between.
    Vector3f third = Slerp(Vector3f(2, 0, 0), Vector3f(0, 5, 0), 1.0f / 3.0f);
    float length = 2.0f + (5.0f - 2.0f) / 3.0f;
    ExpectNear(Vector3f(std::cos(kPI / 6) * length, std::sin(kPI / 6) * length, 0), third, 1e-5f);

    // Tiny or parallel inputs interpolate linearly.
    ExpectNear(Vector3f(0.5f, 0, 0), Slerp(Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0.5f), 1e-7f);
    ExpectNear(Vector3f(2, 0, 0), Slerp(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f), 1e-6f);
    // Perpendicular inputs take the rotation path, so these two lines check that turns of 0 and 90
    // degrees land on the end points.
    ExpectNear(Vector3f(1, 0, 0), Slerp(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 0.0f), 1e-6f);
    ExpectNear(Vector3f(0, 1, 0), Slerp(Vector3f(1, 0, 0), Vector3f(0, 1, 0), 1.0f), 1e-6f);
}

TEST(Vector3f, OrthoNormalizeMakesAnOrthonormalPair)
{
    struct Case
    {
        Vector3f a, b;
    };
    const Case cases[] = {
        {Vector3f(3, 0, 0), Vector3f(1, 2, 0)},
        {Vector3f(1, 2, 3), Vector3f(-4, 0.5f, 2)},
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0)},   // tiny a becomes the x axis
        {Vector3f(0, 0, 2), Vector3f(0, 0, 5)},   // b parallel to a
        {Vector3f(1, 1, 0), Vector3f(0, 0, 0)},   // zero b
    };
    for (const Case& c : cases)
    {
        // OrthoNormalize writes to both arguments, so it gets copies; the untouched c.a is needed
        // below to derive the expected direction.
        Vector3f a = c.a, b = c.b;
        OrthoNormalize(a, b);
        EXPECT_NEAR(Magnitude(a), 1.0f, 1e-6f);
        EXPECT_NEAR(Magnitude(b), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(a, b), 0.0f, 1e-6f);
        // This is the same threshold OrthoNormalize uses to decide that a is tiny, and the two
        // must change together.
        if (Magnitude(c.a) > 0.00001f)
            ExpectNear(Normalize(c.a), a, 1e-6f);
        else
            EXPECT_EQ(a, Vector3f(1, 0, 0));
    }
}

TEST(Vector3f, OrthoNormalVectorFastGivesAUnitPerpendicularOnBothBranches)
{
    // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i)
    {
        Vector3f n = Normalize(Vector3f(u(rng), u(rng), u(rng)));
        Vector3f p = OrthoNormalVectorFast(n);
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(n, p), 0.0f, 1e-6f);
    }
    // One exact case per branch: z dominates in the first, x in the second. The second yields -0
    // for x, which still compares equal to 0.
    EXPECT_EQ(OrthoNormalVectorFast(Vector3f(0, 0, 1)), Vector3f(0, -1, 0));
    EXPECT_EQ(OrthoNormalVectorFast(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
}

TEST(Vector3f, NormalizeRobustHandlesZeroOverflowAndTinyComponents)
{
    struct Case
    {
        Vector3f in;
        Vector3f expected;
        float invLength;
    };
    const float h = std::sqrt(0.5f);
    // The 1e30 row would overflow if its components were squared directly, since 1e60 is beyond
    // float range.
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(1e30f, 1e30f, 0), Vector3f(h, h, 0), h / 1e30f},
        {Vector3f(0, -4, 3), Vector3f(0, -0.8f, 0.6f), 0.2f},
        {Vector3f(0.000001f, 2, 0), Vector3f(0, 1, 0), 0.5f},      // below epsilon counts as 0
        {Vector3f(0.000001f, 0.000002f, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(1e-20f, 0, 0), Vector3f(0, 1, 0), 0.0f},
        {Vector3f(-3e-30f, 0, 0), Vector3f(-1, 0, 0), 1.0f / 3e-30f}, // epsilon 0 below
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        // Tied to the position of the last row: with the usual epsilon, -3e-30 would count as 0.
        // Inserting a row before it means changing this index.
        float epsilon = i == 6 ? 0.0f : 0.00001f;
        // No row expects -1, so a call that failed to write invLength would show up.
        float invLength = -1.0f;
        Vector3f r = NormalizeRobust(c.in, invLength, epsilon);
        ExpectNear(c.expected, r, 1e-6f);
        // The tolerance is relative because the expected values reach about 3.3e29. Where 0 is
        // expected it shrinks to 0 and demands an exact match.
        EXPECT_NEAR(invLength, c.invLength, std::fabs(c.invLength) * 1e-6f) << "case " << i;
    }
}
