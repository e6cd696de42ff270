#include "Runtime/Graphics/ImageScaling.h"

#include "Runtime/Graphics/BlitterConverter.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// An image of the given bytes (rows packed).
void ScaleTestFill(Image& image, const std::vector<uint8_t>& bytes)
{
    ASSERT_EQ(bytes.size(), size_t(image.GetRowBytes()) * image.GetHeight());
    std::memcpy(image.GetImageData(), bytes.data(), bytes.size());
}

std::vector<uint8_t> ScaleTestBytes(const ImageReference& image)
{
    const uint8_t* p = image.GetImageData();
    return std::vector<uint8_t>(p, p + size_t(image.GetRowBytes()) * image.GetHeight());
}

std::vector<uint8_t> ScaleTestPattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        v[i] = uint8_t(seed >> 16);
    }
    return v;
}

template<class T>
std::vector<T> ScaleTestValues(const ImageReference& image)
{
    std::vector<T> v(size_t(image.GetRowBytes()) * image.GetHeight() / sizeof(T));
    std::memcpy(v.data(), image.GetImageData(), v.size() * sizeof(T));
    return v;
}
} // namespace

TEST(ImageScaling, StepsFollowTheFixedPointRules)
{
    struct Case
    {
        int source, destination, mode;
        uint32_t start, step;
    } cases[] = {
        {4, 2, kBlitPointScale, 0x10000, 0x20000},   // columns 1 and 3
        {2, 4, kBlitPointScale, 0x4000, 0x8000},     // columns 0, 0, 1, 1
        {4, 2, kBlitBilinearScale, 0x8000, 0x20000}, // halving: pairs of pixels
        {5, 2, kBlitBilinearScale, 0xC000, 0x28000}, // 0.75 and 3.25
        {3, 1, kBlitBilinearScale, 0x10000, 0x30000},
        {2, 3, kBlitBilinearScale, 0, 0x8000},       // first and last meet
        {1, 1, kBlitBilinearScale, 0, 0},
        {3, 3, kBlitBilinearScale, 0, 0x10000},
    };
    for (const Case& c : cases)
    {
        const ImageScaleStep s = CalculateImageScaleStep(c.source, c.destination, c.mode);
        EXPECT_EQ(s.start, c.start) << c.source << " -> " << c.destination << " mode " << c.mode;
        EXPECT_EQ(s.step, c.step) << c.source << " -> " << c.destination << " mode " << c.mode;
    }
}

TEST(ImageScaling, PointScalingPicksPixelCentres)
{
    struct Case
    {
        std::vector<uint8_t> source;
        int width;
        std::vector<uint8_t> expected;
    } cases[] = {
        {{10, 11, 12, 13}, 2, {11, 13}},
        {{10, 11}, 4, {10, 10, 11, 11}},
        {{10, 11, 12}, 1, {11}},
    };
    for (const Case& c : cases)
    {
        Image source(int(c.source.size()), 1, kTexFormatAlpha8);
        ScaleTestFill(source, c.source);
        Image destination(c.width, 1, kTexFormatAlpha8);
        BlitImage(source, destination, kBlitPointScale);
        EXPECT_EQ(ScaleTestBytes(destination), c.expected);
    }
    // Three-byte pixels move whole.
    Image rgb(2, 1, kTexFormatRGB24);
    ScaleTestFill(rgb, {1, 2, 3, 4, 5, 6});
    Image wide(4, 1, kTexFormatRGB24);
    BlitImage(rgb, wide, kBlitPointScale);
    EXPECT_EQ(ScaleTestBytes(wide), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
}

TEST(ImageScaling, BilinearIntegerScalersTruncateHorizontallyThenVertically)
{
    struct Case
    {
        const char* name;
        TextureFormat format;
        int sw, sh;
        std::vector<uint8_t> source;
        int dw, dh;
        std::vector<uint8_t> expected;
    } cases[] = {
        // 10, 20 over 30, 41: (15 + 35) >> 1.
        {"ARGB32 halving", kTexFormatARGB32, 2, 2,
         {10, 0, 255, 1, 20, 0, 255, 2, 30, 0, 255, 3, 41, 0, 255, 4}, 1, 1, {25, 0, 255, 2}},
        // 1, 2 over 2, 3: rows truncate to 1 and 2 before the vertical step
        // (the plain average would be 2).
        {"Alpha8 truncation order", kTexFormatAlpha8, 2, 2, {1, 2, 2, 3}, 1, 1, {1}},
        {"Alpha8 growing", kTexFormatAlpha8, 2, 1, {0, 255}, 3, 1, {0, 127, 255}},
        {"Alpha8 5 to 2", kTexFormatAlpha8, 5, 1, {0, 40, 80, 120, 160}, 2, 1, {30, 130}},
        // Height 4 into 1 samples row 1.5.
        {"Alpha8 rows 1 and 2", kTexFormatAlpha8, 1, 4, {0, 100, 200, 50}, 1, 1, {150}},
        // Red 31 and green 63 side by side: each field halves with 5-bit
        // weights, (31 x 16) >> 5 = 15 and (63 x 16) >> 5 = 31.
        {"RGB565", kTexFormatRGB565, 2, 1, {0x00, 0xF8, 0xE0, 0x07}, 1, 1, {0xE0, 0x7B}},
        // Nibbles 15 and 0 give 7 with 4-bit weights.
        {"ARGB4444", kTexFormatARGB4444, 2, 1, {0x0F, 0xF0, 0xF0, 0x0F}, 1, 1, {0x77, 0x77}},
        {"RGBA4444", kTexFormatRGBA4444, 2, 1, {0x00, 0xFF, 0xFF, 0x00}, 1, 1, {0x77, 0x77}},
        {"RGB24 growing", kTexFormatRGB24, 2, 1, {0, 100, 255, 200, 0, 1}, 3, 1, {0, 100, 255, 100, 50, 128, 200, 0, 1}},
    };
    for (const Case& c : cases)
    {
        Image source(c.sw, c.sh, c.format);
        ScaleTestFill(source, c.source);
        Image destination(c.dw, c.dh, c.format);
        BlitImage(source, destination, kBlitBilinearScale);
        EXPECT_EQ(ScaleTestBytes(destination), c.expected) << c.name;
    }
}

// Four-channel images of noise and of the extremes, grown, shrunk and
// nearly kept, against the rule worked per channel: each row's pair
// weighted by 256 - fx and fx and truncated, then the two rows by 256 - fy
// and fy and truncated (the same one-channel image is the oracle of each
// channel).
TEST(ImageScaling, FourChannelPixelsScaleAsTheirChannelsAlone)
{
    struct Case
    {
        int sw, sh, dw, dh;
    } cases[] = {{255, 7, 256, 9}, {256, 5, 173, 4}, {9, 3, 31, 2}, {64, 2, 63, 2}, {1, 1, 5, 3}};
    for (const Case& c : cases)
    {
        for (uint32_t seed : {1u, 2u})
        {
            std::vector<uint8_t> bytes = ScaleTestPattern(size_t(c.sw) * c.sh * 4, seed);
            // The second image alternates 0 and 255, the bounds of every
            // weighted sum.
            if (seed == 2u)
                for (size_t i = 0; i < bytes.size(); ++i)
                    bytes[i] = (i / 4 + i / 5) % 2 == 0 ? 0 : 255;
            Image source(c.sw, c.sh, kTexFormatRGBA32);
            ScaleTestFill(source, bytes);
            Image destination(c.dw, c.dh, kTexFormatRGBA32);
            BlitImage(source, destination, kBlitBilinearScale);
            const std::vector<uint8_t> scaled = ScaleTestBytes(destination);
            for (int channel = 0; channel < 4; ++channel)
            {
                std::vector<uint8_t> plane(size_t(c.sw) * c.sh);
                for (size_t i = 0; i < plane.size(); ++i)
                    plane[i] = bytes[i * 4 + size_t(channel)];
                Image single(c.sw, c.sh, kTexFormatAlpha8);
                ScaleTestFill(single, plane);
                Image expected(c.dw, c.dh, kTexFormatAlpha8);
                BlitImage(single, expected, kBlitBilinearScale);
                const std::vector<uint8_t> want = ScaleTestBytes(expected);
                int wrong = 0;
                for (size_t i = 0; i < want.size(); ++i)
                    wrong += scaled[i * 4 + size_t(channel)] != want[i] ? 1 : 0;
                EXPECT_EQ(wrong, 0) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " seed " << seed
                                    << " channel " << channel;
            }
        }
    }
}

TEST(ImageScaling, MixedFormatsScaleInTheWorkingFormat)
{
    InitHalfConversionTable();
    struct Case
    {
        TextureFormat source, destination, working;
        BlitMode mode;
    } cases[] = {
        // The preference list: RGBA32 comes before RGB565.
        {kTexFormatRGB565, kTexFormatRGBA32, kTexFormatRGBA32, kBlitBilinearScale},
        // ARGB1555 has no scaler: it scales in ARGB32 on both sides.
        {kTexFormatARGB1555, kTexFormatARGB1555, kTexFormatARGB32, kBlitBilinearScale},
        {kTexFormatRGB24, kTexFormatARGB4444, kTexFormatRGB24, kBlitBilinearScale},
        {kTexFormatBGRA32, kTexFormatRGB565, kTexFormatBGRA32, kBlitPointScale},
    };
    for (const Case& c : cases)
    {
        const int sw = 7, sh = 5, dw = 3, dh = 9;
        Image source(sw, sh, c.source);
        ScaleTestFill(source, ScaleTestPattern(size_t(source.GetRowBytes()) * sh, 7));
        Image result(dw, dh, c.destination);
        BlitImage(source, result, c.mode);

        // The same by hand: convert, scale in the working format, convert.
        Image converted(sw, sh, c.working);
        BlitImage(source, converted, kBlitCopy);
        Image scaled(dw, dh, c.working);
        BlitImage(converted, scaled, c.mode);
        Image expected(dw, dh, c.destination);
        BlitImage(scaled, expected, kBlitCopy);
        EXPECT_EQ(ScaleTestBytes(result), ScaleTestBytes(expected)) << c.source << " -> " << c.destination;
    }
}

TEST(ImageScaling, PairsWithoutConvertersAreRefused)
{
    LogCapture log;
    Image source(4, 4, kTexFormatR8);
    ScaleTestFill(source, ScaleTestPattern(16, 3));
    Image destination(2, 2, kTexFormatRGBA32);
    std::memset(destination.GetImageData(), 0xAB, 16);
    BlitImage(source, destination, kBlitBilinearScale);
    EXPECT_EQ(log.Count(LogType_Error, "Remapping between formats 63 -> 4 is not supported"), 1u);
    EXPECT_EQ(ScaleTestBytes(destination), std::vector<uint8_t>(16, 0xAB));
}

TEST(ImageScaling, FloatBlitsScaleBilinearlyInSinglePrecision)
{
    InitHalfConversionTable();
    // RFloat 2 x 2 into 1 x 1 is the plain average; 2 x 1 into 3 x 1 meets
    // at the ends and halves in the middle. Point mode scales bilinearly too.
    Image source(2, 2, kTexFormatRFloat);
    const float values[4] = {1.0f, 2.0f, 4.0f, 8.0f};
    std::memcpy(source.GetImageData(), values, sizeof(values));
    Image one(1, 1, kTexFormatRFloat);
    BlitImage(source, one, kBlitPointScale);
    EXPECT_EQ(ScaleTestValues<float>(one), std::vector<float>{3.75f});
    Image wide(3, 2, kTexFormatRFloat);
    BlitImage(source, wide, kBlitBilinearScale);
    EXPECT_EQ(ScaleTestValues<float>(wide), (std::vector<float>{1.0f, 1.5f, 2.0f, 4.0f, 6.0f, 8.0f}));

    // Halves go through float and back with the engine's rounding.
    Image half(2, 1, kTexFormatRHalf);
    const uint16_t h[2] = {FloatToHalf(1.0f), FloatToHalf(2.0f)};
    std::memcpy(half.GetImageData(), h, sizeof(h));
    Image halfOne(1, 1, kTexFormatRHalf);
    BlitImage(half, halfOne, kBlitBilinearScale);
    EXPECT_EQ(ScaleTestValues<uint16_t>(halfOne), std::vector<uint16_t>{FloatToHalf(1.5f)});
}

TEST(ImageScaling, FloatBlitsBetweenDifferentFormatsOnlyConvert)
{
    InitHalfConversionTable();
    LogCapture log;
    Image r(4, 4, kTexFormatRFloat);
    std::memset(r.GetImageData(), 0, 64);
    Image rg(2, 2, kTexFormatRGFloat);
    std::memset(rg.GetImageData(), 0x11, 32);
    BlitImage(r, rg, kBlitBilinearScale);
    EXPECT_EQ(log.Count(LogType_Error, "Bilinear floating-point blitter is not supported for different pixel formats"), 1u);
    EXPECT_EQ(ScaleTestBytes(rg), std::vector<uint8_t>(32, 0x11));

    // Unscaled, the float-to-float converter runs.
    Image rg4(4, 4, kTexFormatRGFloat);
    const float v = 0.25f;
    for (int i = 0; i < 16; ++i)
        std::memcpy(r.GetImageData() + i * 4, &v, 4);
    BlitImage(r, rg4, kBlitBilinearScale);
    const std::vector<float> out = ScaleTestValues<float>(rg4);
    EXPECT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[1], 1.0f);
}

TEST(ImageScaling, IntegerAndFloatMeetThroughARGB32)
{
    InitHalfConversionTable();
    // RGB24 into an RGBAFloat image of twice the size: converted at the
    // source size, then scaled in RGBAFloat.
    Image source(3, 2, kTexFormatRGB24);
    ScaleTestFill(source, ScaleTestPattern(18, 11));
    Image result(6, 4, kTexFormatRGBAFloat);
    BlitImage(source, result, kBlitBilinearScale);
    Image converted(3, 2, kTexFormatRGBAFloat);
    BlitImage(source, converted, kBlitCopy);
    Image expected(6, 4, kTexFormatRGBAFloat);
    BlitBilinearFloat(converted, expected);
    EXPECT_EQ(ScaleTestBytes(result), ScaleTestBytes(expected));
    EXPECT_EQ(ScaleTestValues<float>(converted)[3], 1.0f); // opaque alpha

    // Float into an integer image of another size: scaled in float first.
    Image back(2, 1, kTexFormatRGB565);
    BlitImage(expected, back, kBlitBilinearScale);
    Image scaled(2, 1, kTexFormatRGBAFloat);
    BlitBilinearFloat(expected, scaled);
    Image backExpected(2, 1, kTexFormatRGB565);
    BlitFloatToInteger(scaled, backExpected);
    EXPECT_EQ(ScaleTestBytes(back), ScaleTestBytes(backExpected));

    // Formats without a way into ARGB32 are refused.
    LogCapture log;
    Image rg16(2, 2, kTexFormatRG16);
    std::memset(rg16.GetImageData(), 0, 8);
    Image f(2, 2, kTexFormatRFloat);
    std::memset(f.GetImageData(), 0x22, 16);
    BlitImage(rg16, f, kBlitCopy);
    EXPECT_EQ(log.Count(LogType_Error, "Remapping between formats 62 -> 18 is not supported"), 1u);
    EXPECT_EQ(ScaleTestBytes(f), std::vector<uint8_t>(16, 0x22));
    // Scaled as well: refused before the intermediate image is scaled, so
    // nothing of it reaches the destination.
    Image larger(3, 3, kTexFormatRFloat);
    std::memset(larger.GetImageData(), 0x22, 36);
    BlitImage(rg16, larger, kBlitBilinearScale);
    EXPECT_EQ(log.Count(LogType_Error, "Remapping between formats 62 -> 18 is not supported"), 2u);
    EXPECT_EQ(ScaleTestBytes(larger), std::vector<uint8_t>(36, 0x22));
}

TEST(ImageScaling, ScalersReadNoPixelPastTheLastColumn)
{
    // The source row sits at the very end of its buffer: growing lands the
    // last output exactly on the last column, whose neighbour is not read
    // (a sanitizer build reports the overread otherwise).
    for (TextureFormat format : {kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB4444})
    {
        const int bpp = GetBytesPerPixel(format);
        std::vector<uint8_t> buffer(size_t(3 * bpp), 0x40);
        const ImageReference source(3, 1, 3 * bpp, format, buffer.data());
        Image destination(7, 3, format);
        BlitImage(source, destination, kBlitBilinearScale);
        const std::vector<uint8_t> out = ScaleTestBytes(destination);
        EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0x40)) << format;
    }
    std::vector<float> floats(3, 0.5f);
    const ImageReference source(3, 1, 12, kTexFormatRFloat, floats.data());
    Image destination(7, 2, kTexFormatRFloat);
    BlitImage(source, destination, kBlitBilinearScale);
    EXPECT_EQ(ScaleTestValues<float>(destination), std::vector<float>(14, 0.5f));
}

TEST(ImageScaling, GetBlitFunctionHandsOutTheScalers)
{
    EXPECT_EQ(GetBlitFunction(kTexFormatRGB24, kTexFormatRGB24, 1), GetPointScaler(3));
    EXPECT_EQ(GetBlitFunction(kTexFormatARGB1555, kTexFormatARGB1555, 1), GetPointScaler(2));
    EXPECT_EQ(GetBlitFunction(kTexFormatBGRA32, kTexFormatBGRA32, 2), GetBilinearScaler(kTexFormatRGBA32));
    EXPECT_EQ(GetBlitFunction(kTexFormatARGB1555, kTexFormatARGB1555, 2), nullptr);
    EXPECT_EQ(GetBlitFunction(kTexFormatR8, kTexFormatR8, 1), nullptr);
    EXPECT_EQ(GetBlitFunction(kTexFormatRFloat, kTexFormatRFloat, 2), nullptr);
    EXPECT_EQ(GetPointScaler(5), nullptr);
}

TEST(ImageScaling, InlineHalfConversionIsExact)
{
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        const float a = ImageHalfToFloat(uint16_t(h)), b = BlitHalfToFloat(uint16_t(h));
        uint32_t x, y;
        std::memcpy(&x, &a, 4);
        std::memcpy(&y, &b, 4);
        ASSERT_EQ(x, y) << std::hex << h;
    }
}
