#include "Runtime/Graphics/TexturePixels.h"

#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestDataFolder.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
// Copies the two bytes instead of casting the pointer, because a pixel in a byte buffer need not
// be aligned for uint16_t. The result is in host byte order, and the expected words in the tests
// assume the low byte comes first.
uint16_t PixelsTestLoad16(const uint8_t* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

// With the default tolerance of 0 the channels must be equal, so an expected value has to come
// from the same float arithmetic as the code under test. A NaN in a channel fails.
void PixelsTestExpectColor(const ColorRGBAf& expected, const ColorRGBAf& actual, float tolerance = 0.0f)
{
    EXPECT_NEAR(expected.r, actual.r, tolerance);
    EXPECT_NEAR(expected.g, actual.g, tolerance);
    EXPECT_NEAR(expected.b, actual.b, tolerance);
    EXPECT_NEAR(expected.a, actual.a, tolerance);
}

// A stand-in block decoder whose pixels tell where they came from: every
// block starts with its own block column and row, and each decoded pixel is
// (column x size + px, row x size + py). PVRTC gives the pixel position.
int g_PixelsTestDecodeCalls = 0;
// Size passed to the latest decoder call. The fixture resets the call count but not these two, so
// read them after a call made in the same test.
int g_PixelsTestLastWidth = 0;
int g_PixelsTestLastHeight = 0;

bool PixelsTestFakeDecoder(TextureFormat format, int width, int height, const uint8_t* src, size_t srcBytes,
                           int dstWidth, int dstHeight, uint8_t* dst)
{
    // Counted and recorded before the size check below, so a decode that is refused still counts
    // as a call.
    ++g_PixelsTestDecodeCalls;
    g_PixelsTestLastWidth = width;
    g_PixelsTestLastHeight = height;
    if (format >= 30 && format <= 33)
    {
        // The source bytes and their length are not looked at here: the colour comes from the
        // coordinates alone, so a PVRTC test may pass a zeroed buffer.
        for (int y = 0; y < height && y < dstHeight; ++y)
            for (int x = 0; x < width && x < dstWidth; ++x)
            {
                // Rows are dstWidth pixels apart, not width, because a caller may decode an area
                // narrower than its buffer.
                uint8_t* p = dst + (static_cast<size_t>(y) * dstWidth + x) * 4;
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(format);
                p[3] = 255;
            }
        return true;
    }
    // Among the ASTC formats 49 alone gets 5 x 5 blocks; the others fall back to 4 x 4. A test
    // that uses another ASTC footprint with this decoder needs a case here and the same size in
    // PixelsTestMakeBlocks.
    const int size = format >= 48 ? (format == 49 ? 5 : 4) : 4;
    const size_t blockBytes = (format == 34 || format == 45 || format == 46) ? 8 : 16;
    // Rounded up so that a partial block at the edge counts: a width of 7 with size 5 gives (7 +
    // 4) / 5 = 2 blocks.
    const int blocksX = (width + size - 1) / size;
    const int blocksY = (height + size - 1) / size;
    // Returns before anything is written, as the TextureImageDecompressor contract asks of a
    // decoder that fails.
    if (srcBytes < static_cast<size_t>(blocksX) * blocksY * blockBytes)
        return false;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const uint8_t* block = src + (static_cast<size_t>(by) * blocksX + bx) * blockBytes;
            for (int py = 0; py < size; ++py)
                for (int px = 0; px < size; ++px)
                {
                    const int x = bx * size + px;
                    const int y = by * size + py;
                    // Edge blocks may reach past the buffer. The limit is the destination size
                    // rather than width and height, so padding texels of a partial block are
                    // written when the buffer has room for them.
                    if (x >= dstWidth || y >= dstHeight)
                        continue;
                    uint8_t* p = dst + (static_cast<size_t>(y) * dstWidth + x) * 4;
                    // The position comes from the block's own bytes, not from bx. When a caller
                    // passes a band that starts at level column 4, its first block holds 1 and
                    // yields red 4 to 7, although the decoder sees that block at x = 0. Values are
                    // stored in a byte, so positions are distinct only up to 255.
                    p[0] = static_cast<uint8_t>(block[0] * size + px);
                    p[1] = static_cast<uint8_t>(block[1] * size + py);
                    p[2] = static_cast<uint8_t>(format);
                    p[3] = 255;
                }
        }
    return true;
}

// Compressed level bytes whose blocks carry their own position.
std::vector<uint8_t> PixelsTestMakeBlocks(int width, int height, int size, size_t blockBytes, size_t totalBytes)
{
    std::vector<uint8_t> data(totalBytes, 0);
    const int blocksX = (width + size - 1) / size;
    const int blocksY = (height + size - 1) / size;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            // Must use the same row-major block order and stride as PixelsTestFakeDecoder, or the
            // marks would be read from the wrong blocks.
            const size_t at = (static_cast<size_t>(by) * blocksX + bx) * blockBytes;
            // Blocks that do not fit in totalBytes are skipped, so a short buffer can be made
            // without writing past its end.
            if (at + 1 < data.size())
            {
                data[at] = static_cast<uint8_t>(bx);
                data[at + 1] = static_cast<uint8_t>(by);
            }
        }
    return data;
}

// Runs each test with the fake decoder installed and puts the earlier decoder back afterwards. The
// decoder pointer is shared by the whole process, so without the restore the TexturePixelsDecoders
// tests could run against the fake one.
class TexturePixelsCompressed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before it is replaced; TearDown hands this value back even when a test has set the
        // decoder to null.
        m_Previous = GetTexturePixelsDecompressor();
        SetTexturePixelsDecompressor(PixelsTestFakeDecoder);
        g_PixelsTestDecodeCalls = 0;
    }
    void TearDown() override { SetTexturePixelsDecompressor(m_Previous); }

    TextureImageDecompressor m_Previous = nullptr;
};

// Fixture for the tests that encode or decode half formats or call FloatToHalf: the conversion
// table is initialised before each of them starts.
class TexturePixelsHalf : public ::testing::Test
{
protected:
    void SetUp() override { InitHalfConversionTable(); }
};
} // namespace

TEST(TexturePixels, AddressingClampsAndRepeats)
{
    struct Case
    {
        int64_t index;
        int size;
        bool clamp;
        int expected;
    };
    // Repeat takes the positive remainder: -5 % 4 is -1 in C++, and adding 4 gives 3. INT_MIN with
    // size 3 leaves -2, which becomes 1. The zero and negative sizes must give 0 without a
    // division by zero.
    const Case cases[] = {
        {-1, 4, false, 3}, {-1, 4, true, 0}, {4, 4, false, 0}, {9, 4, false, 1},  {4, 4, true, 3},
        {-4, 4, false, 0}, {-5, 4, false, 3}, {2, 4, true, 2},  {2, 4, false, 2}, {3, 0, true, 0},
        {3, 0, false, 0},  {-7, -2, true, 0}, {INT_MIN, 3, false, 1}, {INT_MAX, 2, false, 1}, {INT_MIN, 5, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ApplyPixelWrap(c.index, c.size, c.clamp)) << c.index << " " << c.size << " " << c.clamp;

    // Through GetImagePixel: x = -1 of a width-4 row reads x = 3 with repeat, x = 0 with clamp.
    const uint8_t alpha[4] = {10, 20, 30, 40};
    EXPECT_FLOAT_EQ(40 / 255.0f, GetImagePixel(alpha, 4, 1, kTexFormatAlpha8, false, true, -1, 0).a);
    EXPECT_FLOAT_EQ(10 / 255.0f, GetImagePixel(alpha, 4, 1, kTexFormatAlpha8, true, true, -1, 0).a);
    // Row -3 of a height of 1 repeats to row 0, so both axes are addressed before the byte is
    // read.
    EXPECT_FLOAT_EQ(10 / 255.0f, GetImagePixel(alpha, 4, 1, kTexFormatAlpha8, false, false, 0, -3).a);
}

TEST(TexturePixels, QuantisersAndARGB1555)
{
    EXPECT_EQ(0u, QuantizePixel8(-0.5f));
    EXPECT_EQ(0u, QuantizePixel8(NAN));
    EXPECT_EQ(255u, QuantizePixel8(7.0f));
    EXPECT_EQ(128u, QuantizePixel8(0.5f));  // 127.5 + 0.5
    // 0.5 x 15 + 0.5 is exactly 8, and the 5-bit and 6-bit cases below land on 16 and 32 in the
    // same way. These are ties that plain truncation without the added half would get one too low.
    EXPECT_EQ(8u, QuantizePixel4(0.5f));
    EXPECT_EQ(16u, QuantizePixel5(0.5f));
    EXPECT_EQ(32u, QuantizePixel6(0.5f));
    // 0.49 + 0.5 stays below 1 and truncates to 0, while 0.5 + 0.5 reaches 1. The single alpha bit
    // therefore switches at one half, which the ARGB1555 words below show in bit 15.
    EXPECT_EQ(0u, QuantizePixel1(0.49f));
    EXPECT_EQ(1u, QuantizePixel1(0.5f));

    uint8_t pixel[2] = {0, 0};
    EncodePixelRGBAf(pixel, ColorRGBAf(1, 0, 0, 0.49f), kTexFormatARGB1555);
    EXPECT_EQ(0x7C00, PixelsTestLoad16(pixel));
    EncodePixelRGBAf(pixel, ColorRGBAf(1, 0, 0, 0.5f), kTexFormatARGB1555);
    EXPECT_EQ(0xFC00, PixelsTestLoad16(pixel));
    // Alpha 128 sets the top bit, green 255 fills its five bits and blue 8 gives 1, the smallest
    // non-zero step of a 5-bit channel.
    EncodePixelRGBA32(pixel, ColorRGBA32(0, 255, 8, 128), kTexFormatARGB1555);
    EXPECT_EQ(0x8000 | (31 << 5) | 1, PixelsTestLoad16(pixel));
}

TEST_F(TexturePixelsHalf, DecodeByFormat)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> bytes;
        ColorRGBA32 expected32;
    };
    // The bytes are in memory order, so {0x34, 0x12} is the word 0x1234. For ARGB4444 that is a =
    // 1, r = 2, g = 3, b = 4, and each nibble times 17 gives 17, 34, 51 and 68. Channels a format
    // lacks come out as 255. The half 0x3800 is 0.5, which quantises to 128.
    const Case cases[] = {
        {kTexFormatAlpha8, {0x40}, ColorRGBA32(255, 255, 255, 64)},
        {kTexFormatARGB4444, {0x34, 0x12}, ColorRGBA32(34, 51, 68, 17)},
        {kTexFormatRGBA4444, {0x34, 0x12}, ColorRGBA32(17, 34, 51, 68)},
        {kTexFormatRGB24, {1, 2, 3}, ColorRGBA32(1, 2, 3, 255)},
        {kTexFormatBGR24, {1, 2, 3}, ColorRGBA32(3, 2, 1, 255)},
        {kTexFormatRGBA32, {1, 2, 3, 4}, ColorRGBA32(1, 2, 3, 4)},
        {kTexFormatARGB32, {1, 2, 3, 4}, ColorRGBA32(2, 3, 4, 1)},
        {kTexFormatBGRA32, {1, 2, 3, 4}, ColorRGBA32(3, 2, 1, 4)},
        {kTexFormatABGR32, {1, 2, 3, 4}, ColorRGBA32(4, 3, 2, 1)},
        {kTexFormatRGB565, {0x00, 0xF8}, ColorRGBA32(255, 0, 0, 255)},
        {kTexFormatRGB565, {0x41, 0x08}, ColorRGBA32(8, 8, 8, 255)},  // 1, 2, 1 widened
        {kTexFormatLuminance8, {77}, ColorRGBA32(77, 77, 77, 255)},
        {kTexFormatARGB1555, {0x00, 0x7C}, ColorRGBA32(255, 0, 0, 0)},
        {kTexFormatARGB1555, {0x1F, 0x80}, ColorRGBA32(0, 0, 255, 255)},
        {kTexFormatRHalf, {0x00, 0x38}, ColorRGBA32(128, 255, 255, 255)},
        // RGB9e5 with exponent 24 (scale 1): r = 5 clamps to 255, g = 0.
        {kTexFormatRGB9e5Float, {5, 0, 0, 24 << 3}, ColorRGBA32(255, 0, 0, 255)},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 got = DecodePixelRGBA32(c.bytes.data(), c.format);
        EXPECT_EQ(c.expected32, got) << c.format << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b)
                                     << " " << int(got.a);
    }

    const float rf = 0.25f;
    PixelsTestExpectColor(ColorRGBAf(0.25f, 1, 1, 1), DecodePixelRGBAf(reinterpret_cast<const uint8_t*>(&rf),
                                                                        kTexFormatRFloat));
    // Alpha comes first in memory, so the decoder has to move the first float to the last channel.
    const float argb[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    PixelsTestExpectColor(ColorRGBAf(0.2f, 0.3f, 0.4f, 0.1f),
                          DecodePixelRGBAf(reinterpret_cast<const uint8_t*>(argb), kTexFormatARGBFloat));
    // These are the halves for 0.5 and -0.25. The negative value survives because the float
    // decoder does not clamp; blue and alpha are missing and read as 1.
    const uint16_t rg[2] = {0x3800, 0xB400};
    PixelsTestExpectColor(ColorRGBAf(0.5f, -0.25f, 1, 1),
                          DecodePixelRGBAf(reinterpret_cast<const uint8_t*>(rg), kTexFormatRGHalf));
    // An exponent field of 23 means a scale of 2^(23 - 15 - 9) = 1/2, so the mantissas 5, 3 and 1
    // become 2.5, 1.5 and 0.5.
    const uint32_t e9 = 5u | (3u << 9) | (1u << 18) | (23u << 27);  // scale 1/2
    PixelsTestExpectColor(ColorRGBAf(2.5f, 1.5f, 0.5f, 1),
                          DecodePixelRGBAf(reinterpret_cast<const uint8_t*>(&e9), kTexFormatRGB9e5Float));
    const uint8_t nibbles[2] = {0xF0, 0x0F};  // ARGB4444: a = 0, r = 15, g = 15, b = 0
    // Written as a product with the rounded 1/15 because the comparison is exact; a literal 1.0f
    // would demand that the product rounds to exactly 1.
    PixelsTestExpectColor(ColorRGBAf(15 * 0.06666667f, 15 * 0.06666667f, 0, 0),
                          DecodePixelRGBAf(nibbles, kTexFormatARGB4444));

    // Formats without a decode rule log and give white.
    LogCapture log;
    const uint8_t two[2] = {9, 9};
    PixelsTestExpectColor(ColorRGBAf(1, 1, 1, 1), DecodePixelRGBAf(two, kTexFormatR8));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), DecodePixelRGBA32(two, kTexFormatRG16));
    // One error from the float decoder and one from the 32-bit decoder, both with the same text.
    EXPECT_EQ(2u, log.Count(LogType_Error, kTexturePixelsDecodeFormatError));
}

TEST_F(TexturePixelsHalf, EncodeByFormat)
{
    // Sixteen bytes hold the largest pixel encoded here, four floats. Each encode overwrites the
    // start of the buffer, so each check reads only the bytes of its own format.
    uint8_t p[16];
    EncodePixelRGBA32(p, ColorRGBA32(255, 0, 0, 0), kTexFormatLuminance8);
    EXPECT_EQ(76, p[0]);  // 76.245 truncated
    // The float path goes through the quantiser: 0.299 x 255 + 0.5 = 76.745, truncated to 76. The
    // 32-bit path above truncates without the added half, and the two agree for this colour.
    EncodePixelRGBAf(p, ColorRGBAf(1, 0, 0, 0), kTexFormatLuminance8);
    EXPECT_EQ(76, p[0]);  // q8(0.299)
    EncodePixelRGBA32(p, ColorRGBA32(255, 0, 0, 0), kTexFormatRHalf);
    EXPECT_EQ(0x3C00, PixelsTestLoad16(p));
    // Each channel keeps its high nibble: 0x12, 0x34, 0x56 and 0x78 become 1, 3, 5 and 7. Alpha
    // goes on top for ARGB4444, giving 0x7135, and at the bottom for RGBA4444, giving 0x1357.
    EncodePixelRGBA32(p, ColorRGBA32(0x12, 0x34, 0x56, 0x78), kTexFormatARGB4444);
    EXPECT_EQ(0x7135, PixelsTestLoad16(p));
    EncodePixelRGBA32(p, ColorRGBA32(0x12, 0x34, 0x56, 0x78), kTexFormatRGBA4444);
    EXPECT_EQ(0x1357, PixelsTestLoad16(p));
    EncodePixelRGBA32(p, ColorRGBA32(1, 2, 3, 4), kTexFormatABGR32);
    EXPECT_EQ(0, memcmp(p, "\x04\x03\x02\x01", 4));
    // Alpha is stored first: 0.25 x 255 + 0.5 = 64.25 gives 0x40, and 0.5 gives 128, or 0x80.
    EncodePixelRGBAf(p, ColorRGBAf(1, 0.5f, 0, 0.25f), kTexFormatARGB32);
    EXPECT_EQ(0, memcmp(p, "\x40\xFF\x80\x00", 4));
    EncodePixelRGBAf(p, ColorRGBAf(1, 0.5f, 0, 1), kTexFormatRGB565);
    EXPECT_EQ((31 << 11) | (32 << 5), PixelsTestLoad16(p));
    // The float formats keep values outside 0..1.
    EncodePixelRGBAf(p, ColorRGBAf(-2, 3, 4, 5), kTexFormatARGBFloat);
    const float* f = reinterpret_cast<const float*>(p);
    EXPECT_EQ(5, f[0]);
    EXPECT_EQ(-2, f[1]);
    EncodePixelRGBAf(p, ColorRGBAf(-2, 3, 4, 5), kTexFormatRGHalf);
    EXPECT_EQ(FloatToHalf(-2), PixelsTestLoad16(p));
    EXPECT_EQ(FloatToHalf(3), PixelsTestLoad16(p + 2));

    // The 32-bit encoder has no ARGBFloat or RGB9e5 rule, the float one no R8.
    LogCapture log;
    // Refilled after the encodes above, so that any byte written by a refused encode shows up as
    // something other than 0xAB.
    memset(p, 0xAB, sizeof(p));
    EncodePixelRGBA32(p, ColorRGBA32(1, 2, 3, 4), kTexFormatARGBFloat);
    EncodePixelRGBA32(p, ColorRGBA32(1, 2, 3, 4), kTexFormatRGB9e5Float);
    EncodePixelRGBAf(p, ColorRGBAf(1, 1, 1, 1), kTexFormatR8);
    EXPECT_EQ(3u, log.Count(LogType_Error, kTexturePixelsEncodeFormatError));
    for (uint8_t b : p)
        EXPECT_EQ(0xAB, b);
}

TEST(TexturePixels, RGB9e5Encoding)
{
    struct Case
    {
        float r, g, b;
        uint32_t expected;
    };
    // A channel is mantissa x 2^(exponent - 24). For the first case the exponent 16 gives a step
    // of 1/256, so 1.0 is 256 and 0.5 is 128. The largest value is 511 x 2^7 = 65408, which is
    // also where 1e9 is clamped. In the last case 1.999 x 256 rounds to 512, one more than nine
    // bits hold, so the exponent becomes 17 and 1.999 x 128 rounds to 256.
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, 256u | (128u << 9) | (16u << 27)},
        {0, 0, 0, 0u},
        {-1, NAN, 0, 0u},
        {65408.0f, 1e9f, 0, 511u | (511u << 9) | (31u << 27)},
        // 1.999 rounds to 512 at scale 2^-8: the scale doubles.
        {1.999f, 0, 0, 256u | (17u << 27)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, EncodeRGB9e5(c.r, c.g, c.b)) << c.r << " " << c.g << " " << c.b;
    // Words worked out by hand from the layout (9-bit mantissas, exponent
    // bias 15).
    const Case words[] = {
        {0, 0, 0, 0x00000000u},          {1, 1, 1, 0x84020100u},
        {1, 0, 0, 0x80000100u},          {0.5f, 0.25f, 0.125f, 0x79010100u},
        {65408, 65408, 65408, 0xFFFFFFFFu}, {1e9f, 0, 0, 0xF80001FFu},
        {-1, 2, NAN, 0x88020000u},       {1.999f, 0, 0, 0x88000100u},
        {INFINITY, 0, 0, 0xF80001FFu},
    };
    for (const Case& c : words)
    {
        // Starts as a non-zero pattern so that the all-zero case shows the word was really
        // assigned.
        uint32_t word = 0xDEADBEEFu;
        FloatRGBToRGB9E5(c.r, c.g, c.b, word);
        EXPECT_EQ(c.expected, word) << c.r << " " << c.g << " " << c.b;
    }
    const uint32_t tiny = EncodeRGB9e5(1e-30f, 0, 0);
    EXPECT_EQ(0u, tiny >> 27);  // the exponent stops at -16
    // Encode and decode agree through the pixel routines.
    uint8_t p[4];
    // The largest channel, 3, selects exponent 17 and a step of 1/128. The channels are then 384,
    // 96 and 16 steps exactly, so the round trip loses nothing and can be compared without a
    // tolerance. Alpha is not stored and decodes as 1.
    EncodePixelRGBAf(p, ColorRGBAf(3.0f, 0.75f, 0.125f, 1), kTexFormatRGB9e5Float);
    PixelsTestExpectColor(ColorRGBAf(3.0f, 0.75f, 0.125f, 1), DecodePixelRGBAf(p, kTexFormatRGB9e5Float));
}

TEST(TexturePixels, GetImagePixelRefusals)
{
    LogCapture log;
    const uint8_t bytes[64] = {};
    PixelsTestExpectColor(ColorRGBAf(1, 1, 1, 1), GetImagePixel(bytes, 2, 2, kTexFormatR8, true, true, 0, 0));
    // Refused here although DecodePixelRGBA32 has a rule for Luminance8: GetImagePixel goes
    // through the float decoding, which does not handle this format.
    PixelsTestExpectColor(ColorRGBAf(1, 1, 1, 1), GetImagePixel(bytes, 2, 2, kTexFormatLuminance8, true, true, 0, 0));
    PixelsTestExpectColor(ColorRGBAf(1, 1, 1, 1), GetImagePixel(bytes, 4, 4, 10, true, true, 0, 0));  // DXT1
    PixelsTestExpectColor(ColorRGBAf(1, 1, 1, 1), GetImagePixel(bytes, 8, 8, 32, true, true, 0, 0));  // PVRTC
    PixelsTestExpectColor(ColorRGBAf(1, 1, 1, 1), GetImagePixelBilinear(bytes, 8, 8, 32, true, true, 0, 0));
    // Five reads give five errors, so the bilinear read of the PVRTC image reports once and not
    // once for each of its four texels.
    EXPECT_EQ(5u, log.Count(LogType_Error, kTexturePixelsDecodeFormatError));
    log.Clear();
    // A null buffer and a zero width must be caught before any byte is addressed. Each gives white
    // and one logged message; the wording is left open.
    PixelsTestExpectColor(ColorRGBAf(1, 1, 1, 1), GetImagePixel(nullptr, 2, 2, kTexFormatRGBA32, true, true, 0, 0));
    PixelsTestExpectColor(ColorRGBAf(1, 1, 1, 1), GetImagePixel(bytes, 0, 2, kTexFormatRGBA32, true, true, 0, 0));
    EXPECT_EQ(2u, log.Count());
}

TEST(TexturePixels, BilinearWeightsWithoutHalfTexelOffset)
{
    const uint8_t texels[2] = {0, 255};  // Alpha8, width 2, height 1
    struct Case
    {
        float u;
        bool clamp;
        float expected;
    };
    // The sample position is u x 2. At u = 0.9 it is 1.8: texel 1 has weight 0.2 and its right
    // neighbour 0.8. With repeat the neighbour is texel 0, giving 0.2; with clamp it is texel 1
    // again, giving 1. At u = -0.25 the position is -0.5, between texels -1 and 0, which repeat as
    // 1 and 0 and clamp to 0 and 0. The huge and infinite values check that an out-of-range
    // position still gives a defined texel.
    const Case cases[] = {
        {0.25f, false, 0.5f}, {0.25f, true, 0.5f},   {0.5f, true, 1.0f},   {0.0f, false, 0.0f},
        {0.9f, false, 0.2f},  {0.9f, true, 1.0f},    {1.0f, false, 0.0f},  {1.0f, true, 1.0f},
        {-0.25f, false, 0.5f}, {-0.25f, true, 0.0f}, {NAN, false, 0.0f},   {1e30f, false, 0.0f},
        {-1e30f, true, 0.0f}, {INFINITY, true, 1.0f},
    };
    for (const Case& c : cases)
    {
        // With a height of 1 and clamping both rows of the blend are row 0, so the v of 0.3 has no
        // effect on the result.
        const ColorRGBAf got = GetImagePixelBilinear(texels, 2, 1, kTexFormatAlpha8, c.clamp, true, c.u, 0.3f);
        EXPECT_NEAR(c.expected, got.a, 1e-6f) << c.u << " clamp " << c.clamp;
        EXPECT_FLOAT_EQ(1.0f, got.r);
    }

    // Two axes: red rises along x, green along y.
    const uint8_t quad[16] = {0, 0, 0, 255, 200, 0, 0, 255, 0, 100, 0, 255, 200, 100, 0, 255};
    // The position is (0.5, 0.75): red is halfway between 0 and 200, and green is three quarters
    // of the way from 0 to 100. Different fractions on the axes reveal swapped weights.
    const ColorRGBAf mid = GetImagePixelBilinear(quad, 2, 2, kTexFormatRGBA32, true, true, 0.25f, 0.375f);
    EXPECT_NEAR(100 / 255.0f, mid.r, 1e-6f);
    EXPECT_NEAR(75 / 255.0f, mid.g, 1e-6f);
    EXPECT_NEAR(1.0f, mid.a, 1e-6f);
}

TEST(TexturePixels, RectangleMessagePrecedence)
{
    const uint8_t image[4 * 4 * 4] = {};
    struct Case
    {
        TextureFormat format;
        int x, y, w, h;
        const char* message;
    };
    // Size is checked first, then the upper bounds, then the lower ones, and y is reported before
    // x: (-1, -2) names -2, while x = -1 with w = 6 names the sum and not the negative start. The
    // INT_MAX case needs the sum in more than 32 bits, since 2 + 2147483647 would overflow an int.
    // Compressed formats that cannot serve the rectangle get a message of their own.
    const Case cases[] = {
        {kTexFormatRGBA32, 0, 0, 0, 1, "Width and height must be positive"},
        {kTexFormatRGBA32, -9, -9, 1, -1, "Width and height must be positive"},
        {kTexFormatRGBA32, -1, -2, 1, 1, "Texture rectangle is out of bounds (-2 < 0)"},
        {kTexFormatRGBA32, -1, 0, 1, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {kTexFormatRGBA32, -1, 0, 6, 1, "Texture rectangle is out of bounds (-1 + 6 > 4)"},
        {kTexFormatRGBA32, 2, 3, 3, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {kTexFormatRGBA32, 2, 0, INT_MAX, 1, "Texture rectangle is out of bounds (2 + 2147483647 > 4)"},
        {kTexFormatRGBA4444, 0, 0, 1, 1, kTexturePixelsDecodeFormatError},
        {kTexFormatR8, 0, 0, 1, 1, kTexturePixelsDecodeFormatError},
        {12, 0, 0, 4, 4, kTexturePixelsCrunchError},  // DXT5
        {32, 0, 0, 1, 1, kTexturePixelsCrunchError},  // PVRTC, not the whole image
        {41, 0, 0, 4, 4, kTexturePixelsCrunchError},  // EAC
    };
    for (const Case& c : cases)
    {
        // Kind 0 is the float read and kind 1 the 32-bit read; both must refuse for the same
        // reason.
        for (int kind = 0; kind < 2; ++kind)
        {
            LogCapture log;
            ColorRGBAf outF[16];
            ColorRGBA32 out32[16];
            const bool ok = kind == 0 ? GetImagePixels(image, 4, 4, c.format, c.x, c.y, c.w, c.h, outF)
                                      : GetImagePixels32(image, 4, 4, c.format, c.x, c.y, c.w, c.h, out32);
            EXPECT_FALSE(ok);
            // The total is checked as well as the match, so a refusal that logs a second error
            // fails.
            EXPECT_EQ(1u, log.Count());
            EXPECT_EQ(1u, log.Count(LogType_Error, c.message)) << c.message << " kind " << kind;
        }
    }
    // A format the rectangle reads refuse still reads one pixel at a time.
    const uint8_t nibbles[2] = {0x34, 0x12};
    // The low nibble of 0x1234 is alpha 4, and 4 x 17 = 68.
    EXPECT_NEAR(68 / 255.0f, GetImagePixel(nibbles, 1, 1, kTexFormatRGBA4444, true, true, 0, 0).a, 1e-6f);
}

TEST_F(TexturePixelsHalf, RectangleReadsMatchSinglePixelReads)
{
    const TextureFormat formats[] = {1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 62, 63, 1000, 1001, 1002};
    // The formats that the rectangle reads accept. The others in the list above have a known pixel
    // size but must be refused, so a format that gains a rectangle read has to be added here too.
    const TextureFormat fast[] = {1, 3, 4, 5, 7, 14, 17, 20, 22};
    // A fixed seed repeats the same bytes on every run, so a failure can be reproduced.
    std::mt19937 random(51);
    const int width = 7, height = 5;
    for (TextureFormat format : formats)
    {
        const int bpp = GetBytesPerPixel(format);
        ASSERT_GT(bpp, 0) << format;
        std::vector<uint8_t> data(static_cast<size_t>(width) * height * bpp);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(random());
        // Random bits could form NaN or infinity, so the float formats get values from -1 to 2.999
        // instead. That still covers negative values and values above 1.
        if (IsFloatFormat(format))
            for (size_t i = 0; i + 4 <= data.size(); i += 4)
            {
                const float v = static_cast<float>(random() % 4000) / 1000.0f - 1.0f;
                memcpy(&data[i], &v, 4);
            }

        const bool hasFast = std::find(std::begin(fast), std::end(fast), format) != std::end(fast);
        std::vector<ColorRGBAf> rect(width * height);
        std::vector<ColorRGBA32> rect32(width * height);
        LogCapture log;
        const bool ok = GetImagePixels(data.data(), width, height, format, 0, 0, width, height, rect.data());
        const bool ok32 = GetImagePixels32(data.data(), width, height, format, 0, 0, width, height, rect32.data());
        ASSERT_EQ(hasFast, ok) << format;
        ASSERT_EQ(hasFast, ok32) << format;
        if (!hasFast)
        {
            // One error from each of the two rectangle functions; there are no pixels to compare
            // for such a format.
            EXPECT_EQ(2u, log.Count(LogType_Error, kTexturePixelsDecodeFormatError)) << format;
            continue;
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const ColorRGBAf single = GetImagePixel(data.data(), width, height, format, true, true, x, y);
                // Compared by bytes, which is stricter than ==: it tells -0 from 0, so both paths
                // have to do the same arithmetic.
                EXPECT_EQ(0, memcmp(&single, &rect[y * width + x], sizeof(single))) << format << " at " << x << "," << y;
                // The byte offset is worked out here for tightly packed rows, because the decoder
                // takes a pointer to one pixel and does no addressing.
                const ColorRGBA32 single32 =
                    DecodePixelRGBA32(data.data() + (static_cast<size_t>(y) * width + x) * bpp, format);
                EXPECT_EQ(single32, rect32[y * width + x]) << format << " at " << x << "," << y;
            }
        // A sub-rectangle lands row-major.
        ColorRGBAf sub[6];
        // The rectangle starts at (4, 2) and is 3 wide, so sub[4] is its second row and second
        // column: pixel (5, 3), or index 3 x 7 + 5 of the whole read.
        ASSERT_TRUE(GetImagePixels(data.data(), width, height, format, 4, 2, 3, 2, sub));
        EXPECT_EQ(0, memcmp(&sub[4], &rect[3 * width + 5], sizeof(ColorRGBAf))) << format;
        EXPECT_EQ(0u, log.Count());
    }
}

TEST_F(TexturePixelsHalf, SetImagePixelsChecksAndWrites)
{
    // Filled with a known byte so that a write by a refused call, or one outside the rectangle,
    // can be seen.
    std::vector<uint8_t> image(4 * 4 * 4, 0x11);
    const ColorRGBAf colors[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                  ColorRGBAf(1, 1, 1, 0)};
    struct Case
    {
        TextureFormat format;
        int x, y, w, h;
        int64_t count;
        const char* message;
    };
    // The first case is wrong in both format and size, and the format error wins. For 2 x 2 pixels
    // a count of 3 is one short. The INT_MAX case would pass a bounds check whose sum wrapped
    // round to a negative number. The last two formats are uncompressed and have codecs for single
    // pixels, but rectangle writes do not take them.
    const Case cases[] = {
        {10, 0, 0, 0, 0, 0, kTexturePixelsEncodeFormatError},  // compressed comes first
        {34, 0, 0, 2, 2, 4, kTexturePixelsEncodeFormatError},
        {kTexFormatRGBA32, 0, 0, 0, 2, 4, "Width and height must be positive"},
        {kTexFormatRGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height"},
        {kTexFormatRGBA32, -1, 0, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatRGBA32, 3, 0, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatRGBA32, 0, 3, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatRGBA32, INT_MAX, 0, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatBGRA32, 0, 0, 2, 2, 4, kTexturePixelsEncodeFormatError},
        {kTexFormatARGB4444, 0, 0, 2, 2, 4, kTexturePixelsEncodeFormatError},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(SetImagePixels(image.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.count, colors));
        EXPECT_EQ(1u, log.Count(LogType_Error, c.message)) << c.message;
        for (uint8_t b : image)
            ASSERT_EQ(0x11, b);
    }

    ASSERT_TRUE(SetImagePixels(image.data(), 4, 4, kTexFormatRGBA32, 1, 2, 2, 2, 4, colors));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* p = &image[(y * 4 + x) * 4];
            // No upper limit for y is needed, because the rectangle covers rows 2 and 3 and so
            // ends with the image.
            const bool inside = x >= 1 && x < 3 && y >= 2;
            // Maps the image position back to the source: pixel (2, 3) is (3 - 2) x 2 + (2 - 1) =
            // 3, the last colour.
            const ColorRGBA32 expected =
                inside ? PixelColorToRGBA32(colors[(y - 2) * 2 + (x - 1)]) : ColorRGBA32(0x11, 0x11, 0x11, 0x11);
            EXPECT_EQ(expected, ColorRGBA32(p[0], p[1], p[2], p[3])) << x << "," << y;
        }

    // The wide formats store what GetImagePixel reads back.
    const TextureFormat wide[] = {kTexFormatRHalf, kTexFormatRGBAHalf, kTexFormatRGFloat, kTexFormatRGB9e5Float};
    for (TextureFormat format : wide)
    {
        std::vector<uint8_t> pixels(2 * 2 * GetBytesPerPixel(format));
        // Powers of two and zeros, which halves, floats and the shared exponent all hold exactly.
        // In RGB9e5 the largest channel 8 gives a step of 1/32, so 4, 0.5 and 8 are 128, 16 and
        // 256 steps.
        const ColorRGBAf values[4] = {ColorRGBAf(0.5f, 2, 0.25f, 1), ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0, 0, 0, 1),
                                      ColorRGBAf(4, 0.5f, 8, 1)};
        ASSERT_TRUE(SetImagePixels(pixels.data(), 2, 2, format, 0, 0, 2, 2, 4, values));
        const ColorRGBAf got = GetImagePixel(pixels.data(), 2, 2, format, true, true, 1, 1);
        EXPECT_FLOAT_EQ(4.0f, got.r) << format;
        const ColorRGBAf first = GetImagePixel(pixels.data(), 2, 2, format, true, true, 0, 0);
        // RHalf stores no green, so the value 2 is lost and the decoder supplies 1.
        EXPECT_FLOAT_EQ(format == kTexFormatRHalf ? 1.0f : 2.0f, first.g) << format;
    }
}

TEST(TexturePixels, SetImagePixelAddresses)
{
    uint8_t pixels[4] = {};
    const ImageReference image(4, 1, 4, kTexFormatAlpha8, pixels);
    // Repeat turns -1 into 3 and writes 255 there. The next call clamps 9 to 3 as well and
    // replaces it with 128, so the final byte shows both the address and the order.
    SetImagePixel(image, -1, 0, false, true, ColorRGBAf(0, 0, 0, 1));
    SetImagePixel(image, 9, 0, true, true, ColorRGBAf(0, 0, 0, 0.5f));
    EXPECT_EQ(0, pixels[0]);
    EXPECT_EQ(128, pixels[2 + 1]);  // the clamped write lands on x = 3 after the repeat one
    // 5 repeats to x = 1 and row 7 of a height of 1 repeats to row 0; 0.2 x 255 + 0.5 truncates to
    // 51.
    SetImagePixel(image, 5, 7, false, false, ColorRGBAf(0, 0, 0, 0.2f));
    EXPECT_EQ(51, pixels[1]);
    SetImagePixel(ImageReference(), 0, 0, true, true, ColorRGBAf(0, 0, 0, 1));  // no data: nothing happens
}

TEST_F(TexturePixelsCompressed, ETCRegionsDecodeTheCoveringBlocks)
{
    struct Layout
    {
        TextureFormat format;
        size_t blockBytes;
    };
    // 8-byte and 16-byte blocks are both covered, so a byte offset computed with the wrong block
    // size reads other marks.
    const Layout layouts[] = {{34, 8}, {45, 8}, {47, 16}};
    for (const Layout& layout : layouts)
    {
        const int width = 16, height = 12;
        std::vector<uint8_t> data = PixelsTestMakeBlocks(width, height, 4, layout.blockBytes,
                                                         static_cast<size_t>(CalculateLevelSize(width, height, layout.format)));
        ColorRGBA32 out[6 * 5];
        g_PixelsTestDecodeCalls = 0;
        // The rectangle covers x 5 to 10 and y 3 to 7. It starts and ends inside blocks, so the
        // read has to widen it to whole blocks and then copy out the wanted part.
        ASSERT_TRUE(GetImagePixels32(data.data(), width, height, layout.format, 5, 3, 6, 5, out));
        EXPECT_EQ(2, g_PixelsTestDecodeCalls);  // block rows 0 and 1, one band each
        EXPECT_EQ(8, g_PixelsTestLastWidth);    // columns 4 to 11
        EXPECT_EQ(4, g_PixelsTestLastHeight);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(ColorRGBA32(5 + x, 3 + y, layout.format, 255), out[y * 6 + x]) << x << "," << y;

        // Pixel (13, 9) is texel (1, 1) of block (3, 2), so the fake decoder gives 3 x 4 + 1 and 2
        // x 4 + 1.
        const ColorRGBAf one = GetImagePixel(data.data(), width, height, layout.format, true, true, 13, 9);
        PixelsTestExpectColor(ColorRGBAf(13 / 255.0f, 9 / 255.0f, layout.format / 255.0f, 1), one);
        // Repeat addressing before the region is chosen.
        const ColorRGBAf wrapped = GetImagePixel(data.data(), width, height, layout.format, false, false, -1, 12);
        PixelsTestExpectColor(ColorRGBAf(15 / 255.0f, 0, layout.format / 255.0f, 1), wrapped);

        // Inside the image a bilinear read decodes one 2 x 2 rectangle; at the edge four pixels.
        g_PixelsTestDecodeCalls = 0;
        // Texels 6 and 7 of rows 2 and 3 lie in a single block, so one decode is enough. Red
        // blends 6 and 7 equally, and green takes 2 with a quarter of the step to 3.
        const ColorRGBAf mid =
            GetImagePixelBilinear(data.data(), width, height, layout.format, true, true, 6.5f / width, 2.25f / height);
        EXPECT_EQ(1, g_PixelsTestDecodeCalls);
        EXPECT_NEAR(6.5f / 255.0f, mid.r, 1e-6f);
        EXPECT_NEAR(2.25f / 255.0f, mid.g, 1e-6f);
        g_PixelsTestDecodeCalls = 0;
        // The right neighbour, texel 16, lies outside and clamps back to 15. The four texels no
        // longer form a 2 x 2 rectangle, so each is read by itself, and blending 15 with 15 leaves
        // 15.
        const ColorRGBAf edge =
            GetImagePixelBilinear(data.data(), width, height, layout.format, true, true, 15.5f / width, 0.0f);
        EXPECT_EQ(4, g_PixelsTestDecodeCalls);
        EXPECT_NEAR(15 / 255.0f, edge.r, 1e-6f);
    }
}

TEST_F(TexturePixelsCompressed, ASTCAndPVRTCRegions)
{
    // ASTC 5 x 5 over a 7 x 7 image: 2 x 2 blocks of 16 bytes.
    std::vector<uint8_t> astc =
        PixelsTestMakeBlocks(7, 7, 5, 16, static_cast<size_t>(CalculateLevelSize(7, 7, 49)));
    ASSERT_EQ(64u, astc.size());
    ColorRGBAf out[9];
    // Columns and rows 3 to 5 cross the block edge at 5 on both axes, so all four blocks
    // contribute.
    ASSERT_TRUE(GetImagePixels(astc.data(), 7, 7, 49, 3, 3, 3, 3, out));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            PixelsTestExpectColor(ColorRGBAf((3 + x) / 255.0f, (3 + y) / 255.0f, 49 / 255.0f, 1), out[y * 3 + x]);
    // The last pixel lies in the partial edge block (1, 1), at offset 1: 1 x 5 + 1 = 6.
    PixelsTestExpectColor(ColorRGBAf(6 / 255.0f, 6 / 255.0f, 49 / 255.0f, 1),
                          GetImagePixel(astc.data(), 7, 7, 49, true, true, 6, 6));

    // PVRTC reads only the whole image.
    std::vector<uint8_t> pvrtc(static_cast<size_t>(CalculateLevelSize(8, 8, 32)));
    ColorRGBA32 whole[64];
    ASSERT_TRUE(GetImagePixels32(pvrtc.data(), 8, 8, 32, 0, 0, 8, 8, whole));
    EXPECT_EQ(ColorRGBA32(5, 6, 32, 255), whole[6 * 8 + 5]);
    EXPECT_EQ(8, g_PixelsTestLastWidth);
    LogCapture log;
    // One pixel and a rectangle one row short of the image are both refused, though they lie
    // inside it: the size has to match the whole image.
    EXPECT_FALSE(GetImagePixels32(pvrtc.data(), 8, 8, 32, 0, 0, 1, 1, whole));
    EXPECT_FALSE(GetImagePixels32(pvrtc.data(), 8, 8, 32, 0, 0, 8, 7, whole));
    EXPECT_EQ(2u, log.Count(LogType_Error, kTexturePixelsCrunchError));
}

TEST_F(TexturePixelsCompressed, ShortDataAndMissingDecoderAreRefused)
{
    // A 6 x 6 ETC level holds its four whole blocks (CalculateLevelSize
    // counts blocks), so the second band of blocks lies inside the data.
    std::vector<uint8_t> etc(static_cast<size_t>(CalculateLevelSize(6, 6, 34)));
    ASSERT_EQ(etc.size(), 32u);
    ColorRGBA32 out[4];
    {
        LogCapture log;
        // Rows 4 and 5 belong to the second band of blocks, bytes 16 to 31 of the 32. A length
        // worked out from 6 x 6 pixels rather than from whole blocks would come out too small for
        // it.
        EXPECT_TRUE(GetImagePixels32(etc.data(), 6, 6, 34, 0, 4, 2, 2, out));
        EXPECT_FALSE(log.Contains(LogType_Error, "too short"));
    }
    EXPECT_EQ(1, g_PixelsTestDecodeCalls);
    g_PixelsTestDecodeCalls = 0;

    // Null is allowed and makes each compressed read fail with an error; the fixture puts the
    // earlier decoder back after the test.
    SetTexturePixelsDecompressor(nullptr);
    std::vector<uint8_t> blocks(64);
    LogCapture log;
    EXPECT_FALSE(GetImagePixels32(blocks.data(), 8, 8, 34, 0, 0, 2, 2, out));
    PixelsTestExpectColor(ColorRGBAf(1, 1, 1, 1), GetImagePixel(blocks.data(), 8, 8, 34, true, true, 0, 0));
    EXPECT_EQ(2u, log.Count(LogType_Error, "Software decompression of compressed textures is not available"));
    DecompressedImageRegion region;
    // DXT1 is not a format whose regions can be decoded. The region has to stay empty on failure,
    // so there is no buffer to release here.
    EXPECT_FALSE(DecompressImageRegion(blocks.data(), 8, 8, 10, 0, 0, 4, 4, region));
    EXPECT_EQ(nullptr, region.pixels);
}

namespace
{
std::vector<uint8_t> PixelsTestReadFile(const std::string& path)
{
    // Binary mode and stream buffer iterators keep each byte as it is, including those that look
    // like white space. A file that cannot be opened gives an empty vector, which the callers
    // catch by checking the size.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every rectangle read of a compressed level against the whole-level pixels
// (RGBA, first row first): a few rectangles across block edges, single
// pixels, and the whole image.
void PixelsTestExpectReadsMatch(const std::vector<uint8_t>& level, int width, int height, TextureFormat format,
                                const std::vector<uint8_t>& expected, const std::string& what)
{
    // Checked before anything is indexed. A failed ASSERT leaves this helper but not the test that
    // called it, so the remaining images are still tried.
    ASSERT_EQ(static_cast<size_t>(width) * height * 4, expected.size()) << what;
    const auto expectedAt = [&](int x, int y) {
        const uint8_t* p = &expected[(static_cast<size_t>(y) * width + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    };
    struct Rect
    {
        int x, y, w, h;
    };
    // For a 7 x 7 image these are the whole image, 3 x 3 at (2, 1), the last pixel, a row of 5 at
    // (1, 3) and a column of 7 at x = 3. The width has to be at least 3, or the row would have no
    // pixels.
    const Rect rects[] = {{0, 0, width, height}, {width / 3, height / 4, width / 2, height / 2},
                          {width - 1, height - 1, 1, 1}, {1, height / 2, width - 2, 1}, {width / 2, 0, 1, height}};
    for (const Rect& r : rects)
    {
        std::vector<ColorRGBA32> got(static_cast<size_t>(r.w) * r.h);
        ASSERT_TRUE(GetImagePixels32(level.data(), width, height, format, r.x, r.y, r.w, r.h, got.data())) << what;
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                ASSERT_EQ(expectedAt(r.x + x, r.y + y), got[static_cast<size_t>(y) * r.w + x])
                    << what << " at " << r.x + x << "," << r.y + y;
    }
    // The read below asks for (-1, height), which repeats to the last column of the first row.
    const ColorRGBA32 corner = expectedAt(width - 1, 0);
    PixelsTestExpectColor(ColorRGBAf(corner.r / 255.0f, corner.g / 255.0f, corner.b / 255.0f, corner.a / 255.0f),
                          GetImagePixel(level.data(), width, height, format, false, false, -1, height));
}
} // namespace

TEST(TexturePixelsDecoders, ASTCReadsMatchTheReferenceDecoder)
{
    const std::string folder =
        FindTestDataFolder("DOROD_GRAPHICS_TESTDATA", DOROD_GRAPHICS_TESTDATA_RELATIVE) + "/ASTC/";
    const char* const names[] = {"noise-5x5-7x7", "gradient-4x4-23x17", "greyalpha-5x5-21x18", "grey-6x6-13x13",
                                 "gradient-12x12-25x25", "noise-8x8-16x16"};
    // No fixture is used here, so the reads go through the decoder that is installed by default.
    for (const char* name : names)
    {
        const std::vector<uint8_t> file = PixelsTestReadFile(folder + name + ".astc");
        ASSERT_GT(file.size(), 16u) << name;
        // The .astc header is 16 bytes long: the block width is byte 4, and the image width and
        // height are 24-bit little-endian numbers from bytes 7 and 10. The listed images have
        // square blocks, so the block width alone identifies the footprint.
        const int block = file[4];
        const int width = file[7] | (file[8] << 8) | (file[9] << 16);
        const int height = file[10] | (file[11] << 8) | (file[12] << 16);
        const TextureFormat formats[] = {54, 55, 56, 57, 58, 59};
        const int sizes[] = {4, 5, 6, 8, 10, 12};
        // The position of the block width in sizes picks the format, so both arrays have to stay
        // in the same order and a new test image needs a block width that is listed.
        const TextureFormat format = formats[std::find(std::begin(sizes), std::end(sizes), block) - std::begin(sizes)];
        const std::vector<uint8_t> level(file.begin() + 16, file.end());
        // The blocks after the header must be exactly one level; this also catches a header that
        // was read wrongly before the pixels are compared.
        ASSERT_EQ(static_cast<size_t>(CalculateLevelSize(width, height, format)), level.size()) << name;
        PixelsTestExpectReadsMatch(level, width, height, format, PixelsTestReadFile(folder + name + ".rgba"), name);
    }
}

TEST(TexturePixelsDecoders, ETCAndPVRTCReadsMatchTheWholeImageDecode)
{
    std::mt19937 random(114);
    const TextureFormat formats[] = {34, 45, 46, 47, 30, 32};
    for (TextureFormat format : formats)
    {
        // Both sizes are whole numbers of blocks, so these images have no partial blocks at their
        // edges.
        const int width = format >= 30 && format <= 33 ? 16 : 12;
        const int height = 8;
        std::vector<uint8_t> level(static_cast<size_t>(CalculateLevelSize(width, height, format)));
        for (uint8_t& b : level)
            b = static_cast<uint8_t>(random());
        std::vector<uint8_t> whole(static_cast<size_t>(width) * height * 4);
        // Decodes the level in one call, past the region code, and uses the result as the expected
        // pixels. The region reads must give the same colours even though they hand the decoder
        // bands of blocks.
        ASSERT_TRUE(DecompressTextureImage(format, width, height, level.data(), level.size(), width, height,
                                           whole.data()));
        // ETC blocks can be decoded on their own, so all the rectangles are tried; PVRTC continues
        // below with the one rectangle it accepts, the whole image.
        if (format >= 34)
        {
            PixelsTestExpectReadsMatch(level, width, height, format, whole, "format " + std::to_string(format));
            continue;
        }
        std::vector<ColorRGBA32> got(static_cast<size_t>(width) * height);
        ASSERT_TRUE(GetImagePixels32(level.data(), width, height, format, 0, 0, width, height, got.data()));
        // The bytes can be compared directly because both buffers hold RGBA32 pixels row by row
        // without gaps.
        EXPECT_EQ(0, memcmp(got.data(), whole.data(), whole.size())) << format;
    }
}
