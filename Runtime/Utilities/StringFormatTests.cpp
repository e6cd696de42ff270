/*
 * Checks the formatters by comparing whole texts, so a wrong digit, brace or length shows in the
 * failure message. Results pass through a helper that copies them into std::string, while lengths
 * and labels are read from the engine string directly. Tables hold the cases where a rule changes,
 * such as a unit switch or an unclosed brace. The hexadecimal tests use marked buffers to show
 * which bytes a call left alone. The tests share no state and can run in any order.
 */
#include "Runtime/Utilities/StringFormat.h"

#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Hash128.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace
{
// Copies by size rather than up to a terminator, so a wrong length or an embedded NUL makes the
// comparison fail.
std::string Str(const core::string& s)
{
    return std::string(s.c_str(), s.size());
}

// A va_list can only be made inside a variadic function, so this wrapper starts the list, lets
// VFormat consume it and ends it before returning.
core::string CallVFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = VFormat(format, args);
    va_end(args);
    return result;
}
}

TEST(StringFormat, FormatMatchesSnprintfAndCutsLongOutput)
{
    EXPECT_EQ("7 items, 2.50 each: total", Str(Format("%d items, %.2f each: %s", 7, 2.5, "total")));
    EXPECT_EQ("a-b", Str(CallVFormat("%s-%s", "a", "b")));
    EXPECT_EQ(kMemString, Format("x").get_memory_label());

    // 20,000 characters is well past the limit of 10,239, so the cut must happen, and the second
    // check shows that the kept part is intact.
    std::string big(20000, 'q');
    core::string cut = Format("%s", big.c_str());
    EXPECT_EQ(10239u, cut.size());
    EXPECT_EQ(std::string(10239, 'q'), Str(cut));
    // Field widths place the output exactly at the limit, one past it and one below: 10239 fits
    // whole, 10240 loses one character, 10238 is untouched.
    EXPECT_EQ(10239u, Format("%10239d", 1).size());
    EXPECT_EQ(10239u, Format("%10240d", 1).size());
    EXPECT_EQ(10238u, Format("%10238d", 1).size());
}

TEST(StringFormat, IndexedArguments)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // With two texts, "A" and "B".
    const Case cases[] = {
        {"{0} and {1}, not {2}", "A and B, not {2}"},
        {"{{0}}", "{0}"},
        {"{1}{0}{1}", "BAB"},
        {"{0:x8} wide", "A wide"},
        {"{9abc} kept", "{9abc} kept"},
        {"drop {name} here", "drop  here"},
        {"{} empty", " empty"},
        {"single } stays", "single } stays"},
        {"cut {0 here", "cut "},
        {"{0}{", "A"},
        {"", ""},
    };
    // The count is 2 here. In "{0:x8}" only the 0 matters and ":x8" is skipped, while the 9 in
    // "{9abc}" is not below 2, so the placeholder is copied whole. The case's format is streamed
    // to name the row that failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Str(FormatIndexedArguments(c.format, "A", "B"))) << c.format;

    // No texts: the format unchanged, braces and all.
    EXPECT_EQ("{{0}} {1}", Str(FormatIndexedArguments("{{0}} {1}")));
    // The first absent text ends the list.
    EXPECT_EQ("A {1} {2}", Str(FormatIndexedArguments("{0} {1} {2}", "A", nullptr, "C")));
    EXPECT_EQ("", Str(FormatIndexedArguments(nullptr, "A")));

    // All ten slots in reverse order: index 9 is the highest that one digit can name, and each
    // text equals its own index, so a mix-up is visible.
    const char* ten[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    EXPECT_EQ("9876543210", Str(FormatIndexedArgumentsArray("{9}{8}{7}{6}{5}{4}{3}{2}{1}{0}", ten, 10)));

    // Past the stack buffer the text comes from the temporary allocator.
    std::string longText(3000, 'z');
    // The result has 6,003 characters: two runs of 3,000 and the three marks around them.
    core::string longResult = FormatIndexedArguments("<{0}|{0}>", longText.c_str());
    EXPECT_EQ("<" + longText + "|" + longText + ">", Str(longResult));
}

TEST(StringFormat, NumberTexts)
{
    // The extremes of each type would show a wrong sign or a narrowed argument: UINT32_MAX printed
    // as signed would read -1.
    EXPECT_EQ("-2147483648", Str(IntToString(INT32_MIN)));
    EXPECT_EQ("4294967295", Str(UnsignedIntToString(UINT32_MAX)));
    EXPECT_EQ("-9223372036854775808", Str(Int64ToString(INT64_MIN)));
    EXPECT_EQ("18446744073709551615", Str(UnsignedInt64ToString(UINT64_MAX)));
    EXPECT_EQ("1.500000", Str(DoubleToString(1.5)));
    // 1e308 has 309 digits before the point; the point and six decimals bring it to 316.
    EXPECT_EQ(316u, DoubleToString(1e308).size());
}

TEST(StringFormat, FormatBytes)
{
    struct Case
    {
        int64_t bytes;
        const char* text;
    };
    // The unit changes at half of the next one: 512 bytes is already 0.5 KB, and 524288 (512 *
    // 1024) is 0.5 MB. One byte below a switch rounds up, so 524287 / 1024 = 511.999 reads "512.0
    // KB". GB is the last unit, so 3 << 40 stays at 3072 GB.
    const Case cases[] = {
        {-1, "Unknown"},
        {0, "0 B"},
        {511, "511 B"},
        {512, "0.5 KB"},
        {1536, "1.5 KB"},
        {524287, "512.0 KB"},
        {524288, "0.5 MB"},
        {524288 + 1023, "0.5 MB"},
        {536870911, "512.0 MB"},
        {536870912, "0.50 GB"},
        {int64_t(3) << 40, "3072.00 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Str(FormatBytes(c.bytes))) << c.bytes;
}

TEST(StringFormat, HashAndGuidTexts)
{
    Hash128 hash;
    // 17 is 0x11, so byte i shows digit i twice: byte 10 is 170, or "aa". Bytes out of order would
    // show at once.
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ("00112233445566778899aabbccddeeff", Str(Hash128ToString(hash)));
    // Words are laid out in memory order, each little-endian here.
    EXPECT_EQ("78563412000000000000000001000000", Str(Hash128ToString(0x12345678u, 0, 0, 1)));
    EXPECT_EQ(std::string(32, '0'), Str(Hash128ToString(Hash128())));

    // Each word is written from its lowest nibble, so 0x12345678 reads "87654321". The hash text
    // above keeps the high nibble of each byte first and gives "78563412" for the same word.
    GUID guid(0x12345678u, 0xABCDEF01u, 0, 0xFFFFFFFFu);
    EXPECT_EQ("8765432110fedcba00000000ffffffff", Str(GUIDToString(guid)));
}

TEST(StringFormat, HexStrings)
{
    const uint8_t bytes[] = {0x00, 0x7f, 0x80, 0xff, 0x1a};
    // Ten digits and one spare character; the '#' must survive, since no terminator is written.
    char out[11];
    memset(out, '#', sizeof(out));
    BytesToHexString(bytes, sizeof(bytes), out);
    EXPECT_EQ("007f80ff1a#", std::string(out, 11));
    EXPECT_EQ("007f80ff1a", Str(BytesToHexString(bytes, sizeof(bytes))));

    uint8_t back[5];
    ASSERT_TRUE(HexStringToBytes("007F80fF1A", 5, back));
    EXPECT_EQ(0, memcmp(bytes, back, 5));
    // Two bytes need four characters, so the text after "abcd" is never judged, although it holds
    // non-digits.
    ASSERT_TRUE(HexStringToBytes("abcd and more", 2, back));
    EXPECT_EQ(0xab, back[0]);
    EXPECT_EQ(0xcd, back[1]);
    EXPECT_TRUE(HexStringToBytes("", 0, back));
}

TEST(StringFormat, HexStringToBytesRejectsBadTextWithoutWriting)
{
    struct Case
    {
        const char* text;
        size_t byteCount;
    };
    const Case cases[] = {
        {"abc", 2},       // odd: the terminator stands where a digit should
        {"", 1},          // empty
        {"0g", 1},        // 'g' is not a digit
        {"zz00", 2},      // letters past 'f'
        {"12:4", 2},      // ':' lies just past '9'
        {"12@4", 2},      // '@' lies just before 'A'
        {"12 4", 2},      // white space
        {"1234", 3},      // short for the count
        {nullptr, 1},
    };
    for (const Case& c : cases)
    {
        // A known fill reveals partial writes. "12:4" starts with a valid byte, so decoding
        // straight into the output would change guard[0] before the bad digit is met.
        uint8_t guard[8];
        memset(guard, 0x5a, sizeof(guard));
        EXPECT_FALSE(HexStringToBytes(c.text, c.byteCount, guard)) << (c.text ? c.text : "null");
        for (uint8_t b : guard)
            EXPECT_EQ(0x5a, b);
    }
    EXPECT_FALSE(HexStringToBytes("00", 1, nullptr));
}

TEST(StringFormat, ConcatenationHelpers)
{
    EXPECT_EQ("foobar", Str(ConcatCStrings("foo", "bar")));
    EXPECT_EQ("foo", Str(ConcatCStrings("foo", nullptr)));
    core::string s("path");
    // The appended text is longer than the original, and the null that follows must leave the
    // string as it is.
    AppendCString(s, "/to/a/rather/long/file.txt");
    AppendCString(s, nullptr);
    EXPECT_EQ("path/to/a/rather/long/file.txt", Str(s));
    EXPECT_EQ("a/b", Str(JoinWithSeparator(core::string("a"), "/", core::string("b"))));
    EXPECT_EQ("b", Str(JoinWithSeparator(core::string(""), "/", core::string("b"))));
    EXPECT_EQ("a", Str(JoinWithSeparator(core::string("a"), "/", core::string(""))));
}

TEST(GUID, CreateGivesDistinctRandomValues)
{
    GUID a = CreateGUID();
    GUID b = CreateGUID();
    EXPECT_TRUE(a.IsValid());
    EXPECT_NE(a, b);
    // The hash is the exclusive or of the four words, so the expected value can be computed from
    // the GUID itself.
    EXPECT_EQ(a.data[0] ^ a.data[1] ^ a.data[2] ^ a.data[3], GUIDHash(a));
    EXPECT_FALSE(GUID().IsValid());
}
