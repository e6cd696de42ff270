// Typed concatenation and formatting against hand-worked texts, and the
// number forms they share with the class library's formatting.
#include "Platform/ScriptingRuntime/VoText.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
std::string TextTestUtf8(vo::Vo2ZozString* s)
{
    std::string out(static_cast<size_t>(s->length) * 3, '\0');
    out.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
    return out;
}

class VoText : public testing::Test
{
protected:
    // gtest calls this before each test, so Initialize can run several times in one process.
    void SetUp() override { vo::Initialize(); }
};

TEST_F(VoText, NumberAndPercentFormsWorkedOutByHand)
{
    // A true single narrows value to float and picks TryFormatSingle. Among the rows, 999.995
    // rounds up through every digit and gains a group separator, -0.004 rounds to zero and loses
    // its sign, and 12.3456 is scaled to 1234.56 before P0 rounds it to 1,235.
    struct Case
    {
        double value;
        bool single;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {1234.5, true, "N2", "1,234.50"},
        {1234567.0, true, "N0", "1,234,567"},
        {-1234567.891, false, "N", "-1,234,567.89"},
        {999.995, false, "N2", "1,000.00"},
        {12.0, true, "N1", "12.0"},
        {-0.004, true, "N2", "0.00"},
        {0.125, true, "P1", "12.5 %"},
        {0.5, true, "P", "50.00 %"},
        {-0.25, false, "P0", "-25 %"},
        {12.3456, false, "P0", "1,235 %"},
        {std::numeric_limits<double>::quiet_NaN(), false, "N2", "NaN"},
        {-std::numeric_limits<double>::infinity(), true, "P", "-Infinity"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        ASSERT_TRUE(c.single ? vo::TryFormatSingle(static_cast<float>(c.value), c.format, out)
                             : vo::TryFormatDouble(c.value, c.format, out))
            << c.format;
        EXPECT_EQ(c.expected, out) << c.value << " " << c.format;
    }
}

TEST_F(VoText, IntegerFormsOverTheExactDigits)
{
    // The width is the value's size in bytes and matters for hexadecimal: -1 at width 2 is FFFF.
    // The D precision counts digits without the sign, so -42 under D5 is -00042. INT64_MAX would
    // lose digits through a double, and INT64_MIN has no positive int64_t counterpart.
    struct Case
    {
        int64_t value;
        int width;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {1234567, 4, "N0", "1,234,567"},
        {-1234, 4, "N", "-1,234.00"},
        {5, 4, "F2", "5.00"},
        {7, 4, "D3", "007"},
        {-42, 4, "D5", "-00042"},
        {255, 4, "x4", "00ff"},
        {-1, 2, "X", "FFFF"},
        {12345, 4, "E2", "1.23E+004"},
        {3, 4, "P0", "300 %"},
        {0, 4, "N2", "0.00"},
        {INT64_MAX, 8, "N0", "9,223,372,036,854,775,807"},
        {INT64_MIN, 8, "F0", "-9223372036854775808"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        ASSERT_TRUE(vo::TryFormatInt64(c.value, c.width, c.format, out)) << c.format;
        EXPECT_EQ(c.expected, out) << c.value << " " << c.format;
    }
    std::string out;
    // An unknown letter, and D on a floating-point value, are refused by a false result rather
    // than an exception.
    EXPECT_FALSE(vo::TryFormatInt64(5, 4, "Q2", out));
    EXPECT_FALSE(vo::TryFormatSingle(1.0f, "D2", out));
}

TEST_F(VoText, TypedFormatAndConcatenation)
{
    EXPECT_EQ("Mover: at y 7.50", TextTestUtf8(vo::Format("Mover: at y {0:F2}", 7.5f)));
    // {0,5} pads 42 on the left to five places and {1,-4} pads ab on the right to four. In the
    // last part the doubled braces become single ones around 007.
    EXPECT_EQ("   42|ab  |True|{007}", TextTestUtf8(vo::Format("{0,5}|{1,-4}|{2}|{{{3:D3}}}", 42, "ab", true, 7)));
    EXPECT_EQ("1,000 frames at 30 fps, x=ff", TextTestUtf8(vo::Format("{0:N0} frames at {1} fps, x={2:x}", 1000,
                                                              static_cast<int16_t>(30), static_cast<uint8_t>(255))));
    vo::Vo2ZozString* none = nullptr;
    // The null string adds nothing, and a char16_t argument is written as its character, not its
    // number.
    EXPECT_EQ("a3-2.5|\xc3\xa9|c", TextTestUtf8(vo::Concat("a", none, 3, -2.5, "|", vo::StringNew("\xc3\xa9"), u'|', u'c')));
    EXPECT_EQ("", TextTestUtf8(vo::StringConcat(nullptr, nullptr)));
    EXPECT_EQ("ab", TextTestUtf8(vo::StringConcat(vo::StringNew("a"), vo::StringNew("b"))));
    auto* names = vo::Array<vo::Vo2ZozString*>::New(3);
    names->At(0) = vo::StringNew("Menu");
    names->At(2) = vo::StringNew("Level1");
    // Entry 1 was left unset and joins as empty text, keeping both separators.
    EXPECT_EQ("Menu, , Level1", TextTestUtf8(vo::StringJoin(vo::StringNew(", "), names)));
    EXPECT_EQ("MenuLevel1", TextTestUtf8(vo::StringJoin(nullptr, names)));
    EXPECT_EQ("1,234,567", TextTestUtf8(vo::ToString(1234567, "N0")));
    // Widened to double, 0.1f would show more digits, so the float must be formatted as a float.
    EXPECT_EQ("0.1", TextTestUtf8(vo::ToString(0.1f)));
    // Boxed objects take their own text.
    int32_t boxed = 9;
    EXPECT_EQ("[009]", TextTestUtf8(vo::Format("[{0:D3}]", vo::Box(vo::corlib::Int32(), &boxed))));
}

TEST_F(VoText, FormatErrorsRaiseFormatException)
{
    // True only for a managed exception of exactly this class; a call that returns, or raises
    // another managed class, gives false.
    auto formatException = [](auto call) {
        try
        {
            call();
        }
        catch (const vo::ManagedException& e)
        {
            return e.GetException()->klass == vo::corlib::FormatException();
        }
        return false;
    };
    // In turn: an index past the single argument, an unclosed item, a lone closing brace, and two
    // unknown format letters.
    EXPECT_TRUE(formatException([] { vo::Format("{1}", 1); }));
    EXPECT_TRUE(formatException([] { vo::Format("{0", 1); }));
    EXPECT_TRUE(formatException([] { vo::Format("}", 1); }));
    EXPECT_TRUE(formatException([] { vo::Format("{0:Q}", 1.5f); }));
    EXPECT_TRUE(formatException([] { vo::ToString(3, "Z"); }));
}
} // namespace
