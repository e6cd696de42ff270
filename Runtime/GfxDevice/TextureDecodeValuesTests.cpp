/*
 * Checks the decode vectors of the texture encodings, first plain and then scaled by an intensity.
 * Both tests walk a table of cases and pass the expected and the actual vector to one comparison
 * helper, so a new combination needs just a new row. Expected values are literals or come from
 * std::pow, independent of the functions under test.
 */
#include "Runtime/GfxDevice/TextureDecodeValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares within gtest's tolerance of four units in the last place, so decimal constants need not
// match to the last bit.
void DecodeValuesTestExpect(const Vector4f& expected, const Vector4f& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what;
    EXPECT_FLOAT_EQ(expected.w, actual.w) << what;
}
} // namespace

TEST(TextureDecodeValues, EveryUsageModeInBothColourSpaces)
{
    struct Case
    {
        int mode;
        Vector4f gamma;
        Vector4f linear;
    };
    // Modes 3, 6, -1 and 1 << 30 must reach the fallback (1, 1, 0, 0); the last two would expose a
    // lookup indexed by mode without a range check.
    const Case cases[] = {
        {0, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {1, {2, 1, 0, 0}, {4.594794f, 1, 0, 0}},
        {7, {2, 1, 0, 0}, {4.594794f, 1, 0, 0}},
        {2, {5, 1, 0, 1}, {34.493244f, 2.2f, 0, 1}},
        {5, {5, 1, 0, 1}, {34.493244f, 2.2f, 0, 1}},
        {4, {2, 1, -1, 0}, {2, 1, -1, 0}},
        {3, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {6, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {-1, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {1 << 30, {1, 1, 0, 0}, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        DecodeValuesTestExpect(c.gamma, GetTextureDecodeValues(c.mode, false), "gamma");
        DecodeValuesTestExpect(c.linear, GetTextureDecodeValues(c.mode, true), "linear");
    }
    // The linear constants are 2^2.2 and 5^2.2 in single precision.
    EXPECT_NEAR(std::pow(2.0, 2.2), GetTextureDecodeValues(1, true).x, 1e-5);
    EXPECT_NEAR(std::pow(5.0, 2.2), GetTextureDecodeValues(5, true).x, 1e-4);
}

TEST(TextureDecodeValues, IntensityScaling)
{
    struct Case
    {
        int mode;
        bool decodeLinear, colorSpaceLinear;
        float intensity;
        Vector4f expected;
    };
    // The sRGB curve at 0.5: (0.555 / 1.055)^2.4, about 0.21404. The 0.02 row lies on the curve's
    // straight part, hence the division by 12.92.
    const float half = std::pow((0.5f + 0.055f) / 1.055f, 2.4f);
    // The two flags act separately: mode 5 with decodeLinear off in linear colour space keeps the
    // range 5 but linearises the intensity, 0.21404 * 5 = 1.0702. Modes 3 and 4 ignore the
    // intensity.
    const Case cases[] = {
        {0, false, false, 0.5f, {0.5f, 1, 0, 0}},
        {0, false, true, 0.5f, {half, 1, 0, 0}},
        {0, false, true, 0.02f, {0.02f / 12.92f, 1, 0, 0}},
        {0, false, true, 1.0f, {1, 1, 0, 0}},
        {0, false, true, 3.0f, {std::pow(3.0f, 2.2f), 1, 0, 0}},
        {1, true, true, 1.0f, {std::pow(2.0f, 2.2f), 1, 0, 0}},
        {7, false, true, 0.5f, {1.0f, 1, 0, 0}},  // doubled, not linearised
        {2, true, true, 0.5f, {half * 34.493244f, 2.2f, 0, 1}},
        {5, false, true, 0.5f, {half * 5.0f, 1, 0, 1}},
        {5, false, false, 0.5f, {2.5f, 1, 0, 1}},
        {4, true, true, 7.0f, {2, 1, -1, 0}},
        {4, false, false, 0.0f, {2, 1, -1, 0}},
        {3, true, true, 7.0f, {1, 1, 0, 0}},
    };
    for (const Case& c : cases)
        DecodeValuesTestExpect(c.expected,
                               GetTextureDecodeValuesWithIntensity(c.mode, c.decodeLinear, c.colorSpaceLinear,
                                                                   c.intensity),
                               "intensity");
    EXPECT_NEAR(0.21404f, GetTextureDecodeValuesWithIntensity(0, false, true, 0.5f).x, 1e-5f);
    // The power function's 2^2.2 may differ from the table constant in its last bit only.
    EXPECT_NEAR(4.594794f, GetTextureDecodeValuesWithIntensity(1, true, true, 1.0f).x, 1e-6f);
}
