// Invariant parsing against values worked out by hand, the checked
// conversion to a character, a negative array length and the path helpers.
#include "Platform/ScriptingRuntime/VoParse.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using votesting::Raised;
using votesting::Utf8;

// Fixture that gets the runtime ready before each test body, since the tests create managed
// strings and raise managed exceptions.
class VoParseTest : public testing::Test
{
protected:
    void SetUp() override { vo::Initialize(); }
    static vo::Vo2ZozString* S(const char* text) { return vo::StringNew(text); }
};

constexpr const char* kBadFormat = "System.FormatException: Input string was not in a correct format.";

// Runs each text through both Parse and TryParse, so that the two cannot drift apart in what they
// accept.
TEST_F(VoParseTest, Int32ParseTakesWhiteSpaceAndOneSignAndRefusesTheRest)
{
    // An empty raised text means that parsing succeeds. The long run of zeros shows that the
    // value, not the number of digits, decides overflow, and the two Int32 limits are paired with
    // a value just past the upper one.
    const struct
    {
        const char* text;
        int32_t value;
        const char* raised;
    } cases[] = {
        {" 42\t", 42, ""},
        {"+7", 7, ""},
        {"-2147483648", INT32_MIN, ""},
        {"2147483647", INT32_MAX, ""},
        {"000000000000000000012", 12, ""},
        {"2147483648", 0, "System.OverflowException: Value was either too large or too small for an Int32."},
        {"-99999999999999999999", 0, "System.OverflowException: Value was either too large or too small for an Int32."},
        {"", 0, kBadFormat},
        {"-", 0, kBadFormat},
        {"1a", 0, kBadFormat},
        {"1 2", 0, kBadFormat},
        {"--1", 0, kBadFormat},
        {"1.0", 0, kBadFormat},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        int32_t value = 0;
        // When Parse raises, the assignment never happens and value keeps its 0, which is why the
        // failing rows list 0.
        EXPECT_EQ(Raised([&] { value = vo::Int32Parse(S(c.text)); }), c.raised);
        EXPECT_EQ(value, c.value);
        // TryParse accepts exactly what Parse does.
        int32_t tried = -1;
        EXPECT_EQ(vo::Int32TryParse(S(c.text), &tried), *c.raised == '\0');
        // tried starts at -1, so a 0 here proves that a failed TryParse wrote to its result.
        EXPECT_EQ(tried, c.value);
    }
    int32_t tried = -1;
    EXPECT_FALSE(vo::Int32TryParse(nullptr, &tried));
    EXPECT_EQ(Raised([] { vo::Int32Parse(nullptr); }), "System.ArgumentNullException: Value cannot be null.\nParameter name: s");
}

// Checks the rounding, the accepted grammar and the range limits of Single on the same table of
// texts for TryParse and Parse.
TEST_F(VoParseTest, SingleParseReadsADoubleThenNarrowsIt)
{
    // Above 2^24 neighbouring floats are 2 apart, so 16777219 lies midway between 16777218 and
    // 16777220 and goes to the one with the even significand. 1e39 fits a double but not a float
    // and becomes infinity, while 1e400 does not even fit a double and is refused.
    const struct
    {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        // 2^24 + 1 has no float: the double narrows to the even neighbour.
        {"16777217", true, 16777216.0f},
        {"16777219", true, 16777220.0f},
        {"-0.25", true, -0.25f},
        {"1.5e3", true, 1500.0f},
        {"2E-2", true, 0.02f},
        {".5", true, 0.5f},
        {"5.", true, 5.0f},
        {"+1", true, 1.0f},
        {" 2 ", true, 2.0f},
        {"1e39", true, INFINITY},
        {"1e400", false, 0.0f},
        {"1e", false, 0.0f},
        {".", false, 0.0f},
        {"", false, 0.0f},
        {"1,5", false, 0.0f},
        {"Infinity", false, 0.0f},
        {"0x10", false, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        vo::Vo2ZozString* s = S(c.text);
        // Starts at -1 so that the expected 0 of a refused text shows that it was written.
        float value = -1.0f;
        EXPECT_EQ(vo::SingleTryParse(s->chars, s->length, &value), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(Raised([&] { vo::SingleParse(s); }), c.ok ? "" : kBadFormat);
    }
    // -0 keeps its sign.
    EXPECT_TRUE(std::signbit(vo::SingleParse(S("-0"))));
}

TEST_F(VoParseTest, HexPairsAndMemberNames)
{
    // Eight units read as four pairs, with mixed case in the last one.
    vo::Vo2ZozString* color = S("FF8000aB");
    EXPECT_EQ(vo::HexPairParse(color, 0), 255);
    EXPECT_EQ(vo::HexPairParse(color, 2), 128);
    EXPECT_EQ(vo::HexPairParse(color, 4), 0);
    EXPECT_EQ(vo::HexPairParse(color, 6), 0xAB);
    EXPECT_EQ(Raised([] { vo::HexPairParse(S("0g"), 0); }), "System.FormatException: Could not find any recognizable digits.");
    // The two escaped bytes are one character in UTF-8 and one UTF-16 unit, so the text has the
    // two units needed and fails on the digit, not on the range. The literal is split because the
    // hexadecimal escape would otherwise swallow the "0".
    EXPECT_EQ(Raised([] { vo::HexPairParse(S("\xC3\xA9"
                                                 "0"),
                                               0); }),
              "System.FormatException: Could not find any recognizable digits.");
    // Index 7 of eight units leaves only one, so the range check raises.
    EXPECT_NE(Raised([&] { vo::HexPairParse(color, 7); }), "");

    const char* const names[] = {"Nearest", "Linear", "MipMap"};
    EXPECT_EQ(vo::EnumParseName(S("Linear"), names, 3), 1);
    EXPECT_EQ(vo::EnumParseName(S("MipMap"), names, 3), 2);
    // The three refusals cover a difference in case, a text that is a prefix of a name, and a text
    // that continues past a name.
    EXPECT_EQ(Raised([&] { vo::EnumParseName(S("linear"), names, 3); }),
              "System.ArgumentException: Requested value 'linear' was not found.");
    EXPECT_EQ(Raised([&] { vo::EnumParseName(S("Line"), names, 3); }),
              "System.ArgumentException: Requested value 'Line' was not found.");
    EXPECT_EQ(Raised([&] { vo::EnumParseName(S("Nearest2"), names, 3); }),
              "System.ArgumentException: Requested value 'Nearest2' was not found.");
}

TEST_F(VoParseTest, TheOverflowRules)
{
    EXPECT_EQ(vo::ConvertToChar(0xFFFF), u'\xFFFF');
    EXPECT_EQ(vo::ConvertToChar(0), u'\0');
    // The nearest values outside the accepted range on either side.
    for (int32_t bad : {-1, 0x10000})
        EXPECT_EQ(Raised([&] { vo::ConvertToChar(bad); }),
                  "System.OverflowException: Value was either too large or too small for a character.");
    EXPECT_EQ(Raised([] { vo::ArrayNew(vo::corlib::Single(), -1); }), "System.OverflowException: Arithmetic operation resulted in an overflow.");
}

TEST_F(VoParseTest, PathHelpers)
{
    // "c.skel.bytes" loses only its last extension, and "dir/" has a directory but an empty file
    // name.
    const struct
    {
        const char* path;
        const char* directory;
        const char* bare;
    } cases[] = {
        {"a/b/c.atlas", "a/b", "c"},
        {"/c.json", "/", "c"},
        {"c.skel.bytes", "", "c.skel"},
        {"dir/noext", "dir", "noext"},
        {"dir/", "dir", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Utf8(vo::PathGetDirectoryName(S(c.path))), c.directory);
        EXPECT_EQ(Utf8(vo::PathGetFileNameWithoutExtension(S(c.path))), c.bare);
    }
    // The directory is tried without and with its own trailing slash; both must give a single
    // separator.
    EXPECT_EQ(Utf8(vo::PathCombine(S("images"), S("page.png"))), "images/page.png");
    EXPECT_EQ(Utf8(vo::PathCombine(S("images/"), S("page.png"))), "images/page.png");
    EXPECT_EQ(Utf8(vo::PathCombine(S(""), S("page.png"))), "page.png");
    EXPECT_EQ(Utf8(vo::PathCombine(S("images"), S("/abs.png"))), "/abs.png");
    EXPECT_EQ(Utf8(vo::PathCombine(S("images"), S(""))), "images");
    // A null directory raises even though the name is valid, and the message carries the parameter
    // name path1.
    EXPECT_EQ(Raised([] { vo::PathCombine(nullptr, S("a")); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: path1");
}
} // namespace
