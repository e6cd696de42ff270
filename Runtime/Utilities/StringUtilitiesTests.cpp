/*
 * Checks the text helpers mostly with tables whose rows sit at the edge of a rule. Comparison
 * results are reduced to their sign before they meet the table, and split pieces are converted to
 * standard strings so that whole lists can be compared and printed. The parsing tests check the
 * value together with the number of characters consumed.
 */
#include "Runtime/Utilities/StringUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives -1, 0 or 1, so the table can state the order without the exact byte difference.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

std::vector<std::string> SplitToStd(const char* text, const char* separators, int maximum)
{
    std::vector<core::string> pieces;
    Split(core::string(text), separators, pieces, maximum);
    std::vector<std::string> result;
    for (const core::string& piece : pieces)
        result.emplace_back(piece.c_str(), piece.size());
    return result;
}
}

TEST(StringUtilities, Comparisons)
{
    struct Case
    {
        const char* a;
        const char* b;
        int cmp;
        int icmp;
    };
    // "Zebra" sorts before "apple" by bytes (90 against 97) but after it once lowered. "[" is 91,
    // just past 'Z': lowering it by mistake would give 123 and turn the sign round.
    const Case cases[] = {
        {"abc", "abc", 0, 0},  {"abc", "ABC", 1, 0},   {"abc", "abd", -1, -1}, {"ab", "abc", -1, -1},
        {"", "", 0, 0},        {"\xe9", "a", 1, 1},   {"Zebra", "apple", -1, 1}, {"[", "a", -1, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.cmp, Sign(StrCmp(c.a, c.b))) << c.a << " " << c.b;
        EXPECT_EQ(c.icmp, Sign(StrICmp(c.a, c.b))) << c.a << " " << c.b;
    }
    // The byte difference itself, read as unsigned.
    EXPECT_EQ(0xe9 - 'a', StrCmp("\xe9", "a"));
    // With n of 3 the differing fourth byte is never reached; with 4 it is.
    EXPECT_EQ(0, StrNCmp("abcX", "abcY", 3));
    EXPECT_NE(0, StrNCmp("abcX", "abcY", 4));
    EXPECT_EQ(0, StrNICmp("ABCx", "abcY", 3));
    // A count beyond both texts must stop at their terminators.
    EXPECT_EQ(0, StrNCmp("ab", "ab", 10));
}

TEST(StringUtilities, PrefixesAndSuffixes)
{
    EXPECT_TRUE(BeginsWith("prefix.rest", "prefix"));
    EXPECT_TRUE(BeginsWith("anything", ""));
    EXPECT_FALSE(BeginsWith("pre", "prefix"));
    EXPECT_FALSE(BeginsWith("Prefix", "prefix"));
    EXPECT_TRUE(BeginsWithCaseInsensitive("Prefix", "pREFIX"));

    EXPECT_TRUE(EndsWith("file.txt", 8, ".txt", 4));
    EXPECT_FALSE(EndsWith("file.TXT", 8, ".txt", 4));
    EXPECT_TRUE(EndsWithCaseInsensitive("file.TXT", 8, ".txt", 4));
    // The suffix is longer than the text, so the answer must come from the lengths alone.
    EXPECT_FALSE(EndsWith("txt", 3, ".txt", 4));
    EXPECT_TRUE(EndsWith(core::string("a.bundle"), ".bundle"));
}

TEST(StringUtilities, Trim)
{
    EXPECT_EQ("a b", std::string(Trim(core::string(" \t a b \r\n")).c_str()));
    EXPECT_EQ("", std::string(Trim(core::string("  \n ")).c_str()));
    EXPECT_EQ("x--y", std::string(Trim(core::string("--x--y--"), "-").c_str()));
    // The source uses a label other than the string default, so a result that did not inherit it
    // would fail.
    EXPECT_EQ(kMemTempAlloc, Trim(core::string(" a ", kMemTempAlloc)).get_memory_label());
}

TEST(StringUtilities, Split)
{
    struct Case
    {
        const char* text;
        const char* separators;
        int maximum;
        std::vector<std::string> pieces;
    };
    // Maximums of 0 and -1 both mean no limit, and 5 is more than the text can fill. Only a
    // maximum of 1 keeps the leading comma. With no separators the whole text is one piece.
    const Case cases[] = {
        {"a,,b,,,c", ",", 0, {"a", "b", "c"}},
        {",,a,b,,", ",", -1, {"a", "b"}},
        {"a b;c", " ;", 0, {"a", "b", "c"}},
        {"a,b,,c,d", ",", 2, {"a", "b,,c,d"}},
        {"a,b,,c,d", ",", 3, {"a", "b", "c,d"}},
        {"a,b", ",", 5, {"a", "b"}},
        {",a,b", ",", 1, {",a,b"}},
        {"", ",", 0, {}},
        {",,,", ",", 0, {}},
        {"abc", "", 0, {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pieces, SplitToStd(c.text, c.separators, c.maximum)) << c.text << " max " << c.maximum;
}

TEST(StringUtilities, NumberParsing)
{
    EXPECT_EQ(-42, StringToInt("  -42xyz"));
    // Twenty digits exceed the range, so the value stops at the largest 64-bit integer.
    EXPECT_EQ(9223372036854775807LL, StringToInt("99999999999999999999"));
    EXPECT_EQ(0, StringToInt("abc"));
    EXPECT_EQ(0, StringToInt(nullptr));
    EXPECT_EQ(18446744073709551615ULL, StringToUInt64("18446744073709551615"));

    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    // Parsing stops at the first character that does not fit: 'e' in "-1.5e3", the second '.' in
    // "12.5.6". A lone "-" gives negative zero, which compares equal to 0.
    const Case cases[] = {
        {"-1.5e3", -1.5f, 4}, {"+2", 2.0f, 2}, {"3.", 3.0f, 2}, {".25", 0.25f, 3},
        {"abc", 0.0f, 0},     {"12.5.6", 12.5f, 4}, {"-", 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so a call that left the count unwritten would fail.
        int consumed = -1;
        EXPECT_FLOAT_EQ(c.value, SimpleStringToFloat(c.text, &consumed)) << c.text;
        EXPECT_EQ(c.consumed, consumed) << c.text;
    }
    // The count is optional; leaving it out must not change the value.
    EXPECT_FLOAT_EQ(7.0f, SimpleStringToFloat("7"));
}
