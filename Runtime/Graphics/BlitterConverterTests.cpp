/*
 * Tests the choice and the running of row converters. The expected bytes mostly come from other
 * converters: a chain or a direct converter must give exactly what the two separate steps through
 * ARGB32 give. A helper runs one converter over a row into a marked buffer, so bytes left
 * unwritten can be told from written ones.
 */
#include "Runtime/Graphics/BlitterConverter.h"

#include "Runtime/Utilities/Math/HalfConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint8_t> BlitConvRun(BlitConverter& c, const std::vector<uint8_t>& in, size_t count, size_t outBytes)
{
    // The 0xCD fill shows which bytes a converter left alone; the pairs without a way rely on it.
    std::vector<uint8_t> out(outBytes, 0xCD);
    BlitSpan span = {};
    span.src = in.data();
    span.dst = out.data();
    span.count = count;
    RunBlitConverter(c, span);
    return out;
}
} // namespace

TEST(BlitterConverter, ChainsThroughARGB32WhereNoDirectConverterExists)
{
    InitHalfConversionTable();
    // RGB565 into RGBA4444 has no direct converter: it equals the two steps.
    BlitConverter chain = GetFormatConverter(kTexFormatRGB565, kTexFormatRGBA4444);
    ASSERT_TRUE(chain.CanConvert());
    EXPECT_FALSE(chain.IsDirect());
    // 333 pixels of two bytes each. The row is shorter than the 1024-pixel piece, so the chain
    // calls each of its steps once.
    std::vector<uint8_t> in(2 * 333);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint8_t(i * 13 + 5);
    BlitConverter toArgb = GetFormatConverter(kTexFormatRGB565, kTexFormatARGB32);
    BlitConverter fromArgb = GetFormatConverter(kTexFormatARGB32, kTexFormatRGBA4444);
    ASSERT_TRUE(toArgb.IsDirect() && fromArgb.IsDirect());
    const std::vector<uint8_t> argb = BlitConvRun(toArgb, in, 333, 333 * 4);
    // The output has one byte more than 333 pixels need. It takes part in the comparison, so a
    // write past the end by one side alone would show.
    EXPECT_EQ(BlitConvRun(chain, in, 333, 333 * 2 + 1), BlitConvRun(fromArgb, argb, 333, 333 * 2 + 1));
    // A shorter row reuses the grown buffer.
    EXPECT_EQ(BlitConvRun(chain, in, 1, 2), BlitConvRun(fromArgb, argb, 1, 2));

    // Integer formats reach the half formats through ARGB32 as well.
    BlitConverter toHalf = GetFormatConverter(kTexFormatRGB24, kTexFormatRGHalf);
    // Red 255 becomes 1.0, the half 0x3C00, stored low byte first; green 0 becomes 0, and blue 9
    // is dropped because the destination has no blue.
    EXPECT_EQ(BlitConvRun(toHalf, {255, 0, 9}, 1, 4), (std::vector<uint8_t>{0x00, 0x3C, 0x00, 0x00}));

    // Pairs without a way do nothing.
    for (const auto& pair : {std::pair<int, int>{kTexFormatR8, kTexFormatARGB32}, {kTexFormatARGB32, kTexFormatARGB32},
                             {kTexFormatRGB565, 10}})
    {
        BlitConverter none = GetFormatConverter(pair.first, pair.second);
        EXPECT_FALSE(none.CanConvert()) << pair.first << " -> " << pair.second;
        // CanConvert is false, so the run must return early and leave all four bytes at 0xCD.
        EXPECT_EQ(BlitConvRun(none, {1, 2, 3, 4}, 1, 4), (std::vector<uint8_t>(4, 0xCD)));
    }
}

TEST(BlitterConverter, DirectTableLookup)
{
    EXPECT_EQ(GetBlitFunction(kTexFormatRGB565, kTexFormatARGB32, 0), GetDirectBlitConverter(kTexFormatRGB565, kTexFormatARGB32));
    EXPECT_NE(GetBlitFunction(kTexFormatRGBA32, kTexFormatARGB1555, 0), nullptr);
    EXPECT_EQ(GetBlitFunction(kTexFormatRGB565, kTexFormatRGBA4444, 0), nullptr);
    EXPECT_EQ(GetBlitFunction(kTexFormatRGB565, kTexFormatARGB32, 3), nullptr);
    EXPECT_EQ(GetBlitFunction(-1, kTexFormatARGB32, 0), nullptr);
    // Float formats are not in the table.
    EXPECT_EQ(GetBlitFunction(kTexFormatARGB32, kTexFormatRFloat, 0), nullptr);
    // Every source steps into ARGB32 and ARGB32 into every destination; the
    // table holds 41 direct converters in all.
    int direct = 0;
    // The same formats as the converter's slot list, without its leading -1. A format added there
    // has to be added here and in the last test, and the total below adjusted.
    const int formats[] = {1001, 1, 7, 3, 1002, 2, 5, 8, 1000, 13, 14, 4};
    for (int s : formats)
    {
        for (int d : formats)
            direct += GetBlitFunction(s, d, 0) != nullptr;
        // ARGB32 into itself has no converter, so that pair is left out.
        if (s != kTexFormatARGB32)
        {
            EXPECT_NE(GetBlitFunction(s, kTexFormatARGB32, 0), nullptr) << s;
            EXPECT_NE(GetBlitFunction(kTexFormatARGB32, s, 0), nullptr) << s;
        }
    }
    // Of the 144 pairs, 22 are the steps of the other eleven formats into and out of ARGB32, which
    // leaves 19 direct pairs that bypass it.
    EXPECT_EQ(direct, 41);
    // Luminance8 is described by the RGBA32 row, but its point scaler is the
    // one of 1-byte pixels.
    EXPECT_EQ(GetBlitFunction(kTexFormatLuminance8, kTexFormatLuminance8, 1),
              GetBlitFunction(kTexFormatAlpha8, kTexFormatAlpha8, 1));
}

TEST(BlitterConverter, EveryDirectConverterEqualsTheWayThroughARGB32)
{
    std::vector<uint8_t> in(4 * 1024);
    // i * 7 alone repeats every 256 bytes; the second term shifts each block, so byte 0 is 0 and
    // byte 256 is 3.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint8_t(i * 7 + (i >> 8) * 3);
    const int formats[] = {1001, 1, 7, 3, 1002, 2, 5, 8, 1000, 13, 14, 4};
    for (int s : formats)
    {
        for (int d : formats)
        {
            // With ARGB32 at either end, one of the two steps would be ARGB32 into itself, which
            // does not exist.
            if (s == kTexFormatARGB32 || d == kTexFormatARGB32 || GetBlitFunction(s, d, 0) == nullptr)
                continue;
            // Luminance8 needs its own case because its descriptor gives the pixel size of RGBA32.
            const size_t outBytes = 1024 * (d == kTexFormatLuminance8 ? 1 : GetBlitterFormatDesc(d).bytesPerPixel);
            BlitConverter direct = GetFormatConverter(s, d);
            BlitConverter toArgb = GetFormatConverter(s, kTexFormatARGB32);
            BlitConverter fromArgb = GetFormatConverter(kTexFormatARGB32, d);
            ASSERT_TRUE(direct.IsDirect() && toArgb.IsDirect() && fromArgb.IsDirect()) << s << " -> " << d;
            const std::vector<uint8_t> argb = BlitConvRun(toArgb, in, 1024, 1024 * 4);
            EXPECT_EQ(BlitConvRun(direct, in, 1024, outBytes), BlitConvRun(fromArgb, argb, 1024, outBytes))
                << s << " -> " << d;
        }
    }
}
