/*
 * Answers questions about a format number by testing it against fixed ranges and case lists, then
 * builds sizes from those answers. The size of one level is summed into a mip offset, and the
 * chain size is the offset just past the last level. The compression test steers the guard bytes,
 * the row bytes and the rounding of device sizes. Numbers are repeated across these lists, so a
 * new format must be entered in each list that applies to it.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"

#include <climits>

namespace
{
bool TexFormatInRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// floor(log2(v)) for v >= 1.
int TexFormatFloorLog2(int v)
{
    // Counts the shifts that bring v down to 1: 100 passes 50, 25, 12, 6, 3 and 1, giving 6. A v
    // below 1 skips the loop and gives 0.
    int r = 0;
    while (v > 1)
    {
        v >>= 1;
        ++r;
    }
    return r;
}

int64_t TexFormatCeilDiv(int v, int d)
{
    // Widened before the addition, which could overflow an int for v near INT32_MAX. For 13 and 5
    // this is 17 / 5 = 3.
    return (static_cast<int64_t>(v) + d - 1) / d;
}

int64_t TexFormatNextPowerOfTwo(int64_t v)
{
    // Starting at 1 makes 0 round up to 1. An exact power stays as it is: 64 gives 64, 65 gives
    // 128.
    int64_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}
} // namespace

bool IsValidTextureFormat(TextureFormat f)
{
    return TexFormatInRange(f, 1, 27) || TexFormatInRange(f, 30, 36) || TexFormatInRange(f, 41, 63);
}

bool IsCompressedTextureFormat(TextureFormat f)
{
    // Overlaps with validity without matching it: 28 and 29 are compressed but not valid, while 60
    // and 61 are valid but not compressed, although CalculateLevelSize counts them in 4 x 4
    // blocks.
    return TexFormatInRange(f, 10, 12) || TexFormatInRange(f, 24, 36) || TexFormatInRange(f, 41, 59);
}

bool IsHalfFormat(TextureFormat f)
{
    return TexFormatInRange(f, 15, 17);
}

bool IsFloatFormat(TextureFormat f)
{
    return f == 6 || TexFormatInRange(f, 18, 20) || f == 23;
}

bool IsHDRTextureFormat(TextureFormat f)
{
    // Must keep covering both the half and the float ranges; 22 and 24 are the additions that
    // belong to neither.
    return f == 6 || TexFormatInRange(f, 15, 20) || TexFormatInRange(f, 22, 24);
}

bool HasAlphaTextureFormat(TextureFormat f)
{
    switch (f)
    {
        case 1: case 2: case 4: case 5: case 6: case 9: case 11: case 12: case 13: case 14:
        case 17: case 20: case 25: case 31: case 33: case 36: case 46: case 47: case 61:
            return true;
        default:
            // These share their level sizes with 48 to 53, which do not count as having alpha.
            return TexFormatInRange(f, 54, 59);
    }
}

int GetBytesPerPixel(TextureFormat f)
{
    return TextureFormatBytesPerPixel(f);
}

int GetTextureGuardBytes(TextureFormat f)
{
    // One extra pixel for uncompressed formats: 16 bytes for ARGBFloat.
    return IsCompressedTextureFormat(f) ? 0 : GetBytesPerPixel(f);
}

int GetTextureFormatBlockSize(TextureFormat f)
{
    if (TexFormatInRange(f, 10, 12) || TexFormatInRange(f, 24, 29) || TexFormatInRange(f, 34, 36) ||
        TexFormatInRange(f, 41, 47))
        return 4;
    // Formats 30 to 33 and 48 to 59 also end here, so a result of 1 does not mean the format is
    // uncompressed.
    return 1;
}

int GetMinimumTextureLevelSize(TextureFormat f)
{
    // This is the larger of two minimums: CalculateLevelSize counts these formats as at least 16
    // wide but only 8 high.
    if (f == 30 || f == 31)
        return 16;
    if (f == 32 || f == 33 || f == 60 || f == 61)
        return 8;
    if (TexFormatInRange(f, 34, 36) || TexFormatInRange(f, 41, 47))
        return 4;
    if (TexFormatInRange(f, 10, 12) || TexFormatInRange(f, 24, 27))
        return 4;
    return 1;
}

int32_t GetRowBytesFromWidthAndFormat(int width, TextureFormat f)
{
    if (width <= 0 || IsCompressedTextureFormat(f))
        return 0;
    const int64_t bytes = static_cast<int64_t>(width) * GetBytesPerPixel(f);
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

bool IsCompressedFormatUnsupported(TextureFormat f)
{
    // The upper bound guards the array index below. No lower bound is needed, because a compressed
    // number is at least 10. A number past the table gives false.
    if (!IsCompressedTextureFormat(f) || f >= kGraphicsCapsTextureFormatCount)
        return false;
    return !GetGraphicsCaps().supportsTextureFormat[f];
}

int64_t CalculateLevelSize(int w, int h, TextureFormat f)
{
    if (w <= 0 || h <= 0)
        return 0;
    const int64_t b4 = TexFormatCeilDiv(w, 4) * TexFormatCeilDiv(h, 4);
    switch (f)
    {
        case 10: case 26: case 35:
            return b4 * 8;
        case 11: case 12: case 24: case 25: case 27: case 36:
        case 48: case 54:
            return b4 * 16;
        case 30: case 31:
            // Sides are raised to the minimum, then counted at 2 bits a pixel, with 7 added to
            // round up to a whole byte.
            return (static_cast<int64_t>(w < 16 ? 16 : w) * (h < 8 ? 8 : h) * 2 + 7) / 8;
        case 32: case 33:
            return (static_cast<int64_t>(w < 8 ? 8 : w) * (h < 8 ? 8 : h) * 4 + 7) / 8;
        // ETC, ETC2 and EAC are 4 x 4 blocks: a side that is not a multiple
        // of 4 still stores its whole last block (6 x 6 holds four blocks, 32
        // bytes of ETC data, not the 18 a count of pixels gives).
        case 34: case 41: case 42: case 45: case 46: case 60:
            return b4 * 8;
        case 43: case 44: case 47: case 61:
            return b4 * 16;
        case 21:
            return static_cast<int64_t>(w) * h * 2;
        // An ASTC block takes 16 bytes whatever area it covers, so only the divisor changes: 13 x
        // 13 here is 3 x 3 blocks, 144 bytes.
        case 49: case 55: return TexFormatCeilDiv(w, 5) * TexFormatCeilDiv(h, 5) * 16;
        case 50: case 56: return TexFormatCeilDiv(w, 6) * TexFormatCeilDiv(h, 6) * 16;
        case 51: case 57: return TexFormatCeilDiv(w, 8) * TexFormatCeilDiv(h, 8) * 16;
        case 52: case 58: return TexFormatCeilDiv(w, 10) * TexFormatCeilDiv(h, 10) * 16;
        case 53: case 59: return TexFormatCeilDiv(w, 12) * TexFormatCeilDiv(h, 12) * 16;
        default:
            // Reached by 28 and 29, the compressed formats without a case above.
            if (IsCompressedTextureFormat(f))
                return 0;
            return static_cast<int64_t>(h) * w * GetBytesPerPixel(f);
    }
}

int64_t CalculateMipOffset(int w, int h, TextureFormat f, int level)
{
    if (w <= 0 || h <= 0)
        return 0;
    // From level 31 on every side is 1: those levels are counted at once, so
    // that a huge level number costs no more than a small one.
    const int walked = level < 31 ? level : 31;
    int64_t total = 0;
    // The shift stays at 30 or less, as shifting an int by 32 or more is undefined. A negative
    // level runs no pass and gives 0.
    for (int i = 0; i < walked; ++i)
    {
        // The short side stays at 1 while the long one shrinks: 8 x 2 goes to 4 x 1, 2 x 1, 1 x 1.
        const int lw = (w >> i) > 1 ? (w >> i) : 1;
        const int lh = (h >> i) > 1 ? (h >> i) : 1;
        total += CalculateLevelSize(lw, lh, f);
    }
    if (level > walked)
        total += static_cast<int64_t>(level - walked) * CalculateLevelSize(1, 1, f);
    return total;
}

int64_t CalculateMipChainSize(int w, int h, TextureFormat f, int count)
{
    if (count < 0)
        count = CalculateMipMapCount(w, h, 1);
    return CalculateMipOffset(w, h, f, count);
}

int CalculateMipMapCount(int w, int h, int d)
{
    int m = w > h ? w : h;
    if (d > m)
        m = d;
    return TexFormatFloorLog2(m < 1 ? 1 : m) + 1;
}

int CalculateMipSkipToSize(int w, int h, int tw, int th)
{
    const int a = TexFormatFloorLog2(w < 1 ? 1 : w) - TexFormatFloorLog2(tw < 1 ? 1 : tw);
    const int b = TexFormatFloorLog2(h < 1 ? 1 : h) - TexFormatFloorLog2(th < 1 ? 1 : th);
    // The axis needing more halvings decides: 300 x 20 towards 100 x 100 gives 8 - 6 = 2 and 4 - 6
    // = -2, so 2.
    const int r = a > b ? a : b;
    return r < 0 ? 0 : r;
}

int GetCompatibleTextureSize(int size, bool mipMapped, TextureFormat f, int npotSupport,
                             bool compressedNeedsPowerOfTwo)
{
    const int block = GetTextureFormatBlockSize(f);
    int64_t d = TexFormatCeilDiv(size < 0 ? 0 : size, block) * block;
    // Matters for textures without mips at support level 1, which the next step leaves unrounded:
    // size 20 becomes 32 with this rule.
    if (IsCompressedTextureFormat(f) && npotSupport <= 1 && compressedNeedsPowerOfTwo)
        d = TexFormatNextPowerOfTwo(d);
    // Mips need full support, while a single level gets by with restricted support: at level 1,
    // 100 becomes 128 with mips and stays 100 without.
    const bool enough = mipMapped ? npotSupport == 2 : (npotSupport == 1 || npotSupport == 2);
    if (!enough)
        d = TexFormatNextPowerOfTwo(d);
    // No power of two above 2^30 fits an int: such a size stays unrounded.
    return d > INT32_MAX ? size : static_cast<int>(d);
}

int GetCompatibleTextureSize(int size, bool mipMapped, TextureFormat f)
{
    // The record carries no separate power-of-two rule for compressed
    // textures under restricted support.
    return GetCompatibleTextureSize(size, mipMapped, f, GetGraphicsCaps().npotSupport, false);
}

bool IsDepthRenderTextureFormat(int rt)
{
    // Render texture formats are numbered separately from TextureFormat, where 1 is Alpha8.
    return rt == 1 || rt == 3;
}

bool IsHDRRenderTextureFormat(int rt)
{
    return rt == 2 || TexFormatInRange(rt, 11, 15) || rt == 22;
}

bool CanReadPixelsIntoFormat(TextureFormat f, int deviceRenderer)
{
    switch (f)
    {
        case 3: case 4: case 5: case 6: case 17: case 20:
            return true;
        case 1:
            return deviceRenderer == 8 || deviceRenderer == 11 || deviceRenderer == 16 || deviceRenderer == 17;
        default:
            return false;
    }
}
