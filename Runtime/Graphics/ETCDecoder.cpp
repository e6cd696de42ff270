#include "Runtime/Graphics/ETCDecoder.h"

namespace
{
// Intensity modifiers of the individual and differential modes: the small and
// the large step of each table.
const int kETCModifierSteps[8][2] = {
    {2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183},
};

// Distances of the T and H modes.
const int kETCDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

// The 16 rows of EAC modifiers.
const int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

inline uint64_t ETCReadBigEndian64(const uint8_t* p)
{
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i)
        w = (w << 8) | p[i];
    return w;
}

inline int ETCBits(uint64_t w, int high, int low)
{
    return static_cast<int>((w >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

inline int ETCBit(uint64_t w, int bit)
{
    return static_cast<int>((w >> bit) & 1);
}

inline uint8_t ETCClampByte(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline int ETCExtend4(int v) { return (v << 4) | v; }
inline int ETCExtend5(int v) { return (v << 3) | (v >> 2); }
inline int ETCExtend6(int v) { return (v << 2) | (v >> 4); }
inline int ETCExtend7(int v) { return (v << 1) | (v >> 6); }

// The 2-bit selector of pixel x, y: most significant bit in the upper half of
// the index word, pixels numbered down the columns.
inline int ETCSelector(uint64_t w, int x, int y)
{
    const int i = x * 4 + y;
    return (ETCBit(w, i + 16) << 1) | ETCBit(w, i);
}

inline void ETCPutPixel(uint8_t* rgba, int x, int y, int r, int g, int b, int a)
{
    uint8_t* p = rgba + (y * 4 + x) * 4;
    p[0] = ETCClampByte(r);
    p[1] = ETCClampByte(g);
    p[2] = ETCClampByte(b);
    p[3] = static_cast<uint8_t>(a);
}

inline void ETCPutTransparent(uint8_t* rgba, int x, int y)
{
    uint8_t* p = rgba + (y * 4 + x) * 4;
    p[0] = p[1] = p[2] = p[3] = 0;
}

// Individual and differential modes: two sub-blocks, each a base colour with
// a modifier table. Without punch-through opaque is true.
void ETCDecodeSubBlocks(uint64_t w, const int base[2][3], bool punchThrough, bool opaque, uint8_t* rgba)
{
    const int tables[2] = {ETCBits(w, 39, 37), ETCBits(w, 36, 34)};
    const bool flip = ETCBit(w, 32) != 0;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const int sub = flip ? (y >= 2 ? 1 : 0) : (x >= 2 ? 1 : 0);
            const int selector = ETCSelector(w, x, y);
            const int* steps = kETCModifierSteps[tables[sub]];
            int modifier;
            if (punchThrough && !opaque)
            {
                if (selector == 2)
                {
                    ETCPutTransparent(rgba, x, y);
                    continue;
                }
                modifier = selector == 0 ? 0 : (selector == 1 ? steps[1] : -steps[1]);
            }
            else
            {
                static const int kSign[4] = {1, 1, -1, -1};
                modifier = kSign[selector] * steps[selector & 1];
            }
            ETCPutPixel(rgba, x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
    }
}

// T and H modes: four paint colours picked directly by the selectors.
void ETCDecodePaint(uint64_t w, const int paint[4][3], bool punchThrough, bool opaque, uint8_t* rgba)
{
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const int selector = ETCSelector(w, x, y);
            if (punchThrough && !opaque && selector == 2)
                ETCPutTransparent(rgba, x, y);
            else
                ETCPutPixel(rgba, x, y, paint[selector][0], paint[selector][1], paint[selector][2], 255);
        }
    }
}

void ETCDecodeT(uint64_t w, bool punchThrough, bool opaque, uint8_t* rgba)
{
    const int c1[3] = {ETCExtend4((ETCBits(w, 60, 59) << 2) | ETCBits(w, 57, 56)), ETCExtend4(ETCBits(w, 55, 52)),
                       ETCExtend4(ETCBits(w, 51, 48))};
    const int c2[3] = {ETCExtend4(ETCBits(w, 47, 44)), ETCExtend4(ETCBits(w, 43, 40)), ETCExtend4(ETCBits(w, 39, 36))};
    const int d = kETCDistances[(ETCBits(w, 35, 34) << 1) | ETCBit(w, 32)];
    int paint[4][3];
    for (int c = 0; c < 3; ++c)
    {
        paint[0][c] = c1[c];
        paint[1][c] = c2[c] + d;
        paint[2][c] = c2[c];
        paint[3][c] = c2[c] - d;
    }
    ETCDecodePaint(w, paint, punchThrough, opaque, rgba);
}

void ETCDecodeH(uint64_t w, bool punchThrough, bool opaque, uint8_t* rgba)
{
    const int r1 = ETCBits(w, 62, 59);
    const int g1 = (ETCBits(w, 58, 56) << 1) | ETCBit(w, 52);
    const int b1 = (ETCBit(w, 51) << 3) | ETCBits(w, 49, 47);
    const int r2 = ETCBits(w, 46, 43);
    const int g2 = ETCBits(w, 42, 39);
    const int b2 = ETCBits(w, 38, 35);
    // The lowest bit of the distance index is the order of the two colours.
    const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
    const int d = kETCDistances[(ETCBit(w, 34) << 2) | (ETCBit(w, 32) << 1) | order];
    const int c1[3] = {ETCExtend4(r1), ETCExtend4(g1), ETCExtend4(b1)};
    const int c2[3] = {ETCExtend4(r2), ETCExtend4(g2), ETCExtend4(b2)};
    int paint[4][3];
    for (int c = 0; c < 3; ++c)
    {
        paint[0][c] = c1[c] + d;
        paint[1][c] = c1[c] - d;
        paint[2][c] = c2[c] + d;
        paint[3][c] = c2[c] - d;
    }
    ETCDecodePaint(w, paint, punchThrough, opaque, rgba);
}

// Planar mode: three colours (origin, horizontal, vertical) spanning a plane;
// always opaque.
void ETCDecodePlanar(uint64_t w, uint8_t* rgba)
{
    const int o[3] = {ETCExtend6(ETCBits(w, 62, 57)), ETCExtend7((ETCBit(w, 56) << 6) | ETCBits(w, 54, 49)),
                      ETCExtend6((ETCBit(w, 48) << 5) | (ETCBits(w, 44, 43) << 3) | ETCBits(w, 41, 39))};
    const int h[3] = {ETCExtend6((ETCBits(w, 38, 34) << 1) | ETCBit(w, 32)), ETCExtend7(ETCBits(w, 31, 25)),
                      ETCExtend6(ETCBits(w, 24, 19))};
    const int v[3] = {ETCExtend6(ETCBits(w, 18, 13)), ETCExtend7(ETCBits(w, 12, 6)), ETCExtend6(ETCBits(w, 5, 0))};
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = (x * (h[k] - o[k]) + y * (v[k] - o[k]) + 4 * o[k] + 2) >> 2;
            ETCPutPixel(rgba, x, y, c[0], c[1], c[2], 255);
        }
    }
}

// The colour part of every ETC kind. Without punch-through bit 33 chooses the
// individual mode (clear) or the differential family (set); with it, bit 33
// is the opaque flag and the differential family is always used.
void ETCDecodeColor(const uint8_t* block, bool punchThrough, uint8_t* rgba)
{
    const uint64_t w = ETCReadBigEndian64(block);
    const bool bit33 = ETCBit(w, 33) != 0;
    const bool opaque = punchThrough ? bit33 : true;
    if (!punchThrough && !bit33)
    {
        const int base[2][3] = {
            {ETCExtend4(ETCBits(w, 63, 60)), ETCExtend4(ETCBits(w, 55, 52)), ETCExtend4(ETCBits(w, 47, 44))},
            {ETCExtend4(ETCBits(w, 59, 56)), ETCExtend4(ETCBits(w, 51, 48)), ETCExtend4(ETCBits(w, 43, 40))},
        };
        ETCDecodeSubBlocks(w, base, false, true, rgba);
        return;
    }
    // A 3-bit signed difference added to each 5-bit base; a sum outside
    // 0..31 selects T (red), H (green) or planar (blue).
    const int r = ETCBits(w, 63, 59), g = ETCBits(w, 55, 51), b = ETCBits(w, 47, 43);
    const int dr = ((ETCBits(w, 58, 56) ^ 4) - 4), dg = ((ETCBits(w, 50, 48) ^ 4) - 4), db = ((ETCBits(w, 42, 40) ^ 4) - 4);
    if (r + dr < 0 || r + dr > 31)
        ETCDecodeT(w, punchThrough, opaque, rgba);
    else if (g + dg < 0 || g + dg > 31)
        ETCDecodeH(w, punchThrough, opaque, rgba);
    else if (b + db < 0 || b + db > 31)
        ETCDecodePlanar(w, rgba);
    else
    {
        const int base[2][3] = {
            {ETCExtend5(r), ETCExtend5(g), ETCExtend5(b)},
            {ETCExtend5(r + dr), ETCExtend5(g + dg), ETCExtend5(b + db)},
        };
        ETCDecodeSubBlocks(w, base, punchThrough, opaque, rgba);
    }
}
} // namespace

void DecodeETC2RGBBlock(const uint8_t* block, uint8_t* rgba)
{
    ETCDecodeColor(block, false, rgba);
}

void DecodeETC2PunchThroughBlock(const uint8_t* block, uint8_t* rgba)
{
    ETCDecodeColor(block, true, rgba);
}

void DecodeEACAlphaBlock(const uint8_t* block, uint8_t* rgba)
{
    const uint64_t w = ETCReadBigEndian64(block);
    const int base = ETCBits(w, 63, 56);
    const int multiplier = ETCBits(w, 55, 52);
    const int* modifiers = kEACModifiers[ETCBits(w, 51, 48)];
    for (int x = 0; x < 4; ++x)
    {
        for (int y = 0; y < 4; ++y)
        {
            // Three bits a pixel from bit 47 down, pixels numbered down the
            // columns.
            const int shift = 45 - 3 * (x * 4 + y);
            const int index = ETCBits(w, shift + 2, shift);
            rgba[(y * 4 + x) * 4 + 3] = ETCClampByte(base + modifiers[index] * multiplier);
        }
    }
}

void DecodeETC2RGBABlock(const uint8_t* block, uint8_t* rgba)
{
    ETCDecodeColor(block + 8, false, rgba);
    DecodeEACAlphaBlock(block, rgba);
}
