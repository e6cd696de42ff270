/*
 * Checks the format tables, level counts, sampler keys and texture descriptors against expected
 * values written out as plain numbers, often as rows of a case table. No Metal device is created:
 * plain values go in and the plain result is compared. Many expectations are Metal's raw enum
 * numbers instead of the header's constants, so a wrong constant cannot hide a wrong table entry.
 * The tests share no state and can run in any order.
 */
#include "Runtime/GfxDevice/metal/MetalFormats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace
{
TEST(MetalFormats, TexturePixelFormatsAndUploadFormats)
{
    struct Case
    {
        int format;
        bool srgb;
        uint32_t pixelFormat;
        int uploadFormat;
    };
    // Where the last column differs from the first, the data is converted before the upload:
    // format 3 is uploaded as 4, format 2 as 13. Format 2 with sRGB and 13 without both give 42,
    // because srgb changes nothing for a format with no sRGB variant. Formats 10 and 0 have no
    // pixel format; they give 0 and keep their own number as upload format.
    const Case cases[] = {
        {4, false, 70, 4},    {4, true, 71, 4},     {3, true, 71, 4},     {8, false, 70, 4},   {2, true, 42, 13},
        {13, false, 42, 13},  {1, true, 1, 1},      {14, true, 81, 14},   {17, true, 115, 17}, {20, false, 125, 20},
        {32, false, 162, 32}, {32, true, 163, 32},  {47, true, 179, 47},  {48, false, 204, 48}, {54, true, 186, 54},
        {59, false, 218, 59}, {59, true, 200, 59},  {63, true, 11, 63},   {62, false, 30, 62}, {10, false, 0, 10},
        {0, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        const MetalTextureFormatChoice choice = GetMetalPixelFormatForTexture(c.format, c.srgb);
        EXPECT_EQ(choice.pixelFormat, c.pixelFormat) << c.format << (c.srgb ? " sRGB" : "");
        EXPECT_EQ(choice.uploadFormat, c.uploadFormat) << c.format;
    }
}

// Back from a texture's pixel format to the format of its bytes, as a
// plug-in is told: both colour-space variants, the unconverted format where
// several share a pixel format, and none for what no format gives.
TEST(MetalFormats, TextureFormatOfAPixelFormat)
{
    // 71 answers 4 and 42 answers 13, although formats 3 and 2 lead to them as well: those two are
    // converted before the upload, so a texture never holds their bytes. 252 is a depth format,
    // which no texture format gives.
    const std::pair<uint32_t, int> cases[] = {{70, 4},  {71, 4},   {80, 14},  {81, 14}, {42, 13}, {1, 1},
                                              {125, 20}, {115, 17}, {186, 54}, {11, 63}, {252, 0}, {0, 0}};
    for (const auto& [pixelFormat, textureFormat] : cases)
        EXPECT_EQ(GetTextureFormatForMetalPixelFormat(pixelFormat), textureFormat) << pixelFormat;
}

TEST(MetalFormats, LevelCountDropsTheLevelsBelowTheMinimumSize)
{
    struct Case
    {
        const char* what;
        int format;
        TextureDimension dimension;
        int width, height, depth, mips, levels;
    };
    // The full 64 x 64 chain has 7 levels. A minimum size of 8 drops log2(8) = 3 and leaves 4; the
    // cube's 16 drops 4 and leaves 3; ETC2's 4 drops 2 and leaves 5. An 8 x 8 texture has just the
    // levels 8, 4, 2 and 1, so asking for 10 gives 4. In the 3D row the depth of 16 is the longest
    // side and sets the count of 5. The last row would come to 1 - 3, and is held at 1.
    const Case cases[] = {
        {"4-bpp PVRTC 2D", 32, kTexDim2D, 64, 64, 1, 7, 4},
        {"4-bpp PVRTC cube", 32, kTexDimCUBE, 64, 64, 1, 7, 3},
        {"2-bpp PVRTC", 30, kTexDim2D, 64, 64, 1, 7, 3},
        {"ETC2", 45, kTexDim2D, 64, 64, 1, 7, 5},
        {"ASTC keeps every level", 48, kTexDim2D, 64, 64, 1, 7, 7},
        {"more levels than the size has", 4, kTexDim2D, 8, 8, 1, 10, 4},
        {"3D counts the depth", 4, kTexDim3D, 4, 4, 16, 5, 5},
        {"never fewer than one", 32, kTexDim2D, 8, 8, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMetalTextureLevelCount(c.format, c.dimension, c.width, c.height, c.depth, c.mips), c.levels)
            << c.what;
}

TEST(MetalFormats, PixelFormatClassesAndBlockSizes)
{
    EXPECT_EQ(GetMetalPixelFormatBlockSize(160), 16);
    EXPECT_EQ(GetMetalPixelFormatBlockSize(167), 8);
    EXPECT_EQ(GetMetalPixelFormatBlockSize(181), 4);
    EXPECT_EQ(GetMetalPixelFormatBlockSize(188), 5);
    EXPECT_EQ(GetMetalPixelFormatBlockSize(212), 8);
    EXPECT_EQ(GetMetalPixelFormatBlockSize(218), 12);
    // 184 counts as uncompressed although 181 and 188 on either side of it are block formats, so
    // the lookup cannot treat the whole span as compressed.
    EXPECT_EQ(GetMetalPixelFormatBlockSize(184), 1);
    EXPECT_EQ(GetMetalPixelFormatBlockSize(70), 1);
    EXPECT_EQ(GetMetalPixelFormatBlockSize(240), 1);

    EXPECT_TRUE(IsColorRenderablePixelFormat(70));
    EXPECT_TRUE(IsColorRenderablePixelFormat(554));
    EXPECT_FALSE(IsColorRenderablePixelFormat(252));
    EXPECT_FALSE(IsColorRenderablePixelFormat(162));
    // Blendable is the narrower class: 125 can be rendered to but not blended.
    EXPECT_TRUE(IsColorRenderablePixelFormat(125));
    EXPECT_FALSE(IsBlendablePixelFormat(125));
    EXPECT_FALSE(IsBlendablePixelFormat(53));
    EXPECT_TRUE(IsBlendablePixelFormat(115));
}

TEST(MetalFormats, RenderTextureAndDepthPixelFormats)
{
    EXPECT_EQ(GetMetalPixelFormatForRenderTexture(7, true), 71u);
    EXPECT_EQ(GetMetalPixelFormatForRenderTexture(7, false), 70u);
    EXPECT_EQ(GetMetalPixelFormatForRenderTexture(0, true), 81u);
    EXPECT_EQ(GetMetalPixelFormatForRenderTexture(16, true), 11u);
    EXPECT_EQ(GetMetalPixelFormatForRenderTexture(27, true), 555u);
    // 21 lies inside the accepted range 0 to 27 but has no Metal format, so it gives the same 0 as
    // 28 and -1 outside it.
    EXPECT_EQ(GetMetalPixelFormatForRenderTexture(21, false), 0u);
    EXPECT_EQ(GetMetalPixelFormatForRenderTexture(28, false), 0u);
    EXPECT_EQ(GetMetalPixelFormatForRenderTexture(-1, false), 0u);
    EXPECT_EQ(GetMetalDepthPixelFormat(0), 0u);
    EXPECT_EQ(GetMetalDepthPixelFormat(1), 252u);
    EXPECT_EQ(GetMetalStencilPixelFormat(1), 0u);
    EXPECT_EQ(GetMetalStencilPixelFormat(2), 253u);
}

TEST(MetalFormats, SamplerKeysAndTheirDescriptions)
{
    GfxTextureSamplingParams params;
    params.filterMode = 2;
    params.wrapU = 2;
    params.wrapV = 3;
    params.wrapW = 1;
    params.anisoLevel = 32;
    const MetalSamplerKey key = MakeMetalSamplerKey(params, 1);
    // In order: four reserved zeros, filter 2, wraps 2, 3 and 1, anisotropy 32, the flag bit and
    // two reserved zeros. The reserved bytes must be zero because they take part in the bytewise
    // comparison. The key keeps 32; the limit of 16 is applied in the description.
    const uint8_t expectedBytes[12] = {0, 0, 0, 0, 2, 2, 3, 1, 32, 1, 0, 0};
    EXPECT_EQ(std::memcmp(&key, expectedBytes, 12), 0);

    const MetalSamplerDescription trilinear = DescribeMetalSampler(key);
    EXPECT_EQ(trilinear.minFilter, 1u);
    EXPECT_EQ(trilinear.mipFilter, 2u);
    // Mirror and mirror once both mirror.
    EXPECT_EQ(trilinear.addressS, 3u);
    EXPECT_EQ(trilinear.addressT, 3u);
    EXPECT_EQ(trilinear.addressR, 0u);
    EXPECT_EQ(trilinear.maxAnisotropy, 16u);
    EXPECT_STREQ(trilinear.label, "Sampler_flt2_wrap231");

    // An all-zero key does not describe an all-zero sampler: wrap 0 is repeat, Metal's address
    // mode 2, and the nearest mip filter is 1.
    const MetalSamplerDescription zeros = DescribeMetalSampler(MetalSamplerKey());
    EXPECT_EQ(zeros.minFilter, 0u);
    EXPECT_EQ(zeros.mipFilter, 1u);
    EXPECT_EQ(zeros.addressS, 2u);
    EXPECT_EQ(zeros.maxAnisotropy, 0u);
    EXPECT_STREQ(zeros.label, "Sampler_flt0_wrap000");

    MetalSamplerKey other = key;
    // One differing byte near the end of the key has to be enough to order two keys and keep them
    // apart.
    other.flags = 0;
    EXPECT_TRUE(other < key);
    EXPECT_FALSE(other == key);
}
} // namespace

namespace
{
TEST(MetalFormats, UploadDescriptorsByDimension)
{
    const MetalTextureDesc cube = MakeMetalUploadTextureDesc(kTexDimCUBE, 70, 32, 32, 1, 6);
    EXPECT_EQ(cube.textureType, kMetalTextureTypeCube);
    // Shader read 1, render target 4 and pixel-format view 16.
    EXPECT_EQ(cube.usage, 21u);
    EXPECT_EQ(cube.mipCount, 6);
    // The same argument becomes the array length for arrays and the depth for volumes, and the
    // other field stays 1. For cube arrays it counts cubes and is not multiplied by the six faces.
    const MetalTextureDesc array = MakeMetalUploadTextureDesc(kTexDim2DArray, 70, 8, 8, 5, 1);
    EXPECT_EQ(array.textureType, kMetalTextureType2DArray);
    EXPECT_EQ(array.depth, 1);
    EXPECT_EQ(array.arrayLength, 5);
    const MetalTextureDesc cubes = MakeMetalUploadTextureDesc(kTexDimCubeArray, 70, 8, 8, 2, 1);
    EXPECT_EQ(cubes.textureType, kMetalTextureTypeCubeArray);
    EXPECT_EQ(cubes.arrayLength, 2);
    const MetalTextureDesc volume = MakeMetalUploadTextureDesc(kTexDim3D, 70, 8, 8, 4, 1);
    EXPECT_EQ(volume.textureType, kMetalTextureType3D);
    EXPECT_EQ(volume.depth, 4);
    EXPECT_EQ(volume.arrayLength, 1);
}

TEST(MetalFormats, SurfaceDescriptorsFromTheSurfaceFields)
{
    MetalSurfaceTextureInput input;
    input.width = 64;
    input.height = 32;
    input.samples = 8;
    const MetalTextureDesc eight = MakeMetalSurfaceTextureDesc(input, 80);
    EXPECT_EQ(eight.sampleCount, 4);
    EXPECT_EQ(eight.textureType, kMetalTextureType2DMultisample);
    EXPECT_EQ(eight.usage, 5u);
    EXPECT_EQ(eight.mipCount, 1);

    input.surfaceFlags = kMetalSurfaceFlagResolve;
    input.creationFlags = kMetalSurfaceCreateMipmap | kMetalSurfaceCreateRandomWrite | kMetalSurfaceCreateMemoryless;
    // The input still asks for 8 samples, but the resolve flag makes the main texture
    // single-sampled. The chain follows the longer side: 64 down to 1 is 7 levels. Usage 7 is the
    // 5 from above plus shader write, 2. Memoryless is asked for but not supported yet, so the
    // storage stays shared.
    MetalTextureDesc resolved = MakeMetalSurfaceTextureDesc(input, 80);
    EXPECT_EQ(resolved.sampleCount, 1);
    EXPECT_EQ(resolved.textureType, kMetalTextureType2D);
    EXPECT_EQ(resolved.mipCount, 7);
    EXPECT_EQ(resolved.usage, 7u);
    EXPECT_EQ(resolved.storageMode, kMetalStorageModeShared);
    input.memorylessSupported = true;
    resolved = MakeMetalSurfaceTextureDesc(input, 80);
    EXPECT_EQ(resolved.storageMode, kMetalStorageModeMemoryless);
    // Memoryless contents do not outlive the render pass, while a resolve texture is there to be
    // read afterwards.
    EXPECT_EQ(MakeMetalResolveTextureDesc(resolved).storageMode, kMetalStorageModePrivate);

    // Back to the defaults, so that the flags set above do not reach the array case.
    input = MetalSurfaceTextureInput();
    input.dimension = kTexDim2DArray;
    input.depth = 3;
    input.samples = 2;
    const MetalTextureDesc array = MakeMetalSurfaceTextureDesc(input, 70);
    EXPECT_EQ(array.textureType, kMetalTextureType2DArray);
    EXPECT_EQ(array.arrayLength, 3);
    const MetalTextureDesc arrayResolve = MakeMetalResolveTextureDesc(array);
    EXPECT_EQ(arrayResolve.sampleCount, 1);
    EXPECT_EQ(arrayResolve.textureType, kMetalTextureType2D);
}
} // namespace
