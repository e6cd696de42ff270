/*
 * Checks the converter from two sides. Valid texts must give the same units as iconv, and
 * malformed texts must be refused with a count of 0. Both tests go through Convert, which sizes
 * the output to the limit the converter asks for.
 */
#include "Runtime/Graphics/ConvertUTF.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <string>
#include <vector>

namespace
{
// The C library's own converter is the reference for valid text.
std::vector<uint16_t> IconvUtf16(const std::string& utf8)
{
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    EXPECT_NE(reinterpret_cast<iconv_t>(-1), cd);
    // Two output bytes per input byte is the worst case, reached by plain ASCII; the 8 extra bytes
    // are slack.
    std::vector<char> out(utf8.size() * 2 + 8);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    EXPECT_NE(static_cast<size_t>(-1), result);
    iconv_close(cd);
    size_t bytes = out.size() - outLeft;
    std::vector<uint16_t> units(bytes / 2);
    // The bytes are joined low one first, as UTF-16LE stores them, so the result does not depend
    // on the host's byte order. The casts to uint8_t stop a signed char from spreading its sign
    // bit over the unit.
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<uint16_t>(static_cast<uint8_t>(out[i * 2]) | (static_cast<uint8_t>(out[i * 2 + 1]) << 8));
    return units;
}

bool Convert(const std::string& utf8, std::vector<uint16_t>& units)
{
    // One unit per input byte is exactly the room the converter asks for. The filler value makes a
    // unit that was never written show up in a comparison.
    units.assign(utf8.size(), 0xBEEF);
    // Starts away from 0, so the check below notices a failure that leaves the count unset.
    size_t count = 99;
    bool ok = ConvertUTF8toUTF16(utf8.data(), utf8.size(), units.data(), count);
    units.resize(ok ? count : 0);
    if (!ok)
    {
        EXPECT_EQ(0u, count);
    }
    return ok;
}
}

TEST(ConvertUTF, ValidTextMatchesIconv)
{
    // The last text states its length of 10, because a plain literal would end at the embedded
    // zero byte.
    const std::string texts[] = {
        "plain ascii",
        "\xC2\x80\xDF\xBF",                  // two-byte range ends
        "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",  // three-byte, around the surrogates
        "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",  // U+10000 and U+10FFFF
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80!",
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : texts)
    {
        std::vector<uint16_t> units;
        ASSERT_TRUE(Convert(text, units)) << text;
        EXPECT_EQ(IconvUtf16(text), units) << text;
    }
    size_t count = 5;
    EXPECT_TRUE(ConvertUTF8toUTF16(nullptr, 0, nullptr, count));
    EXPECT_EQ(0u, count);
}

TEST(ConvertUTF, MalformedTextIsRejected)
{
    // The entries reach different checks: C0 and F5 fail as lead bytes, while E0 80 AF and ED A0
    // 80 have valid leads and continuations, so only the final value check can refuse them.
    const std::string texts[] = {
        "\x80",                  // stray continuation
        "ab\xC3",                // truncated two-byte
        "\xE2\x82",              // truncated three-byte
        "\xF0\x9F\x98",          // truncated four-byte
        "\xC0\xAF",              // overlong '/'
        "\xE0\x80\xAF",          // overlong three-byte
        "\xF0\x80\x80\xAF",      // overlong four-byte
        "\xED\xA0\x80",          // encoded high surrogate
        "\xED\xBF\xBF",          // encoded low surrogate
        "\xF4\x90\x80\x80",      // above U+10FFFF
        "\xF5\x80\x80\x80",      // invalid lead
        "\xFF",
        "\xC3(",                 // continuation expected
    };
    for (const std::string& text : texts)
    {
        std::vector<uint16_t> units;
        // The texts are not valid UTF-8, so they are printed in a form fit for a test log.
        EXPECT_FALSE(Convert(text, units)) << testing::PrintToString(text);
    }
}
