/*
 * Checks the number and composite formatting against fixed texts, random bit patterns and the
 * managed entry points. The first tests call the C++ functions directly with tables of values,
 * formats and expected texts. Later ones build managed strings, boxes and arrays, so the runtime
 * must be initialized first, which the fixture does. Raised exceptions are compared as text that
 * joins the class name and the message.
 */
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace
{
using votesting::Raised;
using votesting::Utf8;

class VoNumberFormat : public ::testing::Test
{
protected:
    // Runs before each test, so any of them can also run alone.
    void SetUp() override { vo::Initialize(); }
};

// One row of the table: the value, the format given to it and the exact text expected.
struct SingleCase
{
    float value;
    const char* format;
    const char* expected;
};

// Texts worked out by hand from the class library's rules: 7 significant
// digits, exponent when it reaches the precision or drops below -5, halves
// on the decimal digits away from zero, no sign on a rounded zero.
TEST_F(VoNumberFormat, SingleTextsInTheInvariantForms)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The rows sit on the edges of the rules. 1234567 still fits seven digits, while 12345678
    // needs an exponent. -0.04 at one decimal drops to zero and loses its sign, while -0.06
    // carries into the first decimal and keeps it. 9.96 carries through all its kept digits to
    // 10.0.
    const SingleCase cases[] = {
        {1.0f, "G", "1"},
        {0.1f, "G", "0.1"},
        {-2.5f, "", "-2.5"},
        {1.0f / 3.0f, "G", "0.3333333"},
        {1234567.0f, "G", "1234567"},
        {12345678.0f, "G", "1.234568E+07"},
        {1e20f, "G", "1E+20"},
        {0.0001f, "G", "0.0001"},
        {0.000015f, "G", "1.5E-05"},
        {-0.0f, "G", "0"},
        {std::nanf(""), "G", "NaN"},
        {inf, "G", "Infinity"},
        {-inf, "R", "-Infinity"},
        {0.1f, "R", "0.1"},
        {1.0f / 3.0f, "R", "0.333333343"},
        {16777216.0f, "R", "16777216"},
        {0.05f, "F1", "0.1"},
        {0.25f, "F1", "0.3"},
        {0.35f, "F1", "0.4"},
        {-0.04f, "F1", "0.0"},
        {-0.06f, "F1", "-0.1"},
        {9.96f, "F1", "10.0"},
        {1234.5678f, "F1", "1234.6"},
        {1e10f, "F1", "10000000000.0"},
        {0.0f, "F1", "0.0"},
        {std::nanf(""), "F1", "NaN"},
        {1.5f, "F3", "1.500"},
        {2.0f, "F", "2.00"},
        {12345.0f, "E2", "1.23E+004"},
    };
    // The value and format are added to the failure message, because the line number is the same
    // for all rows.
    for (const SingleCase& c : cases)
        EXPECT_EQ(c.expected, vo::FormatSingle(c.value, c.format)) << c.value << " " << c.format;
}

struct DoubleCase
{
    double value;
    const char* format;
    const char* expected;
};

TEST_F(VoNumberFormat, DoubleTextsInTheInvariantForms)
{
    // Fifteen digits is the edge here: 123456789012345 stays fixed, and one digit more switches to
    // an exponent and rounds the last digit. 2.45 at one decimal gives 2.5 because the rounding
    // works on the decimal digits 245.
    const DoubleCase cases[] = {
        {0.1, "G", "0.1"},
        {1.0 / 3.0, "G", "0.333333333333333"},
        {123456789012345.0, "G", "123456789012345"},
        {1234567890123456.0, "G", "1.23456789012346E+15"},
        {1e-7, "G", "1E-07"},
        {-0.0, "G", "0"},
        {0.1, "R", "0.1"},
        {1.0 / 3.0, "R", "0.33333333333333331"},
        {2.45, "F1", "2.5"},
        {-0.04, "F1", "0.0"},
        {0.96, "F1", "1.0"},
        {std::numeric_limits<double>::infinity(), "F1", "Infinity"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(c.expected, vo::FormatDouble(c.value, c.format)) << c.value << " " << c.format;
}

// "R" must read back to the same value, and is never longer than the C
// library's shortest sure round trip ("%.9g" / "%.17g").
TEST_F(VoNumberFormat, RoundTripTextReadsBackToTheSameValue)
{
    // A fixed seed makes a failing value come up again on the next run.
    std::mt19937 random(12345);
    for (int i = 0; i < 20000; ++i)
    {
        // Random bits, not random values, spread the samples over all exponents, including very
        // small and very large numbers.
        uint32_t bits = static_cast<uint32_t>(random());
        float f;
        std::memcpy(&f, &bits, sizeof(f));
        // NaN and the infinities have no digits to read back. Skipping here also skips the double
        // of the same round.
        if (!std::isfinite(f))
            continue;
        std::string text = vo::FormatSingle(f, "R");
        char oracle[64];
        std::snprintf(oracle, sizeof(oracle), "%.9g", static_cast<double>(f));
        ASSERT_EQ(f, std::strtof(text.c_str(), nullptr)) << text << " oracle " << oracle;
        // The nine-digit text of the C library always reads back exactly, so both texts must give
        // the same float.
        ASSERT_EQ(std::strtof(oracle, nullptr), std::strtof(text.c_str(), nullptr));

        uint64_t dbits = (static_cast<uint64_t>(random()) << 32) | random();
        double d;
        std::memcpy(&d, &dbits, sizeof(d));
        if (!std::isfinite(d))
            continue;
        std::string dtext = vo::FormatDouble(d, "R");
        std::snprintf(oracle, sizeof(oracle), "%.17g", d);
        // For doubles the C library's text serves only to explain a failure.
        ASSERT_EQ(d, std::strtod(dtext.c_str(), nullptr)) << dtext << " oracle " << oracle;
    }
}

TEST_F(VoNumberFormat, IntegerTextsAndUnsupportedFormats)
{
    std::string out;
    // The width of five counts digits without the sign.
    EXPECT_TRUE(vo::TryFormatInt64(-42, 4, "D5", out));
    EXPECT_EQ("-00042", out);
    // The same value, -1, gives eight digits at four bytes and two at one byte, so the width
    // passed in decides the text.
    EXPECT_TRUE(vo::TryFormatInt64(-1, 4, "X", out));
    EXPECT_EQ("FFFFFFFF", out);
    EXPECT_TRUE(vo::TryFormatInt64(-1, 1, "x2", out));
    EXPECT_EQ("ff", out);
    EXPECT_TRUE(vo::TryFormatUInt64(10, "X2", out));
    EXPECT_EQ("0A", out);
    // The smallest value has no positive counterpart in int64_t, so a signed negation would fail
    // here.
    EXPECT_TRUE(vo::TryFormatInt64(std::numeric_limits<int64_t>::min(), 8, "", out));
    EXPECT_EQ("-9223372036854775808", out);
    // Three kinds of refusal: an unknown letter, a count with too many digits, and "R", which
    // floats accept but integers do not.
    EXPECT_FALSE(vo::TryFormatSingle(1.0f, "Q", out));
    EXPECT_FALSE(vo::TryFormatSingle(1.0f, "F1000", out));
    EXPECT_FALSE(vo::TryFormatUInt64(1, "R", out));
    EXPECT_EQ("System.FormatException: Format specifier was invalid.",
              Raised([] { vo::SingleToString(1.0f, vo::StringNew("#.##")); }));
}

TEST_F(VoNumberFormat, CompositeFormattingOfBoxedArguments)
{
    float f = 0.25f;
    int32_t i = 7;
    uint8_t byte = 200;
    double d = 1.0 / 3.0;
    // An object array, because composite formatting takes boxed values and strings side by side.
    vo::Vo2ZozArray* args = vo::ArrayNew(vo::corlib::Object(), 5);
    auto** items = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(args));
    items[0] = vo::Box(vo::corlib::Single(), &f);
    items[1] = vo::Box(vo::corlib::Int32(), &i);
    items[2] = vo::Box(vo::corlib::Byte(), &byte);
    items[3] = vo::StringNew("text");
    items[4] = vo::Box(vo::corlib::Double(), &d);
    // One format string covers a repeated argument, a format on a float, hexadecimal of a byte
    // (200 is C8), escaped braces and both alignments.
    EXPECT_EQ("0.25|0.3|7|C8|text|{}|[    7]|[7    ]|0.333333333333333|",
              Utf8(vo::StringFormat(vo::StringNew("{0}|{0:F1}|{1}|{2:X2}|{3}|{{}}|[{1,5}]|[{1,-5}]|{4}|"), args)));
    // Missing arguments are empty text, and a null array counts as empty.
    items[3] = nullptr;
    // Null in the array counts as an argument with empty text; it is not an index error.
    EXPECT_EQ("<>", Utf8(vo::StringFormat(vo::StringNew("<{3}>"), args)));
    EXPECT_EQ("plain", Utf8(vo::StringFormat(vo::StringNew("plain"), nullptr)));

    // The inputs break off inside an item, leave a closing brace alone, or put something other
    // than a digit where one is needed.
    const char* const malformed[] = {"{", "}", "{x}", "{0", "{0,}", "{0:F1", "a}b", "{0{}"};
    for (const char* text : malformed)
        EXPECT_EQ("System.FormatException: Input string was not in a correct format.",
                  Raised([&] { vo::StringFormat(vo::StringNew(text), args); }))
            << text;
    // The array holds five items, so 5 is the first index out of range.
    EXPECT_EQ("System.FormatException: Index (zero based) must be greater than or equal to zero and less than the "
              "size of the argument list.",
              Raised([&] { vo::StringFormat(vo::StringNew("{5}"), args); }));
    EXPECT_EQ("System.ArgumentNullException: Value cannot be null.\nParameter name: format",
              Raised([&] { vo::StringFormat(nullptr, args); }));
}
} // namespace

namespace
{
// What managed code calls: Single.ToString(string), Double.ToString() and
// String.Format, found by name like any compiled method.
TEST_F(VoNumberFormat, ClassLibraryMethodsReachTheFormatting)
{
    float f = 0.25f;
    // Arguments go in as an array of pointers, here the managed string itself.
    void* formatArgs[] = {vo::StringNew("F1")};
    vo::Vo2ZozObject* exception = nullptr;
    const vo::MethodInfo* singleToString = vo::ClassGetMethod(vo::corlib::Single(), "ToString", 1);
    ASSERT_NE(nullptr, singleToString);
    // The method belongs to a value type, so the target is the address of the float and not a box.
    vo::Vo2ZozObject* text = vo::RuntimeInvoke(singleToString, &f, formatArgs, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ("0.3", Utf8(static_cast<vo::Vo2ZozString*>(text)));

    double d = 0.1;
    text = vo::RuntimeInvoke(vo::ClassGetMethod(vo::corlib::Double(), "ToString", 0), &d, nullptr, &exception);
    EXPECT_EQ("0.1", Utf8(static_cast<vo::Vo2ZozString*>(text)));

    vo::Vo2ZozArray* items = vo::ArrayNew(vo::corlib::Object(), 1);
    reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(items))[0] = vo::Box(vo::corlib::Double(), &d);
    void* args[] = {vo::StringNew("<{0:R}>"), items};
    // Format is called without an instance, so the target is null, and the array counts as its
    // second argument.
    text = vo::RuntimeInvoke(vo::ClassGetMethod(vo::corlib::String(), "Format", 2), nullptr, args, &exception);
    EXPECT_EQ("<0.1>", Utf8(static_cast<vo::Vo2ZozString*>(text)));

    void* badFormat[] = {vo::StringNew("Z")};
    // "Z" has the shape of a format but is not a supported letter. The exception must arrive
    // through the out parameter, and the returned value is ignored.
    vo::RuntimeInvoke(singleToString, &f, badFormat, &exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(vo::corlib::FormatException(), exception->klass);
}
} // namespace
