/*
 * Checks the merged key list that InitFromGradient builds and the colours that Evaluate samples
 * from it. The tests set up a Gradient, build an OptimizedGradient from it and read its times,
 * reciprocals and colours directly, or compare samples with the source gradient. The cases sit at
 * the edges of the merge: a repeated time of 1.0, the shift in fixed mode, a full list of sixteen,
 * and two times a rounding step apart.
 */
#include "Runtime/Utilities/Math/OptimizedGradient.h"

#include "Runtime/Utilities/Math/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
GradientColorKey OptimizedColorKey(float r, float g, float b, float time)
{
    // Alpha is zero here, so a colour key's own alpha leaking into the result would show: with
    // only colour keys set, the tests still expect 255.
    return GradientColorKey{ColorRGBAf(r, g, b, 0.0f), time};
}
}

TEST(OptimizedGradient, KeysAtBothEndsMergeAndTheAppendedTimeRepeatsOne)
{
    Gradient g;
    OptimizedGradient o;
    o.InitFromGradient(g);
    ASSERT_EQ(o.keyCount, 3);
    EXPECT_EQ(o.times[0], 0.0f);
    EXPECT_EQ(o.times[1], 1.0f);
    EXPECT_EQ(o.times[2], 1.0f);
    EXPECT_EQ(o.times[3], 1.0f); // padding to four
    EXPECT_EQ(o.rcpDeltas[1], 1.0f);
    EXPECT_EQ(o.rcpDeltas[2], std::numeric_limits<float>::infinity());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(o.colors[i], ColorRGBA32(255, 255, 255, 255));
}

TEST(OptimizedGradient, FixedModeShiftsEveryTimeDownOneUnit)
{
    Gradient g;
    g.SetMode(Gradient::kGradientModeFixed);
    GradientColorKey keys[] = {OptimizedColorKey(1, 0, 0, 0.0f), OptimizedColorKey(0, 1, 0, 0.5f), OptimizedColorKey(0, 0, 1, 1.0f)};
    g.SetColorKeys(keys, 3);
    OptimizedGradient o;
    o.InitFromGradient(g);
    ASSERT_EQ(o.keyCount, 4);
    // Times count in 65535ths: 0.5 is held as 32768 and shifts to 32767, and 1.0 shifts to 65534,
    // so the closing 1.0 is a distinct fourth time. The first falls below zero.
    EXPECT_FLOAT_EQ(o.times[0], -1.0f / 65535.0f);
    EXPECT_FLOAT_EQ(o.times[1], 32767.0f / 65535.0f);
    EXPECT_FLOAT_EQ(o.times[2], 65534.0f / 65535.0f);
    EXPECT_EQ(o.times[3], 1.0f);
    EXPECT_EQ(o.colors[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(o.colors[1], ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(o.colors[2], ColorRGBA32(0, 0, 255, 255));
}

TEST(OptimizedGradient, SixteenDistinctTimesLoseTheLastToOne)
{
    Gradient g;
    GradientColorKey colors[8];
    GradientAlphaKey alphas[8];
    for (int i = 0; i < 8; ++i)
    {
        // Colour keys take the odd seventeenths, 1/17 to 15/17, and alpha keys the even ones, 2/17
        // to 16/17, so no two times merge and the list is full.
        colors[i] = OptimizedColorKey(i / 7.0f, 0, 0, (2 * i + 1) / 17.0f);
        alphas[i] = GradientAlphaKey{1.0f, (2 * i + 2) / 17.0f};
    }
    g.SetColorKeys(colors, 8);
    g.SetAlphaKeys(alphas, 8);
    OptimizedGradient o;
    o.InitFromGradient(g);
    ASSERT_EQ(o.keyCount, 16);
    EXPECT_EQ(o.times[15], 1.0f);
    for (int i = 1; i < 16; ++i)
    {
        EXPECT_LT(o.times[i - 1], o.times[i]) << i;
        EXPECT_FLOAT_EQ(o.rcpDeltas[i], 1.0f / (o.times[i] - o.times[i - 1])) << i;
    }
    // The fifteenth time is the last alpha key but one (16/17), the last
    // alpha key's own time was written over.
    EXPECT_NEAR(o.times[14], 15.0f / 17.0f, 1.0f / 65535.0f);
}

TEST(OptimizedGradient, ColourAndAlphaScalingsCanDifferByAnUlp)
{
    // Find a 16-bit time where scaling by the float 1/65535 and dividing by
    // 65535 disagree; a colour key and an alpha key there stay two times.
    int quirk = -1;
    for (int v = 1; v < 65535 && quirk < 0; ++v)
        if (static_cast<float>(v) * (1.0f / 65535.0f) != static_cast<float>(v) / 65535.0f)
            quirk = v;
    ASSERT_GT(quirk, 0);

    Gradient g;
    float time = quirk / 65535.0f;
    GradientColorKey colors[] = {OptimizedColorKey(0, 0, 0, 0.0f), OptimizedColorKey(1, 1, 1, time), OptimizedColorKey(0, 0, 0, 1.0f)};
    GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {1.0f, time}, {1.0f, 1.0f}};
    g.SetColorKeys(colors, 3);
    g.SetAlphaKeys(alphas, 3);
    // Both keys must land on the same 16-bit unit; otherwise the extra time would come from
    // different inputs and not from the two scalings.
    ASSERT_EQ(g.GetColorTime(1), quirk);
    ASSERT_EQ(g.GetAlphaTime(1), quirk);
    OptimizedGradient o;
    o.InitFromGradient(g);
    EXPECT_EQ(o.keyCount, 5); // 0, the two near-equal times, 1, the appended 1
    EXPECT_TRUE(std::isfinite(o.rcpDeltas[2]));
    EXPECT_GT(o.rcpDeltas[2], 1.0e5f);
}

TEST(OptimizedGradient, SamplingFollowsTheSourceGradientAndNeverYieldsGarbage)
{
    Gradient g;
    GradientColorKey colors[] = {OptimizedColorKey(1, 0, 0, 0.0f), OptimizedColorKey(0, 1, 0, 0.4f), OptimizedColorKey(0, 0, 1, 1.0f)};
    // Alpha bends at 0.7 and colour at 0.4, so the merged list needs each channel evaluated at the
    // other's key times.
    GradientAlphaKey alphas[] = {{0.0f, 0.0f}, {1.0f, 0.7f}, {1.0f, 1.0f}};
    g.SetColorKeys(colors, 3);
    g.SetAlphaKeys(alphas, 3);
    OptimizedGradient o;
    o.InitFromGradient(g);
    ASSERT_EQ(o.rcpDeltas[o.keyCount - 1], std::numeric_limits<float>::infinity());

    // The merged times hold every key, so piecewise-linear sampling matches the
    // gradient itself to within a byte of rounding.
    for (int step = -20; step <= 220; ++step)
    {
        // Runs from -0.1 to 1.1 in steps of 0.005: both clamped ends are sampled, and step 200
        // hits 1.0, where the zero time step lies.
        float t = step / 200.0f;
        float four[4] = {t, t, t, t};
        ColorRGBA32 direct[4];
        g.EvaluateColor32x4(four, direct);
        ColorRGBA32 sampled = o.Evaluate(t);
        EXPECT_LE(std::abs(sampled.r - direct[0].r), 1) << t;
        EXPECT_LE(std::abs(sampled.g - direct[0].g), 1) << t;
        EXPECT_LE(std::abs(sampled.b - direct[0].b), 1) << t;
        EXPECT_LE(std::abs(sampled.a - direct[0].a), 1) << t;
    }
    EXPECT_EQ(o.Evaluate(1.0f), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(o.Evaluate(std::numeric_limits<float>::infinity()), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(o.Evaluate(std::numeric_limits<float>::quiet_NaN()), o.colors[0]);
}
