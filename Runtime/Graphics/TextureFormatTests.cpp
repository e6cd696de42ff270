#include "Runtime/Graphics/TextureFormat.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <gtest/gtest.h>

namespace
{
struct TexFormatLevelSizeCase
{
    int width, height, format;
    int64_t bytes;
};

struct TexFormatCompatibleSizeCase
{
    int size;
    bool mipMapped;
    int format, npot;
    bool compressedNeedsPot;
    int expected;
};
} // namespace

TEST(TextureFormat, LevelSizesFollowEachFamilysRule)
{
    const TexFormatLevelSizeCase cases[] = {
        {1, 1, 10, 8},         // DXT1: one 4x4 block of 8 bytes
        {5, 5, 12, 64},        // DXT5: 2x2 blocks of 16 bytes
        {7, 3, 32, 32},        // PVRTC 4 bpp: counted as 8x8 at 4 bits
        {1, 1, 30, 32},        // PVRTC 2 bpp: counted as 16x8 at 2 bits
        {13, 13, 49, 144},     // ASTC 5x5: 3x3 blocks
        {13, 13, 53, 64},      // ASTC 12x12: 2x2 blocks
        {1, 1, 34, 8},         // ETC: 4x4 at 4 bits
        {1, 1, 43, 16},        // 8-bit-per-pixel block format, 4x4 minimum
        {6, 6, 34, 32},        // ETC stores whole blocks: 2x2 of 8 bytes
        {5, 3, 43, 32},        // EAC RG: 2x1 blocks of 16 bytes
        {6, 6, 47, 64},        // ETC2 RGBA8: 2x2 blocks of 16 bytes
        {3, 5, 21, 30},        // 2 bytes a pixel
        {3, 3, kTexFormatRGBA32, 36},
        {3, 2, kTexFormatRGBFloat, 72},
        {2, 2, kTexFormatARGB1555, 8},
        {4, 4, 28, 0},         // compressed, no rule: nothing
        {4, 4, 40, 0},         // no entry
        {0, 4, kTexFormatRGBA32, 0},
        {4, -1, 10, 0},
        {65536, 65536, kTexFormatRGBAFloat, int64_t(65536) * 65536 * 16}, // no 32-bit overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalculateLevelSize(c.width, c.height, c.format), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormat, MipCountOffsetAndSkip)
{
    EXPECT_EQ(CalculateMipMapCount(100, 60, 1), 7);
    EXPECT_EQ(CalculateMipMapCount(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount(4096, 1, 1), 13);
    EXPECT_EQ(CalculateMipMapCount(2, 2, 64), 7);
    // Zero and negative sizes have a single level rather than an undefined log.
    EXPECT_EQ(CalculateMipMapCount(0, 0, 0), 1);
    EXPECT_EQ(CalculateMipMapCount(-8, -1, 0), 1);

    EXPECT_EQ(CalculateMipOffset(4, 4, kTexFormatRGBA32, 2), 64 + 16);
    EXPECT_EQ(CalculateMipOffset(4, 4, kTexFormatRGBA32, 0), 0);
    EXPECT_EQ(CalculateMipOffset(0, 4, kTexFormatRGBA32, 2), 0);
    // DXT1 8x2: 2x1 blocks, then 1 block for 4x1, 2x1 and 1x1.
    EXPECT_EQ(CalculateMipChainSize(8, 2, 10), 16 + 8 + 8 + 8);
    EXPECT_EQ(CalculateMipChainSize(4, 4, kTexFormatAlpha8, 2), 16 + 4);
    // Very deep levels stay at 1x1.
    EXPECT_EQ(CalculateMipOffset(1, 1, kTexFormatRGBA32, 40), 40 * 4);
    // 2^30 + 2^29 + ... + 1, then two more 1x1 levels.
    EXPECT_EQ(CalculateMipOffset(1 << 30, 1, kTexFormatAlpha8, 33), (int64_t(1) << 31) - 1 + 2);
    // A hostile level number answers at once.
    EXPECT_EQ(CalculateMipOffset(1, 1, 10, INT32_MAX), int64_t(INT32_MAX) * 8);

    EXPECT_EQ(CalculateMipSkipToSize(256, 128, 64, 64), 2);
    EXPECT_EQ(CalculateMipSkipToSize(64, 64, 256, 256), 0);
    EXPECT_EQ(CalculateMipSkipToSize(300, 20, 100, 100), 2);
    EXPECT_EQ(CalculateMipSkipToSize(0, 0, 64, 64), 0);
    EXPECT_EQ(CalculateMipSkipToSize(64, 64, 0, -3), 6);
}

TEST(TextureFormat, CompatibleTextureSize)
{
    const TexFormatCompatibleSizeCase cases[] = {
        {30, true, 12, 0, false, 32},
        {30, true, 12, 1, true, 32},
        {30, true, 12, 2, true, 32},
        {100, true, 4, 2, false, 100},
        {100, true, 4, 1, false, 128},
        {100, false, 4, 1, false, 100},
        {100, false, 4, 0, false, 128},
        {20, false, 12, 1, true, 32},  // compressed under restricted support
        {20, false, 12, 1, false, 20},
        {20, false, 12, 2, true, 20},  // full support: rule does not apply
        {1, true, 12, 2, false, 4},
        {0, false, 4, 0, false, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCompatibleTextureSize(c.size, c.mipMapped, c.format, c.npot, c.compressedNeedsPot), c.expected)
            << c.size << " mips " << c.mipMapped << " format " << c.format << " npot " << c.npot;

    GraphicsCaps& caps = GetGraphicsCaps();
    const int saved = caps.npotSupport;
    caps.npotSupport = 1;
    EXPECT_EQ(GetCompatibleTextureSize(100, true, 4), 128);
    caps.npotSupport = 2;
    EXPECT_EQ(GetCompatibleTextureSize(100, true, 4), 100);
    caps.npotSupport = saved;
}

TEST(TextureFormat, GroupsAndPerFormatValues)
{
    // Compressed but not valid, and valid but not compressed.
    for (int f : {28, 29})
        EXPECT_TRUE(IsCompressedTextureFormat(f) && !IsValidTextureFormat(f)) << f;
    for (int f : {60, 61, 62, 63})
        EXPECT_TRUE(!IsCompressedTextureFormat(f) && IsValidTextureFormat(f)) << f;
    for (int f : {0, 37, 40, 64, 1000, -1})
        EXPECT_FALSE(IsValidTextureFormat(f)) << f;

    int alphaCount = 0, hdrCount = 0;
    for (int f = -2; f < 1100; ++f)
    {
        alphaCount += HasAlphaTextureFormat(f);
        hdrCount += IsHDRTextureFormat(f);
        // Every compressed format has no per-pixel size and no guard bytes.
        if (IsCompressedTextureFormat(f))
        {
            EXPECT_TRUE(GetBytesPerPixel(f) == 0 && GetTextureGuardBytes(f) == 0) << f;
        }
        // Half and float formats are high dynamic range.
        if (IsHalfFormat(f) || IsFloatFormat(f))
        {
            EXPECT_TRUE(IsHDRTextureFormat(f)) << f;
        }
    }
    EXPECT_EQ(alphaCount, 25);
    EXPECT_EQ(hdrCount, 10);
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatRGBAHalf) && !HasAlphaTextureFormat(kTexFormatRGB565));

    EXPECT_EQ(GetBytesPerPixel(kTexFormatRGBFloat), 12);
    EXPECT_EQ(GetBytesPerPixel(63), 1);
    EXPECT_EQ(GetBytesPerPixel(kTexFormatABGR32), 4);
    EXPECT_EQ(GetBytesPerPixel(999), 0);
    EXPECT_EQ(GetTextureGuardBytes(kTexFormatARGBFloat), 16);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, 12), 0);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, kTexFormatARGB1555), 20);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(-3, kTexFormatRGBA32), 0);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(INT32_MAX, kTexFormatRGBAFloat), INT32_MAX);

    const int blockFour[] = {10, 24, 29, 34, 36, 41, 47};
    const int blockOne[] = {30, 33, 48, 59, 4, 60};
    for (int f : blockFour)
        EXPECT_EQ(GetTextureFormatBlockSize(f), 4) << f;
    for (int f : blockOne)
        EXPECT_EQ(GetTextureFormatBlockSize(f), 1) << f;
    const int minimums[][2] = {{30, 16}, {31, 16}, {32, 8}, {61, 8}, {35, 4}, {44, 4}, {50, 1}, {12, 4}, {27, 4}, {28, 1}, {4, 1}};
    for (const auto& m : minimums)
        EXPECT_EQ(GetMinimumTextureLevelSize(m[0]), m[1]) << m[0];

    EXPECT_TRUE(IsDepthRenderTextureFormat(1) && IsDepthRenderTextureFormat(3) && !IsDepthRenderTextureFormat(2));
    for (int rt : {2, 11, 12, 13, 14, 15, 22})
        EXPECT_TRUE(IsHDRRenderTextureFormat(rt)) << rt;
    EXPECT_FALSE(IsHDRRenderTextureFormat(16) || IsHDRRenderTextureFormat(0));

    EXPECT_TRUE(CanReadPixelsIntoFormat(kTexFormatRGBAHalf, 4));
    EXPECT_FALSE(CanReadPixelsIntoFormat(kTexFormatAlpha8, 4));
    for (int renderer : {8, 11, 16, 17})
        EXPECT_TRUE(CanReadPixelsIntoFormat(kTexFormatAlpha8, renderer)) << renderer;
    EXPECT_FALSE(CanReadPixelsIntoFormat(kTexFormatRGB565, 16));
}

TEST(TextureFormat, CompressedSupportReadsTheDevice)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedDxt = caps.supportsTextureFormat[10];
    const bool savedRgba = caps.supportsTextureFormat[kTexFormatRGBA32];
    caps.supportsTextureFormat[10] = false;
    caps.supportsTextureFormat[kTexFormatRGBA32] = false;
    EXPECT_TRUE(IsCompressedFormatUnsupported(10));
    EXPECT_FALSE(IsCompressedFormatUnsupported(kTexFormatRGBA32)); // not compressed
    caps.supportsTextureFormat[10] = true;
    EXPECT_FALSE(IsCompressedFormatUnsupported(10));
    EXPECT_FALSE(IsCompressedFormatUnsupported(5000));
    caps.supportsTextureFormat[10] = savedDxt;
    caps.supportsTextureFormat[kTexFormatRGBA32] = savedRgba;
}
