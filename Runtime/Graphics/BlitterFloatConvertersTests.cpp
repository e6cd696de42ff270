/*
 * These tests push small arrays of raw components through the converter found for a format pair
 * and compare the output with values worked by hand. BlitFloatRun carries all the conversions: it
 * looks the converter up, sizes the run from the source format and returns the destination row.
 * The cases cover half rounding, a round trip over the 65536 half patterns, channel placement
 * between layouts, and which pairs have a converter.
 */
#include "Runtime/Graphics/BlitterFloatConverters.h"

#include "Runtime/Utilities/Math/HalfConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Both vectors hold components, not pixels, and outCount is counted in elements of Out. The caller
// must make outCount large enough for the converted pixels, as the converter gets no destination
// size. Elements the converter leaves alone keep the filler 0x55.
template<class Out, class In>
std::vector<Out> BlitFloatRun(TextureFormat from, TextureFormat to, const std::vector<In>& in, size_t outCount)
{
    // Done on each run, so a test that runs alone or first does not rely on an earlier one.
    InitHalfConversionTable();
    BlitFunction f = GetFloatBlitFunction(from, to);
    EXPECT_NE(f, nullptr) << from << " -> " << to;
    std::vector<Out> out(outCount, Out(0x55));
    // EXPECT_NE records a failure but does not stop, so without this return a missing converter
    // would be called through null.
    if (f == nullptr)
        return out;
    // The zero fill covers src2, xStart, xStep and yFrac, which only the scalers use.
    BlitSpan span = {};
    span.src = reinterpret_cast<const uint8_t*>(in.data());
    span.dst = reinterpret_cast<uint8_t*>(out.data());
    // The pixel count comes from the source bytes: eight uint16_t in RGBAHalf are 16 bytes, at 8
    // bytes a pixel, so 2 pixels.
    span.count = in.size() * sizeof(In) / GetBlitterFormatDesc(from).bytesPerPixel;
    f(span);
    return out;
}

// Builds a float from its exact bit pattern, for values whose last bit matters. The memcpy avoids
// the undefined behaviour of reading a uint32_t through a float pointer.
float BlitFloatBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
} // namespace

TEST(BlitterFloatConverters, HalfValuesWorkedByHand)
{
    // 65504 is the largest finite half, and 65520 lies midway between it and 65536, so it becomes
    // infinity. For -2.0 the sign gives 0x8000 and the biased exponent 1 + 15 = 16 gives 0x4000,
    // together 0xC000.
    const struct
    {
        float value;
        uint16_t half;
    } cases[] = {
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},                  // rounds past the largest half
        {-0.0f, 0x8000},
        {BlitFloatBits(0x33800000), 0x0001}, // 2^-24, the smallest subnormal
        {BlitFloatBits(0x33000000), 0x0001}, // 2^-25: a tie, rounded away from zero
        {BlitFloatBits(0x32FFFFFF), 0x0000}, // below 2^-25: zero
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {std::numeric_limits<float>::infinity(), 0x7C00},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint16_t> out = BlitFloatRun<uint16_t>(kTexFormatRFloat, kTexFormatRHalf, std::vector<float>{c.value}, 1);
        EXPECT_EQ(out[0], c.half) << c.value;
    }
    const std::vector<uint16_t> nan = BlitFloatRun<uint16_t>(kTexFormatRFloat, kTexFormatRHalf,
                                                             std::vector<float>{std::nanf("")}, 1);
    // An exponent field of all ones is shared with infinity, 0x7C00; a nonzero mantissa is what
    // makes the value NaN, so one mantissa bit is tested too.
    EXPECT_EQ(nan[0] & 0x7C00, 0x7C00);
    EXPECT_NE(nan[0] & 0x0100, 0);

    // Half infinity and NaN reach float unchanged in kind.
    const std::vector<float> back = BlitFloatRun<float>(kTexFormatRGBAHalf, kTexFormatRFloat,
                                                        std::vector<uint16_t>{0x7C00, 0, 0, 0, 0x7E00, 0, 0, 0}, 2);
    // Of each four-half source pixel only red, the first, reaches RFloat, so back[0] comes from
    // 0x7C00 and back[1] from 0x7E00. isinf accepts either sign, hence the second condition.
    EXPECT_TRUE(std::isinf(back[0]) && back[0] > 0);
    EXPECT_TRUE(std::isnan(back[1]));
}

TEST(BlitterFloatConverters, EveryHalfSurvivesAFloatRoundTrip)
{
    // Each element equals its index, so f[i] below is the float value of the half with bits i.
    std::vector<uint16_t> all(65536);
    for (uint32_t i = 0; i < 65536; ++i)
        all[i] = uint16_t(i);
    const std::vector<float> f = BlitFloatRun<float>(kTexFormatRHalf, kTexFormatRFloat, all, 65536);
    const std::vector<uint16_t> back = BlitFloatRun<uint16_t>(kTexFormatRFloat, kTexFormatRHalf, f, 65536);
    for (uint32_t i = 0; i < 65536; ++i)
    {
        // NaN patterns are left out, as their payload is not required to survive. The rest are
        // compared as bits, which also tells 0x8000 (-0) from 0x0000.
        const bool isNaN = (i & 0x7C00) == 0x7C00 && (i & 0x3FF) != 0;
        if (!isNaN)
        {
            ASSERT_EQ(back[i], all[i]) << std::hex << i;
        }
    }
    // Spot values of the exact half to float direction.
    EXPECT_EQ(f[0x0001], std::ldexp(1.0f, -24));
    // The largest subnormal: exponent field 0, so the value is the mantissa 1023 times 2^-24.
    EXPECT_EQ(f[0x03FF], std::ldexp(1023.0f, -24));
    // Exponent field 13 gives 2^-2 and the mantissa is 341, so the value is (1 + 341/1024) / 4 =
    // 1365/4096.
    EXPECT_EQ(f[0x3555], 0.333251953125f);
    EXPECT_EQ(f[0xFBFF], -65504.0f);
}

TEST(BlitterFloatConverters, BytesFloatsAndMissingChannels)
{
    // ARGB32 bytes A, R, G, B into RGBAFloat: channels by name, times the float nearest 1/255.
    const std::vector<float> rgba = BlitFloatRun<float>(kTexFormatARGB32, kTexFormatRGBAFloat,
                                                        std::vector<uint8_t>{255, 0, 1, 128}, 4);
    // The expected values repeat the multiplication instead of dividing by 255, since the
    // comparison is exact and a division may round to another last bit.
    EXPECT_EQ(rgba[0], 0.0f);
    EXPECT_EQ(rgba[1], 1.0f * 0.003921569f);
    EXPECT_EQ(rgba[2], 128.0f * 0.003921569f);
    EXPECT_EQ(rgba[3], 255.0f * 0.003921569f);
    // Alpha and blue are 0 while red and green are 255, so a channel taken from the wrong byte
    // would show up as 0.
    const std::vector<uint16_t> rg = BlitFloatRun<uint16_t>(kTexFormatARGB32, kTexFormatRGHalf,
                                                            std::vector<uint8_t>{0, 255, 255, 0}, 2);
    EXPECT_EQ(rg, (std::vector<uint16_t>{0x3C00, 0x3C00}));

    // Floats into bytes: clamps, rounding, NaN, and 255 for what RFloat lacks.
    const struct
    {
        // Worked through: 0.5 x 255 + 0.5 = 128, 0.001 gives 0.755 and so 0, 0.002 gives 1.01 and
        // so 1, and 7 is clamped to 1 before scaling.
        float value;
        uint8_t byte;
    } clamps[] = {{-1.0f, 0}, {0.0f, 0}, {0.5f, 128}, {1.0f, 255}, {7.0f, 255}, {0.001f, 0}, {0.002f, 1}, {std::nanf(""), 0}};
    for (const auto& c : clamps)
    {
        const std::vector<uint8_t> out = BlitFloatRun<uint8_t>(kTexFormatRFloat, kTexFormatARGB32, std::vector<float>{c.value}, 4);
        // ARGB32 stores alpha first, so the converted red is the second byte.
        EXPECT_EQ(out, (std::vector<uint8_t>{255, c.byte, 255, 255})) << c.value;
    }

    // Among float formats a missing channel is 1.
    EXPECT_EQ(BlitFloatRun<float>(kTexFormatRFloat, kTexFormatRGBAFloat, std::vector<float>{0.25f}, 4),
              (std::vector<float>{0.25f, 1, 1, 1}));
    EXPECT_EQ(BlitFloatRun<float>(kTexFormatRFloat, kTexFormatARGBFloat, std::vector<float>{0.25f}, 4),
              (std::vector<float>{1, 0.25f, 1, 1}));
    // Two pixels, so the step between pixels is checked as well: alphas 9 and 8 are dropped and
    // the second pixel starts at the fourth output float.
    EXPECT_EQ(BlitFloatRun<float>(kTexFormatARGBFloat, kTexFormatRGBFloat, std::vector<float>{9, 1, 2, 3, 8, 4, 5, 6}, 6),
              (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(BlitFloatRun<uint16_t>(kTexFormatRGFloat, kTexFormatRGBAHalf, std::vector<float>{2, -2}, 4),
              (std::vector<uint16_t>{0x4000, 0xC000, 0x3C00, 0x3C00}));
    // Only the pixels asked for are written.
    EXPECT_EQ(BlitFloatRun<float>(kTexFormatRHalf, kTexFormatRGFloat, std::vector<uint16_t>{0x3800}, 3)[2], float(0x55));
}

TEST(BlitterFloatConverters, TableCoversEveryPairOnce)
{
    // Nine formats give 81 pairs; the 9 on the diagonal must have no converter and the other 72
    // must have one.
    const int formats[] = {kTexFormatARGB32,    kTexFormatRFloat,    kTexFormatRGFloat, kTexFormatRGBFloat, kTexFormatRGBAFloat,
                           kTexFormatARGBFloat, kTexFormatRHalf,     kTexFormatRGHalf,  kTexFormatRGBAHalf};
    for (int s : formats)
        for (int d : formats)
            EXPECT_EQ(GetFloatBlitFunction(s, d) != nullptr, s != d) << s << " -> " << d;
    // The destination here is a supported one, so the null can only come from the source; the last
    // check turns this round.
    for (int other : {int(kTexFormatRGBA32), int(kTexFormatRGB565), 0, -1, 1000})
        EXPECT_EQ(GetFloatBlitFunction(other, kTexFormatRFloat), nullptr) << other;
    EXPECT_EQ(GetFloatBlitFunction(kTexFormatRHalf, kTexFormatRGBA32), nullptr);
}
