/*
 * Checks direct row converters on single pixels with known bytes, then on longer rows by comparing
 * two routes to the same format. Both tests send their rows through one helper, which looks up the
 * converter, runs it over a prefilled output buffer and returns the whole buffer, so wrong bytes
 * and untouched bytes both show.
 */
#include "Runtime/Graphics/BlitterIntegerConverters.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// outBytes must cover count pixels of the destination format, since the converter writes through a
// bare pointer. Bytes asked for beyond that come back as 0xCD unless the converter ran over.
std::vector<uint8_t> BlitIntRun(int from, int to, const std::vector<uint8_t>& in, size_t count, size_t outBytes)
{
    std::vector<uint8_t> out(outBytes, 0xCD);
    BlitFunction f = GetDirectBlitConverter(from, to);
    EXPECT_NE(f, nullptr) << from << " -> " << to;
    // EXPECT_NE records the failure but lets the function go on, so a null converter has to be
    // turned away before the call.
    if (f == nullptr)
        return out;
    BlitSpan span = {};
    span.src = in.data();
    span.dst = out.data();
    span.count = count;
    f(span);
    return out;
}
} // namespace

TEST(BlitterIntegerConverters, PixelsWorkedByHand)
{
    // Packed 16-bit pixels are listed low byte first. {0x41, 0x08} is 0x0841: red 1, green 2, blue
    // 1, and each widens to 8 (1 << 3 | 1 >> 2, 2 << 2 | 2 >> 4). White has luminance 254, as the
    // truncated weights add up to 76 + 149 + 29.
    const struct
    {
        int from, to;
        std::vector<uint8_t> in, out;
    } cases[] = {
        {kTexFormatRGB565, kTexFormatARGB32, {0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {kTexFormatRGB565, kTexFormatARGB32, {0x41, 0x08}, {255, 8, 8, 8}},
        {kTexFormatARGB32, kTexFormatRGB565, {0, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}},
        {kTexFormatARGB32, kTexFormatRGB565, {0xFF, 0, 0, 0}, {0x00, 0x00}},
        {kTexFormatARGB32, kTexFormatRGB565, {0xFF, 0x0F, 0x07, 0x0F}, {0x21, 0x08}}, // R 1, G 1, B 1
        {kTexFormatARGB4444, kTexFormatARGB32, {0x0A, 0x8F}, {0x88, 0xFF, 0x00, 0xAA}},
        {kTexFormatARGB4444, kTexFormatARGB32, {0x34, 0x12}, {0x11, 0x22, 0x33, 0x44}},
        {kTexFormatARGB4444, kTexFormatABGR32, {0x34, 0x12}, {0x11, 0x44, 0x33, 0x22}},
        {kTexFormatAlpha8, kTexFormatARGB32, {0x80}, {0x80, 0, 0, 0}},
        {kTexFormatARGB32, kTexFormatARGB1555, {0x7F, 0xFF, 0, 0xFF}, {0x1F, 0x7C}},
        {kTexFormatARGB32, kTexFormatARGB1555, {0x80, 0xFF, 0, 0xFF}, {0x1F, 0xFC}},
        {kTexFormatRGB24, kTexFormatLuminance8, {255, 255, 255}, {254}},
        {kTexFormatLuminance8, kTexFormatRGB565, {0xFF}, {0xFF, 0xFF}},
        {kTexFormatLuminance8, kTexFormatARGB4444, {0x9C}, {0x99, 0xF9}},
        {kTexFormatLuminance8, kTexFormatARGB32, {0x40}, {255, 0x40, 0x40, 0x40}},
        {kTexFormatARGB4444, kTexFormatRGB565, {0x21, 0xF3}, {0x02, 0x31}}, // R 6, G 8, B 2
        {kTexFormatRGB24, kTexFormatARGB4444, {0x12, 0x34, 0x56}, {0x35, 0xF1}},
        {kTexFormatARGB1555, kTexFormatRGBA32, {0x1F, 0x00}, {0, 0, 255, 0}},
        {kTexFormatRGBA32, kTexFormatARGB1555, {0xF8, 0x00, 0x08, 0x80}, {0x01, 0xFC}},
        {kTexFormatARGB32, kTexFormatRGBA32, {1, 2, 3, 4}, {2, 3, 4, 1}},
        {kTexFormatRGBA32, kTexFormatARGB32, {1, 2, 3, 4}, {4, 1, 2, 3}},
        {kTexFormatRGBA32, kTexFormatABGR32, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {kTexFormatARGB32, kTexFormatBGRA32, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {kTexFormatARGB32, kTexFormatABGR32, {1, 2, 3, 4}, {1, 4, 3, 2}},
        {kTexFormatBGRA32, kTexFormatABGR32, {4, 3, 2, 1}, {1, 4, 3, 2}},
        {kTexFormatARGB32, kTexFormatBGR24, {1, 2, 3, 4}, {4, 3, 2}},
        {kTexFormatARGB32, kTexFormatRGBA4444, {0x1F, 0x2F, 0x3F, 0x4F}, {0x41, 0x23}},
        {kTexFormatRGBA4444, kTexFormatARGB32, {0x41, 0x23}, {0x11, 0x22, 0x33, 0x44}},
        {kTexFormatARGB32, kTexFormatAlpha8, {0x9A, 1, 2, 3}, {0x9A}},
        {kTexFormatBGR24, kTexFormatARGB32, {3, 2, 1}, {255, 1, 2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlitIntRun(c.from, c.to, c.in, 1, c.out.size()), c.out) << c.from << " -> " << c.to;

    // Several pixels, and nothing written past the last.
    EXPECT_EQ(BlitIntRun(kTexFormatRGB24, kTexFormatARGB32, {1, 2, 3, 4, 5, 6}, 2, 9),
              (std::vector<uint8_t>{255, 1, 2, 3, 255, 4, 5, 6, 0xCD}));
}

TEST(BlitterIntegerConverters, TableAndWeights)
{
    EXPECT_EQ(GetDirectBlitConverter(kTexFormatRGB565, kTexFormatRGBA4444), nullptr);
    EXPECT_EQ(GetDirectBlitConverter(kTexFormatARGB32, kTexFormatARGB32), nullptr);
    EXPECT_EQ(GetDirectBlitConverter(kTexFormatR8, kTexFormatARGB32), nullptr);
    const uint8_t* w = GetLuminanceWeightTable();
    // 255 x 0.587 is 149.685 and 10 x 0.299 is 2.99; truncation makes them 149 and 2, where
    // rounding would give 150 and 3.
    EXPECT_TRUE(w[255 * 4] == 76 && w[255 * 4 + 1] == 149 && w[255 * 4 + 2] == 29 && w[255 * 4 + 3] == 0);
    EXPECT_TRUE(w[10 * 4] == 2 && w[10 * 4 + 1] == 5 && w[10 * 4 + 2] == 1);

    // A direct converter agrees with the way through ARGB32 where both exist.
    std::vector<uint8_t> pixels(2 * 4096);
    // With i * 7 alone the low byte of each two-byte pixel would be even; i >> 9 shifts the
    // pattern by one every 512 bytes, so odd low bytes occur too.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7 + (i >> 9));
    const int pairs[][2] = {{kTexFormatRGB565, kTexFormatRGB24}, {kTexFormatARGB4444, kTexFormatRGB565},
                            {kTexFormatRGB565, kTexFormatARGB4444}, {kTexFormatARGB4444, kTexFormatLuminance8}};
    for (const auto& p : pairs)
    {
        const size_t outBpp = p[1] == kTexFormatLuminance8 ? 1 : GetBytesPerPixel(p[1]);
        const std::vector<uint8_t> direct = BlitIntRun(p[0], p[1], pixels, 4096, 4096 * outBpp);
        const std::vector<uint8_t> argb = BlitIntRun(p[0], kTexFormatARGB32, pixels, 4096, 4096 * 4);
        // The rows can only match if the direct converter narrows from the same widened channels:
        // a 4-bit 3 becomes 0x33, whose top five bits are 6.
        const std::vector<uint8_t> chained = BlitIntRun(kTexFormatARGB32, p[1], argb, 4096, 4096 * outBpp);
        EXPECT_EQ(direct, chained) << p[0] << " -> " << p[1];
    }
}
