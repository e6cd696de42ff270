/*
 * Checks the constant format table from several sides: against rows written by hand, against its
 * own rules, against the level sizes of the texture code, and through the legacy number tables in
 * both directions. Two helpers walk the fallback chains with a bounded number of steps, so a loop
 * in the table shows up as a failed expectation and not as a hang. The plain tests need no set-up,
 * because they only read constant data. The capability fixture at the end has to install the
 * tables first and takes them out again afterwards.
 */
#include "Runtime/GfxDevice/GraphicsFormat.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
// A descriptor written out by hand, swizzle as letters.
struct GfxFmtExpectedRow
{
    // The rows are filled by position, so the member order here must match them. Swapping two
    // integer members would still compile and compare the wrong fields.
    uint32_t format;
    // The stored name, not the display name; it is empty where the display name is composed.
    const char* name;
    int bytes, blockWidth, blockHeight, blockDepth;
    // Four characters out of RGBA01, for the sampled red, green, blue and alpha in that order.
    const char* swizzle;
    int color, alpha;
    uint32_t fallback, alphaFormat, textureFormat, renderTextureFormat, flags;
};

// Writes four letters and a terminator, so out needs room for five characters. It returns out so
// that the call can stand inside an expectation.
const char* GfxFmtTestSwizzleText(const GraphicsFormatDesc& desc, char* out)
{
    // The letters stand in the order of the kFormatSwizzle values, so sources 4, 4, 4, 0 of an
    // alpha-only format give "000R".
    static const char kLetters[] = "RGBA01";
    // A source past 5 becomes a question mark, which matches no expected row and avoids reading
    // beyond the letters.
    for (int i = 0; i < 4; ++i)
        out[i] = desc.swizzle[i] < 6 ? kLetters[desc.swizzle[i]] : '?';
    out[4] = '\0';
    return out;
}

// Walks format's chain; the number of steps to the end, or -1 when it leaves
// the table or runs longer than the table.
int GfxFmtTestChainLength(uint32_t format)
{
    // A chain without a repeat passes through at most 145 formats before it reaches 0, so running
    // out of steps means a loop. Format 1 falls back to 4 and 4 to 0, which gives 2; format 0
    // itself gives 0.
    for (int steps = 0; steps <= static_cast<int>(kGraphicsFormatCount); ++steps)
    {
        if (format == kFormatNone)
            return steps;
        // This has to come before the lookup. A number past the table answers the descriptor of 0,
        // whose fallback is 0, so a bad link would otherwise look like a regular end.
        if (format >= kGraphicsFormatCount)
            return -1;
        format = GetGraphicsFormatDesc(format).fallbackFormat;
    }
    return -1;
}

// The starting format counts as reached when it is the target itself. A target of 0 is never
// found, because the walk stops at 0 before comparing.
bool GfxFmtTestChainReaches(uint32_t format, uint32_t target)
{
    for (int steps = 0; steps <= static_cast<int>(kGraphicsFormatCount) && format != kFormatNone; ++steps)
    {
        if (format == target)
            return true;
        format = GetGraphicsFormatDesc(format).fallbackFormat;
    }
    return false;
}
} // namespace

// Flags are sums of the kFormatProperty bits. Row 1 has 0x1c, which is sRGB 0x04, normalized 0x08
// and unsigned 0x10. Row 112 has 0x419, which is block-compressed 0x001, normalized, unsigned and
// minimum extent 0x400.
TEST(GraphicsFormat, DescriptorsMatchTheirRowsFieldByField)
{
    // Members of the generated groups with their exceptions, and rows of each
    // family of the written-out part.
    const GfxFmtExpectedRow rows[] = {
        {0, "None", 0, 0, 0, 0, "0001", 0, 0, 0, 0, 0, 28, 0},
        {1, "", 1, 1, 1, 1, "R001", 1, 0, 4, 4, 0, 28, 0x1c},
        {4, "", 4, 1, 1, 1, "RGBA", 3, 1, 0, 4, 4, 0, 0x1c},
        {6, "", 2, 1, 1, 1, "RG01", 2, 0, 8, 8, 62, 25, 0x18},
        {7, "", 3, 1, 1, 1, "RGB1", 3, 0, 8, 8, 3, 28, 0x18},
        {23, "", 6, 1, 1, 1, "RGB1", 3, 0, 24, 24, 0, 28, 0x18},
        {32, "", 8, 1, 1, 1, "RGBA", 3, 1, 0, 32, 0, 24, 0x50},
        {37, "", 4, 1, 1, 1, "R001", 1, 0, 0, 40, 0, 28, 0x50},
        {43, "", 12, 1, 1, 1, "RGB1", 3, 0, 0, 44, 0, 28, 0x60},
        {47, "", 6, 1, 1, 1, "RGB1", 3, 0, 48, 48, 0, 28, 0xa0},
        {48, "", 8, 1, 1, 1, "RGBA", 3, 1, 52, 48, 17, 2, 0xa0},
        {51, "", 12, 1, 1, 1, "RGB1", 3, 0, 52, 52, 23, 28, 0xa0},
        {52, "", 16, 1, 1, 1, "RGBA", 3, 1, 0, 52, 20, 11, 0xa0},
        {53, "R5G6B5", 2, 1, 1, 1, "RGB1", 3, 0, 8, 55, 7, 4, 0x1a},
        {60, "RG11B10", 4, 1, 1, 1, "RGB1", 3, 0, 47, 48, 0, 22, 0x92},
        {62, "", 2, 1, 1, 1, "000R", 0, 1, 61, 62, 9, 28, 0x18},
        {73, "B5G6B5", 2, 1, 1, 1, "BGR1", 3, 0, 53, 75, 0, 28, 0x1a},
        {81, "BGR10XR", 4, 1, 1, 1, "BGR1", 3, 0, 0, 83, 0, 27, 0x1a},
        {86, "", 16, 1, 1, 1, "ARGB", 3, 1, 52, 86, 6, 28, 0xa0},
        {91, "D32 SFloat S8 UInt", 8, 1, 1, 1, "RGBA", 2, 0, 0, 0, 0, 28, 0x382},
        {101, "BC5", 16, 4, 4, 1, "RG01", 2, 0, 6, 0, 27, 28, 0x19},
        {112, "PVRTC 2BPP", 32, 16, 8, 1, "RGBA", 3, 1, 8, 112, 31, 28, 0x419},
        {120, "ETC2 punchthrough", 8, 4, 4, 1, "RGBA", 3, 1, 4, 122, 46, 28, 0x41d},
        {127, "EAC", 16, 4, 4, 1, "RG01", 2, 0, 10, 0, 44, 28, 0x429},
        {137, "ASTC10X10", 16, 10, 10, 1, "RGBA", 3, 1, 8, 137, 52, 28, 0x19},
        {140, "YUV", 2, 2, 2, 2, "0001", 3, 0, 0, 0, 21, 28, 0},
        {142, "RGBA4", 2, 1, 1, 1, "RGBA", 3, 1, 55, 142, 13, 9, 0x1a},
        {144, "RGBA4", 2, 1, 1, 1, "RGBA", 3, 1, 55, 0, 13, 3, 0x11a},
        {145, "Video", 2, 2, 2, 2, "0001", 3, 0, 0, 0, 0, 21, 0},
    };
    for (const GfxFmtExpectedRow& row : rows)
    {
        const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(row.format);
        char swizzle[5];
        // Expectations do not stop the test, so the trace is what tells which row a failure
        // belongs to.
        SCOPED_TRACE(row.format);
        EXPECT_STREQ(row.name, desc.name);
        EXPECT_EQ(row.bytes, desc.blockSize);
        EXPECT_EQ(row.blockWidth, desc.blockWidth);
        EXPECT_EQ(row.blockHeight, desc.blockHeight);
        EXPECT_EQ(row.blockDepth, desc.blockDepth);
        EXPECT_STREQ(row.swizzle, GfxFmtTestSwizzleText(desc, swizzle));
        EXPECT_EQ(row.color, desc.colorComponents);
        EXPECT_EQ(row.alpha, desc.alphaComponents);
        EXPECT_EQ(row.fallback, desc.fallbackFormat);
        EXPECT_EQ(row.alphaFormat, desc.alphaFormat);
        EXPECT_EQ(row.textureFormat, desc.textureFormat);
        EXPECT_EQ(row.renderTextureFormat, desc.renderTextureFormat);
        EXPECT_EQ(row.flags, desc.flags);
    }
    // A number past the table answers the empty descriptor.
    EXPECT_EQ(&GetGraphicsFormatDesc(kFormatNone), &GetGraphicsFormatDesc(kGraphicsFormatCount));
    // Addresses are compared, so the answer must be the table's own entry 0 and not an equal copy.
    // UINT32_MAX is also what -1 turns into, which a signed range check would let through.
    EXPECT_EQ(&GetGraphicsFormatDesc(kFormatNone), &GetGraphicsFormatDesc(UINT32_MAX));
}

TEST(GraphicsFormat, EveryDescriptorIsConsistentWithItself)
{
    // Format 0 is left out because its block size is 0 and its chain has no steps, which the
    // checks below reject.
    for (uint32_t f = 1; f < kGraphicsFormatCount; ++f)
    {
        const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(f);
        SCOPED_TRACE(f);
        // One block of the format takes blockSize bytes; an uncompressed
        // format's block is a pixel (the YUV formats describe a 2 x 2 x 2
        // extent but are sized by the pixel).
        if (IsCompressedFormat(f))
        {
            EXPECT_EQ(desc.blockSize, ComputeTextureSize(desc.blockWidth, desc.blockHeight, f));
            // Three blocks across and two down make six. The different factors and the non-square
            // blocks show whether each direction is divided by its own extent: 48 x 16 in PVRTC 2
            // bpp is 6 times 32 bytes.
            EXPECT_EQ(6 * desc.blockSize, ComputeTextureSize(3 * desc.blockWidth, 2 * desc.blockHeight, f));
            // The depth overload multiplies by depth without dividing it by a block depth, so this
            // holds only while compressed blocks are one layer deep.
            EXPECT_EQ(desc.blockSize, ComputeTextureSize(desc.blockWidth, desc.blockHeight, desc.blockDepth, f));
        }
        else
        {
            EXPECT_EQ(desc.blockSize, ComputeTextureSize(1, 1, f));
            EXPECT_EQ(desc.blockSize, ComputeTextureSize(1, 1, 1, f));
        }
        EXPECT_EQ(desc.blockSize, GetBlockSize(f));
        EXPECT_GT(desc.blockSize, 0);

        // Every chain ends within the table.
        EXPECT_GE(GfxFmtTestChainLength(f), 1);
        // An alpha form, when named, has alpha.
        if (desc.alphaFormat != kFormatNone)
        {
            // Following alphaFormat once must be enough, so the format it names has to carry alpha
            // itself.
            EXPECT_EQ(1, GetAlphaComponentCount(desc.alphaFormat));
        }
        // 28 is allowed here because it stands for no render-texture format.
        EXPECT_LE(desc.renderTextureFormat, 28u);
        EXPECT_LT(desc.textureFormat, 64u);
        for (uint32_t source : desc.swizzle)
            EXPECT_LE(source, kFormatSwizzle1);
    }
}

TEST(GraphicsFormat, FallbackChainsLeadWhereTheFamiliesSay)
{
    for (uint32_t f = 1; f < kGraphicsFormatCount; ++f)
    {
        const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(f);
        // Formats with one or two colour components fall back to narrower targets, and BC6H falls
        // back to float formats, so neither follows the 8-bit RGBA rule below.
        if (!IsCompressedFormat(f) || desc.colorComponents < 3 || f == kFormatRGB_BC6H_UFloat ||
            f == kFormatRGB_BC6H_SFloat)
            continue;
        // 4 and 8 are the sRGB and linear forms of 8-bit RGBA. The fallback keeps the colour
        // space: format 120 is sRGB and goes to 4, format 112 is linear and goes to 8.
        EXPECT_EQ(IsSRGBFormat(f) ? 4u : 8u, desc.fallbackFormat) << f;
    }
    EXPECT_TRUE(GfxFmtTestChainReaches(kFormatRGB_BC6H_UFloat, kFormatR32G32B32A32_SFloat));
    EXPECT_TRUE(GfxFmtTestChainReaches(kFormatRGB9E5_UFloatPack32, kFormatR32G32B32A32_SFloat));
    EXPECT_TRUE(GfxFmtTestChainReaches(kFormatDefaultRT, kFormatR8G8B8A8_UNorm));
    // Two steps: 73 falls back to 53, the same layout with red first, and 53 to 8.
    EXPECT_TRUE(GfxFmtTestChainReaches(kFormatB5G6R5_UNormPack16, kFormatR8G8B8A8_UNorm));
    // The one-channel format goes to the two-channel one, not to kFormatR8_SNorm.
    EXPECT_EQ(kFormatR8G8_SNorm, GetGraphicsFormatDesc(kFormatR_EAC_SNorm).fallbackFormat);
    // No fallback: the XR, 32-bit integer, depth and stencil formats.
    for (uint32_t f : {78u, 79u, 80u, 81u, 82u, 83u, 37u, 40u, 41u, 44u, 87u, 88u, 89u, 90u, 91u, 92u})
        EXPECT_EQ(1, GfxFmtTestChainLength(f)) << f;
}

TEST(GraphicsFormat, ComputeTextureSizeEdgeCases)
{
    struct Case
    {
        int width, height;
        uint32_t format;
        int64_t bytes;
    };
    // Partial blocks round up in each direction. 5 x 5 in DXT1 is 2 x 2 blocks of 8 bytes, 32 in
    // all; 13 x 13 in ASTC 5x5 is 3 x 3 blocks of 16 bytes, 144 in all. YUV is sized by the pixel,
    // so 3 x 5 is 15 times 2 bytes.
    const Case cases[] = {
        {1, 1, kFormatRGB_PVRTC_4Bpp_SRGB, 32}, // counted as 8 x 8 at 4 bits
        {7, 3, kFormatRGB_PVRTC_4Bpp_UNorm, 32},
        // PVRTC 2 bpp counts one 16 x 8 area: 32 bytes, not a 16 x 16 square.
        {1, 1, kFormatRGB_PVRTC_2Bpp_SRGB, 32},
        {16, 8, kFormatRGB_PVRTC_2Bpp_SRGB, 32},
        {32, 8, kFormatRGBA_PVRTC_2Bpp_UNorm, 64},
        {16, 16, kFormatRGBA_PVRTC_2Bpp_UNorm, 64},
        {1, 1, kFormatRGB_ETC_UNorm, 8},
        {1, 1, kFormatRGBA_ETC2_UNorm, 16},
        {5, 5, kFormatRGB_DXT1_UNorm, 32},
        {5, 5, kFormatRGBA_ASTC4X4_UNorm, 64},
        {13, 13, kFormatRGBA_ASTC5X5_SRGB, 144},
        {1, 1, kFormatRGB_ATC_UNorm, 8}, // ATC is a plain block format
        {3, 3, kFormatR8G8B8A8_UNorm, 36},
        {3, 5, kFormatYUV2, 30},
        {0, 4, kFormatR8G8B8A8_UNorm, 0},
        {4, -1, kFormatRGBA_DXT5_UNorm, 0},
        {4, 4, kFormatNone, 0},
        // Sizes past 64 bits saturate instead of wrapping.
        {INT_MAX, INT_MAX, kFormatR32G32B32A32_SFloat, INT64_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, ComputeTextureSize(c.width, c.height, c.format))
            << c.width << "x" << c.height << " format " << c.format;
    // Format 0 is included: a side or a depth below 1 gives 0 whatever the format.
    for (uint32_t f = 0; f < kGraphicsFormatCount; ++f)
    {
        EXPECT_EQ(0, ComputeTextureSize(0, 4, f)) << f;
        EXPECT_EQ(0, ComputeTextureSize(4, -1, f)) << f;
        EXPECT_EQ(0, ComputeTextureSize(4, 4, 0, f)) << f;
    }
    EXPECT_EQ(3 * 36, ComputeTextureSize(3, 3, 3, kFormatR8G8B8A8_UNorm));
    EXPECT_EQ(0, ComputeTextureSize(3, 3, -2, kFormatR8G8B8A8_UNorm));
    // The image alone is 2^60 pixels of 4 bytes, or 2^62, which still fits. Only the
    // multiplication by depth overflows, so this covers the saturation of that last step.
    EXPECT_EQ(INT64_MAX, ComputeTextureSize(1 << 30, 1 << 30, INT_MAX, kFormatR8G8B8A8_UNorm));
}

TEST(GraphicsFormat, SizesAgreeWithTheTextureFormatLevelSizes)
{
    // Two independent descriptions of the same sizes: the level rules by
    // texture format, and the descriptors the texture format translates to.
    const int sizes[][2] = {{1, 1}, {3, 5}, {4, 4}, {16, 8}, {17, 9}, {1, 33}, {100, 7}, {64, 64}, {257, 3}};
    for (TextureFormat tf = 0; tf < 64; ++tf)
    {
        if (!IsValidTextureFormat(tf))
            continue;
        // Both forms are sized, because the colour space must not change the number of bytes.
        const uint32_t linear = GetGraphicsFormat(tf, false);
        const uint32_t srgb = GetGraphicsFormat(tf, true);
        // The sizes mix sides smaller than a block, whole blocks such as 16 x 8, and sides one
        // texel over such as 17 x 9, where rounding and minimum extents would differ first.
        for (const auto& size : sizes)
        {
            const int64_t expected = CalculateLevelSize(size[0], size[1], tf);
            EXPECT_EQ(expected, ComputeTextureSize(size[0], size[1], linear))
                << "texture format " << tf << " at " << size[0] << "x" << size[1];
            EXPECT_EQ(expected, ComputeTextureSize(size[0], size[1], srgb))
                << "texture format " << tf << " (sRGB) at " << size[0] << "x" << size[1];
        }
    }
    // Texture format 12 is block-compressed and has no bytes per pixel, so its row size is 0. The
    // image code's own formats give 2, 4 and 1 bytes for each of the ten pixels.
    EXPECT_EQ(0, GetRowBytesFromWidthAndFormat(10, 12));
    EXPECT_EQ(20, GetRowBytesFromWidthAndFormat(10, 1002));
    EXPECT_EQ(40, GetRowBytesFromWidthAndFormat(10, 1000));
    EXPECT_EQ(10, GetRowBytesFromWidthAndFormat(10, 1001));
    EXPECT_EQ(0, TextureFormatBytesPerPixel(-1));
    EXPECT_EQ(0, TextureFormatBytesPerPixel(64));
}

TEST(GraphicsFormat, LegacyTablesRoundTripThroughTheDescriptors)
{
    for (TextureFormat tf = 1; tf < 64; ++tf)
    {
        const uint32_t linear = GetGraphicsFormat(tf, false);
        const uint32_t srgb = GetGraphicsFormat(tf, true);
        SCOPED_TRACE(tf);
        if (linear == kFormatNone)
        {
            // Only 37 to 40 may lack an entry; a gap at another number fails here.
            EXPECT_TRUE(tf >= 37 && tf <= 40);
            continue;
        }
        EXPECT_FALSE(IsSRGBFormat(linear));
        // Formats without an sRGB member answer the linear one for both requests, so equality is
        // allowed.
        if (srgb != linear)
        {
            EXPECT_TRUE(IsSRGBFormat(srgb));
        }
        // The crunched forms (28, 29, 60, 61) and the ASTC forms with alpha
        // (54 to 59) share the entry of their plain form.
        const bool shared = tf == 28 || tf == 29 || tf == 60 || tf == 61 || (tf >= 54 && tf <= 59);
        if (!shared)
        {
            // A descriptor holds a single legacy number, so where several numbers share one entry
            // only the plain form can come back.
            EXPECT_EQ(tf, GetTextureFormat(linear));
        }
    }
    for (int rt = 0; rt < kRTFormatCount; ++rt)
    {
        const uint32_t linear = GetGraphicsFormat(static_cast<RenderTextureFormat>(rt), false);
        const uint32_t srgb = GetGraphicsFormat(static_cast<RenderTextureFormat>(rt), true);
        // Every number from 0 to 27 must come back. One without an entry would give format 0,
        // whose descriptor says 28, and fail.
        EXPECT_EQ(static_cast<uint32_t>(rt), GetGraphicsFormatDesc(linear).renderTextureFormat) << rt;
        if (srgb != linear)
        {
            EXPECT_TRUE(IsSRGBFormat(srgb)) << rt;
        }
    }
    // Alpha8 has no sRGB member, so asking for one still gives the linear format.
    EXPECT_EQ(kFormatA8_UNorm, GetGraphicsFormat(kTexFormatAlpha8, true));
    EXPECT_EQ(kFormatR8G8B8A8_SRGB, GetGraphicsFormat(kTexFormatRGBA32, true));
    EXPECT_EQ(kFormatR8G8B8A8_UNorm, GetGraphicsFormat(kTexFormatRGBA32, false));
    EXPECT_EQ(kFormatRGB_ETC2_SRGB, GetGraphicsFormat(34, true));
    // TextureFormat is a plain int, so the cast is what selects the render-texture overload; a
    // bare 20 would be looked up as a texture format.
    EXPECT_EQ(kFormatB8G8R8A8_SRGB, GetGraphicsFormat(static_cast<RenderTextureFormat>(20), true));
    EXPECT_EQ(kFormatDepthRT, GetGraphicsFormat(kRTFormatDepth, true));
    // 1000 has a size in TextureFormatBytesPerPixel but no graphics format, so it answers none
    // like the other numbers outside the table.
    for (TextureFormat bad : {-1, 64, 1000, INT_MAX})
        EXPECT_EQ(kFormatNone, GetGraphicsFormat(bad, true)) << bad;
    EXPECT_EQ(kFormatNone, GetGraphicsFormat(kRTFormatCount, false));
    EXPECT_EQ(kFormatNone, GetGraphicsFormat(static_cast<RenderTextureFormat>(-1), false));
}

TEST(GraphicsFormat, DisplayNames)
{
    struct Case
    {
        uint32_t format;
        const char* name;
    };
    // Composed names put together components, bits and number type, while compressed ones insert
    // the stored name, as in "RGBA Compressed DXT5 UNorm". Format 145 stores "Video" but displays
    // "YUV", so the stored name cannot be used for display directly.
    const Case cases[] = {
        {0, "None"},
        {1, "R8 sRGB"},
        {8, "RGBA8 UNorm"},
        {10, "RG8 SNorm"},
        {15, "RGB8 UInt"},
        {44, "RGBA32 SInt"},
        {45, "R16 SFloat"},
        {57, "RGB10A2 UInt"},
        {58, "RGB10A2 SInt"},
        {59, "RGB9E5 UFloat"},
        {61, "Alpha8 UNorm"},
        {62, "Alpha16 UNorm"},
        {63, "BGR8 sRGB"},
        {66, "BGRA8 UNorm"},
        {73, "B5G6B5 UNorm"},
        {78, "BGR10A2XR sRGB"},
        {86, "ARGB32 SFloat"},
        {89, "D24 UInt S8 UInt"},
        {92, "S8 UInt"},
        {98, "RGBA Compressed DXT5 UNorm"},
        {100, "R Compressed BC4 SNorm"},
        {103, "RGB Compressed BC6H UFloat"},
        {104, "RGB Compressed BC6H SFloat"},
        {107, "RGB Compressed PVRTC 2BPP sRGB"},
        {126, "RG Compressed EAC UNorm"},
        {140, "YUV"},
        {143, "RGBA4"},
        {145, "YUV"},
        {kGraphicsFormatCount, "None"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, GetGraphicsFormatString(c.format).c_str()) << c.format;
}

TEST(GraphicsFormat, PropertyQueries)
{
    // The width comes from bytes over components: 8 bytes over 4 is 2, a half float, and 16 over 4
    // is 4, a full float.
    EXPECT_TRUE(IsHalfFloatFormat(kFormatR16G16B16A16_SFloat));
    EXPECT_FALSE(IsFloat32Format(kFormatR16G16B16A16_SFloat));
    EXPECT_TRUE(IsFloat32Format(kFormatR32G32B32A32_SFloat));
    EXPECT_TRUE(IsFloat32Format(kFormatA32R32G32B32_SFloat));
    // 4 bytes over 3 components is neither.
    EXPECT_FALSE(IsHalfFloatFormat(kFormatRGB9E5_UFloatPack32));
    EXPECT_FALSE(IsFloat32Format(kFormatRGB9E5_UFloatPack32));
    EXPECT_TRUE(IsIEEEFloatFormat(kFormatRGB9E5_UFloatPack32));
    // Format 0 has no bytes and no components, so the query must answer false without dividing by
    // zero.
    EXPECT_FALSE(IsFloat32Format(kFormatNone));

    EXPECT_TRUE(IsAlphaOnlyFormat(kFormatA8_UNorm));
    EXPECT_TRUE(IsAlphaOnlyFormat(kFormatA16_UNorm));
    EXPECT_FALSE(IsAlphaOnlyFormat(kFormatR8_UNorm));

    // The larger side counts: a 16 x 8 block gives 16.
    EXPECT_EQ(16, GetMinimumExtent(kFormatRGB_PVRTC_2Bpp_SRGB));
    EXPECT_EQ(8, GetMinimumExtent(kFormatRGBA_PVRTC_4Bpp_UNorm));
    EXPECT_EQ(4, GetMinimumExtent(kFormatR_EAC_UNorm));
    // DXT1 has 4 x 4 blocks but lacks the minimum-extent flag, so the answer is 1; the same goes
    // for the 2 x 2 extent of YUV.
    EXPECT_EQ(1, GetMinimumExtent(kFormatRGB_DXT1_UNorm));
    EXPECT_EQ(1, GetMinimumExtent(kFormatYUV2));

    // Either reason is enough: the first format is integer, the second is float and so not
    // normalized.
    EXPECT_TRUE(IsUnnormalizedFormat(kFormatRGB10A2_UIntPack32));
    EXPECT_TRUE(IsUnnormalizedFormat(kFormatR32_SFloat));
    EXPECT_FALSE(IsUnnormalizedFormat(kFormatR8G8B8A8_UNorm));

    EXPECT_TRUE(IsDepthGraphicsFormat(kFormatD16));
    EXPECT_TRUE(IsDepthGraphicsFormat(kFormatDepthRT));
    EXPECT_FALSE(IsStencilFormat(kFormatD16));
    EXPECT_TRUE(IsStencilFormat(kFormatS8));
    EXPECT_FALSE(IsDepthGraphicsFormat(kFormatS8));
    EXPECT_TRUE(IsCompressedFormat(kFormatRGBA_ASTC12X12_UNorm));
    EXPECT_FALSE(IsCompressedFormat(kFormatYUV2));
    EXPECT_TRUE(IsSRGBFormat(kFormatBGR10XR_SRGBPack32));

    EXPECT_EQ(3, GetColorComponentCount(kFormatR8G8B8A8_UNorm));
    EXPECT_EQ(1, GetAlphaComponentCount(kFormatR8G8B8A8_UNorm));
    EXPECT_EQ(2, GetColorComponentCount(kFormatD24S8));
    // The sRGB member names a legacy number too; the colour space is lost on the way back.
    EXPECT_EQ(10, GetTextureFormat(kFormatRGB_DXT1_SRGB));
    EXPECT_EQ(0, GetTextureFormat(kFormatD16));
    EXPECT_EQ(0, GetTextureFormat(500));
}

namespace
{
// Installs the tables before each test and removes them afterwards, because they live outside the
// caps member and would otherwise stay in place for later tests. Each test gets its own caps, and
// the expectations rely on its format usage starting out empty.
class GraphicsFormatCapsTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallGraphicsFormatTables(); }
    void TearDown() override { SetGraphicsFormatTables(nullptr); }
    GraphicsCaps caps;
};
} // namespace

TEST_F(GraphicsFormatCapsTest, CapabilityQueriesWalkTheRealChains)
{
    // With only linear 8-bit RGBA usable, each successful query below must have walked its chain
    // to that format.
    caps.formatUsage[kFormatR8G8B8A8_UNorm] = kFormatUsageSample;
    EXPECT_EQ(kFormatR8G8B8A8_UNorm, caps.GetCompatibleFormatForSampling(kFormatRGBA_DXT5_UNorm));
    EXPECT_EQ(kFormatR8G8B8A8_UNorm, caps.GetCompatibleFormatForSampling(kFormatB5G6R5_UNormPack16));
    EXPECT_TRUE(caps.IsFormatSupportedForSampling(kFormatRGBA_DXT5_UNorm, kFormatSupportWithFallback));
    EXPECT_FALSE(caps.IsFormatSupportedForSampling(kFormatRGBA_DXT5_UNorm, kFormatSupportExact));
    // The sRGB chain ends at the 8-bit sRGB format, which is not there yet.
    EXPECT_EQ(0, caps.GetCompatibleFormatForSampling(kFormatRGBA_DXT5_SRGB));
    caps.formatUsage[kFormatR8G8B8A8_SRGB] = kFormatUsageSample;
    EXPECT_EQ(kFormatR8G8B8A8_SRGB, caps.GetCompatibleFormatForSampling(kFormatRGBA_DXT5_SRGB));
    // Two steps: BC6H, half RGBA, float RGBA.
    caps.formatUsage[kFormatR32G32B32A32_SFloat] = kFormatUsageSample;
    EXPECT_EQ(kFormatR32G32B32A32_SFloat, caps.GetCompatibleFormatForSampling(kFormatRGB_BC6H_UFloat));
    // Depth formats have no fallback.
    EXPECT_EQ(0, caps.GetCompatibleFormatForSampling(kFormatD24S8));

    // The per-number tables come through the legacy translations.
    caps.formatUsage[kFormatRGBA_DXT5_UNorm] = kFormatUsageSample;
    caps.formatUsage[kFormatR16G16B16A16_SFloat] = GetFormatUsageBit(0);
    // The per-number tables are filled from formatUsage, so this has to follow the edits above.
    // The earlier queries passed without it.
    caps.UpdateFormatSupportTables();
    EXPECT_TRUE(caps.supportsTextureFormat[12]);
    EXPECT_TRUE(caps.supportsTextureFormat[29]); // crunched DXT5 shares the entry
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatRGBA32]);
    // The fallback of this DXT1 number can be sampled, yet the entry stays false: the table
    // records exact support only.
    EXPECT_FALSE(caps.supportsTextureFormat[10]);
    // Render-texture number 2 translates to half-float RGBA, the one format given the usage bit
    // above; number 0 therefore stays unsupported.
    EXPECT_TRUE(caps.supportsRenderTextureFormat[2]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[0]);
}
