/*
 * Checks the half conversions, the component and channel converters, and VertexData's layouts,
 * resizing, copying and stored-layout loading against values worked out by hand or by a separate
 * rule. The half tests compare the production conversions with the compiler's own half type and
 * with a bit-level reference kept here. The converter table then runs each row on a single vertex
 * and again through the channel converter with two strides. Tests that convert to half use a
 * fixture that prepares the conversion table first; the plain layout tests need no such setup.
 * Within the resize test each step works on the buffer the step before it left, so the steps
 * cannot be reordered.
 */
#include "Runtime/GfxDevice/VertexData.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#if defined(__clang__) && __clang_major__ < 15
// Either half type will do here, because the tests only load its bits and widen it to float; they
// do no arithmetic in it.
typedef __fp16 VdCompilerHalf;
#else
typedef _Float16 VdCompilerHalf;
#endif

namespace
{
// Comparing bits instead of float values tells -0 from +0 and lets NaNs be compared at all. The
// copy goes through memcpy because reading a float through an integer pointer would break the
// aliasing rules.
uint32_t VdFloatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The inverse of VdFloatBits, used to build inputs such as NaNs with a chosen payload or exact
// rounding ties that a decimal literal cannot express clearly.
float VdBitsFloat(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

// Float to half from the rule itself, on the bits: sign kept; below 2^-25
// zero; 2^16 and up infinity; NaN keeps the top ten mantissa bits with 0x100
// set; otherwise ten mantissa bits and one guard bit, the guard bit added.
uint16_t VdReferenceFloatToHalf(uint32_t bits)
{
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const int exponent = static_cast<int>((bits >> 23) & 0xFFu);
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // The 0x100 bit keeps a NaN a NaN: a payload that lies only in the low 13 bits is shifted out,
    // and the result would otherwise read as infinity. 0x7FC00000 gives 0x7C00 | 0x100 | 0x200 =
    // 0x7F00.
    if (exponent == 255)
        return mantissa == 0 ? static_cast<uint16_t>(sign | 0x7C00u)
                             : static_cast<uint16_t>(sign | 0x7C00u | 0x100u | (mantissa >> 13));
    // Zero and the single subnormals, all below 2^-126, are far smaller than the least half, so
    // only the sign is left.
    if (exponent == 0)
        return sign;
    const int e = exponent - 127;
    if (e >= 16)
        return static_cast<uint16_t>(sign | 0x7C00u);
    // The limit is -25 and not -24 because a value from 2^-25 up has its guard bit set and still
    // rounds up to the smallest subnormal, 2^-24.
    if (e < -25)
        return sign;
    const uint32_t full = mantissa | 0x800000u; // value = full * 2^(e - 23)
    uint32_t h;
    if (e >= -14)
    {
        const uint32_t q = full >> 12; // implicit one, ten bits, guard
        // The guard bit is added to exponent and mantissa together, so a carry out of the mantissa
        // moves on into the exponent. For 65520, e is 15 and q is 0xFFF: 0x7BFF + 1 = 0x7C00,
        // which is infinity, the correct result for a value that rounds past the largest half.
        h = ((uint32_t(e + 15) << 10) | ((q >> 1) & 0x3FFu)) + (q & 1u);
    }
    else
    {
        // Units of 2^-24 with one guard bit below them.
        const int shift = -(e + 1);
        // Shifting by one less than the full amount leaves the guard bit at the bottom of q. At e
        // = -25 the shift is 24, q is 1 and h becomes 0 + 1, the smallest subnormal. At e = -15 a
        // mantissa of all ones gives 0x3FF + 1 = 0x400, which is the smallest normal half, so no
        // special case is needed at that border.
        const uint32_t q = full >> (shift - 1);
        h = (q >> 1) + (q & 1u);
    }
    return static_cast<uint16_t>(sign | h);
}

// Fixture for tests that reach FloatToHalf, directly or through the converter. The table is
// initialised once, before the first test of the suite, so a test that converts to half belongs
// here and not under plain TEST.
class VertexDataHalves : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitHalfConversionTable(); }
};

} // namespace

// ---- Half precision ----------------------------------------------------------

TEST_F(VertexDataHalves, EveryHalfWidensExactlyAsTheCompilerDoes)
{
    // The counter is 32 bits wide because a uint16_t could never reach the bound 0x10000 and the
    // loop would not end.
    for (uint32_t h = 0; h < 0x10000u; ++h)
    {
        const uint16_t bits = static_cast<uint16_t>(h);
        VdCompilerHalf reference;
        std::memcpy(&reference, &bits, 2);
        const float expected = static_cast<float>(reference);
        const float actual = HalfToFloat(bits);
        if (std::isnan(expected))
        {
            // The payload is kept as it is (the compiler may quiet it).
            ASSERT_TRUE(std::isnan(actual)) << std::hex << h;
            // The expected bits are assembled by hand: exponent all ones, the sign moved from bit
            // 15 to bit 31 and the ten payload bits moved up by 13. 0x7C01 must become 0x7F802000,
            // where a quieted result would have bit 22 set as well.
            EXPECT_EQ(VdFloatBits(actual), 0x7F800000u | (uint32_t(h & 0x8000u) << 16) | (uint32_t(h & 0x3FFu) << 13)) << std::hex << h;
        }
        else
            ASSERT_EQ(VdFloatBits(actual), VdFloatBits(expected)) << std::hex << h;
    }
}

TEST_F(VertexDataHalves, SingleToHalfMatchesTheBitRuleOnTiesAndRandomFloats)
{
    // Every tie: for every exponent and sign, each kept pattern with the
    // guard bit set and nothing below it, plus its neighbours one below
    // (rounds down) and one above (still decided by the guard alone).
    for (uint32_t sign = 0; sign < 2; ++sign)
        for (uint32_t exponent = 0; exponent < 256; ++exponent)
        {
            const int e = int(exponent) - 127;
            // Place of the guard bit in the 23-bit mantissa: 12 for normal halves, then one higher
            // for each power of two below 2^-14, so 13 at e = -15 and 22 at e = -24. Below 2^-25
            // it is 0 and the exponent is skipped, since such values become a signed zero whatever
            // the mantissa. Large exponents stay in: from e = 16 the loop checks infinity, and at
            // exponent 255 NaN payloads.
            const int guardShift = e >= -14 ? 12 : (e >= -25 ? -(e + 1) - 1 : 0);
            if (guardShift <= 0)
                continue;
            // The shift comes to 23 - guardShift, one more than the number of bits above the
            // guard, so patterns that run past the mantissa are dropped by the test on tie. With
            // guardShift 12 there are 2048 patterns: 0 to 1023 give ties up to 0x7FF000, while
            // 1024 already gives 0x801000.
            const uint32_t keptCount = 1u << (23 - guardShift - 1 + 1);
            for (uint32_t kept = 0; kept < keptCount; ++kept)
            {
                const uint32_t tie = (kept << (guardShift + 1)) | (1u << guardShift);
                if (tie > 0x7FFFFFu)
                    continue;
                const uint32_t base = (sign << 31) | (exponent << 23);
                for (uint32_t m : {tie, tie - 1, tie + 1})
                {
                    const uint32_t bits = base | (m & 0x7FFFFFu);
                    ASSERT_EQ(FloatToHalf(VdBitsFloat(bits)), VdReferenceFloatToHalf(bits)) << std::hex << bits;
                }
            }
        }

    // The seed is fixed and the engine's sequence is laid down by the standard, so a failure
    // repeats on the next run. Raw 32-bit values spread evenly over signs and exponents, which
    // brings in infinities' neighbours, NaNs and tiny values that a range of real numbers would
    // hardly ever produce.
    std::mt19937 random(20261217u);
    for (int i = 0; i < 10000000; ++i)
    {
        const uint32_t bits = random();
        const uint16_t expected = VdReferenceFloatToHalf(bits);
        const uint16_t actual = FloatToHalf(VdBitsFloat(bits));
        if (actual != expected)
        {
            ADD_FAILURE() << "float bits 0x" << std::hex << bits << ": 0x" << actual << ", expected 0x" << expected;
            // One report is enough, as a broken rounding rule would otherwise print millions of
            // lines.
            break;
        }
    }
}

// ---- The converter -------------------------------------------------------------

namespace
{
// One row of the converter table. src and expected hold the raw bytes of exactly one vertex,
// dimension times component size, because their sizes also serve as the packed strides later: four
// floats make 16 bytes, four UNorm8 make 4.
struct VdConversionCase
{
    const char* name;
    uint8_t srcFormat, srcDimension;
    std::vector<uint8_t> src;
    uint8_t dstFormat, dstDimension;
    bool position;
    std::vector<uint8_t> expected;
};

// Lays the floats out in the machine's own byte order, as the converter reads them.
std::vector<uint8_t> VdFloats(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes;
    for (float f : values)
    {
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }
    return bytes;
}

// Writes the low byte first, which is how a 16-bit value lies in memory on a little-endian
// machine. The table also uses it for 16-bit integers, where 0xFFFF simply stands for itself.
std::vector<uint8_t> VdHalves(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint16_t h : values)
    {
        bytes.push_back(static_cast<uint8_t>(h));
        bytes.push_back(static_cast<uint8_t>(h >> 8));
    }
    return bytes;
}

// Serves the rows where NaN must turn into 0. The row that expects a NaN back spells out its bits
// instead, because the resulting half depends on the payload.
const float kVdNaN = std::nanf("");
} // namespace

TEST_F(VertexDataHalves, ConverterTableOfFormatPairs)
{
    // Normalized targets scale, add one half and take the floor: 0.5 gives 127.5 + 0.5 = 128 in
    // UNorm8, and -0.5 gives floor(-63.5 + 0.5) = -63 = 0xC1 in SNorm8. Going back, SNorm8 0x80 is
    // -128 and comes out slightly below -1, about -1.00787, without a clamp. Integer widening
    // follows the signedness of the source, not of the target, so SInt8 0xFF becomes 0xFFFF even
    // in UInt16; narrowing keeps the low bytes.
    const VdConversionCase cases[] = {
        {"float to unorm8 rounds half up", kVertexFormatFloat, 4, VdFloats({0.5f, 0.0f, 1.0f, 2.0f}), kVertexFormatUNorm8, 4, false, {128, 0, 255, 255}},
        {"float to color clamps below", kVertexFormatFloat, 2, VdFloats({-3.0f, 0.25f}), kVertexFormatColor, 2, false, {0, 64}},
        {"float to snorm8 takes the floor", kVertexFormatFloat, 4, VdFloats({-0.5f, 1.0f, -1.0f, 5.0f}), kVertexFormatSNorm8, 4, false, {0xC1, 127, 0x81, 127}},
        {"float to half overflows to infinity", kVertexFormatFloat, 3, VdFloats({70000.0f, 1.0f, -2.0f}), kVertexFormatFloat16, 3, false, VdHalves({0x7C00, 0x3C00, 0xC000})},
        {"NaN to normalized bytes is zero", kVertexFormatFloat, 3, VdFloats({kVdNaN, kVdNaN, kVdNaN}), kVertexFormatSNorm8, 3, false, {0, 0, 0}},
        {"NaN to color is zero", kVertexFormatFloat, 1, VdFloats({kVdNaN}), kVertexFormatColor, 1, false, {0}},
        {"NaN to half stays NaN", kVertexFormatFloat, 1, VdFloats({VdBitsFloat(0x7FC00000u)}), kVertexFormatFloat16, 1, false, VdHalves({0x7F00})},
        {"half widens exactly", kVertexFormatFloat16, 3, VdHalves({0x0001, 0xFC00, 0x3555}), kVertexFormatFloat, 3, false, VdFloats({std::ldexp(1.0f, -24), -INFINITY, VdBitsFloat(0x3EAAA000u)})},
        {"half to unorm8 through single", kVertexFormatFloat16, 2, VdHalves({0x3800, 0x7E00}), kVertexFormatUNorm8, 2, false, {128, 0}},
        {"half NaN to snorm8 is zero", kVertexFormatFloat16, 1, VdHalves({0xFE00}), kVertexFormatSNorm8, 1, false, {0}},
        {"color to float divides by 255", kVertexFormatColor, 2, {255, 128}, kVertexFormatFloat, 2, false, VdFloats({1.0f, 128 / 255.0f})},
        {"unorm8 to half is the nearest half", kVertexFormatUNorm8, 3, {1, 255, 0}, kVertexFormatFloat16, 3, false, VdHalves({0x1C04, 0x3C00, 0x0000})},
        {"snorm8 to float is not clamped", kVertexFormatSNorm8, 2, {0x80, 127}, kVertexFormatFloat, 2, false, VdFloats({-128 * 0.007874016f, 127 * 0.007874016f})},
        {"snorm8 to half is the nearest half", kVertexFormatSNorm8, 2, {0x80, 64}, kVertexFormatFloat16, 2, false, VdHalves({0xBC08, 0x3808})},
        {"position w is one in float", kVertexFormatFloat, 3, VdFloats({1, 2, 3}), kVertexFormatFloat, 4, true, VdFloats({1, 2, 3, 1})},
        {"normal w is zero", kVertexFormatFloat, 3, VdFloats({1, 2, 3}), kVertexFormatFloat, 4, false, VdFloats({1, 2, 3, 0})},
        {"position fill in color", kVertexFormatFloat, 2, VdFloats({0, 1}), kVertexFormatColor, 4, true, {0, 255, 0, 255}},
        {"position fill in snorm8", kVertexFormatFloat, 1, VdFloats({0}), kVertexFormatSNorm8, 4, true, {0, 0, 0, 127}},
        {"position fill in half", kVertexFormatFloat, 1, VdFloats({2}), kVertexFormatFloat16, 4, true, VdHalves({0x4000, 0, 0, 0x3C00})},
        {"integer fills are zero", kVertexFormatUInt8, 1, {7}, kVertexFormatUInt16, 4, true, VdHalves({7, 0, 0, 0})},
        {"shrinking keeps the first components", kVertexFormatFloat, 4, VdFloats({1, 2, 3, 4}), kVertexFormatFloat, 2, false, VdFloats({1, 2})},
        {"sint8 sign-extends", kVertexFormatSInt8, 2, {0xFF, 0x02}, kVertexFormatUInt16, 2, false, VdHalves({0xFFFF, 0x0002})},
        {"uint8 zero-extends", kVertexFormatUInt8, 1, {0xFF}, kVertexFormatSInt32, 1, false, {0xFF, 0, 0, 0}},
        {"uint8 to sint8 copies bits", kVertexFormatUInt8, 1, {0x90}, kVertexFormatSInt8, 1, false, {0x90}},
        {"uint32 keeps its low 16 bits", kVertexFormatUInt32, 1, {0x78, 0x56, 0x34, 0x12}, kVertexFormatUInt16, 1, false, {0x78, 0x56}},
        {"sint16 keeps its low byte", kVertexFormatSInt16, 1, {0xFE, 0xFF}, kVertexFormatUInt8, 1, false, {0xFE}},
        {"sint16 sign-extends to 32 bits", kVertexFormatSInt16, 1, {0xFE, 0xFF}, kVertexFormatUInt32, 1, false, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"uint16 zero-extends to 32 bits", kVertexFormatUInt16, 1, {0xFE, 0xFF}, kVertexFormatSInt32, 1, false, {0xFE, 0xFF, 0, 0}},
        {"sint32 to uint32 copies bits", kVertexFormatSInt32, 1, {1, 2, 3, 0x84}, kVertexFormatUInt32, 1, false, {1, 2, 3, 0x84}},
    };
    for (const VdConversionCase& c : cases)
    {
        // The 0xCD filling makes a component that the converter forgets to write show up as a
        // mismatch, which matters most for the rows where missing components are filled in.
        std::vector<uint8_t> out(c.expected.size(), 0xCD);
        ASSERT_TRUE(ConvertVertexComponents(c.src.data(), c.srcFormat, c.srcDimension, out.data(), c.dstFormat,
                                            c.dstDimension, c.position))
            << c.name;
        EXPECT_EQ(out, c.expected) << c.name;

        // The same through the channel converter over three vertices, packed
        // and interleaved with 4 bytes of something else after the channel.
        const int channel = c.position ? kShaderChannelVertex : kShaderChannelNormal;
        // Without padding the stride equals the channel's size, so vertices lie back to back; with
        // 4 bytes of padding the converter has to step by the stride. Four floats then have stride
        // 20 and the third vertex starts at byte 40.
        for (uint32_t pad : {0u, 4u})
        {
            const uint32_t srcStride = uint32_t(c.src.size()) + pad, dstStride = uint32_t(c.expected.size()) + pad;
            ChannelInfo srcChannels[kShaderChannelCount] = {}, dstChannels[kShaderChannelCount] = {};
            srcChannels[channel] = {0, 0, c.srcFormat, c.srcDimension};
            dstChannels[channel] = {0, 0, c.dstFormat, c.dstDimension};
            StreamInfo srcStreams[kMaxVertexStreams] = {}, dstStreams[kMaxVertexStreams] = {};
            srcStreams[0] = {1u << channel, 0, uint8_t(srcStride)};
            dstStreams[0] = {1u << channel, 0, uint8_t(dstStride)};
            // The two fillings differ so that source padding (0x77) copied by mistake can be told
            // from destination padding (0xCD) left alone.
            std::vector<uint8_t> in(srcStride * 3, 0x77), converted(dstStride * 3, 0xCD);
            for (int v = 0; v < 3; ++v)
                std::memcpy(&in[v * srcStride], c.src.data(), c.src.size());
            ConvertVertexChannels(3, 1u << channel, srcStreams, srcChannels, in.data(), dstStreams, dstChannels,
                                  converted.data());
            for (int v = 0; v < 3; ++v)
            {
                EXPECT_EQ(std::vector<uint8_t>(&converted[v * dstStride], &converted[v * dstStride] + c.expected.size()),
                          c.expected)
                    << c.name << ", vertex " << v << ", padding " << pad;
                // Only the channel's own bytes may be written; in a real vertex these would belong
                // to another channel.
                for (uint32_t i = 0; i < pad; ++i)
                    EXPECT_EQ(converted[v * dstStride + c.expected.size() + i], 0xCD) << c.name;
            }
        }
    }
}

TEST_F(VertexDataHalves, UnsupportedPairsLogAndLeaveOnlyTheirChannelUntouched)
{
    struct Pair
    {
        uint8_t src, dst;
    };
    // Color and UNorm8 are both single bytes, yet neither direction between them is supported. The
    // last row uses 13, the first value past the formats, to show that an invalid format is
    // reported like any other unsupported pair.
    const Pair unsupported[] = {{kVertexFormatColor, kVertexFormatUNorm8}, {kVertexFormatUNorm8, kVertexFormatColor},
                                {kVertexFormatUNorm16, kVertexFormatFloat}, {kVertexFormatSNorm16, kVertexFormatFloat16},
                                {kVertexFormatFloat, kVertexFormatUNorm16}, {kVertexFormatFloat, kVertexFormatUInt8},
                                {kVertexFormatUInt16, kVertexFormatFloat}, {13, kVertexFormatFloat}};
    for (const Pair& p : unsupported)
    {
        // Position converts Float to Float16; the colour channel carries the
        // unsupported pair.
        ChannelInfo src[kShaderChannelCount] = {}, dst[kShaderChannelCount] = {};
        // Each vertex is 8 bytes: the position at 0 and the colour at 4, which leaves room for a
        // component of up to four bytes in either. Mask 0x5 names these two channels, bits 0 and
        // 2.
        src[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 1};
        src[kShaderChannelColor] = {0, 4, p.src, 1};
        dst[kShaderChannelVertex] = {0, 0, kVertexFormatFloat16, 1};
        dst[kShaderChannelColor] = {0, 4, p.dst, 1};
        StreamInfo srcStreams[kMaxVertexStreams] = {}, dstStreams[kMaxVertexStreams] = {};
        srcStreams[0] = {0x5u, 0, 8};
        dstStreams[0] = {0x5u, 0, 8};
        uint8_t in[16] = {};
        const float one = 1.0f;
        std::memcpy(in, &one, 4);
        in[4] = 0x40;
        uint8_t out[16];
        std::memset(out, 0xAB, sizeof(out));

        // Must exist before the conversion so that it is in place when the error is logged.
        LogCapture log;
        ConvertVertexChannels(1, 0x5u, srcStreams, src, in, dstStreams, dst, out);
        // std::to_string takes the uint8_t promoted to int, so the formats appear as numbers and
        // not as characters.
        EXPECT_EQ(log.Count(LogType_Error,
                            "Unsupported conversion of vertex data (format " + std::to_string(p.src) + " to " +
                                std::to_string(p.dst) + ", dimensions 1 to 1)"),
                  1u);
        // 1.0 has exponent 0, stored as 15, and an empty mantissa: 15 << 10 = 0x3C00, low byte
        // first. Bytes 2 and 3 are not checked because the half does not reach them.
        EXPECT_EQ(out[0] | (out[1] << 8), 0x3C00) << "the position still converts";
        for (int i = 4; i < 8; ++i)
            EXPECT_EQ(out[i], 0xAB) << "the unsupported channel is untouched";
    }
}

// ---- Layouts and resizing ---------------------------------------------------------

TEST(VertexDataLayout, StreamsAlignTo16AndKeepSpareBytes)
{
    VertexData data;
    const uint32_t masks[kMaxVertexStreams] = {0x1u, 0x8u, 0, 0};
    ASSERT_TRUE(data.Resize(3, 0x9u, 0, masks, kDefaultVertexChannelFormats));
    // Stream 0: 3 positions of 12 bytes (36), stream 1 at 48.
    EXPECT_EQ(data.GetStream(0).stride, 12);
    EXPECT_EQ(data.GetStream(0).offset, 0u);
    EXPECT_EQ(data.GetStream(1).offset, 48u);
    EXPECT_EQ(data.GetStream(1).stride, 8);
    EXPECT_EQ(data.GetStream(1).channelMask, 0x8u);
    // Only the start of a stream is aligned. The end of the last one is not rounded up, so the
    // size is 72 and not 80.
    EXPECT_EQ(data.GetDataSize(), 48u + 24u);
    // The sum over both streams, 12 + 8, although no single stream has this stride.
    EXPECT_EQ(data.GetVertexSize(), 20u);
    EXPECT_EQ(data.GetChannelMask(), 0x9u);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).stream, 1);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 0);
    EXPECT_TRUE(data.IsFloatLayout());
    EXPECT_EQ(data.GetAllocatedSize(), data.GetDataSize() + 16);
    // The loop runs past the data size on purpose: the 16 spare bytes are allocated and must be
    // zero as well.
    for (size_t i = 0; i < data.GetDataSize() + 16; ++i)
        ASSERT_EQ(data.GetDataPtr()[i], 0) << i;

    uint32_t stride = 0;
    // Stream offset 48 plus two vertices of 8 bytes.
    EXPECT_EQ(data.GetChannelDataAndStride(kShaderChannelTexCoord0, 2, stride), data.GetDataPtr() + 48 + 16);
    EXPECT_EQ(stride, 8u);
    EXPECT_EQ(data.GetChannelDataAndStride(kShaderChannelNormal, 0, stride), nullptr);
    EXPECT_EQ(stride, 1u);
    EXPECT_EQ(data.GetChannelDataAndStride(-1, 0, stride), nullptr);
    EXPECT_EQ(stride, 1u);

    // A half position or odd texture-coordinate bytes are no float layout.
    VertexChannelFormat formats[kShaderChannelCount];
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    formats[kShaderChannelTexCoord1] = {kVertexFormatFloat16, 1};
    VertexData odd;
    // The flag is settled by ComputeLayout alone, with no buffer. Mask 0x11 is the position and
    // TexCoord1, whose single half takes only two bytes.
    odd.ComputeLayout(2, 0x11u, 0, kDefaultVertexStreamMasks, formats);
    EXPECT_FALSE(odd.IsFloatLayout());
}

// Uses the fixture because a later step converts the positions to half.
TEST_F(VertexDataHalves, ResizeKeepsBytesOrReinterleaves)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(2, 0x9u, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    ASSERT_EQ(data.GetStream(0).stride, 20);
    float* v = reinterpret_cast<float*>(data.GetDataPtr());
    for (int i = 0; i < 10; ++i)
        v[i] = float(i + 1);

    // The same layout with more vertices: old bytes kept, tail zero.
    ASSERT_TRUE(data.Resize(4, 0, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    // Resize may have replaced the buffer, so the pointer from before the call must not be used
    // again.
    v = reinterpret_cast<float*>(data.GetDataPtr());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(v[i], float(i + 1));
    // The two old vertices fill bytes 0 to 39. What follows, the two new vertices up to byte 80
    // and the spare bytes after them, must be zero.
    for (size_t i = 40; i < data.GetDataSize() + 16; ++i)
        ASSERT_EQ(data.GetDataPtr()[i], 0) << i;

    // Adding the colour between them: old channels move into the new
    // interleaving (stride 24, uv at 16), the colour is zero.
    ASSERT_TRUE(data.Resize(4, 0x4u, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    ASSERT_EQ(data.GetStream(0).stride, 24);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).offset, 12);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 16);
    const uint8_t* bytes = data.GetDataPtr();
    // Only the first two vertices carry the values 1 to 10. Position and uv are gathered into five
    // consecutive floats, so vertex 1 must read 6, 7, 8 from byte 24 and 9, 10 from byte 40.
    for (int vertex = 0; vertex < 2; ++vertex)
    {
        float p[5];
        std::memcpy(p, bytes + vertex * 24, 12);
        std::memcpy(p + 3, bytes + vertex * 24 + 16, 8);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(p[i], float(vertex * 5 + i + 1));
        for (int i = 12; i < 16; ++i)
            EXPECT_EQ(bytes[vertex * 24 + i], 0);
    }

    // Re-adding a channel in another format converts it (positions to half,
    // w = 1) and leaves the others where the new layout puts them.
    VertexChannelFormat halfPositions[kShaderChannelCount];
    std::memcpy(halfPositions, kDefaultVertexChannelFormats, sizeof(halfPositions));
    halfPositions[kShaderChannelVertex] = {kVertexFormatFloat16, 4};
    // Naming channel 0 in both masks leaves the channel mask as it was but makes the channel count
    // as added, so its pair comes from halfPositions. Without the remove bit it would keep its old
    // format.
    ASSERT_TRUE(data.Resize(4, 0x1u, 0x1u, kDefaultVertexStreamMasks, halfPositions));
    // Four halves, the colour and the uv: 8 + 4 + 8. The stride happens to equal the very first
    // one, but the uv now lies at 12.
    ASSERT_EQ(data.GetStream(0).stride, 20);
    uint16_t h[4];
    std::memcpy(h, data.GetDataPtr() + 20, 8);
    // 6 is 1.5 x 2^2: exponent 17 << 10 = 0x4400, plus 0x200 for the half. The fourth component
    // did not exist in the source and is filled with 1 because this is the position.
    EXPECT_EQ(h[0], 0x4600); // 6
    EXPECT_EQ(h[1], 0x4700); // 7
    EXPECT_EQ(h[2], 0x4800); // 8
    EXPECT_EQ(h[3], 0x3C00); // w
    float uv[2];
    std::memcpy(uv, data.GetDataPtr() + 20 + 12, 8);
    EXPECT_EQ(uv[0], 9.0f);
    EXPECT_EQ(uv[1], 10.0f);

    // Resizing to no vertices frees the buffer.
    ASSERT_TRUE(data.Resize(0, 0, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    // Having no buffer is the proper result for zero vertices, so Resize still returned true
    // above.
    EXPECT_EQ(data.GetDataPtr(), nullptr);
}

TEST(VertexDataLayout, ConvertingCopyComparesRecordsNotSizes)
{
    // Two streams (position | uv) against one, same byte size at 4 vertices:
    // 4 x 12 = 48, aligned, + 4 x 8 = 80 both ways, yet differently laid out.
    VertexData twoStreams;
    const uint32_t split[kMaxVertexStreams] = {0x1u, 0x8u, 0, 0};
    ASSERT_TRUE(twoStreams.Resize(4, 0x9u, 0, split, kDefaultVertexChannelFormats));
    for (uint32_t v = 0; v < 4; ++v)
    {
        uint32_t stride;
        float* p = reinterpret_cast<float*>(twoStreams.GetChannelDataAndStride(kShaderChannelVertex, v, stride));
        // The values differ for each vertex and component, so a swapped stream or a wrong stride
        // cannot pass unnoticed.
        p[0] = float(v), p[1] = float(v) + 0.5f, p[2] = -float(v);
        float* uv = reinterpret_cast<float*>(twoStreams.GetChannelDataAndStride(kShaderChannelTexCoord0, v, stride));
        uv[0] = 10.0f + v, uv[1] = 20.0f + v;
    }
    VertexData copy(twoStreams, 0x9u, 7);
    EXPECT_EQ(copy.GetOwnerLabel(), 7u);
    EXPECT_EQ(copy.GetDataSize(), twoStreams.GetDataSize());
    for (uint32_t v = 0; v < 4; ++v)
    {
        uint32_t s1, s2;
        EXPECT_EQ(std::memcmp(copy.GetChannelDataAndStride(kShaderChannelTexCoord0, v, s1),
                              twoStreams.GetChannelDataAndStride(kShaderChannelTexCoord0, v, s2), 8),
                  0);
        EXPECT_EQ(std::memcmp(copy.GetChannelDataAndStride(kShaderChannelVertex, v, s1),
                              twoStreams.GetChannelDataAndStride(kShaderChannelVertex, v, s2), 12),
                  0);
    }
    // Dropping the colour of stream 0 (position | colour, then uv): both
    // layouts are 48 bytes for 2 vertices, yet stream 0's stride is 16 in the
    // source and 12 in the copy, so bytes copied as they are would misplace
    // the second position.
    VertexData withColour;
    const uint32_t colourSplit[kMaxVertexStreams] = {0x5u, 0x8u, 0, 0};
    // Mask 0xD is position, colour and uv. Stream 0 takes 2 x 16 = 32 bytes in the source; in the
    // copy 2 x 12 = 24 is aligned to 32, and the uv adds 16 in both.
    ASSERT_TRUE(withColour.Resize(2, 0xDu, 0, colourSplit, kDefaultVertexChannelFormats));
    for (uint32_t v = 0; v < 2; ++v)
    {
        uint32_t stride;
        float* p = reinterpret_cast<float*>(withColour.GetChannelDataAndStride(kShaderChannelVertex, v, stride));
        p[0] = 1.0f + v, p[1] = 2.0f + v, p[2] = 3.0f + v;
        // A recognisable filling, so that colour bytes read as part of a position give a wrong
        // value.
        std::memset(withColour.GetChannelDataAndStride(kShaderChannelColor, v, stride), 0x99, 4);
    }
    VertexData noColour(withColour, 0x9u);
    ASSERT_EQ(noColour.GetDataSize(), withColour.GetDataSize());
    ASSERT_EQ(noColour.GetStream(0).stride, 12);
    {
        uint32_t stride;
        // Vertex 1 starts at byte 16 in the source but at byte 12 here. A plain copy would put the
        // first vertex's colour bytes there instead of 2, 3, 4.
        const float* p = reinterpret_cast<const float*>(noColour.GetChannelDataAndStride(kShaderChannelVertex, 1, stride));
        EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{2, 3, 4}));
    }

    // Keeping only the uv: a one-stream layout, converted.
    VertexData uvOnly(twoStreams, 0x8u);
    EXPECT_EQ(uvOnly.GetChannelMask(), 0x8u);
    // The uv stays in stream 1 even though stream 0 is now empty. An empty stream takes no space,
    // so stream 1 starts at 0.
    EXPECT_EQ(uvOnly.GetStream(1).offset, 0u);
    uint32_t stride;
    const float* uv = reinterpret_cast<const float*>(uvOnly.GetChannelDataAndStride(kShaderChannelTexCoord0, 3, stride));
    EXPECT_EQ(uv[0], 13.0f);
    EXPECT_EQ(uv[1], 23.0f);
}

TEST(VertexDataLayout, DefaultsEndiannessAndExternalChannels)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(3, 0x5u, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    std::memset(data.GetDataPtr(), 0x11, data.GetDataSize());
    // The count of 100 is clamped to the two vertices left from vertex 1 on. With stride 16,
    // vertex 1 has its position at bytes 16 to 27 and its colour at 28 to 31, and vertex 0 must
    // keep its 0x11 bytes.
    data.FillDefaults(1, 100, 0x5u);
    const uint8_t* b = data.GetDataPtr();
    EXPECT_EQ(b[0], 0x11);
    for (int i = 16; i < 28; ++i)
        EXPECT_EQ(b[i], 0) << i;
    for (int i = 28; i < 32; ++i)
        EXPECT_EQ(b[i], 0xFF) << i;

    float p = 1.0f;
    std::memcpy(data.GetDataPtr(), &p, 4);
    data.SwapEndianness();
    // 1.0f is 0x3F800000, stored as 00 00 80 3F; swapped it reads 3F 80 00 00.
    EXPECT_EQ(data.GetDataPtr()[3], 0x00);
    EXPECT_EQ(data.GetDataPtr()[0], 0x3F);
    EXPECT_EQ(data.GetDataPtr()[12], 0x11) << "colour bytes are not swapped";

    VertexData a, other;
    a.Swap(data);
    // The buffer has changed owners and was not copied, so the object that was swapped with an
    // empty one is left without any.
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(a.GetVertexCount(), 3u);

    uint16_t halves[4] = {1, 2, 3, 4};
    other.AttachExternalChannel(halves, 2, kShaderChannelTexCoord1, kVertexFormatFloat16, 2);
    uint32_t stride;
    // One vertex is two halves, 4 bytes, so vertex 1 begins at the third element of the caller's
    // own array.
    EXPECT_EQ(other.GetChannelDataAndStride(kShaderChannelTexCoord1, 1, stride), reinterpret_cast<uint8_t*>(halves + 2));
    EXPECT_EQ(stride, 4u);
    EXPECT_EQ(other.GetDataSize(), 8u);
    // Ends the view while the array still exists: halves is declared after other and so is
    // destroyed before it.
    other.DetachExternalChannel();
}

TEST(VertexDataLayout, StoredChannelArraysOfEveryLength)
{
    // Six records: colour of format 2 and dimension 1 becomes 4 components,
    // the sixth record is the tangent.
    ChannelInfo six[6] = {};
    six[0] = {0, 0, kVertexFormatFloat, 3};
    six[2] = {0, 12, kVertexFormatColor, 1};
    six[5] = {0, 16, kVertexFormatFloat, 4};
    VertexData data;
    data.SetStoredLayout(0x85u, 2, six, 6);
    EXPECT_EQ(data.GetChannelMask(), 0x85u);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).dimension, 4);
    // The tangent comes from record 5 but ends up as channel 7, with its offset unchanged. The
    // colour has to count as 4 bytes for this to fit: 12 + 4 = 16, and 16 more make the stride of
    // 32.
    EXPECT_EQ(data.GetChannel(kShaderChannelTangent).offset, 16);
    EXPECT_EQ(data.GetStream(0).stride, 32);

    // No records: bits 0..4 kept, bit 5 moved to 7, default formats.
    VertexData old;
    old.SetStoredLayout(0x21u | 0x40u, 1, nullptr, 0);
    // Bit 0 stays, bit 5 turns into bit 7 and bit 6 is dropped, which leaves 0x81. The stride is
    // 12 for the position plus 16 for the tangent.
    EXPECT_EQ(old.GetChannelMask(), 0x81u);
    EXPECT_EQ(old.GetChannel(kShaderChannelTangent).format, kVertexFormatFloat);
    EXPECT_EQ(old.GetStream(0).stride, 28);

    // Other counts, and records that cannot be laid out.
    LogCapture log;
    VertexData unknown;
    ChannelInfo three[3] = {};
    unknown.SetStoredLayout(0x1u, 5, three, 3);
    EXPECT_EQ(log.Count(LogType_Error, "Unknown shader channel count"), 1u);
    EXPECT_EQ(unknown.GetChannelMask(), 0u);
    // The size is zero in spite of five vertices, because no channel is left to take up space.
    EXPECT_EQ(unknown.GetDataSize(), 0u);

    ChannelInfo hostile[8] = {};
    // Only this record can be laid out. Record 1 would need 200 x 4 = 800 bytes, more than the
    // one-byte stride can hold, record 2 names stream 9 of four, and record 3 has a format outside
    // the 13. Records 4 to 7 are zero and count as absent even though the mask 0xFF claims them.
    hostile[0] = {0, 0, kVertexFormatFloat, 3};
    hostile[1] = {0, 0, kVertexFormatFloat, 200};
    hostile[2] = {9, 0, kVertexFormatColor, 4};
    hostile[3] = {0, 0, 40, 2};
    VertexData bad;
    bad.SetStoredLayout(0xFFu, 4, hostile, 8);
    EXPECT_EQ(bad.GetChannelMask(), 0x1u);
    EXPECT_EQ(bad.GetStream(0).stride, 12);
    // Fewer stored bytes than the layout needs: nothing may read past them.
    ASSERT_TRUE(bad.AllocateStoredBytes(20));
    // Four vertices of 12 bytes need 48, so the channel is dropped while the 20 stored bytes are
    // kept. The call still returns true, since that reports only that a buffer exists.
    EXPECT_EQ(bad.GetDataSize(), 20u);
    EXPECT_EQ(bad.GetChannelMask(), 0u);
    uint32_t stride;
    // The buffer is there, so the null comes from the dropped channel; this is what keeps readers
    // from going past the 20 bytes.
    EXPECT_EQ(bad.GetChannelDataAndStride(kShaderChannelVertex, 0, stride), nullptr);
}
