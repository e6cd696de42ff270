/*
 * Checks the converters against two references: iconv for valid text, and tables of expected
 * results, cursors and output for malformed or truncated text. UTFTestRead wraps the core UTF-8
 * readers so that one table row can be run at both unit widths and in both modes. The whole-text
 * wrappers are then checked on the same rows, and the way back to UTF-8 has its own table for
 * surrogates and for a target that is too small.
 */
#include "Runtime/Utilities/ConvertUTF.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>
#include <vector>

namespace
{
// The C library's own converter is the reference for valid text.
std::vector<uint8_t> UTFTestIconv(const std::string& bytes, const char* to, const char* from)
{
    // iconv_open takes the target encoding first, which is why to comes before from in the helper
    // as well.
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(reinterpret_cast<iconv_t>(-1), cd);
    // Four output bytes per input byte covers the largest growth used here, ASCII into UTF-32.
    std::vector<char> out(bytes.size() * 4 + 8);
    // iconv's input parameter is not const, although it only reads the text.
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    // Advances outPtr and lowers outLeft, so the buffer size less outLeft is the number of bytes
    // produced.
    EXPECT_NE(static_cast<size_t>(-1), iconv(cd, &in, &inLeft, &outPtr, &outLeft));
    iconv_close(cd);
    return std::vector<uint8_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out.size() - outLeft));
}

// Assembles little-endian bytes into units by shifting, so neither the host's byte order nor
// alignment matters: AC 20 becomes 0x20AC. The units start at zero, which the |= relies on.
template <class Unit>
std::vector<Unit> UTFTestUnits(const std::vector<uint8_t>& bytes)
{
    std::vector<Unit> units(bytes.size() / sizeof(Unit));
    for (size_t i = 0; i < units.size(); ++i)
        for (size_t b = 0; b < sizeof(Unit); ++b)
            units[i] |= static_cast<Unit>(static_cast<Unit>(bytes[i * sizeof(Unit) + b]) << (8 * b));
    return units;
}

struct UTFTestRun
{
    UTFConversionResult result;
    // Bytes the source cursor advanced; after a stop, the offset of the sequence that caused it.
    size_t consumed;
    // Widened to 32 bits for both readers, so that one table type serves either width.
    std::vector<uint32_t> units;
};

// Runs one core UTF-8 reader over text in a buffer of its exact size.
UTFTestRun UTFTestRead(const std::string& text, bool to32, bool lenient)
{
    // Copied out of the std::string so that no terminating NUL follows the last byte; a reader
    // that looked one byte too far would leave the buffer.
    std::vector<uint8_t> source(text.begin(), text.end());
    const uint8_t* begin = source.data();
    const uint8_t* cursor = begin;
    UTFTestRun run;
    if (to32)
    {
        // One unit more than the text has bytes, so the buffer is not empty even for empty text.
        std::vector<uint32_t> out(text.size() + 1, 0xBEEF);
        uint32_t* target = out.data();
        run.result = ConvertUTF8ToUTF32Units(&cursor, begin + source.size(), &target, lenient);
        run.units.assign(out.data(), target);
    }
    else
    {
        std::vector<uint16_t> out(text.size() + 1, 0xBEEF);
        uint16_t* target = out.data();
        run.result = ConvertUTF8ToUTF16Units(&cursor, begin + source.size(), &target, lenient);
        run.units.assign(out.data(), target);
    }
    run.consumed = static_cast<size_t>(cursor - begin);
    return run;
}
} // namespace

TEST(ConvertUTF, ValidTextMatchesIconv)
{
    // The last entry states its length, 3 + 1 + 6 = 10, because construction from the bare literal
    // would stop at the embedded NUL.
    const std::string bmp[] = {
        "plain ascii",
        "\xC2\x80\xDF\xBF",
        "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",  // around the surrogates
        "caf\xC3\xA9 \xE2\x82\xAC!",
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : bmp)
    {
        std::vector<uint16_t> units(text.size());
        // Starts at a value no entry produces, so a count that was never written would show up.
        size_t count = 99;
        ASSERT_TRUE(UTF8ToUTF16(text.data(), text.size(), units.data(), count));
        units.resize(count);
        EXPECT_EQ(UTFTestUnits<uint16_t>(UTFTestIconv(text, "UTF-16LE", "UTF-8")), units) << text;
    }

    // Beyond the first plane: full code points into 32 bits, and pairs of
    // 16-bit units back into the same bytes.
    const std::string wide[] = {
        "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
        "smile \xF0\x9F\x98\x80 done",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80!",
    };
    for (const std::string& text : wide)
    {
        std::vector<uint32_t> units(text.size());
        size_t count = 99;
        ASSERT_TRUE(UTF8ToUTF32(text.data(), text.size(), units.data(), count));
        units.resize(count);
        EXPECT_EQ(UTFTestUnits<uint32_t>(UTFTestIconv(text, "UTF-32LE", "UTF-8")), units) << text;

        // The 16-bit units come from iconv, since UTF8ToUTF16 would turn these code points into
        // U+FFFD and the round trip could not succeed.
        const std::vector<uint16_t> utf16 = UTFTestUnits<uint16_t>(UTFTestIconv(text, "UTF-16LE", "UTF-8"));
        // UTF16ToUTF8 takes no capacity and assumes four bytes per unit, so the buffer must be
        // this large.
        std::string back(utf16.size() * 4, '\0');
        size_t bytes = 0;
        ASSERT_TRUE(UTF16ToUTF8(utf16.data(), utf16.size(), back.data(), bytes));
        back.resize(bytes);
        EXPECT_EQ(text, back);
    }

    // Null pointers are accepted when the length is 0, and the count must still be reset from 5.
    size_t count = 5;
    EXPECT_TRUE(UTF8ToUTF16(nullptr, 0, nullptr, count));
    EXPECT_EQ(0u, count);
    count = 5;
    EXPECT_TRUE(UTF16ToUTF8(nullptr, 0, nullptr, count));
    EXPECT_EQ(0u, count);
}

TEST(ConvertUTF, LegalSequences)
{
    struct Case
    {
        std::string bytes;
        bool legal;
    };
    // The rows sit on both sides of each second-byte limit: E0 at 9F and A0, ED at 9F and A0, F0
    // at 8F and 90, F4 at 8F and 90. The entry with a zero byte needs an explicit length, and the
    // empty one tests length 0.
    const Case cases[] = {
        {"A", true},           {"\x80", false},          {"\xC1\xBF", false},       {"\xC2\x80", true},
        {"\xC2\xC0", false},   {"\xE0\x9F\x80", false},  {"\xE0\xA0\x80", true},    {"\xED\x9F\xBF", true},
        {"\xED\xA0\x80", false}, {std::string("\xED\x00\x80", 3), false}, {"\xE1\x80\x7F", false},  {"\xF0\x8F\x80\x80", false},
        {"\xF0\x90\x80\x80", true}, {"\xF4\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
        {"\xF8\x88\x80\x80\x80", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.legal, IsLegalUTF8Sequence(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                               static_cast<int>(c.bytes.size())))
            << testing::PrintToString(c.bytes);
}

TEST(ConvertUTF, ResultCodesAndCursors)
{
    struct Case
    {
        std::string text;
        UTFConversionResult result;
        size_t consumed;
        std::vector<uint32_t> units;  // the 16-bit reader's output
    };
    // Truncated rows consume everything before the cut sequence, illegal ones everything before
    // the bad lead. The literal "a\x80" "b" is split because a hex escape would otherwise take the
    // b as another digit.
    const Case cases[] = {
        {"A\xC3\xA9", kUTFConversionOK, 3, {0x41, 0xE9}},
        {"\xF0\x9F\x98\x80", kUTFConversionOK, 4, {0xFFFD}},  // no surrogate pairs
        {"ab\xC3", kUTFSourceExhausted, 2, {'a', 'b'}},
        {"a\xE2\x82", kUTFSourceExhausted, 1, {'a'}},
        {"\xF0\x9F\x98", kUTFSourceExhausted, 0, {}},
        {"\xF8\x88", kUTFSourceExhausted, 0, {}},  // a five-byte lead still counts its bytes
        {"\xED\xA0\x80", kUTFSourceIllegal, 0, {}},
        {"x\xED\xBF\xBF", kUTFSourceIllegal, 1, {'x'}},
        {"a\x80" "b", kUTFSourceIllegal, 1, {'a'}},
        {"\xC0\xAF", kUTFSourceIllegal, 0, {}},
        {"\xE0\x80\xAF", kUTFSourceIllegal, 0, {}},
        {"\xF4\x90\x80\x80", kUTFSourceIllegal, 0, {}},
        {"\xF8\x88\x80\x80\x80", kUTFSourceIllegal, 0, {}},
        {"\xFC\x84\x80\x80\x80\x80", kUTFSourceIllegal, 0, {}},
        {"\xC3(", kUTFSourceIllegal, 0, {}},
    };
    for (const Case& c : cases)
    {
        // Both modes must agree on these rows, because malformed bytes are refused during
        // decoding, before lenient is looked at.
        for (bool lenient : {false, true})
        {
            const UTFTestRun run = UTFTestRead(c.text, false, lenient);
            EXPECT_EQ(c.result, run.result) << testing::PrintToString(c.text);
            EXPECT_EQ(c.consumed, run.consumed) << testing::PrintToString(c.text);
            EXPECT_EQ(c.units, run.units) << testing::PrintToString(c.text);
            // The 32-bit reader stops at the same places.
            const UTFTestRun run32 = UTFTestRead(c.text, true, lenient);
            // Units are not compared at this width: the four-byte row gives 0x1F600 here, where
            // the table holds the 16-bit reader's 0xFFFD.
            EXPECT_EQ(c.result, run32.result);
            EXPECT_EQ(c.consumed, run32.consumed);
        }

        // The wrappers: false with no units only for an illegal sequence.
        std::vector<uint16_t> units(c.text.size() + 1);
        size_t count = 99;
        const bool ok = UTF8ToUTF16(c.text.data(), c.text.size(), units.data(), count);
        EXPECT_EQ(c.result != kUTFSourceIllegal, ok) << testing::PrintToString(c.text);
        // An illegal row must report 0 even if units were written before the bad sequence, as with
        // the x ahead of ED BF BF.
        EXPECT_EQ(ok ? c.units.size() : 0u, count);
        std::vector<uint32_t> units32(c.text.size() + 1);
        count = 99;
        EXPECT_EQ(ok, UTF8ToUTF32(c.text.data(), c.text.size(), units32.data(), count));
        // The same count fits both widths, since each reader writes one unit per code point.
        EXPECT_EQ(ok ? c.units.size() : 0u, count);
    }
}

TEST(ConvertUTF, UTF32KeepsWholeCodePoints)
{
    // The literal is split so that the letter a is not read as part of the preceding hex escape.
    const UTFTestRun run = UTFTestRead("\xF0\x9F\x98\x80" "a\xF4\x8F\xBF\xBF", true, false);
    EXPECT_EQ(kUTFConversionOK, run.result);
    EXPECT_EQ((std::vector<uint32_t>{0x1F600, 'a', 0x10FFFF}), run.units);

    dynamic_array<uint32_t> array;
    UTF8StringToUTF32Array(core::string("h\xC3\xA9\xF0\x9F\x98\x80"), array);
    ASSERT_EQ(3u, array.size());
    EXPECT_EQ(0x68u, array[0]);
    EXPECT_EQ(0xE9u, array[1]);
    EXPECT_EQ(0x1F600u, array[2]);
    // Reuses the filled array: the illegal tail must empty it, neither keeping the old three
    // elements nor the three valid characters before the tail.
    UTF8StringToUTF32Array(core::string("ok\xC3\xA9\xED\xA0\x80"), array);
    EXPECT_EQ(0u, array.size());
    // A cut-off tail is dropped instead, which leaves the three letters.
    UTF8StringToUTF32Array(core::string("cut\xE2\x82"), array);
    EXPECT_EQ(3u, array.size());
}

TEST(ConvertUTF, UTF16ToUTF8Surrogates)
{
    struct Case
    {
        std::vector<uint16_t> units;
        bool lenient;
        UTFConversionResult result;
        size_t consumed;
        std::string bytes;
    };
    // A lone surrogate passes in lenient mode as three bytes, DE00 as ED B8 80. The strict D83D
    // 'A' row consumes and writes nothing, because the cursor rewinds to the high surrogate. The
    // last row takes the length limits in turn: 1, 2, 2, 3 and 3 bytes.
    const Case cases[] = {
        {{0xD83D, 0xDE00}, false, kUTFConversionOK, 2, "\xF0\x9F\x98\x80"},
        {{0xDE00}, true, kUTFConversionOK, 1, "\xED\xB8\x80"},
        {{'a', 0xDE00}, false, kUTFSourceIllegal, 1, "a"},
        {{0xD83D, 'A'}, true, kUTFConversionOK, 2, "\xED\xA0\xBD" "A"},
        {{0xD83D, 'A'}, false, kUTFSourceIllegal, 0, ""},
        {{'z', 0xD83D}, false, kUTFConversionOK, 2, "z\xED\xA0\xBD"},  // a last high surrogate stands alone
        {{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}, false, kUTFConversionOK, 5,
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    };
    for (const Case& c : cases)
    {
        // Four bytes per unit, so no row can stop for lack of room.
        std::vector<uint8_t> out(c.units.size() * 4);
        const uint16_t* src = c.units.data();
        uint8_t* dst = out.data();
        EXPECT_EQ(c.result, ConvertUTF16ToUTF8Units(&src, src + c.units.size(), &dst, out.data() + out.size(),
                                                     c.lenient));
        EXPECT_EQ(c.consumed, static_cast<size_t>(src - c.units.data()));
        EXPECT_EQ(c.bytes, std::string(out.data(), dst));
    }

    // A full target stops with both cursors at the unit that did not fit.
    const uint16_t text[] = {'A', 'B', 0x20AC, 'C'};
    // A and B take two of the four bytes; 0x20AC needs three and finds two, so both cursors stop
    // at offset 2.
    uint8_t out[4];
    const uint16_t* src = text;
    uint8_t* dst = out;
    EXPECT_EQ(kUTFTargetExhausted, ConvertUTF16ToUTF8Units(&src, text + 4, &dst, out + 4, false));
    EXPECT_EQ(text + 2, src);
    EXPECT_EQ(out + 2, dst);
    const uint16_t pair[] = {0xD83D, 0xDE00};
    src = pair;
    dst = out;
    // The pair needs four bytes and is offered three. The source must return to the high
    // surrogate, although both units had been read by then.
    EXPECT_EQ(kUTFTargetExhausted, ConvertUTF16ToUTF8Units(&src, pair + 2, &dst, out + 3, true));
    EXPECT_EQ(pair, src);
    EXPECT_EQ(out, dst);

    // The wrapper is lenient and fails only on nothing it can refuse.
    const uint16_t lone[] = {0xDE00, 'x'};
    // Four bytes for each of the two units, as the wrapper requires; the text itself fills three
    // and one.
    char bytes[8];
    size_t count = 0;
    ASSERT_TRUE(UTF16ToUTF8(lone, 2, bytes, count));
    EXPECT_EQ("\xED\xB8\x80x", std::string(bytes, count));
}
