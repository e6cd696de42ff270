/*
 * Two tables check the descriptions, one for integer formats and one for float and half formats.
 * Integer channels are tested by decoding a sample pixel word and then by checking that masks, bit
 * counts and pixel size agree. Float channels have no word to decode, so their component indices
 * are compared directly. The last check covers formats that fall back to RGBA32.
 */
#include "Runtime/Graphics/BlitterFormat.h"

#include <gtest/gtest.h>

namespace
{
// Gives the raw field, not widened to 8 bits. An absent channel has mask 0 and yields 0, which is
// what the tables expect for it.
uint32_t BlitDescField(uint32_t word, const ChannelDesc& c)
{
    return (word & c.mask) >> c.shift;
}
} // namespace

TEST(BlitterFormatDesc, ChannelsDecodeHandWorkedPixels)
{
    // Each row: format, a pixel word, and its expected a, r, g, b fields.
    const struct
    {
        int format;
        // The sample words give neighbouring channels different values where they can, so swapped
        // channels fail. 0x0841 in RGB565 splits into 00001 000010 00001, so red 1, green 2, blue
        // 1.
        uint32_t word, a, r, g, b;
    } cases[] = {
        {kTexFormatRGB565, 0x0841, 0, 1, 2, 1},
        {kTexFormatARGB4444, 0x8F0A, 0x8, 0xF, 0x0, 0xA},
        {kTexFormatRGBA4444, 0x8F0A, 0xA, 0x8, 0xF, 0x0},
        {kTexFormatARGB1555, 0xFC1F, 1, 0x1F, 0, 0x1F},
        // Memory bytes 01 02 03 04 read as a little-endian word.
        {kTexFormatARGB32, 0x04030201, 1, 2, 3, 4},
        {kTexFormatRGBA32, 0x04030201, 4, 1, 2, 3},
        {kTexFormatBGRA32, 0x04030201, 4, 3, 2, 1},
        {kTexFormatABGR32, 0x04030201, 1, 4, 3, 2},
        {kTexFormatRGB24, 0x030201, 0, 1, 2, 3},
        {kTexFormatBGR24, 0x030201, 0, 3, 2, 1},
        {kTexFormatRG16, 0x0201, 0, 2, 1, 0},
        {21, 0x0201, 0, 2, 1, 0},
        {kTexFormatAlpha8, 0x80, 0x80, 0, 0, 0},
        {kTexFormatR8, 0x80, 0, 0x80, 0, 0},
    };
    for (const auto& c : cases)
    {
        const BlitterFormatDesc& d = GetBlitterFormatDesc(c.format);
        EXPECT_TRUE(d.isInteger && !d.isFloat && !d.isHalf) << c.format;
        EXPECT_EQ(BlitDescField(c.word, d.alpha), c.a) << c.format;
        EXPECT_EQ(BlitDescField(c.word, d.red), c.r) << c.format;
        EXPECT_EQ(BlitDescField(c.word, d.green), c.g) << c.format;
        EXPECT_EQ(BlitDescField(c.word, d.blue), c.b) << c.format;
        // Masks agree with bit counts and shifts, do not overlap, and fit the pixel.
        uint32_t seen = 0;
        // The masks seen so far are gathered in one word, so a bit claimed by two channels shows
        // up when the second is reached. Luminance is not part of this and is checked on its own
        // below.
        for (const ChannelDesc* ch : {&d.alpha, &d.red, &d.green, &d.blue})
        {
            // For green in RGB565, 6 bits at shift 5 give 0x3F << 5 = 0x07E0.
            EXPECT_EQ(ch->mask, ch->bits == 0 ? 0u : ((1u << ch->bits) - 1) << ch->shift) << c.format;
            EXPECT_EQ(seen & ch->mask, 0u) << c.format;
            seen |= ch->mask;
        }
        // Widened to 64 bits because a 4-byte pixel shifts by 32, which is undefined on a
        // uint32_t. For a 2-byte pixel, a mask bit above bit 15 would remain and fail.
        EXPECT_EQ(uint64_t(seen) >> (d.bytesPerPixel * 8), 0u) << c.format;
        EXPECT_EQ(d.luminance.mask, 0u);
        // Formats numbered 1000 and up are not compared with GetBytesPerPixel; for them only the
        // mask check above bounds the pixel size, and only from below.
        if (c.format < 1000)
        {
            EXPECT_EQ(int(d.bytesPerPixel), GetBytesPerPixel(c.format)) << c.format;
        }
    }
}

TEST(BlitterFormatDesc, FloatComponentsAndDefaults)
{
    const struct
    {
        int format;
        bool half;
        uint32_t bytes;
        int a, r, g, b; // component index or -1
    } cases[] = {
        {kTexFormatRHalf, true, 2, -1, 0, -1, -1},     {kTexFormatRGHalf, true, 4, -1, 0, 1, -1},
        {kTexFormatRGBAHalf, true, 8, 3, 0, 1, 2},     {kTexFormatRFloat, false, 4, -1, 0, -1, -1},
        {kTexFormatRGFloat, false, 8, -1, 0, 1, -1},   {kTexFormatRGBFloat, false, 12, -1, 0, 1, 2},
        {kTexFormatRGBAFloat, false, 16, 3, 0, 1, 2},  {kTexFormatARGBFloat, false, 16, 0, 1, 2, 3},
    };
    for (const auto& c : cases)
    {
        const BlitterFormatDesc& d = GetBlitterFormatDesc(c.format);
        // The flags are compared as numbers with a bool, so they must be exactly 0 or 1, not just
        // nonzero.
        EXPECT_TRUE(!d.isInteger && d.isHalf == c.half && d.isFloat == !c.half) << c.format;
        EXPECT_EQ(d.bytesPerPixel, c.bytes) << c.format;
        // Both arrays must keep the same order, alpha, red, green, blue, as the loop pairs them by
        // index.
        const int expected[] = {c.a, c.r, c.g, c.b};
        const ChannelDesc* got[] = {&d.alpha, &d.red, &d.green, &d.blue};
        for (int i = 0; i < 4; ++i)
        {
            // The OR of the three fields is 0 only if each of them is 0, so a leftover shift or
            // mask fails too.
            if (expected[i] < 0)
                EXPECT_EQ(got[i]->bits | got[i]->shift | got[i]->mask, 0u) << c.format << " channel " << i;
            else
                EXPECT_TRUE(got[i]->bits == 1 && got[i]->shift == uint32_t(expected[i]) &&
                            got[i]->mask == (1u << expected[i]))
                    << c.format << " channel " << i;
        }
    }
    // Unknown, compressed and RGBA32 itself share one description.
    const BlitterFormatDesc& rgba = GetBlitterFormatDesc(kTexFormatRGBA32);
    // Addresses are compared, not contents, so a separate but equal description would fail.
    for (int f : {int(kTexFormatLuminance8), 9, 10, 12, 22, 48, -1, 5000})
        EXPECT_EQ(&GetBlitterFormatDesc(f), &rgba) << f;
}
