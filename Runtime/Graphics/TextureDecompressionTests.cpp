#include "Runtime/Graphics/TextureDecompression.h"

#include "Runtime/Graphics/ASTCDecoder.h"
#include "Runtime/Graphics/ETCDecoder.h"
#include "Runtime/Graphics/PVRTCDecoder.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
typedef std::array<uint8_t, 4> TexDecPixel;

// A PVRTC block: modulation word then colour word (colour A in the low half
// with the mode bit at bit 0, colour B in the high half).
void TexDecPutPVRTCBlock(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint16_t colorA,
                         uint16_t colorB)
{
    const uint32_t colors = uint32_t(colorA) | (uint32_t(colorB) << 16);
    for (int i = 0; i < 4; ++i)
    {
        data[index * 8 + i] = uint8_t(modulation >> (8 * i));
        data[index * 8 + 4 + i] = uint8_t(colors >> (8 * i));
    }
}

// An image of 2 x 2 identical blocks.
std::vector<uint8_t> TexDecFlatPVRTC(uint32_t modulation, uint16_t colorA, uint16_t colorB)
{
    std::vector<uint8_t> data(32);
    for (size_t i = 0; i < 4; ++i)
        TexDecPutPVRTCBlock(data, i, modulation, colorA, colorB);
    return data;
}

std::vector<uint8_t> TexDecDecode(TextureFormat format, int width, int height, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(size_t(width) * height * 4, 0xCD);
    EXPECT_TRUE(DecompressTextureImage(format, width, height, data.data(), data.size(), width, height, out.data()));
    return out;
}

TexDecPixel TexDecAt(const std::vector<uint8_t>& image, int width, int x, int y)
{
    const size_t p = (size_t(y) * width + x) * 4;
    return {image[p], image[p + 1], image[p + 2], image[p + 3]};
}

// Opaque colours: A is 5-5-4 over bits 14..1, B 5-5-5 over bits 14..0.
uint16_t TexDecOpaqueA(int r, int g, int b4) { return uint16_t(0x8000 | (r << 10) | (g << 5) | (b4 << 1)); }
uint16_t TexDecOpaqueB(int r, int g, int b) { return uint16_t(0x8000 | (r << 10) | (g << 5) | b); }

std::string g_TexDecConsole;
bool TexDecConsoleHandler(int32_t, const char* format, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof(text), format, args);
    g_TexDecConsole += text;
    return false;
}
} // namespace

TEST(PVRTCDecoder, TwiddledOrderInterleavesRowAndColumnBitsAndAppendsTheLongerSide)
{
    struct Case { int x, y, across, down; uint64_t index; };
    const Case cases[] = {
        {0, 0, 2, 2, 0}, {0, 1, 2, 2, 1}, {1, 0, 2, 2, 2}, {1, 1, 2, 2, 3},
        {3, 0, 4, 4, 10}, {0, 3, 4, 4, 5}, {2, 1, 4, 4, 9},
        // Wide: the column's high bits follow the interleaved ones.
        {2, 0, 4, 2, 4}, {3, 1, 4, 2, 7},
        // Tall: the row's.
        {0, 2, 2, 4, 4}, {1, 3, 2, 4, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPVRTCTwiddledBlockIndex(c.x, c.y, c.across, c.down), c.index)
            << c.x << ", " << c.y << " of " << c.across << " x " << c.down;
    // At least 2 x 2 blocks, whatever the size.
    EXPECT_EQ(GetPVRTCImageBytes(1, 1, false), 32);
    EXPECT_EQ(GetPVRTCImageBytes(1, 1, true), 32);
    EXPECT_EQ(GetPVRTCImageBytes(32, 8, true), 64);
    EXPECT_EQ(GetPVRTCImageBytes(0, 8, true), 0);

    // A 16 x 8 image of 4 x 2 blocks, each block's colour A a red of its
    // storage index: the pixel at a block's centre takes its colour alone.
    std::vector<uint8_t> data(64);
    for (size_t i = 0; i < 8; ++i)
        TexDecPutPVRTCBlock(data, i, 0, TexDecOpaqueA(int(i) * 4, 0, 0), 0x8000);
    const std::vector<uint8_t> image = TexDecDecode(32, 16, 8, data);
    for (int by = 0; by < 2; ++by)
    {
        for (int bx = 0; bx < 4; ++bx)
        {
            const int red = int(GetPVRTCTwiddledBlockIndex(bx, by, 4, 2)) * 4;
            EXPECT_EQ(TexDecAt(image, 16, bx * 4 + 2, by * 4 + 2)[0], (red << 3) | (red >> 2)) << bx << ", " << by;
        }
    }
}

TEST(PVRTCDecoder, FlatBlocksExpandTheirColoursByBitReplication)
{
    // A = (10, 20, 9) at 5-5-4 → 82, 165, 156; B = (1, 30, 17) → 8, 247, 140.
    const uint16_t a = TexDecOpaqueA(10, 20, 9), b = TexDecOpaqueB(1, 30, 17);
    const std::vector<uint8_t> allA = TexDecDecode(32, 8, 8, TexDecFlatPVRTC(0, a, b));
    const std::vector<uint8_t> allB = TexDecDecode(32, 8, 8, TexDecFlatPVRTC(0xFFFFFFFF, a, b));
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            EXPECT_EQ(TexDecAt(allA, 8, x, y), (TexDecPixel{82, 165, 156, 255})) << x << ", " << y;
            EXPECT_EQ(TexDecAt(allB, 8, x, y), (TexDecPixel{8, 247, 140, 255})) << x << ", " << y;
        }
    }
}

TEST(PVRTCDecoder, ModulationWeightsMixTheTwoColoursInEighths)
{
    // Red A, blue B, modulation value x in column x: weights 0, 3, 5, 8.
    uint32_t modulation = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            modulation |= uint32_t(x) << (2 * (y * 4 + x));
    const std::vector<uint8_t> image =
        TexDecDecode(33, 8, 8, TexDecFlatPVRTC(modulation, TexDecOpaqueA(31, 0, 0), TexDecOpaqueB(0, 0, 31)));
    const TexDecPixel expected[4] = {{255, 0, 0, 255}, {159, 0, 95, 255}, {95, 0, 159, 255}, {0, 0, 255, 255}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(TexDecAt(image, 8, x, y), expected[x % 4]) << x << ", " << y;

    // Punch-through mode (bit 0 of colour A): value 2 is half way with alpha
    // 0, value 1 half way opaque.
    const std::vector<uint8_t> punch =
        TexDecDecode(33, 8, 8, TexDecFlatPVRTC(modulation, TexDecOpaqueA(0, 0, 0) | 1, TexDecOpaqueB(31, 31, 31)));
    const TexDecPixel expectedPunch[4] = {{0, 0, 0, 255}, {127, 127, 127, 255}, {127, 127, 127, 0},
                                          {255, 255, 255, 255}};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(TexDecAt(punch, 8, x, 1), expectedPunch[x]) << x;
}

TEST(PVRTCDecoder, ColoursBlendBilinearlyAcrossBlocksAndWrapAroundTheEdges)
{
    // Column 0 of blocks black, column 1 white (blocks 2 and 3 in twiddled
    // order); every pixel takes colour A. Weights of column 1 along a row:
    // 2, 1, 0, 1, 2, 3, 4, 3 quarters.
    std::vector<uint8_t> data(32);
    TexDecPutPVRTCBlock(data, 0, 0, TexDecOpaqueA(0, 0, 0), 0x8000);
    TexDecPutPVRTCBlock(data, 1, 0, TexDecOpaqueA(0, 0, 0), 0x8000);
    TexDecPutPVRTCBlock(data, 2, 0, TexDecOpaqueA(31, 31, 15), 0x8000);
    TexDecPutPVRTCBlock(data, 3, 0, TexDecOpaqueA(31, 31, 15), 0x8000);
    const std::vector<uint8_t> image = TexDecDecode(32, 8, 8, data);
    const uint8_t expected[8] = {127, 63, 0, 63, 127, 191, 255, 191};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(TexDecAt(image, 8, x, y), (TexDecPixel{expected[x], expected[x], expected[x], 255}))
                << x << ", " << y;
}

TEST(PVRTCDecoder, TranslucentColoursCarryThreeBitsOfAlpha)
{
    // A: alpha 5, 4-4-3 colour (12, 3, 6) → 206, 49, 222, alpha 170.
    // B: alpha 0, 4-4-4 colour (15, 0, 8) → 255, 0, 140, alpha 0.
    const uint16_t a = uint16_t((5 << 12) | (12 << 8) | (3 << 4) | (6 << 1));
    const uint16_t b = uint16_t((0 << 12) | (15 << 8) | (0 << 4) | 8);
    const std::vector<uint8_t> onlyA = TexDecDecode(33, 8, 8, TexDecFlatPVRTC(0, a, b));
    const std::vector<uint8_t> mixed = TexDecDecode(33, 8, 8, TexDecFlatPVRTC(0x55555555, a, b));
    EXPECT_EQ(TexDecAt(onlyA, 8, 3, 5), (TexDecPixel{206, 49, 222, 170}));
    // Weight 3: ((B - A) x 3 + A x 8) / 8 per channel.
    EXPECT_EQ(TexDecAt(mixed, 8, 3, 5), (TexDecPixel{224, 30, 191, 106}));
    // The largest translucent alpha stays below opaque.
    const std::vector<uint8_t> most = TexDecDecode(33, 8, 8, TexDecFlatPVRTC(0, uint16_t(7 << 12), b));
    EXPECT_EQ(TexDecAt(most, 8, 0, 0)[3], 238);
}

TEST(PVRTCDecoder, TwoBitsPerPixelModes)
{
    const uint16_t black = TexDecOpaqueA(0, 0, 0), white = TexDecOpaqueB(31, 31, 31);
    // One bit a pixel: odd columns take B.
    {
        const std::vector<uint8_t> image = TexDecDecode(30, 16, 8, TexDecFlatPVRTC(0xAAAAAAAA, black, white));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(TexDecAt(image, 16, x, y)[0], (x & 1) ? 255 : 0) << x << ", " << y;
    }
    // Interpolated mode (bit 0 of colour A): 2-bit values on the pixels with
    // x + y even, four a row (value k of the block at bits 2k and 2k + 1,
    // k = y * 4 + x / 2), weights {0, 3, 5, 8}; the others from their stored
    // neighbours. The low bit of value 0 (pixel (0, 0)) is a flag: 0 averages
    // all four neighbours, 1 only two, and then the low bit of value 10
    // (pixel (4, 2)) chooses up and down (1) or left and right (0). A
    // flag-carrying value keeps only its high bit: 0 or 3 (weight 0 or 8).
    // Every block is the same and A is black, B white, so a pixel's green is
    // 255 x m / 8: weight 8 gives 255, 7 223, 5 159, 4 127, 3 95, 0 0.
    struct Case
    {
        const char* name;
        uint32_t modulation;
        uint8_t expected[4][8];  // rows 0 to 3 of each block, columns 0 to 7
    };
    const Case cases[] = {
        // Rows of values 3, 0, 3, 0. (0, 0) = 11: flag 1, weight 8; (4, 2) =
        // 11: up and down only, weight 8. Row 0 odd: (0 + 0 + 1) / 2 = 0;
        // row 1 even: (8 + 8 + 1) / 2 = 8; row 3 even likewise.
        {"vertical, flags set", 0x00FF00FF,
         {{255, 0, 255, 0, 255, 0, 255, 0},
          {255, 0, 255, 0, 255, 0, 255, 0},
          {255, 0, 255, 0, 255, 0, 255, 0},
          {255, 0, 255, 0, 255, 0, 255, 0}}},
        // Rows of values 3, 0, 2, 0. (0, 0) = 11: flag 1, weight 8; (4, 2) =
        // 10: left and right only, and its high bit gives weight 8 (not the
        // 5 of value 2). Stored row 2: 5, 5, 8, 5 at x = 0, 2, 4, 6.
        // Row 0 odd: (8 + 8 + 1) / 2 = 8. Row 2: x = 1: (5 + 5 + 1) / 2 = 5;
        // x = 3: (5 + 8 + 1) / 2 = 7; x = 5: (8 + 5 + 1) / 2 = 7; x = 7:
        // (5 + the next block's 5 + 1) / 2 = 5.
        {"horizontal, (4, 2) stored as 10", 0x00AA00FF,
         {{255, 255, 255, 255, 255, 255, 255, 255},
          {0, 0, 0, 0, 0, 0, 0, 0},
          {159, 159, 159, 223, 255, 223, 159, 159},
          {0, 0, 0, 0, 0, 0, 0, 0}}},
        // Rows of values 2, 0, 2, 0. (0, 0) = 10: flag 0 (all four), weight
        // 8 from its high bit; value 10 is an ordinary 2 (weight 5) in this
        // mode. Stored row 0: 8, 5, 5, 5. Row 0 odd: x = 1: (8 + 5 + 0 + 0 +
        // 2) / 4 = 3; x = 3, 5: (5 + 5 + 2) / 4 = 3; x = 7: (5 + 8 + 2) / 4 = 3.
        // Row 1 even: x = 0: (0 + 0 + 8 + 5 + 2) / 4 = 3; others (5 + 5 + 2)
        // / 4 = 3. Row 2 odd: (5 + 5 + 0 + 0 + 2) / 4 = 3. Row 3 even: x = 0:
        // (0 + 0 + 5 + the next block's 8 + 2) / 4 = 3; others 3.
        {"both, (0, 0) stored as 10", 0x00AA00AA,
         {{255, 95, 159, 95, 159, 95, 159, 95},
          {95, 0, 95, 0, 95, 0, 95, 0},
          {159, 95, 159, 95, 159, 95, 159, 95},
          {95, 0, 95, 0, 95, 0, 95, 0}}},
        // Rows of values 3, 0, 3, 0 but (0, 0) = 01 and (4, 2) = 01: flag 1
        // and up and down only; both keep their high bit 0: weight 0 (not
        // the 3 of value 1). Stored row 0: 0, 8, 8, 8; row 2: 8, 8, 0, 8.
        // Row 1 even: x = 0: (0 + 8 + 1) / 2 = 4; x = 2: (8 + 8 + 1) / 2 = 8;
        // x = 4: (8 + 0 + 1) / 2 = 4; x = 6: 8. Row 3 even: x = 0: (8 + the
        // next block's 0 + 1) / 2 = 4; x = 2: 8; x = 4: (0 + 8 + 1) / 2 = 4;
        // x = 6: 8. Odd pixels of rows 0 and 2: (0 + 0 + 1) / 2 = 0.
        {"vertical, flag values 01", 0x00DF00FD,
         {{0, 0, 255, 0, 255, 0, 255, 0},
          {127, 0, 255, 0, 127, 0, 255, 0},
          {255, 0, 255, 0, 0, 0, 255, 0},
          {127, 0, 255, 0, 127, 0, 255, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = TexDecDecode(31, 16, 8, TexDecFlatPVRTC(c.modulation, black | 1, white));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(TexDecAt(image, 16, x, y)[1], c.expected[y % 4][x % 8]) << x << ", " << y;
    }
}

TEST(PVRTCDecoder, OnePixelImageReadsTwoByTwoBlocksAndWritesOnePixel)
{
    // Only block 0 is red: the pixel sits a quarter in each of the four.
    std::vector<uint8_t> data(32);
    TexDecPutPVRTCBlock(data, 0, 0, TexDecOpaqueA(31, 0, 0), 0x8000);
    for (size_t i = 1; i < 4; ++i)
        TexDecPutPVRTCBlock(data, i, 0, TexDecOpaqueA(0, 0, 0), 0x8000);
    std::vector<uint8_t> out(16, 0xCD);
    ASSERT_TRUE(DecompressTextureImage(33, 1, 1, data.data(), data.size(), 1, 1, out.data()));
    EXPECT_EQ(TexDecAt(out, 1, 0, 0), (TexDecPixel{63, 0, 0, 255}));
    for (size_t i = 4; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xCD) << i;
    // 31 bytes are one short of the four blocks.
    LogCapture log;
    const std::vector<uint8_t> shorter(data.begin(), data.end() - 1);
    EXPECT_FALSE(DecompressTextureImage(33, 1, 1, shorter.data(), shorter.size(), 1, 1, out.data()));
    EXPECT_EQ(TexDecAt(out, 1, 0, 0), (TexDecPixel{63, 0, 0, 255}));
}

TEST(TextureDecompression, BlocksWriteOnlyThePixelsInsideTheDestination)
{
    // 6 x 6 pixels are 2 x 2 blocks; a destination 6 wide takes 6 x 6.
    std::vector<uint8_t> data(4 * 8);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> blocks[4];
    for (int b = 0; b < 4; ++b)
    {
        blocks[b].resize(64);
        DecodeETC2RGBBlock(data.data() + b * 8, blocks[b].data());
    }
    std::vector<uint8_t> out(6 * 6 * 4 + 64, 0xCD);
    ASSERT_TRUE(DecompressTextureImage(34, 6, 6, data.data(), data.size(), 6, 6, out.data()));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(TexDecAt(out, 6, x, y), TexDecAt(blocks[(y / 4) * 2 + x / 4], 4, x % 4, y % 4))
                << x << ", " << y;
    for (size_t i = 6 * 6 * 4; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xCD) << i;

    // An 8 x 8 image into a 4 x 4 destination: block multiples too are cut.
    std::vector<uint8_t> data8(4 * 16, 0x5A);
    std::vector<uint8_t> small(4 * 4 * 4 + 64, 0xCD);
    ASSERT_TRUE(DecompressTextureImage(47, 8, 8, data8.data(), data8.size(), 4, 4, small.data()));
    std::vector<uint8_t> first(64);
    DecodeETC2RGBABlock(data8.data(), first.data());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), small.begin()));
    for (size_t i = 64; i < small.size(); ++i)
        ASSERT_EQ(small[i], 0xCD) << i;

    // PVRTC writes the pixels inside both the image and the destination.
    std::vector<uint8_t> pvrtc(64);
    for (size_t i = 0; i < pvrtc.size(); ++i)
        pvrtc[i] = uint8_t(i * 53 + 1);
    const std::vector<uint8_t> whole = TexDecDecode(31, 16, 8, pvrtc);
    std::vector<uint8_t> part(5 * 3 * 4 + 64, 0xCD);
    ASSERT_TRUE(DecompressTextureImage(31, 16, 8, pvrtc.data(), pvrtc.size(), 5, 3, part.data()));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(TexDecAt(part, 5, x, y), TexDecAt(whole, 16, x, y)) << x << ", " << y;
    for (size_t i = 5 * 3 * 4; i < part.size(); ++i)
        ASSERT_EQ(part[i], 0xCD) << i;
}

TEST(TextureDecompression, ShortSourcesOfEveryFormatAreRefusedWithoutWriting)
{
    // Exactly sized buffers, so that a read past the end is caught by the
    // address sanitizer.
    const int sizes[][2] = {{8, 8}, {6, 6}, {1, 1}, {13, 7}, {32, 8}};
    for (TextureFormat format : {30, 31, 32, 33, 34, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59})
    {
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(std::to_string(format) + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            const int64_t needed = GetDecompressedSourceBytes(format, size[0], size[1]);
            ASSERT_GT(needed, 0);
            EXPECT_GE(needed, CalculateLevelSize(size[0], size[1], format));
            std::vector<uint8_t> out(size_t(size[0]) * size[1] * 4, 0xCD);
            {
                LogCapture log;
                std::vector<uint8_t> shortData(size_t(needed - 1), 0x77);
                EXPECT_FALSE(DecompressTextureImage(format, size[0], size[1], shortData.data(), shortData.size(),
                                                    size[0], size[1], out.data()));
                EXPECT_TRUE(log.Contains(LogType_Error, "Cannot decompress texture format"));
                EXPECT_FALSE(DecompressTextureImage(format, size[0], size[1], nullptr, 0, size[0], size[1],
                                                    out.data()));
            }
            EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xCD));
            std::vector<uint8_t> data(size_t(needed), 0x77);
            EXPECT_TRUE(DecompressTextureImage(format, size[0], size[1], data.data(), data.size(), size[0], size[1],
                                               out.data()));
        }
    }
}

TEST(TextureDecompression, ASTCFormatsDecodeWithTheirBlockSize)
{
    // A 7 x 7 image: 2 x 2 blocks of 5 x 5 and one block of the larger
    // sizes, into a destination 7 wide; the RGB and RGBA numbers alike.
    struct Case { TextureFormat format; int block; };
    const Case cases[] = {{48, 4}, {49, 5}, {50, 6}, {51, 8}, {52, 10}, {53, 12},
                          {54, 4}, {55, 5}, {56, 6}, {57, 8}, {58, 10}, {59, 12}};
    LogCapture log;
    for (const Case& c : cases)
    {
        const int blocks = (7 + c.block - 1) / c.block;
        std::vector<uint8_t> data(size_t(blocks) * blocks * 16);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 29 + c.block);
        // A void-extent block of one colour first, so that some blocks are
        // legal whatever the random rest.
        const uint8_t voidExtent[16] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0x10, 0x10, 0x80, 0x80, 0xF0, 0xF0, 0xFF, 0xFF};
        std::copy(voidExtent, voidExtent + 16, data.begin());
        std::vector<uint8_t> ours(7 * 7 * 4 + 64, 0xCD), direct(7 * 7 * 4 + 64, 0xCD);
        ASSERT_TRUE(DecompressTextureImage(c.format, 7, 7, data.data(), data.size(), 7, 7, ours.data()))
            << c.format;
        ASSERT_TRUE(DecompressASTCImage(data.data(), data.size(), 7, 7, c.block, direct.data(), 7, 7));
        EXPECT_EQ(ours, direct) << c.format;
        EXPECT_EQ(TexDecAt(ours, 7, 0, 0), (TexDecPixel{0x10, 0x80, 0xF0, 0xFF})) << c.format;
        EXPECT_EQ(std::vector<uint8_t>(ours.end() - 64, ours.end()), std::vector<uint8_t>(64, 0xCD));
    }
}

TEST(TextureDecompression, OtherFormatsAndBadSizes)
{
    std::vector<uint8_t> data(4096, 0x11);
    std::vector<uint8_t> out(16 * 16 * 4, 0xCD);
    {
        LogCapture log;
        // DXT, BC4 to BC7, crunched, ATC, EAC single and dual channel,
        // uncompressed and numbers without a format: false, untouched, quiet.
        for (TextureFormat format : {10, 11, 12, 24, 25, 26, 27, 28, 29, 35, 36, 41, 42, 43, 44, 1, 4, 5, 20, 60, 61,
                                     63, 0, -1, 1000})
            EXPECT_FALSE(DecompressTextureImage(format, 16, 16, data.data(), data.size(), 16, 16, out.data()))
                << format;
        EXPECT_EQ(log.Count(), 0u);
    }
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xCD));
    // Sides of 0 decode nothing; negative ones are errors.
    EXPECT_TRUE(DecompressTextureImage(34, 0, 16, data.data(), data.size(), 16, 16, out.data()));
    EXPECT_TRUE(DecompressTextureImage(47, 16, 16, data.data(), data.size(), 0, 0, nullptr));
    LogCapture log;
    EXPECT_FALSE(DecompressTextureImage(33, -8, 8, data.data(), data.size(), 8, 8, out.data()));
    EXPECT_FALSE(DecompressTextureImage(45, 8, 8, data.data(), data.size(), 8, -1, out.data()));
    EXPECT_FALSE(DecompressTextureImage(45, 1 << 30, 1 << 30, data.data(), data.size(), 8, 8, out.data()));
    EXPECT_FALSE(DecompressTextureImage(45, 8, 8, data.data(), data.size(), 8, 8, nullptr));
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xCD));
}

TEST(TextureDecompression, WarningLinesNameTheFamily)
{
    struct Case { TextureFormat format; const char* text; };
    const Case cases[] = {
        {10, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {12, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {30, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {33, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {34, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {35, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {36, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {41, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {44, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {45, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {47, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {48, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {59, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {24, "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n"},
        {25, "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n"},
        {26, "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n"},
        {27, "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n"},
        {28, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {29, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {63, "WARNING: Compressed texture format (63) is not supported, decompressing texture\n"},
        {40, "WARNING: Compressed texture format (40) is not supported, decompressing texture\n"},
        {9, "WARNING: Compressed texture format (9) is not supported, decompressing texture\n"},
    };
    SetConsoleHandler(&TexDecConsoleHandler);
    for (const Case& c : cases)
    {
        g_TexDecConsole.clear();
        WarnCompressedFormatNotSupported(c.format);
        EXPECT_EQ(g_TexDecConsole, c.text) << c.format;
    }
    g_TexDecConsole.clear();
    WarnGraphicsFormatNotSupported(kFormatRGBA_ETC2_UNorm);
    EXPECT_EQ(g_TexDecConsole, "WARNING: " + std::string(GetGraphicsFormatString(kFormatRGBA_ETC2_UNorm).c_str()) +
                                   " format is not supported, decompressing texture\n");
    SetConsoleHandler(nullptr);
}

TEST(TextureDecompression, ConvertImageFormatConvertsSlicesAndDecodesTheFirstCompressedOne)
{
    // Three 2 x 2 ARGB slices into BGRA: each slice on its own offset.
    const GraphicsFormat argb = GetGraphicsFormat(kTexFormatARGB32, false);
    const GraphicsFormat bgra = GetGraphicsFormat(kTexFormatBGRA32, false);
    std::vector<uint8_t> source(3 * 2 * 2 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i);
    std::vector<uint8_t> converted(source.size() + 16, 0xCD);
    ASSERT_TRUE(ConvertImageFormat(argb, source.data(), source.size(), bgra, converted.data(), 2, 2, 3));
    for (size_t p = 0; p < source.size(); p += 4)
        EXPECT_EQ((TexDecPixel{converted[p], converted[p + 1], converted[p + 2], converted[p + 3]}),
                  (TexDecPixel{source[p + 3], source[p + 2], source[p + 1], source[p]}))
            << p / 4;
    for (size_t i = source.size(); i < converted.size(); ++i)
        EXPECT_EQ(converted[i], 0xCD);

    // A compressed source decodes its first slice only, whatever the slice
    // count.
    std::vector<uint8_t> etc(2 * 4 * 16);
    for (size_t i = 0; i < etc.size(); ++i)
        etc[i] = uint8_t(i * 7 + 3);
    std::vector<uint8_t> expected(4 * 4 * 4);
    DecodeETC2RGBABlock(etc.data(), expected.data());
    std::vector<uint8_t> decoded(2 * 4 * 4 * 4, 0xCD);
    ASSERT_TRUE(ConvertImageFormat(kFormatRGBA_ETC2_UNorm, etc.data(), etc.size(), kFormatR8G8B8A8_UNorm,
                                   decoded.data(), 4, 4, 2));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded.begin()));
    EXPECT_EQ(std::vector<uint8_t>(decoded.begin() + 64, decoded.end()), std::vector<uint8_t>(64, 0xCD));
    // Rows longer than the pixels keep their padding.
    std::vector<uint8_t> padded(4 * 20, 0xCD);
    ASSERT_TRUE(ConvertImageFormat(kFormatRGBA_ETC2_UNorm, etc.data(), etc.size(), kFormatR8G8B8A8_UNorm,
                                   padded.data(), 20, 4, 4, 1));
    for (int y = 0; y < 4; ++y)
    {
        EXPECT_TRUE(std::equal(expected.begin() + y * 16, expected.begin() + y * 16 + 16, padded.begin() + y * 20));
        EXPECT_EQ(std::vector<uint8_t>(padded.begin() + y * 20 + 16, padded.begin() + y * 20 + 20),
                  std::vector<uint8_t>(4, 0xCD));
    }

    // Short sources and pairs without a conversion are refused.
    LogCapture log;
    std::vector<uint8_t> untouched(converted.size(), 0xCD);
    EXPECT_FALSE(ConvertImageFormat(argb, source.data(), source.size() - 1, bgra, untouched.data(), 2, 2, 3));
    EXPECT_FALSE(ConvertImageFormat(kFormatRGBA_ETC2_UNorm, etc.data(), 15, kFormatR8G8B8A8_UNorm,
                                    untouched.data(), 4, 4, 1));
    EXPECT_FALSE(ConvertImageFormat(kFormatRGBA_DXT5_UNorm, etc.data(), etc.size(), kFormatR8G8B8A8_UNorm,
                                    untouched.data(), 4, 4, 1));
    EXPECT_FALSE(ConvertImageFormat(argb, source.data(), source.size(), kFormatR32_SInt, untouched.data(), 2, 2, 1));
    EXPECT_EQ(untouched, std::vector<uint8_t>(converted.size(), 0xCD));
    EXPECT_EQ(log.Count(), 4u);
}
