#include "Runtime/Utilities/Math/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
GradientColorKey ColorKey(float r, float g, float b, float time)
{
    return GradientColorKey{ColorRGBAf(r, g, b, 0.0f), time};
}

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
    EXPECT_FLOAT_EQ(g.GetKey(1).r, 0.2f);
}

TEST(Gradient, BlendEvaluationInterpolatesEachList)
{
    Gradient g = RedToBlue();
    const float t[4] = {0.0f, 0.25f, 1.0f, 2.0f};
    GradientColors4 c = Gradient::EvaluateBlend4(g, t);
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
    const float mid[4] = {0.0f, 0.5f, 0.7f, 1.0f};
    GradientColors4 s = Gradient::EvaluateBlend4(same, mid);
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
    EXPECT_EQ(out[3].a, 128);
    // A NaN time blends to NaN channels, which the byte conversion turns into
    // 0 rather than converting NaN to an integer.
    EXPECT_EQ(out[2].r, 0);
}
