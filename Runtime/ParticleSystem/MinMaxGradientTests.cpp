/*
 * Checks MinMaxGradient by evaluating four particles at a time: the exact integer blend of two
 * colours, the gradients that a state allocates, the random-colour lookup, and the clamping and
 * rounding of a constant colour.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"

#include <gtest/gtest.h>

TEST(MinMaxGradient, TwoColorsBlendsExactlyAndNeverReachesTheUpperColour)
{
    MinMaxGradient g;
    g.SetMinMaxState(kMMGTwoColors);
    g.minColor = ColorRGBAf(0, 0, 0, 0);
    g.maxColor = ColorRGBAf(1, 1, 1, 1);
    const float t[4] = {0, 0, 0, 0}, r[4] = {0.0f, 0.5f, 0.999f, 0.25f};
    ColorRGBA32 out[4];
    g.Evaluate4(t, r, out);
    EXPECT_EQ(out[0].r, 0);
    // Random 0.5 gives weight 127, and (127 × 255 + 128) / 256 is 127; 0.999 gives weight 254 and
    // so 253. Even weight 255 would give only 254.
    EXPECT_EQ(out[1].g, 127);
    EXPECT_EQ(out[2].b, 253);
    EXPECT_EQ(g.maxGradientPtr(), nullptr);

    // Every (lo, hi, weight) against the formula in 64 bits.
    for (int lo = 0; lo < 256; ++lo)
        for (int hi = 0; hi < 256; ++hi)
            for (int w = 0; w < 256; ++w)
            {
                const int64_t num = int64_t(w) * (hi - lo) + 128;
                // C++ division truncates towards zero, so a negative numerator is rounded down by
                // hand: -1 gives -1, not 0.
                const int64_t q = num >= 0 ? num / 256 : -((-num + 255) / 256);
                const ColorRGBA32 c = LerpParticleColor(ColorRGBA32{uint8_t(lo), 0, 0, 0},
                                                        ColorRGBA32{uint8_t(hi), 0, 0, 0}, uint32_t(w));
                ASSERT_EQ(int(c.r), int(lo + q)) << lo << " " << hi << " " << w;
                ASSERT_GE(int(c.r), std::min(lo, hi));
                ASSERT_LE(int(c.r), std::max(lo, hi));
            }
}

TEST(MinMaxGradient, StatesAllocateTheirGradientsAndRandomColorIgnoresTime)
{
    MinMaxGradient g;
    EXPECT_EQ(g.maxGradientPtr(), nullptr);
    g.SetMinMaxState(kMMGTwoGradients);
    ASSERT_NE(g.maxGradientPtr(), nullptr);
    ASSERT_NE(g.minGradientPtr(), nullptr);

    MinMaxGradient rc;
    rc.SetMinMaxState(kMMGRandomColor);
    GradientColorKey keys[2] = {{ColorRGBAf(0, 0, 0, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    rc.GetMaxGradient().SetColorKeys(keys, 2);
    const float times[4] = {0.9f, 0.9f, 0.9f, 0.9f}, randoms[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    ColorRGBA32 out[4];
    rc.Evaluate4(times, randoms, out);
    EXPECT_EQ(out[0].r, 0);
    // The lookup must follow the random value 0.5; the time 0.9 would give about 230, far outside
    // the tolerance.
    EXPECT_NEAR(out[1].r, 128, 1);
    EXPECT_EQ(out[2].r, 255);

    // A constant colour: clamped, rounded.
    MinMaxGradient c;
    c.maxColor = ColorRGBAf(2.0f, -1.0f, 0.5f, 1.0f);
    c.Evaluate4(times, randoms, out);
    EXPECT_EQ(out[3].r, 255);
    EXPECT_EQ(out[3].g, 0);
    EXPECT_EQ(out[3].b, 128);
}
