/*
 * Checks the colour services through their public functions: the answer without a colour space
 * query, a table of accepted and refused colour texts, and the temperature curve at its limits, at
 * a hand-computed point and over a sweep.
 */
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Installs no query itself, so it holds only while nothing else in the test process has left one
// installed.
TEST(ColorUtility, ActiveColorSpaceIsUninitialisedWithoutPlayerSettings)
{
    EXPECT_EQ(GetActiveColorSpace(), -1);
}

TEST(ColorUtility, ParseHtmlColorCases)
{
    struct Case
    {
        const char* text;
        bool ok;
        ColorRGBA32 color;
    };
    const ColorRGBA32 white(255, 255, 255, 255);
    const Case cases[] = {
        {"#F0A", true, ColorRGBA32(255, 0, 170, 255)},
        {"#f0a8", true, ColorRGBA32(255, 0, 170, 136)},
        {"#12345", false, white},
        {"#123456", true, ColorRGBA32(0x12, 0x34, 0x56, 255)},
        {"#12345678", true, ColorRGBA32(0x12, 0x34, 0x56, 0x78)},
        {"#123456789", false, white},
        {"#1234567", false, white},
        {"#12", false, white},
        {"#", false, white},
        {"", false, white},
        {"#GG0", false, white},
        {"#12 456", false, white},
        {"Magenta", true, ColorRGBA32(255, 0, 255, 255)},
        {"AQUA", true, ColorRGBA32(0, 255, 255, 255)},
        {"grey", true, ColorRGBA32(128, 128, 128, 255)},
        {"gray", false, white},
        {"lightblue", true, ColorRGBA32(173, 216, 230, 255)},
        {"darkblue", true, ColorRGBA32(0, 0, 160, 255)},
        {"red ", false, white},
        {"re", false, white},
    };
    for (const Case& c : cases)
    {
        // Starts from a colour that no case expects, so a parse that leaves out untouched fails
        // the comparison, also where white is expected.
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColor(core::string(c.text), out), c.ok) << c.text;
        EXPECT_EQ(out, c.color) << c.text;
    }

    // A name followed by a NUL inside the string is not the name.
    ColorRGBA32 out;
    // The explicit length of 5 keeps the NUL and the x in the string; its size then differs from
    // the 3 characters of "red".
    EXPECT_FALSE(ParseHtmlColor(core::string("red\0x", 5, kMemString), out));
}

TEST(ColorUtility, ColorTemperatureClampsItsRangeAndChannels)
{
    EXPECT_EQ(CorrelatedColorTemperatureToRGB(500.0f), CorrelatedColorTemperatureToRGB(1000.0f));
    EXPECT_EQ(CorrelatedColorTemperatureToRGB(100000.0f), CorrelatedColorTemperatureToRGB(40000.0f));
    // Also shows that no NaN reaches a channel, since NaN never equals itself.
    EXPECT_EQ(CorrelatedColorTemperatureToRGB(std::numeric_limits<float>::quiet_NaN()),
              CorrelatedColorTemperatureToRGB(40000.0f));

    // At 1000 K (t = 1), worked out by hand from the two cool-side ratios.
    ColorRGBAf cool = CorrelatedColorTemperatureToRGB(1000.0f);
    EXPECT_EQ(cool.r, 1.0f);
    EXPECT_NEAR(cool.g, 126.005 / 3028.1186, 1e-6);
    EXPECT_NEAR(cool.b, 9.053 / 2713.1614, 1e-6);
    EXPECT_EQ(cool.a, 1.0f);

    // Hot side: blue saturates, red falls below 1.
    ColorRGBAf hot = CorrelatedColorTemperatureToRGB(40000.0f);
    EXPECT_EQ(hot.b, 1.0f);
    // Red is about 11.03 / 33.51 = 0.33 here.
    EXPECT_LT(hot.r, 1.0f);

    // Runs past both temperature limits and crosses the change of formula at 6570 K. At 1250, 1500
    // and 1750 K the raw blue ratio is negative, so the lower clamp is exercised too.
    for (float kelvin = 0.0f; kelvin <= 50000.0f; kelvin += 250.0f)
    {
        ColorRGBAf c = CorrelatedColorTemperatureToRGB(kelvin);
        for (float channel : {c.r, c.g, c.b})
        {
            EXPECT_GE(channel, 0.0f) << kelvin;
            EXPECT_LE(channel, 1.0f) << kelvin;
        }
    }
}
