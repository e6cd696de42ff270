/*
 * Builds, at compile time, a table with one descriptor for each graphics format and answers format
 * questions by looking into it. Formats 1 to 52 are generated from groups and then patched with
 * their legacy numbers, and formats 53 to 145 are copied from written-out rows. Property tests,
 * size computation and naming go through GetGraphicsFormatDesc, which turns an unknown number into
 * the "None" descriptor. Conversions from the legacy texture and render-texture numbers use
 * separate tables of linear and sRGB pairs. InstallGraphicsFormatTables hands this knowledge to
 * GraphicsCaps, which needs it to walk fallback chains and derive its support tables.
 */
#include "Runtime/GfxDevice/GraphicsFormat.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

#include <array>
#include <climits>

namespace
{
// A swizzle written as four letters: R, G, B, A for the channels, 0 and 1 for
// the constants.
struct GfxFmtSwizzle
{
    // The source of each output channel, in the order R, G, B, A.
    uint32_t s[4];
};

// Reads exactly four characters, so "BGR1" gives the sources B, G, R and the constant 1. A shorter
// text would be read past its end, which the compiler rejects while it evaluates the constant
// table.
constexpr GfxFmtSwizzle GfxFmtParseSwizzle(const char* text)
{
    GfxFmtSwizzle out = {};
    for (int i = 0; i < 4; ++i)
    {
        switch (text[i])
        {
        case 'R': out.s[i] = kFormatSwizzleR; break;
        case 'G': out.s[i] = kFormatSwizzleG; break;
        case 'B': out.s[i] = kFormatSwizzleB; break;
        case 'A': out.s[i] = kFormatSwizzleA; break;
        case '0': out.s[i] = kFormatSwizzle0; break;
        // Meant for '1', but any other character ends up here as well, so a mistyped letter turns
        // into the constant 1 without an error.
        default: out.s[i] = kFormatSwizzle1; break;
        }
    }
    return out;
}

// One written-out descriptor.
struct GfxFmtRow
{
    uint32_t format;
    const char* name;
    // The byte count is for a whole block, not a pixel: format 93 has 8 bytes for 4 x 4 pixels.
    uint8_t bytes, blockWidth, blockHeight, blockDepth;
    const char* swizzle;
    uint8_t color, alpha;
    // fallback is the next format to try, with 0 ending the chain. alphaFormat is the related
    // format with alpha, so 63 (BGR1) names 64 (BGRA). A textureFormat of 0 means there is no
    // legacy number.
    uint32_t fallback, alphaFormat, textureFormat, renderTextureFormat, flags;
};

// Marks a format without a render-texture number. Zero can't do that job, because formats 4 and 8
// really have render-texture number 0.
const uint32_t kRTNone = kRTFormatCount;

// Formats 53 to 145, one row each.
constexpr GfxFmtRow kGfxFmtRows[] = {
    {53, "R5G6B5", 2, 1, 1, 1, "RGB1", 3, 0, 8, 55, 7, 4, 0x1a},
    {54, "RGB5A1", 2, 1, 1, 1, "RGBA", 3, 1, 8, 55, 0, 6, 0x1a},
    {55, "RGBA4", 2, 1, 1, 1, "RGBA", 3, 1, 8, 55, 13, 5, 0x1a},
    {56, "RGB10A2", 4, 1, 1, 1, "RGBA", 3, 1, 0, 56, 0, 8, 0x1a},
    {57, "RGB10A2", 4, 1, 1, 1, "RGBA", 3, 1, 0, 57, 0, kRTNone, 0x52},
    {58, "RGB10A2", 4, 1, 1, 1, "RGBA", 3, 1, 0, 58, 0, kRTNone, 0x62},
    {59, "RGB9E5", 4, 1, 1, 1, "RGB1", 3, 0, 47, 48, 22, kRTNone, 0x92},
    {60, "RG11B10", 4, 1, 1, 1, "RGB1", 3, 0, 47, 48, 0, 22, 0x92},
    {61, "", 1, 1, 1, 1, "000R", 0, 1, 8, 61, 1, kRTNone, 0x18},
    {62, "", 2, 1, 1, 1, "000R", 0, 1, 61, 62, 9, kRTNone, 0x18},
    {63, "", 3, 1, 1, 1, "BGR1", 3, 0, 3, 64, 8, kRTNone, 0x1c},
    {64, "", 4, 1, 1, 1, "BGRA", 3, 1, 4, 64, 14, 20, 0x1c},
    {65, "", 3, 1, 1, 1, "BGR1", 3, 0, 7, 66, 8, kRTNone, 0x18},
    {66, "", 4, 1, 1, 1, "BGRA", 3, 1, 8, 66, 14, 20, 0x18},
    {67, "", 3, 1, 1, 1, "BGR1", 3, 0, 11, 68, 0, kRTNone, 0x28},
    {68, "", 4, 1, 1, 1, "BGRA", 3, 1, 12, 68, 0, kRTNone, 0x28},
    {69, "", 3, 1, 1, 1, "BGR1", 3, 0, 15, 70, 0, kRTNone, 0x50},
    {70, "", 4, 1, 1, 1, "BGRA", 3, 1, 16, 70, 0, kRTNone, 0x50},
    {71, "", 3, 1, 1, 1, "BGR1", 3, 0, 19, 72, 0, kRTNone, 0x60},
    {72, "", 4, 1, 1, 1, "BGRA", 3, 1, 20, 72, 0, kRTNone, 0x60},
    {73, "B5G6B5", 2, 1, 1, 1, "BGR1", 3, 0, 53, 75, 0, kRTNone, 0x1a},
    {74, "BGR5A1", 2, 1, 1, 1, "BGRA", 3, 1, 54, 75, 0, kRTNone, 0x1a},
    {75, "BGRA4", 2, 1, 1, 1, "BGRA", 3, 1, 55, 75, 2, kRTNone, 0x1a},
    {76, "BGR10A2", 4, 1, 1, 1, "BGRA", 3, 1, 56, 76, 0, kRTNone, 0x1a},
    {77, "BGR10A2", 4, 1, 1, 1, "BGRA", 3, 1, 57, 77, 0, kRTNone, 0x52},
    {78, "BGR10A2XR", 4, 1, 1, 1, "BGRA", 3, 1, 0, 78, 0, kRTNone, 0x1e},
    {79, "BGR10A2XR", 4, 1, 1, 1, "BGRA", 3, 1, 0, 79, 0, kRTNone, 0x1a},
    {80, "BGR10XR", 4, 1, 1, 1, "BGR1", 3, 0, 0, 82, 0, kRTNone, 0x1e},
    {81, "BGR10XR", 4, 1, 1, 1, "BGR1", 3, 0, 0, 83, 0, 27, 0x1a},
    {82, "BGRA10XR", 8, 1, 1, 1, "BGRA", 3, 1, 0, 82, 0, kRTNone, 0x1e},
    {83, "BGRA10XR", 8, 1, 1, 1, "BGRA", 3, 1, 0, 83, 0, 26, 0x1a},
    {84, "", 4, 1, 1, 1, "ARGB", 3, 1, 4, 84, 5, kRTNone, 0x1c},
    {85, "", 4, 1, 1, 1, "ARGB", 3, 1, 8, 85, 5, kRTNone, 0x18},
    {86, "", 16, 1, 1, 1, "ARGB", 3, 1, 52, 86, 6, kRTNone, 0xa0},
    {87, "D16 UInt", 2, 1, 1, 1, "RGBA", 1, 0, 0, 0, 0, kRTNone, 0x142},
    {88, "D24 UInt", 3, 1, 1, 1, "RGBA", 1, 0, 0, 0, 0, kRTNone, 0x142},
    {89, "D24 UInt S8 UInt", 4, 1, 1, 1, "RGBA", 2, 0, 0, 0, 0, kRTNone, 0x342},
    {90, "D32 SFloat", 4, 1, 1, 1, "RGBA", 1, 0, 0, 0, 0, kRTNone, 0x182},
    {91, "D32 SFloat S8 UInt", 8, 1, 1, 1, "RGBA", 2, 0, 0, 0, 0, kRTNone, 0x382},
    {92, "S8 UInt", 1, 1, 1, 1, "RGBA", 1, 0, 0, 0, 0, kRTNone, 0x242},
    {93, "DXT1", 8, 4, 4, 1, "RGB1", 3, 0, 4, 97, 10, kRTNone, 0x1d},
    {94, "DXT1", 8, 4, 4, 1, "RGB1", 3, 0, 8, 98, 10, kRTNone, 0x19},
    {95, "DXT3", 16, 4, 4, 1, "RGBA", 3, 1, 4, 95, 11, kRTNone, 0x1d},
    {96, "DXT3", 16, 4, 4, 1, "RGBA", 3, 1, 8, 96, 11, kRTNone, 0x19},
    {97, "DXT5", 16, 4, 4, 1, "RGBA", 3, 1, 4, 97, 12, kRTNone, 0x1d},
    {98, "DXT5", 16, 4, 4, 1, "RGBA", 3, 1, 8, 98, 12, kRTNone, 0x19},
    {99, "BC4", 8, 4, 4, 1, "R001", 1, 0, 5, 0, 26, kRTNone, 0x19},
    {100, "BC4", 8, 4, 4, 1, "R001", 1, 0, 10, 0, 0, kRTNone, 0x29},
    {101, "BC5", 16, 4, 4, 1, "RG01", 2, 0, 6, 0, 27, kRTNone, 0x19},
    {102, "BC5", 16, 4, 4, 1, "RG01", 2, 0, 10, 0, 0, kRTNone, 0x29},
    {103, "BC6H", 16, 4, 4, 1, "RGB1", 3, 0, 48, 0, 24, kRTNone, 0x91},
    {104, "BC6H", 16, 4, 4, 1, "RGB1", 3, 0, 48, 0, 0, kRTNone, 0xa1},
    {105, "BC7", 16, 4, 4, 1, "RGBA", 3, 1, 4, 105, 25, kRTNone, 0x1d},
    {106, "BC7", 16, 4, 4, 1, "RGBA", 3, 1, 8, 106, 25, kRTNone, 0x19},
    {107, "PVRTC 2BPP", 32, 16, 8, 1, "RGB1", 3, 0, 4, 111, 30, kRTNone, 0x41d},
    {108, "PVRTC 2BPP", 32, 16, 8, 1, "RGB1", 3, 0, 8, 112, 30, kRTNone, 0x419},
    {109, "PVRTC 4BPP", 32, 8, 8, 1, "RGB1", 3, 0, 4, 113, 32, kRTNone, 0x41d},
    {110, "PVRTC 4BPP", 32, 8, 8, 1, "RGB1", 3, 0, 8, 114, 32, kRTNone, 0x419},
    {111, "PVRTC 2BPP", 32, 16, 8, 1, "RGBA", 3, 1, 4, 111, 31, kRTNone, 0x41d},
    {112, "PVRTC 2BPP", 32, 16, 8, 1, "RGBA", 3, 1, 8, 112, 31, kRTNone, 0x419},
    {113, "PVRTC 4BPP", 32, 8, 8, 1, "RGBA", 3, 1, 4, 113, 33, kRTNone, 0x41d},
    {114, "PVRTC 4BPP", 32, 8, 8, 1, "RGBA", 3, 1, 8, 114, 33, kRTNone, 0x419},
    {115, "ATC", 8, 4, 4, 1, "RGB1", 3, 0, 8, 116, 35, kRTNone, 0x19},
    {116, "ATC", 16, 4, 4, 1, "RGBA", 3, 1, 8, 116, 36, kRTNone, 0x19},
    {117, "ETC", 8, 4, 4, 1, "RGB1", 3, 0, 8, 123, 34, kRTNone, 0x419},
    {118, "ETC2", 8, 4, 4, 1, "RGB1", 3, 0, 4, 122, 45, kRTNone, 0x41d},
    {119, "ETC2", 8, 4, 4, 1, "RGB1", 3, 0, 8, 123, 45, kRTNone, 0x419},
    {120, "ETC2 punchthrough", 8, 4, 4, 1, "RGBA", 3, 1, 4, 122, 46, kRTNone, 0x41d},
    {121, "ETC2 punchthrough", 8, 4, 4, 1, "RGBA", 3, 1, 8, 123, 46, kRTNone, 0x419},
    {122, "ETC2", 16, 4, 4, 1, "RGBA", 3, 1, 4, 122, 47, kRTNone, 0x41d},
    {123, "ETC2", 16, 4, 4, 1, "RGBA", 3, 1, 8, 123, 47, kRTNone, 0x419},
    {124, "EAC", 8, 4, 4, 1, "R001", 1, 0, 5, 0, 41, kRTNone, 0x419},
    {125, "EAC", 8, 4, 4, 1, "R001", 1, 0, 10, 0, 42, kRTNone, 0x429},
    {126, "EAC", 16, 4, 4, 1, "RG01", 2, 0, 6, 0, 43, kRTNone, 0x419},
    {127, "EAC", 16, 4, 4, 1, "RG01", 2, 0, 10, 0, 44, kRTNone, 0x429},
    {128, "ASTC4X4", 16, 4, 4, 1, "RGBA", 3, 1, 4, 128, 48, kRTNone, 0x1d},
    {129, "ASTC4X4", 16, 4, 4, 1, "RGBA", 3, 1, 8, 129, 48, kRTNone, 0x19},
    {130, "ASTC5X5", 16, 5, 5, 1, "RGBA", 3, 1, 4, 130, 49, kRTNone, 0x1d},
    {131, "ASTC5X5", 16, 5, 5, 1, "RGBA", 3, 1, 8, 131, 49, kRTNone, 0x19},
    {132, "ASTC6X6", 16, 6, 6, 1, "RGBA", 3, 1, 4, 132, 50, kRTNone, 0x1d},
    {133, "ASTC6X6", 16, 6, 6, 1, "RGBA", 3, 1, 8, 133, 50, kRTNone, 0x19},
    {134, "ASTC8X8", 16, 8, 8, 1, "RGBA", 3, 1, 4, 134, 51, kRTNone, 0x1d},
    {135, "ASTC8X8", 16, 8, 8, 1, "RGBA", 3, 1, 8, 135, 51, kRTNone, 0x19},
    {136, "ASTC10X10", 16, 10, 10, 1, "RGBA", 3, 1, 4, 136, 52, kRTNone, 0x1d},
    {137, "ASTC10X10", 16, 10, 10, 1, "RGBA", 3, 1, 8, 137, 52, kRTNone, 0x19},
    {138, "ASTC12X12", 16, 12, 12, 1, "RGBA", 3, 1, 4, 138, 53, kRTNone, 0x1d},
    {139, "ASTC12X12", 16, 12, 12, 1, "RGBA", 3, 1, 8, 139, 53, kRTNone, 0x19},
    {140, "YUV", 2, 2, 2, 2, "0001", 3, 0, 0, 0, 21, kRTNone, 0},
    // The render-texture stand-ins carry the RGBA4 descriptor.
    {141, "RGBA4", 2, 1, 1, 1, "RGBA", 3, 1, 55, 141, 13, 7, 0x1a},
    {142, "RGBA4", 2, 1, 1, 1, "RGBA", 3, 1, 55, 142, 13, 9, 0x1a},
    {143, "RGBA4", 2, 1, 1, 1, "RGBA", 3, 1, 55, 0, 13, 1, 0x11a},
    {144, "RGBA4", 2, 1, 1, 1, "RGBA", 3, 1, 55, 0, 13, 3, 0x11a},
    {145, "Video", 2, 2, 2, 2, "0001", 3, 0, 0, 0, 0, 21, 0},
};

// The thirteen groups of one to four components, formats 1 to 52.
struct GfxFmtGroup
{
    // Number of the one-component member; the members with two, three and four components follow
    // directly after it.
    uint32_t first;
    uint8_t channelBytes;
    uint32_t flags;
    // Whether the members with fewer than four components fall back to the four-component one. The
    // groups at 37 and 41 have no fallback at all.
    bool fallsBack;
};

// The first numbers advance by 4, so the groups cover 1 to 52 without a gap or overlap. The group
// {21, 2, ...} describes formats 21 to 24 with 2, 4, 6 and 8 bytes.
constexpr GfxFmtGroup kGfxFmtGroups[] = {
    {1, 1, 0x1c, true},   {5, 1, 0x18, true},   {9, 1, 0x28, true},   {13, 1, 0x50, true},  {17, 1, 0x60, true},
    {21, 2, 0x18, true},  {25, 2, 0x28, true},  {29, 2, 0x50, true},  {33, 2, 0x60, true},  {37, 4, 0x50, false},
    {41, 4, 0x60, false}, {45, 2, 0xa0, true},  {49, 4, 0xa0, true},
};

// The legacy numbers of the group members that have one: format, texture
// format, render-texture format.
struct GfxFmtBackReference
{
    // Both legacy numbers are written for each listed format, so a format that has only one must
    // spell the other as 0 or kRTNone.
    uint32_t format, textureFormat, renderTextureFormat;
};

// Several formats may share a legacy number: 4 and 8 both carry texture format 4 and
// render-texture format 0, as the sRGB and linear forms of the same legacy format. Group members
// not listed here keep "no legacy number".
constexpr GfxFmtBackReference kGfxFmtGroupBackReferences[] = {
    {3, 3, kRTNone},   {4, 4, 0},        {5, 63, 16},       {6, 62, 25},       {7, 3, kRTNone},
    {8, 4, 0},         {22, 0, 23},      {24, 0, 10},       {32, 0, 24},       {41, 0, 19},
    {42, 0, 18},       {44, 0, 17},      {45, 15, 15},      {46, 16, 13},      {48, 17, 2},
    {49, 18, 14},      {50, 19, 12},     {51, 23, kRTNone}, {52, 20, 11},
};

// A std::array rather than a plain array, because a function can return it by value.
typedef std::array<GraphicsFormatDesc, kGraphicsFormatCount> GfxFmtTable;

// Fills the table in a fixed order: None, the groups, the corrections to the groups, then the
// rows. The corrections have to follow the groups, since the group loop resets each descriptor it
// touches.
constexpr GfxFmtTable GfxFmtBuildTable()
{
    GfxFmtTable table = {};
    const GfxFmtSwizzle none = GfxFmtParseSwizzle("0001");
    // None has zero block extents as well as zero bytes. Its flags are 0, which keeps it out of
    // the size paths that divide by an extent.
    table[0] = {0, 0, 0, 0, {none.s[0], none.s[1], none.s[2], none.s[3]}, 0, 0, 0, kRTNone, 0, 0, "None", 0};

    const char* const groupSwizzles[4] = {"R001", "RG01", "RGB1", "RGBA"};
    for (const GfxFmtGroup& group : kGfxFmtGroups)
    {
        for (uint32_t member = 0; member < 4; ++member)
        {
            const uint32_t components = member + 1;
            const GfxFmtSwizzle swizzle = GfxFmtParseSwizzle(groupSwizzles[member]);
            GraphicsFormatDesc& desc = table[group.first + member];
            desc = {};
            // Three components of 2 bytes each, as in format 23, make a block of 6 bytes.
            desc.blockSize = static_cast<uint8_t>(components * group.channelBytes);
            desc.blockWidth = desc.blockHeight = desc.blockDepth = 1;
            for (int i = 0; i < 4; ++i)
                desc.swizzle[i] = swizzle.s[i];
            // In the group starting at 21, formats 21, 22 and 23 fall to 24, while 24 itself gets
            // 0 and so ends the chain instead of pointing at itself.
            desc.fallbackFormat = group.fallsBack && member < 3 ? group.first + 3 : 0;
            desc.alphaFormat = group.first + 3;
            desc.textureFormat = 0;
            desc.renderTextureFormat = kRTNone;
            // The fourth component counts as alpha, so the colour count stops at 3.
            desc.colorComponents = static_cast<uint8_t>(components < 3 ? components : 3);
            desc.alphaComponents = components == 4 ? 1 : 0;
            desc.name = "";
            desc.flags = group.flags;
        }
    }
    // The four-component half format falls to the four-component float one.
    table[kFormatR16G16B16A16_SFloat].fallbackFormat = kFormatR32G32B32A32_SFloat;
    // Replaces the "no legacy number" defaults set by the group loop, and so must run after it.
    for (const GfxFmtBackReference& ref : kGfxFmtGroupBackReferences)
    {
        table[ref.format].textureFormat = ref.textureFormat;
        table[ref.format].renderTextureFormat = ref.renderTextureFormat;
    }

    // The row's own number selects the slot, so the order of the rows doesn't matter, but two rows
    // with one number would overwrite each other.
    for (const GfxFmtRow& row : kGfxFmtRows)
    {
        const GfxFmtSwizzle swizzle = GfxFmtParseSwizzle(row.swizzle);
        GraphicsFormatDesc& desc = table[row.format];
        desc.blockSize = row.bytes;
        desc.blockWidth = row.blockWidth;
        desc.blockHeight = row.blockHeight;
        desc.blockDepth = row.blockDepth;
        for (int i = 0; i < 4; ++i)
            desc.swizzle[i] = swizzle.s[i];
        desc.fallbackFormat = row.fallback;
        desc.alphaFormat = row.alphaFormat;
        desc.textureFormat = row.textureFormat;
        desc.renderTextureFormat = row.renderTextureFormat;
        desc.colorComponents = row.color;
        desc.alphaComponents = row.alpha;
        desc.name = row.name;
        desc.flags = row.flags;
    }
    return table;
}

// Constant data: initialised before any code runs, the same on every thread.
constexpr GfxFmtTable kGfxFmtTable = GfxFmtBuildTable();

// Compares counts only, 146 - 53 = 93 rows. It doesn't look at the numbers inside the rows, so
// each new row must bring a number that no other row uses.
static_assert(sizeof(kGfxFmtRows) / sizeof(kGfxFmtRows[0]) == kGraphicsFormatCount - 53,
              "every format from 53 on has its row");

// (linear, sRGB) by legacy number; an sRGB member of 0 means none.
struct GfxFmtPair
{
    // Format numbers end at 145, so they fit into a byte; a number above 255 would need a wider
    // type.
    uint8_t linear, srgb;
};

// Entry 4 is {8, 4}: graphics format 8 when linear, 4 when sRGB. Entries may repeat, so a round
// trip can change the number: texture format 28 gives 94, whose descriptor names texture format
// 10. Numbers without a format hold {0, 0}.
constexpr GfxFmtPair kGfxFmtFromTextureFormat[64] = {
    {0, 0},     {61, 0},    {75, 0},    {7, 3},     {8, 4},     {85, 84},   {86, 0},    {53, 0},
    {65, 63},   {62, 0},    {94, 93},   {96, 95},   {98, 97},   {55, 0},    {66, 64},   {45, 0},
    {46, 0},    {48, 0},    {49, 0},    {50, 0},    {52, 0},    {140, 0},   {59, 0},    {51, 0},
    {103, 0},   {106, 105}, {99, 0},    {101, 0},   {94, 93},   {98, 97},   {108, 107}, {112, 111},
    {110, 109}, {114, 113}, {117, 118}, {115, 0},   {116, 0},   {0, 0},     {0, 0},     {0, 0},
    {0, 0},     {124, 0},   {125, 0},   {126, 0},   {127, 0},   {119, 118}, {121, 120}, {123, 122},
    {129, 128}, {131, 130}, {133, 132}, {135, 134}, {137, 136}, {139, 138}, {129, 128}, {131, 130},
    {133, 132}, {135, 134}, {137, 136}, {139, 138}, {117, 0},   {123, 0},   {6, 2},     {5, 1},
};

// Formats 141 to 144 give legacy numbers 7, 9, 1 and 3 descriptors of their own, so that each one
// converts back to the number it came from.
constexpr GfxFmtPair kGfxFmtFromRenderTextureFormat[kRTFormatCount] = {
    {8, 4},   {143, 0}, {48, 0}, {144, 0}, {53, 0}, {55, 0}, {54, 0},  {141, 0}, {56, 0},  {142, 0},
    {24, 0},  {52, 0},  {50, 0}, {46, 0},  {49, 0}, {45, 0}, {5, 0},   {44, 0},  {42, 0},  {41, 0},
    {66, 64}, {145, 0}, {60, 0}, {22, 0},  {32, 0}, {6, 2},  {83, 82}, {81, 80},
};

// Zero means there is no whole number of bytes per pixel to report. Texture format 10, for
// example, leads to format 94, which stores 8 bytes per 4 x 4 block.
constexpr uint8_t kGfxFmtTextureFormatBytesPerPixel[64] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 2, 4, 8, 4, 8, 16, 2, 4, 12, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1,
};

// True if at least one bit of flag is set, so a combined mask asks for "any of these". An
// out-of-range format reads as None, which has no flags, and gives false.
bool GfxFmtHas(uint32_t format, uint32_t flag)
{
    return (GetGraphicsFormatDesc(format).flags & flag) != 0;
}

// Both ends belong to the range.
bool GfxFmtInRange(uint32_t v, uint32_t lo, uint32_t hi)
{
    return v >= lo && v <= hi;
}

// a * b for non-negative factors, INT64_MAX where the product does not fit.
int64_t GfxFmtMulSat(int64_t a, int64_t b)
{
    // The test divides because the product itself could overflow, which is undefined for signed
    // integers; a = 0 is let through first to avoid dividing by zero. A saturated value stays at
    // INT64_MAX when multiplied again by a positive factor.
    if (a != 0 && b > INT64_MAX / a)
        return INT64_MAX;
    return a * b;
}

// Gives a single step of the chain; the walk itself belongs to GraphicsCaps. The argument is
// signed, so negative numbers need their own test before the table is indexed.
int32_t GfxFmtFallbackForCaps(int32_t format)
{
    if (format < 0 || format >= static_cast<int32_t>(kGraphicsFormatCount))
        return 0;
    return static_cast<int32_t>(kGfxFmtTable[format].fallbackFormat);
}

// Asks for the linear form, so texture format 4 is represented by graphics format 8 and not by its
// sRGB partner 4. The callee checks the range and returns None for an unknown number.
int32_t GfxFmtFromTextureFormatForCaps(int32_t textureFormat)
{
    return static_cast<int32_t>(GetGraphicsFormat(static_cast<TextureFormat>(textureFormat), false));
}

// Linear as well: render-texture format 0 becomes graphics format 8, and numbers out of range
// become 0.
int32_t GfxFmtFromRenderTextureFormatForCaps(int32_t renderTextureFormat)
{
    return static_cast<int32_t>(GetGraphicsFormat(static_cast<RenderTextureFormat>(renderTextureFormat), false));
}

// Filled by position: fallback, texture format, render-texture format. The object has static
// storage, so its address stays valid after InstallGraphicsFormatTables has passed it on.
const GraphicsFormatTables kGfxFmtCapsTables = {&GfxFmtFallbackForCaps, &GfxFmtFromTextureFormatForCaps,
                                                &GfxFmtFromRenderTextureFormatForCaps};
} // namespace

// The reference points into constant data and stays valid for the whole program. Numbers from 146
// up, including a negative int converted to unsigned, give the descriptor of None, so callers need
// no range check.
const GraphicsFormatDesc& GetGraphicsFormatDesc(uint32_t format)
{
    return kGfxFmtTable[format < kGraphicsFormatCount ? format : kFormatNone];
}

// Depth and stencil parts are counted here too: format 87 reports 1 and format 89 reports 2.
int GetColorComponentCount(uint32_t format)
{
    return GetGraphicsFormatDesc(format).colorComponents;
}

int GetAlphaComponentCount(uint32_t format)
{
    return GetGraphicsFormatDesc(format).alphaComponents;
}

// Tells whether the size has to be computed in whole blocks; ComputeTextureSize tests the same
// flag.
bool IsCompressedFormat(uint32_t format)
{
    return GfxFmtHas(format, kFormatPropertyBlockCompressed);
}

bool IsDepthGraphicsFormat(uint32_t format)
{
    return GfxFmtHas(format, kFormatPropertyDepth);
}

bool IsStencilFormat(uint32_t format)
{
    return GfxFmtHas(format, kFormatPropertyStencil);
}

bool IsSRGBFormat(uint32_t format)
{
    return GfxFmtHas(format, kFormatPropertySRGB);
}

bool IsIEEEFloatFormat(uint32_t format)
{
    return GfxFmtHas(format, kFormatPropertyIEEEFloat);
}

// Both conditions are needed: None also has no colour components, but it has no alpha either.
// Formats 61 and 62 pass.
bool IsAlphaOnlyFormat(uint32_t format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    return desc.alphaComponents == 1 && desc.colorComponents == 0;
}

namespace
{
// Finds the component width by dividing the block bytes by the component count, which is
// meaningful when all components are equally wide.
bool GfxFmtIsFloatOfComponentBytes(uint32_t format, int componentBytes)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    const int components = desc.colorComponents + desc.alphaComponents;
    // The component test protects the division below, since a descriptor such as None has no
    // components.
    if ((desc.flags & kFormatPropertyIEEEFloat) == 0 || components == 0)
        return false;
    // Format 52 gives 16 / 4 = 4 bytes and format 48 gives 8 / 4 = 2. Format 60 gives 4 / 3 = 1 in
    // integer division, so it counts neither as a 32-bit nor as a half format.
    return desc.blockSize / components == componentBytes;
}
} // namespace

bool IsFloat32Format(uint32_t format)
{
    return GfxFmtIsFloatOfComponentBytes(format, 4);
}

bool IsHalfFloatFormat(uint32_t format)
{
    return GfxFmtIsFloatOfComponentBytes(format, 2);
}

// Also true for None and for float formats that lack the normalized flag, so callers that want
// integers have to rule out floats first, as GetGraphicsFormatString does.
bool IsUnnormalizedFormat(uint32_t format)
{
    return !GfxFmtHas(format, kFormatPropertyNormalized) || GfxFmtHas(format, kFormatPropertyInteger);
}

// Bytes of one block, which equals bytes per pixel only where the block is 1 x 1 x 1.
int GetBlockSize(uint32_t format)
{
    return GetGraphicsFormatDesc(format).blockSize;
}

// Returns 1 unless the format is flagged as having a minimum. With the flag, the largest block
// side applies to all directions, so a 16 x 8 x 1 block gives 16.
int GetMinimumExtent(uint32_t format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    if ((desc.flags & kFormatPropertyMinimumExtent) == 0)
        return 1;
    int extent = desc.blockWidth;
    if (desc.blockHeight > extent)
        extent = desc.blockHeight;
    if (desc.blockDepth > extent)
        extent = desc.blockDepth;
    return extent;
}

int64_t ComputeTextureSize(int width, int height, uint32_t format)
{
    // An empty or negative image takes no bytes; the divisions and products below can then rely on
    // positive sizes.
    if (width < 1 || height < 1)
        return 0;
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    // PVRTC counts at least one block in each direction, by bits per pixel.
    // Each direction takes its own block extent rather than the largest of
    // both: at 2 bits per pixel a 1 x 1 image is one 16 x 8 area of 32 bytes,
    // the size the texture code and the decoders use for such levels.
    if (GfxFmtInRange(format, 107, 114))
    {
        // The divisions come out even for these formats: 32 * 8 / 16 / 8 = 2 bits and 32 * 8 / 8 /
        // 8 = 4 bits per pixel.
        const int64_t bitsPerPixel = desc.blockSize * 8 / desc.blockWidth / desc.blockHeight;
        // The sides are raised to one block but not rounded up to whole blocks. For format 107, 1
        // x 1 becomes 16 x 8, which is 256 bits or 32 bytes, while 20 x 8 stays as it is and takes
        // 320 bits or 40 bytes.
        const int64_t w = width > desc.blockWidth ? width : desc.blockWidth;
        const int64_t h = height > desc.blockHeight ? height : desc.blockHeight;
        const int64_t bits = GfxFmtMulSat(GfxFmtMulSat(bitsPerPixel, w), h);
        // Adding 7 rounds up to whole bytes. Near the top of the range that addition would
        // overflow, so a saturated bit count is divided directly.
        return bits > INT64_MAX - 7 ? INT64_MAX / 8 : (bits + 7) / 8;
    }
    // ETC, ETC2 and EAC, like every other block format, store whole blocks.
    if ((desc.flags & kFormatPropertyBlockCompressed) != 0 || GfxFmtInRange(format, 117, 127))
    {
        // Rounds up to whole blocks: a 5 x 5 image in format 93 needs 2 x 2 blocks of 8 bytes, 32
        // in total. The cast comes before the addition because a width close to INT_MAX plus the
        // block extent would overflow an int.
        const int64_t blocksX = (static_cast<int64_t>(width) + desc.blockWidth - 1) / desc.blockWidth;
        const int64_t blocksY = (static_cast<int64_t>(height) + desc.blockHeight - 1) / desc.blockHeight;
        return GfxFmtMulSat(GfxFmtMulSat(blocksX, blocksY), desc.blockSize);
    }
    // Here the block size acts as bytes per pixel, so 3 x 2 pixels of format 8 take 24 bytes. The
    // arguments are widened to 64 bits before they are multiplied. None ends here too and gives 0.
    return GfxFmtMulSat(GfxFmtMulSat(width, height), desc.blockSize);
}

int64_t ComputeTextureSize(int width, int height, int depth, uint32_t format)
{
    if (depth < 1)
        return 0;
    // Each slice is sized separately and then multiplied, so block depth plays no part. An invalid
    // width or height has already given 0, and a saturated slice size stays saturated.
    return GfxFmtMulSat(ComputeTextureSize(width, height, format), depth);
}

// The sRGB choice is lost on this way back: formats 4 and 8 both return texture format 4. A format
// without a counterpart returns 0.
TextureFormat GetTextureFormat(uint32_t format)
{
    return static_cast<TextureFormat>(GetGraphicsFormatDesc(format).textureFormat);
}

// Puts the text together from a channel part, a width or compression part and a number-type part,
// each chosen by the descriptor's flags.
core::string GetGraphicsFormatString(uint32_t format)
{
    if (format == kFormatNone || format >= kGraphicsFormatCount)
        return core::string("None");
    if (format == kFormatYUV2 || format == kFormatVideo)
        return core::string("YUV");

    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    const uint32_t flags = desc.flags;
    // Packed formats use their stored name because their channels can differ in width, as in
    // R5G6B5, where one bit count would be wrong.
    const bool packed = (flags & kFormatPropertyPacked) != 0;
    core::string text;
    if (packed)
        text += desc.name;
    else if (IsAlphaOnlyFormat(format))
        text += "Alpha";
    else
    {
        static const char kLetters[4] = {'R', 'G', 'B', 'A'};
        // Constants are skipped, so "BGR1" is written as BGR. The comparison and the array index
        // both rely on the four channel sources being numbered 0 to 3 in the order R, G, B, A,
        // with the constants above them.
        for (uint32_t source : desc.swizzle)
            if (source <= kFormatSwizzleA)
                text += kLetters[source];
    }

    if ((flags & kFormatPropertyBlockCompressed) != 0)
    {
        text += " Compressed ";
        text += desc.name;
    }
    else if (!packed)
    {
        const int components = desc.colorComponents + desc.alphaComponents;
        // Bits per component: format 8 has 4 * 8 / 4 = 8. A descriptor without components yields 0
        // instead of dividing by zero.
        const int bits = components == 0 ? 0 : desc.blockSize * 8 / components;
        text += IntToString(bits);
    }

    // Depth and stencil rows already spell the number type in their name, as in "D24 UInt S8
    // UInt", so a suffix would repeat it.
    if ((flags & (kFormatPropertyDepth | kFormatPropertyStencil)) == 0)
    {
        const bool isUnsigned = (flags & kFormatPropertyUnsigned) != 0;
        const bool isSigned = (flags & kFormatPropertySigned) != 0;
        const bool isFloat = (flags & kFormatPropertyIEEEFloat) != 0;
        const bool normalized = (flags & kFormatPropertyNormalized) != 0;
        const bool unnormalized = IsUnnormalizedFormat(format);
        // The order of the tests matters. sRGB comes first so that it wins over a plain normalized
        // suffix. Float comes before the integer cases because IsUnnormalizedFormat is also true
        // for floats without the normalized flag, which would otherwise be called UInt or SInt. If
        // no case fits, the text gets no suffix.
        if ((flags & kFormatPropertySRGB) != 0)
            text += " sRGB";
        else if (isFloat && isUnsigned)
            text += " UFloat";
        else if (isFloat && isSigned)
            text += " SFloat";
        else if (normalized && isUnsigned)
            text += " UNorm";
        else if (normalized && isSigned)
            text += " SNorm";
        else if (unnormalized && isUnsigned)
            text += " UInt";
        else if (unnormalized && isSigned)
            text += " SInt";
    }
    return text;
}

GraphicsFormat GetGraphicsFormat(TextureFormat format, bool srgb)
{
    // This bound also turns away the special numbers 1000 to 1002, which
    // TextureFormatBytesPerPixel knows but which have no graphics format here.
    if (format < 0 || format >= 64)
        return kFormatNone;
    const GfxFmtPair& pair = kGfxFmtFromTextureFormat[format];
    // An sRGB request for a format without an sRGB form quietly gets the linear one: texture
    // format 1 gives 61 either way. A caller that must have sRGB has to check the result with
    // IsSRGBFormat.
    return static_cast<GraphicsFormat>(srgb && pair.srgb != 0 ? pair.srgb : pair.linear);
}

// Follows the same rule as the texture-format overload: format 0 gives 4 for sRGB and 8 otherwise,
// and format 2 gives 48 in both cases. kRTNone lies just past the end and so becomes None.
GraphicsFormat GetGraphicsFormat(RenderTextureFormat format, bool srgb)
{
    if (format < 0 || format >= kRTFormatCount)
        return kFormatNone;
    const GfxFmtPair& pair = kGfxFmtFromRenderTextureFormat[format];
    return static_cast<GraphicsFormat>(srgb && pair.srgb != 0 ? pair.srgb : pair.linear);
}

int TextureFormatBytesPerPixel(TextureFormat format)
{
    // Can return 0 for a known format too, so a caller must not divide by the result unchecked.
    if (format >= 0 && format < 64)
        return kGfxFmtTextureFormatBytesPerPixel[format];
    // These numbers lie far outside the table and are handled one by one; other values, negative
    // ones included, give 0.
    switch (format)
    {
    case 1000: return 4; // ABGR32
    case 1001: return 1; // Luminance8
    case 1002: return 2; // ARGB1555
    default: return 0;
    }
}

// Has to run before GraphicsCaps derives its support tables or searches for a compatible format.
// Without installed tables a search finds no fallback and the derived tables come out empty.
void InstallGraphicsFormatTables()
{
    SetGraphicsFormatTables(&kGfxFmtCapsTables);
}
