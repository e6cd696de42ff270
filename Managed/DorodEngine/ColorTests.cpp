/*
 * Checks Color, Color32 and ColorUtility, mostly where two similar operations are meant to differ:
 * bytes truncate while text rounds, and the operator tolerates small differences while Equals does
 * not. Many float results are compared exactly, so reordering the arithmetic under test can break
 * them.
 */
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/ColorUtility.h"
#include "Managed/DorodEngine/CoreModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace DorodEngine;

namespace
{
using events_test::Utf8;

class ColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The runtime has to be up before the classes are registered, and both before a test boxes
        // a value or makes a string.
        vo::Initialize();
        RegisterCoreModuleClasses();
    }
};


TEST_F(ColorTest, ConversionToBytesTruncatesWhileTheTextRounds)
{
    struct Case
    {
        float component;
        uint8_t byte;
        const char* hex;
    };
    // 0.999 * 255 is 254.745, which truncates to 254 but rounds to 255, "FF"; 0.5 * 255 is 127.5,
    // giving 127 against 128, "80". NaN ends as 0 on both paths.
    const Case cases[] = {
        {1.5f, 255, "FF"}, {-0.2f, 0, "00"}, {0.999f, 254, "FF"}, {0.5f, 127, "80"},
        {0.0f, 0, "00"},   {1.0f, 255, "FF"}, {std::nanf(""), 0, "00"},
    };
    for (const Case& c : cases)
    {
        Color_v colour = MakeColor(c.component, 0, 1, 0.2f);
        Color32_v bytes = Color32_v::op_Implicit(colour);
        EXPECT_EQ(c.byte, bytes.r) << c.component;
        EXPECT_EQ(255, bytes.b);
        EXPECT_EQ(51, bytes.a);
        // The fixed channels give the suffix: green 0 is "00", blue 1 is "FF", and alpha 0.2 is
        // 51, "33".
        EXPECT_EQ(std::string(c.hex) + "00FF33", Utf8(ColorUtility_o::ToRGBAText(colour))) << c.component;
    }
    Color_v back = Color32_v::op_Implicit(MakeColor32(255, 128, 0, 51));
    EXPECT_EQ(1.0f, back.r);
    EXPECT_EQ(128.0f / 255.0f, back.g);
    EXPECT_EQ(0.2f, back.a);
}

TEST_F(ColorTest, ByteInterpolationClampsT)
{
    Color32_v from = MakeColor32(200, 0, 10, 255);
    Color32_v to = MakeColor32(100, 255, 11, 0);
    Color32_v half = Color32_v::Lerp(from, to, 0.5f);
    EXPECT_EQ(150, half.r);
    EXPECT_EQ(127, half.g);
    // 10 + 0.5 * 1 is 10.5, cut to 10.
    EXPECT_EQ(10, half.b);
    EXPECT_EQ(127, half.a);
    // A t of 2 acts as 1 and yields the target's 100; -1 acts as 0 and yields the source's 200.
    EXPECT_EQ(100, Color32_v::Lerp(from, to, 2).r);
    EXPECT_EQ(200, Color32_v::Lerp(from, to, -1).r);
    Color32_v c = MakeColor32(255, 128, 0, 7);
    EXPECT_EQ("RGBA(255, 128, 0, 7)", Utf8(c.ToString()));
    // As one 32-bit word, r is the lowest byte.
    uint32_t word;
    std::memcpy(&word, &c, sizeof(word));
    // From the lowest byte up: FF is 255, 80 is 128, then 00 and 07. This reading relies on a
    // little-endian machine.
    EXPECT_EQ(0x070080FFu, word);
    EXPECT_EQ(16 + 3, vo::ClassGetField(Color32_v::vo_Class(), "a")->offset);
}

TEST_F(ColorTest, OperatorIsApproximateAndEqualsIsExact)
{
    Color_v a = MakeColor(0.5f, 0.25f, 0, 1);
    Color_v b = a;
    // Small enough for the operator to ignore, yet it changes the stored float, so Equals must
    // notice it.
    b.g += 1e-6f;
    EXPECT_TRUE(Color_v::op_Equality(a, b));
    EXPECT_FALSE(a.Equals(vo::Box(Color_v::vo_Class(), &b)));
    // The steps add up to about 1.1e-5, which is beyond the operator's tolerance.
    b.g += 1e-5f;
    EXPECT_FALSE(Color_v::op_Equality(a, b));

    Color_v nan = MakeColor(std::nanf(""), 0, 0, 1);
    Color_v nan2 = nan;
    EXPECT_TRUE(nan.Equals(vo::Box(Color_v::vo_Class(), &nan2)));
    // The same pair that Equals accepts is unequal here, as NaN fails the approximate comparison.
    EXPECT_FALSE(Color_v::op_Equality(nan, nan2));
    Vector4_v asVector = Color_v::op_Implicit(a);
    EXPECT_FALSE(a.Equals(vo::Box(Vector4_v::vo_Class(), &asVector)));

    Color_v red = Color_v::get_red();
    // 0x3F800000 is the bit pattern of 1.0f, held by both red and alpha; alpha's bits enter
    // shifted right by one, and the zero channels add nothing.
    EXPECT_EQ(0x3F800000 ^ static_cast<int32_t>(0x3F800000 >> 1), red.GetHashCode());
}

TEST_F(ColorTest, ArithmeticConstantsAndText)
{
    Color_v c = Color_v::op_Multiply(MakeColor(0.5f, 1, 0, 0.5f), 2);
    EXPECT_EQ(1.0f, c.r);
    EXPECT_EQ(2.0f, c.g);
    EXPECT_EQ(1.0f, c.a);
    Color_v d = Color_v::op_Multiply(0.5f, MakeColor(1, 1, 1, 1));
    EXPECT_EQ(0.5f, d.a);

    Color_v mid = Color_v::Lerp(Color_v::get_black(), Color_v::get_white(), 0.25f);
    EXPECT_EQ(0.25f, mid.r);
    // Black and white both have alpha 1, so blending leaves it at 1.
    EXPECT_EQ(1.0f, mid.a);
    EXPECT_EQ(1.0f, Color_v::Lerp(Color_v::get_black(), Color_v::get_white(), 4).g);

    Color_v yellow = Color_v::get_yellow();
    EXPECT_EQ(235.0f / 255.0f, yellow.g);
    EXPECT_EQ(4.0f / 255.0f, yellow.b);
    EXPECT_EQ(0.0f, Color_v::get_clear().a);
    EXPECT_EQ(0.5f, Color_v::get_gray().b);

    Color_v rgb;
    rgb.Constructor(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(1.0f, rgb.a);
    // The last two components test rounding to three decimals: 0.0005 goes up to 0.001 and 0.12345
    // down to 0.123.
    Color_v text = MakeColor(1, 0.5f, 0.0005f, 0.12345f);
    EXPECT_EQ("RGBA(1.000, 0.500, 0.001, 0.123)", Utf8(text.ToString()));
    Color_v fromVector = Color_v::op_Implicit(MakeVector4(1, 2, 3, 4));
    EXPECT_EQ(4.0f, fromVector.a);
}
} // namespace
