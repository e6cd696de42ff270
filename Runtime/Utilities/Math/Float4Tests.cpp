/*
 * Checks the four-lane vector against values worked out per lane, and its reciprocal square root
 * against double precision.
 */
#include "Runtime/Utilities/Math/Float4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Float4, LaneWiseArithmeticSelectAndMasks)
{
    const float4 a(1.0f, -2.0f, 3.0f, 8.0f), b(4.0f, 4.0f, -1.0f, 2.0f);
    const float4 sum = a + b, product = a * b, quotient = a / b;
    const float expectedSum[4] = {5, 2, 2, 10}, expectedProduct[4] = {4, -8, -3, 16}, expectedQuotient[4] = {0.25f, -0.5f, -3, 4};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sum[i], expectedSum[i]);
        EXPECT_EQ(product[i], expectedProduct[i]);
        EXPECT_EQ(quotient[i], expectedQuotient[i]);
    }
    const float4 mask = a > b;
    // Lanes 2 and 3 (3 > -1 and 8 > 2) set bits 2 and 3.
    EXPECT_EQ(MoveMask(mask), 0b1100);
    const float4 chosen = Select(a, b, mask);
    EXPECT_EQ(chosen[0], 1.0f);
    EXPECT_EQ(chosen[2], -1.0f);
    EXPECT_FALSE(AnyTrue(float4(std::numeric_limits<float>::quiet_NaN()) > float4(0.0f)));
    EXPECT_EQ(Min(a, b)[3], 2.0f);
}

TEST(Float4, ReciprocalSquareRootIsNearlyExact)
{
    // Growing by a factor covers twelve decades in under a hundred steps; the tolerance scales
    // with the result, so it is a relative error.
    for (float x = 1e-6f; x < 1e6f; x *= 1.37f)
    {
        const float4 r = RsqrtNewton2(float4(x));
        const double exact = 1.0 / std::sqrt(double(x));
        EXPECT_NEAR(r[0], exact, exact * 4e-7) << x;
    }
}
