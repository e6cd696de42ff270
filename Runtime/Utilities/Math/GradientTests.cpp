/*
 * Checks gradient set-up and sampling in two ways: small gradients with results worked out by
 * hand, and random ones compared with a second evaluator written here. The hand-worked tests go
 * from the default state through cutting, sorting and completing keys to blended, fixed and byte
 * results. The second evaluator reads the finished gradient through its getters, so the random
 * test judges the sampling rather than the setters. Each test builds its own Gradient, so they do
 * not depend on one another's order.
 */
#include "Runtime/Utilities/Math/Gradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <limits>

namespace
{
GradientColorKey ColorKey(float r, float g, float b, float time)
{
    // The alpha of 0 differs from the default 1, so a setter that copied it would show up in the
    // alpha checks.
    return GradientColorKey{ColorRGBAf(r, g, b, 0.0f), time};
}

// Red falls from 1 to 0 while blue and alpha rise from 0 to 1, so at time t in [0, 1] the blend is
// r = 1 - t and b = a = t.
Gradient RedToBlue()
{
    Gradient g;
    GradientColorKey keys[] = {ColorKey(1, 0, 0, 0.0f), ColorKey(0, 0, 1, 1.0f)};
    g.SetColorKeys(keys, 2);
    GradientAlphaKey alphas[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    g.SetAlphaKeys(alphas, 2);
    return g;
}
}

TEST(Gradient, DefaultIsTwoOpaqueWhiteKeysPerList)
{
    Gradient g;
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetMode(), Gradient::kGradientModeBlend);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(g.GetKey(i), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(g.GetColorTime(0), 0);
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetAlphaTime(1), 65535);
    for (int i = 2; i < 8; ++i)
    {
        EXPECT_EQ(g.GetKey(i), ColorRGBAf(0, 0, 0, 0));
        EXPECT_EQ(g.GetColorTime(i), 0);
    }
}

TEST(Gradient, ColorKeysAreCutQuantisedAndStablySorted)
{
    Gradient g;
    GradientColorKey nine[9];
    // Times fall by 0.1 per key, so the sort meets fully reversed input: the first eight run from
    // 1.0 down to 0.3.
    for (int i = 0; i < 9; ++i)
        nine[i] = ColorKey(i / 10.0f, 0, 0, 1.0f - i / 10.0f);
    g.SetColorKeys(nine, 9);
    ASSERT_EQ(g.GetNumColorKeys(), 8);
    // The ninth key (time 0.2) was dropped before sorting; the rest reversed.
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(g.GetKey(i).r, (7 - i) / 10.0f);
        EXPECT_EQ(g.GetColorTime(i), static_cast<uint16_t>((0.3f + i / 10.0f) * 65535.0f + 0.5f));
    }
    // Alpha is untouched by colour edits.
    EXPECT_EQ(g.GetKey(0).a, 1.0f);

    // 0.5 and 0.50001 share the 16-bit time 32768 and keep their order;
    // out-of-range and NaN times clamp.
    GradientColorKey keys[] = {ColorKey(1, 0, 0, 0.50001f), ColorKey(0, 1, 0, 0.5f), ColorKey(0, 0, 1, 7.0f),
                               ColorKey(1, 1, 0, -3.0f), ColorKey(0, 1, 1, std::numeric_limits<float>::quiet_NaN())};
    g.SetColorKeys(keys, 5);
    // The -3 and NaN keys both land on 0 and, being equal, stay in input order: yellow before
    // cyan. The time of 7 becomes 65535.
    const uint16_t times[] = {0, 0, 32768, 32768, 65535};
    const float reds[] = {1, 0, 1, 0, 0};
    const float greens[] = {1, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(g.GetColorTime(i), times[i]) << i;
        EXPECT_EQ(g.GetKey(i).r, reds[i]) << i;
        EXPECT_EQ(g.GetKey(i).g, greens[i]) << i;
    }
}

TEST(Gradient, FewerThanTwoKeysAreCompleted)
{
    Gradient g;
    GradientColorKey one = ColorKey(0.2f, 0.4f, 0.6f, 0.3f);
    g.SetColorKeys(&one, 1);
    ASSERT_EQ(g.GetNumColorKeys(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(g.GetKey(i).r, 0.2f);
        EXPECT_FLOAT_EQ(g.GetKey(i).b, 0.6f);
    }
    EXPECT_EQ(g.GetColorTime(0), 0);
    EXPECT_EQ(g.GetColorTime(1), 65535);

    // Zero keys: slot 0 keeps its colour and is copied.
    g.SetColorKeys(nullptr, 0);
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_FLOAT_EQ(g.GetKey(1).g, 0.4f);

    GradientAlphaKey alpha = {0.25f, 0.9f};
    g.SetAlphaKeys(&alpha, 1);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetKey(1).a, 0.25f);
    EXPECT_EQ(g.GetAlphaTime(0), 0);
    EXPECT_EQ(g.GetAlphaTime(1), 65535);
    // Completing the alpha list must leave the red of slot 1 as the colour list set it.
    EXPECT_FLOAT_EQ(g.GetKey(1).r, 0.2f);
}

TEST(Gradient, BlendEvaluationInterpolatesEachList)
{
    Gradient g = RedToBlue();
    // Lane 1 scales to 16383.75, a quarter of the single span, giving f = 0.25; lane 3 lies beyond
    // the last key.
    const float t[4] = {0.0f, 0.25f, 1.0f, 2.0f};
    GradientColors4 c = Gradient::Evaluate4(g, t);
    EXPECT_FLOAT_EQ(c.r[1], 0.75f);
    EXPECT_FLOAT_EQ(c.b[1], 0.25f);
    EXPECT_FLOAT_EQ(c.a[1], 0.25f);
    EXPECT_EQ(c.r[0], 1.0f);
    EXPECT_EQ(c.a[0], 0.0f);
    EXPECT_EQ(c.b[2], 1.0f);
    EXPECT_EQ(c.b[3], 1.0f); // clamped to the last key
    EXPECT_EQ(c.g[1], 0.0f);

    // Keys at one time: the span floor keeps the division finite.
    Gradient same;
    GradientColorKey keys[] = {ColorKey(1, 0, 0, 0.5f), ColorKey(0, 1, 0, 0.5f)};
    same.SetColorKeys(keys, 2);
    // The clamp puts all four times on 32768, so each lane divides 0 by the floored span and gets
    // f = 0.
    const float mid[4] = {0.0f, 0.5f, 0.7f, 1.0f};
    GradientColors4 s = Gradient::Evaluate4(same, mid);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(std::isfinite(s.r[i]));
        EXPECT_TRUE(std::isfinite(s.g[i]));
    }
}

TEST(Gradient, FixedEvaluationTakesTheFirstKeyAtOrAfter)
{
    Gradient g;
    g.SetMode(Gradient::kGradientModeFixed);
    GradientColorKey keys[] = {ColorKey(1, 0, 0, 0.0f), ColorKey(0, 1, 0, 0.5f), ColorKey(0, 0, 1, 1.0f)};
    g.SetColorKeys(keys, 3);
    // Scaled by 65535, 0.3 becomes 19660.5 and takes the green key at 32768; 0.6 becomes 39321 and
    // takes the blue one at 65535.
    const float t[4] = {0.0f, 0.3f, 0.5f, 0.6f};
    GradientColors4 c = Gradient::EvaluateFixed4(g, t);
    EXPECT_EQ(c.r[0], 1.0f);
    EXPECT_EQ(c.g[1], 1.0f);
    EXPECT_EQ(c.g[2], 1.0f); // 0.5 · 65535 = 32767.5 lies before the key at 32768
    EXPECT_EQ(c.b[3], 1.0f);
    EXPECT_EQ(c.a[1], 1.0f);
}

TEST(Gradient, BytesAreClampedAndRounded)
{
    Gradient g;
    // Both keys have one colour, so time does not matter for the finite lanes: 0.5 gives byte 128,
    // -1 gives 0 and 2 gives 255.
    GradientColorKey keys[] = {ColorKey(0.5f, -1.0f, 2.0f, 0.0f), ColorKey(0.5f, -1.0f, 2.0f, 1.0f)};
    g.SetColorKeys(keys, 2);
    GradientAlphaKey alphas[] = {{1.5f, 0.0f}, {-0.5f, 1.0f}};
    g.SetAlphaKeys(alphas, 2);
    EXPECT_EQ(g.GetKey(0).a, 1.5f); // stored unclamped

    const float t[4] = {0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    ColorRGBA32 out[4];
    g.EvaluateColor32x4(t, out);
    EXPECT_EQ(out[0], ColorRGBA32(128, 0, 255, 255));
    EXPECT_EQ(out[1], ColorRGBA32(128, 0, 255, 0));
    // Halfway, alpha is 1.5 + 0.5 · (-0.5 - 1.5) = 0.5, which is stored as 128.
    EXPECT_EQ(out[3].a, 128);
    // A NaN time blends to NaN channels, which the byte conversion turns into
    // 0 rather than converting NaN to an integer.
    EXPECT_EQ(out[2].r, 0);
}

namespace
{
// The evaluation written out one time at a time from its definition: times
// scaled by 65535 and clamped into the key range; blend between key k - 1 and
// the first key k >= 1 at or after the time, or (fixed) the first key at or
// after it; a list of fewer than two keys leaves 1.
float GradientScalarChannel(const Gradient& g, bool alpha, int channel, float t, bool fixed)
{
    const int count = alpha ? g.GetNumAlphaKeys() : g.GetNumColorKeys();
    if (count < 2)
        return 1.0f;
    // Reads through the public getters and shares no helper with the evaluators, so an error in
    // their key search is not repeated here.
    auto timeOf = [&](int k) { return float(alpha ? g.GetAlphaTime(k) : g.GetColorTime(k)); };
    auto valueOf = [&](int k) {
        const ColorRGBAf& c = g.GetKey(k);
        return alpha ? c.a : (channel == 0 ? c.r : (channel == 1 ? c.g : c.b));
    };
    const float time = std::min(std::max(t * 65535.0f, timeOf(0)), timeOf(count - 1));
    if (fixed)
    {
        // Scanning from key 0 covers times at or before the first key without the separate test
        // that EvaluateFixed4 needs.
        for (int k = 0; k < count; ++k)
            if (timeOf(k) >= time)
                return valueOf(k);
        return valueOf(count - 1);
    }
    int k = 1;
    while (k < count - 1 && timeOf(k) < time)
        ++k;
    const float f = std::min((time - timeOf(k - 1)) / std::max(timeOf(k) - timeOf(k - 1), 0.000001f), 1.0f);
    return valueOf(k - 1) + f * (valueOf(k) - valueOf(k - 1));
}
} // namespace

TEST(Gradient, FourWideEvaluationMatchesOneTimeAtATimeOverRandomGradients)
{
    // The fixed seed makes a failing round repeatable with the same standard library.
    std::mt19937 random(77);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> keyCount(1, 8);
    for (int round = 0; round < 300; ++round)
    {
        Gradient g;
        GradientColorKey colors[8];
        GradientAlphaKey alphas[8];
        // A count of 1 goes through the setters' completion, so the gradient still ends up with
        // two keys in that list.
        const int nc = keyCount(random), na = keyCount(random);
        for (int k = 0; k < 8; ++k)
        {
            colors[k] = ColorKey(unit(random), unit(random), unit(random), unit(random));
            alphas[k] = {unit(random), unit(random)};
        }
        g.SetColorKeys(colors, unsigned(nc));
        g.SetAlphaKeys(alphas, unsigned(na));
        const bool fixed = (round & 1) != 0;
        g.SetMode(fixed ? Gradient::kGradientModeFixed : Gradient::kGradientModeBlend);
        // Lane 0 reaches slightly outside the axis, from -0.1 to 1.1; lane 3 cycles through 0, 0.5
        // and 1 to hit the ends exactly.
        const float t[4] = {unit(random) * 1.2f - 0.1f, unit(random), unit(random), float(round % 3) * 0.5f};
        const GradientColors4 c = fixed ? Gradient::EvaluateFixed4(g, t) : Gradient::Evaluate4(g, t);
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(testing::Message() << "round " << round << " lane " << i << " t " << t[i]);
            EXPECT_NEAR(c.r[i], GradientScalarChannel(g, false, 0, t[i], fixed), 1e-5f);
            EXPECT_NEAR(c.g[i], GradientScalarChannel(g, false, 1, t[i], fixed), 1e-5f);
            EXPECT_NEAR(c.b[i], GradientScalarChannel(g, false, 2, t[i], fixed), 1e-5f);
            EXPECT_NEAR(c.a[i], GradientScalarChannel(g, true, 0, t[i], fixed), 1e-5f);
        }
        // Exact equality is expected, as the single lookup runs the same four-wide code with t[1]
        // in each lane.
        const ColorRGBA32 one = Gradient::EvaluateColor32(g, t[1]);
        ColorRGBA32 four[4];
        g.EvaluateColor32x4(t, four);
        EXPECT_EQ(one, four[1]);
    }
}
