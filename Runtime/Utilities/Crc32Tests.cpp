#include "Runtime/Utilities/Crc32.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
uint32_t ZlibCrc(const void* data, size_t length)
{
    return static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(data), static_cast<uInt>(length)));
}
}

TEST(Crc32, CheckValueAndEmpty)
{
    EXPECT_EQ(0xCBF43926u, ComputeCRC32("123456789", 9));
    EXPECT_EQ(0u, ComputeCRC32(nullptr, 0));
    EXPECT_EQ(0xFFFFFFFFu, CRC32Begin());
}

TEST(Crc32, MatchesZlibInOneGoAndInPieces)
{
    std::vector<uint8_t> data(70000);
    uint32_t state = 12345;
    for (uint8_t& b : data)
    {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 24);
    }
    for (size_t length : {size_t(1), size_t(3), size_t(255), size_t(256), size_t(4097), data.size()})
    {
        EXPECT_EQ(ZlibCrc(data.data(), length), ComputeCRC32(data.data(), length)) << length;
        uint32_t crc = CRC32Begin();
        size_t half = length / 3;
        crc = CRC32Update(crc, data.data(), half);
        crc = CRC32Update(crc, data.data() + half, length - half);
        EXPECT_EQ(ZlibCrc(data.data(), length), CRC32End(crc)) << length;
    }
}

TEST(Crc32, TextOfUtf16Units)
{
    // ASCII units: the low bytes.
    const uint16_t ascii[] = {'H', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(ZlibCrc("Hello", 5), ComputeCRC32OfUTF16Text(ascii, 5));
    // Otherwise the UTF-8 form: "é€😀" = C3 A9, E2 82 AC, F0 9F 98 80.
    const uint16_t wide[] = {'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00};
    const char utf8[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(ZlibCrc(utf8, sizeof(utf8) - 1), ComputeCRC32OfUTF16Text(wide, 5));
    // A lone surrogate becomes U+FFFD (EF BF BD).
    const uint16_t lone[] = {0xD800, 'x'};
    EXPECT_EQ(ZlibCrc("\xEF\xBF\xBDx", 4), ComputeCRC32OfUTF16Text(lone, 2));
    EXPECT_EQ(0u, ComputeCRC32OfUTF16Text(nullptr, 0));

    // Texts longer than the encoder's byte run: the bytes around each refill
    // are neither lost nor folded twice.
    std::vector<uint16_t> longAscii;
    std::string longAsciiBytes;
    for (int i = 0; i < 600; ++i)
    {
        longAscii.push_back(static_cast<uint16_t>('a' + i % 26));
        longAsciiBytes.push_back(static_cast<char>('a' + i % 26));
    }
    EXPECT_EQ(ZlibCrc(longAsciiBytes.data(), longAsciiBytes.size()),
              ComputeCRC32OfUTF16Text(longAscii.data(), longAscii.size()));
    std::vector<uint16_t> longWide;
    std::string longWideBytes;
    for (int i = 0; i < 300; ++i)
    {
        // 'x' then U+00E9: three bytes a pair, so sequences straddle the refills.
        longWide.push_back('x');
        longWide.push_back(0x00E9);
        longWideBytes += "x\xC3\xA9";
    }
    EXPECT_EQ(ZlibCrc(longWideBytes.data(), longWideBytes.size()),
              ComputeCRC32OfUTF16Text(longWide.data(), longWide.size()));
}

// Long texts are folded in runs: sequences that straddle a run's end, and
// lengths around it, give the checksum of the whole UTF-8 form.
TEST(Crc32, LongUtf16TextsMatchTheirWholeEncoding)
{
    // 'a', é, €, 😀: 1 + 2 + 3 + 4 = 10 bytes a cycle, so sequences of every
    // width come to lie across the runs' boundaries.
    const uint16_t cycleUnits[] = {'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00};
    const char cycleBytes[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    std::vector<uint16_t> wide;
    std::string utf8;
    for (int i = 0; i < 120; ++i)
    {
        wide.insert(wide.end(), std::begin(cycleUnits), std::end(cycleUnits));
        utf8.append(cycleBytes, sizeof(cycleBytes) - 1);
    }
    EXPECT_EQ(ZlibCrc(utf8.data(), utf8.size()), ComputeCRC32OfUTF16Text(wide.data(), wide.size()));

    for (size_t length : {size_t(255), size_t(256), size_t(257), size_t(513), size_t(2000)})
    {
        std::vector<uint16_t> ascii(length);
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; ++i)
        {
            ascii[i] = static_cast<uint16_t>(' ' + i % 95);
            bytes[i] = static_cast<char>(' ' + i % 95);
        }
        EXPECT_EQ(ZlibCrc(bytes.data(), length), ComputeCRC32OfUTF16Text(ascii.data(), length)) << length;
    }
}
