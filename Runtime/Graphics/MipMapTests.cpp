#include "Runtime/Graphics/MipMap.h"

#include "Runtime/Graphics/BlitterFloatConverters.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <gtest/gtest.h>
#include <stb/stb_image_resize.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Bytes of the whole chain of a w x h x d image, and the offset of each level.
std::vector<size_t> MipTestOffsets(int w, int h, int d, int bpp)
{
    std::vector<size_t> offsets{0};
    const int count = CalculateMipMapCount(w, h, d);
    for (int i = 1; i < count; ++i)
    {
        offsets.push_back(offsets.back() + size_t(w) * h * d * bpp);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        d = std::max(d / 2, 1);
    }
    offsets.push_back(offsets.back() + size_t(w) * h * d * bpp);
    return offsets;
}

void MipTestFill(std::vector<uint8_t>& v, size_t bytes, uint32_t seed)
{
    for (size_t i = 0; i < bytes; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        v[i] = uint8_t(seed >> 16);
    }
}

// The 2 x 2 box of 8-bit channels with the blitter's truncations: each row
// pair averaged and truncated, then the two results.
uint8_t MipTestBox(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint8_t((((a + b) >> 1) + ((c + d) >> 1)) >> 1);
}
} // namespace

TEST(MipMap, HandWorkedLevels)
{
    // 4 x 1: level 1 holds the truncated averages of pixel pairs, level 2
    // their average.
    std::vector<uint8_t> row = {10, 21, 30, 41, 0xEE, 0xEE, 0xEE, 0xEE};
    CreateMipMap(row.data(), 4, 1, 1, kTexFormatAlpha8);
    EXPECT_EQ(row, (std::vector<uint8_t>{10, 21, 30, 41, 15, 35, 25, 0xEE}));

    // 3 x 3 samples source position (1, 1): the centre pixel exactly.
    std::vector<uint8_t> square = {1, 2, 3, 4, 99, 6, 7, 8, 9, 0xEE, 0xEE};
    CreateMipMap(square.data(), 3, 3, 1, kTexFormatAlpha8);
    EXPECT_EQ(square[9], 99);
    EXPECT_EQ(square[10], 0xEE);

    // 1 x 1 makes no level.
    std::vector<uint8_t> one = {5, 0xEE};
    CreateMipMap(one.data(), 1, 1, 1, kTexFormatRGBA32);
    EXPECT_EQ(one, (std::vector<uint8_t>{5, 0xEE}));
}

TEST(MipMap, HalvingMatchesStbBoxFilterWithinTheTruncation)
{
    struct Case
    {
        TextureFormat format;
        int channels, w, h;
    } cases[] = {{kTexFormatRGBA32, 4, 64, 32}, {kTexFormatRGB24, 3, 16, 16}, {kTexFormatAlpha8, 1, 8, 128}};
    for (const Case& c : cases)
    {
        const std::vector<size_t> offsets = MipTestOffsets(c.w, c.h, 1, c.channels);
        std::vector<uint8_t> chain(offsets.back() + 16);
        MipTestFill(chain, offsets[1], uint32_t(c.w + c.channels));
        CreateMipMap(chain.data(), c.w, c.h, 1, c.format);
        int w = c.w, h = c.h;
        for (size_t level = 1; level + 1 < offsets.size(); ++level)
        {
            const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
            std::vector<uint8_t> box(size_t(nw) * nh * c.channels);
            ASSERT_EQ(stbir_resize(chain.data() + offsets[level - 1], w, h, w * c.channels, box.data(), nw, nh,
                                   nw * c.channels, STBIR_TYPE_UINT8, c.channels, STBIR_ALPHA_CHANNEL_NONE,
                                   STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                   STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr),
                      1);
            for (size_t i = 0; i < box.size(); ++i)
                ASSERT_LE(std::abs(int(chain[offsets[level] + i]) - int(box[i])), 1)
                    << c.format << " level " << level << " byte " << i;
            w = nw;
            h = nh;
        }
    }
}

TEST(MipMap, VolumesAverageSlicePairs)
{
    InitHalfConversionTable();
    // 2 x 2 x 2 RGBA32: the box of each slice, then the two averaged.
    std::vector<uint8_t> volume(32 + 4 + 16);
    MipTestFill(volume, 32, 77);
    std::vector<uint8_t> expected(4);
    for (int c = 0; c < 4; ++c)
    {
        const uint8_t s0 = MipTestBox(volume[c], volume[4 + c], volume[8 + c], volume[12 + c]);
        const uint8_t s1 = MipTestBox(volume[16 + c], volume[20 + c], volume[24 + c], volume[28 + c]);
        expected[c] = uint8_t((s0 + s1) >> 1);
    }
    CreateMipMap(volume.data(), 2, 2, 2, kTexFormatRGBA32);
    EXPECT_EQ(std::vector<uint8_t>(volume.begin() + 32, volume.begin() + 36), expected);

    // Odd depths drop the last slice: 1 x 1 x 3 gives slices 0 and 1; 1 x 1 x
    // 5 gives (0, 1), (2, 3), then their average.
    std::vector<uint8_t> three = {10, 21, 200, 0xEE};
    CreateMipMap(three.data(), 1, 1, 3, kTexFormatAlpha8);
    EXPECT_EQ(three, (std::vector<uint8_t>{10, 21, 200, 15, }));
    std::vector<uint8_t> five = {10, 21, 100, 121, 250, 0xEE, 0xEE, 0xEE, 0xEE};
    CreateMipMap(five.data(), 1, 1, 5, kTexFormatAlpha8);
    EXPECT_EQ(five, (std::vector<uint8_t>{10, 21, 100, 121, 250, 15, 110, 62, 0xEE}));

    // Packed 16-bit formats average byte by byte.
    std::vector<uint8_t> packed = {0xFF, 0x00, 0x00, 0x01, 0xEE, 0xEE};
    CreateMipMap(packed.data(), 1, 1, 2, kTexFormatRGB565);
    EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 4, packed.end()), (std::vector<uint8_t>{0x7F, 0x00}));

    // RHalf averages in float and rounds to half: 1 and the next half up meet
    // halfway, which rounds away from zero.
    const uint16_t a = 0x3C00, b = 0x3C01;
    std::vector<uint16_t> halves = {a, a, a, a, b, b, b, b, 0xEEEE};
    CreateMipMap(reinterpret_cast<uint8_t*>(halves.data()), 2, 2, 2, kTexFormatRHalf);
    EXPECT_EQ(halves[8], 0x3C01);

    // RGBAFloat averages each component.
    std::vector<float> floats(2 * 4 + 4, -1.0f);
    for (int i = 0; i < 4; ++i)
    {
        floats[i] = float(i);
        floats[4 + i] = float(i) + 0.5f;
    }
    CreateMipMap(reinterpret_cast<uint8_t*>(floats.data()), 1, 1, 2, kTexFormatRGBAFloat);
    EXPECT_EQ(std::vector<float>(floats.begin() + 8, floats.end()), (std::vector<float>{0.25f, 1.25f, 2.25f, 3.25f}));
}

TEST(MipMap, VolumeChainsShrinkEveryAxis)
{
    // 4 x 4 x 3: level 1 (2 x 2 x 1) from slices 0 and 1 only, level 2 a 2D
    // halving of it.
    const std::vector<size_t> offsets = MipTestOffsets(4, 4, 3, 1);
    ASSERT_EQ(offsets.size(), 4u);
    std::vector<uint8_t> volume(offsets.back() + 1, 0xEE);
    MipTestFill(volume, 48, 5);
    CreateMipMap(volume.data(), 4, 4, 3, kTexFormatAlpha8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
        {
            auto at = [&](int s, int px, int py) { return volume[s * 16 + py * 4 + px]; };
            const uint8_t s0 = MipTestBox(at(0, 2 * x, 2 * y), at(0, 2 * x + 1, 2 * y), at(0, 2 * x, 2 * y + 1), at(0, 2 * x + 1, 2 * y + 1));
            const uint8_t s1 = MipTestBox(at(1, 2 * x, 2 * y), at(1, 2 * x + 1, 2 * y), at(1, 2 * x, 2 * y + 1), at(1, 2 * x + 1, 2 * y + 1));
            EXPECT_EQ(volume[offsets[1] + y * 2 + x], uint8_t((s0 + s1) >> 1)) << x << "," << y;
        }
    const uint8_t* l1 = &volume[offsets[1]];
    EXPECT_EQ(volume[offsets[2]], MipTestBox(l1[0], l1[1], l1[2], l1[3]));
    EXPECT_EQ(volume.back(), 0xEE);
}

TEST(MipMap, InvalidInputWritesNothing)
{
    LogCapture log;
    std::vector<uint8_t> buffer(64, 0xEE);
    CreateMipMap(buffer.data(), 0, 4, 1, kTexFormatRGBA32);
    EXPECT_EQ(log.Count(LogType_Warning, "Invalid width (0) or height (4) used for creating mipmaps."), 1u);
    CreateMipMap(buffer.data(), 4, -2, 1, kTexFormatRGBA32);
    EXPECT_EQ(log.Count(LogType_Warning, "Invalid width (4) or height (-2) used for creating mipmaps."), 1u);
    CreateMipMap(nullptr, 4, 4, 1, kTexFormatRGBA32);
    // Formats outside the image layer's set, compressed ones included, and
    // volumes of them.
    CreateMipMap(buffer.data(), 2, 2, 2, kTexFormatLuminance8);
    CreateMipMap(buffer.data(), 4, 4, 1, 10);
    CreateMipMap(buffer.data(), 4, 4, 2, 10);
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xEE));
    EXPECT_EQ(log.Count(), 2u);
}
