#include "Runtime/Graphics/PVRTCDecoder.h"

#include <algorithm>
#include <vector>

namespace
{
// One colour of a block at 5 bits for red, green and blue and 4 for alpha.
struct PVRTCColor
{
    int r, g, b, a;
};

// The two colours of a block.
struct PVRTCBlockColors
{
    PVRTCColor a, b;
};

inline uint32_t PVRTCReadWord(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline int PVRTCExtend4To5(int v) { return (v << 1) | (v >> 3); }
inline int PVRTCExtend3To5(int v) { return (v << 2) | (v >> 1); }

// Colour B: opaque 5-5-5, or translucent 3-bit alpha with 4-4-4.
PVRTCColor PVRTCDecodeColorB(uint32_t bits)
{
    if (bits & 0x8000)
        return {int((bits >> 10) & 31), int((bits >> 5) & 31), int(bits & 31), 15};
    return {PVRTCExtend4To5((bits >> 8) & 15), PVRTCExtend4To5((bits >> 4) & 15), PVRTCExtend4To5(bits & 15),
            int((bits >> 12) & 7) << 1};
}

// Colour A (bit 0 is the block's mode bit): opaque 5-5-4, or translucent
// 3-bit alpha with 4-4-3.
PVRTCColor PVRTCDecodeColorA(uint32_t bits)
{
    if (bits & 0x8000)
        return {int((bits >> 10) & 31), int((bits >> 5) & 31), PVRTCExtend4To5((bits >> 1) & 15), 15};
    return {PVRTCExtend4To5((bits >> 8) & 15), PVRTCExtend4To5((bits >> 4) & 15), PVRTCExtend3To5((bits >> 1) & 7),
            int((bits >> 12) & 7) << 1};
}

// The modulation weights (of 8) of the 2-bit values in the standard mode.
const int kPVRTCWeights[4] = {0, 3, 5, 8};

struct PVRTCImage
{
    const uint8_t* src;
    int blocksAcross, blocksDown;
    int blockWidth;  // 8 at 2 bpp, 4 at 4 bpp
    bool twoBits;
    // The twiddled index is the sum of a part of the column and a part of
    // the row.
    std::vector<uint64_t> columnParts, rowParts;

    void PrepareParts()
    {
        columnParts.resize(size_t(blocksAcross));
        rowParts.resize(size_t(blocksDown));
        for (int x = 0; x < blocksAcross; ++x)
            columnParts[size_t(x)] = GetPVRTCTwiddledBlockIndex(x, 0, blocksAcross, blocksDown);
        for (int y = 0; y < blocksDown; ++y)
            rowParts[size_t(y)] = GetPVRTCTwiddledBlockIndex(0, y, blocksAcross, blocksDown);
    }

    const uint8_t* Block(int x, int y) const { return src + (columnParts[size_t(x)] + rowParts[size_t(y)]) * 8; }

    int Width() const { return blocksAcross * blockWidth; }
    int Height() const { return blocksDown * 4; }

    // The weight of a pixel whose value is stored (every pixel but the
    // interpolated ones of the 2 bpp interpolated mode); px, py inside the
    // image.
    int StoredWeight(int px, int py) const
    {
        const uint8_t* block = Block(px / blockWidth, py / 4);
        const uint32_t modulation = PVRTCReadWord(block);
        const int lx = px % blockWidth, ly = py % 4;
        if (!twoBits)
            return kPVRTCWeights[(modulation >> (2 * (ly * 4 + lx))) & 3];
        if ((PVRTCReadWord(block + 4) & 1) == 0)
            return ((modulation >> (ly * 8 + lx)) & 1) ? 8 : 0;
        // Interpolated mode: 2 bits for each pixel of the chequerboard, row
        // by row. Value 0 (pixel (0, 0)) lends its low bit to the choice of
        // interpolation, and in the one-direction modes value 10 (pixel
        // (4, 2)) lends its own to the choice of direction: each keeps only
        // its high bit, which stands for 0 or 3.
        const int index = ly * 4 + (lx >> 1);
        int value = int(modulation >> (2 * index)) & 3;
        if (index == 0 || (index == 10 && (modulation & 1) != 0))
            value = (value & 2) != 0 ? 3 : 0;
        return kPVRTCWeights[value];
    }
};

inline int PVRTCWrap(int v, int size)
{
    const int m = v % size;
    return m < 0 ? m + size : m;
}

// Bilinear sum of one channel over the four blocks, then widened to 8 bits
// (exact bit replication where the four agree). Weights total 16 (4 bpp) or
// 32 (2 bpp); shift is 0 or 1 to match.
inline int PVRTCColorTo8(int sum, int shift) { return (sum >> (1 + shift)) + (sum >> (6 + shift)); }
inline int PVRTCAlphaTo8(int sum, int shift) { return (sum >> shift) + (sum >> (4 + shift)); }
} // namespace

void GetPVRTCBlockCounts(int width, int height, bool twoBitsPerPixel, int& blocksAcross, int& blocksDown)
{
    blocksAcross = std::max(width / (twoBitsPerPixel ? 8 : 4), 2);
    blocksDown = std::max(height / 4, 2);
}

uint64_t GetPVRTCTwiddledBlockIndex(int x, int y, int blocksAcross, int blocksDown)
{
    const int smaller = std::min(blocksAcross, blocksDown);
    int bits = 0;
    while ((int64_t(1) << bits) < smaller)
        ++bits;
    uint64_t index = 0;
    for (int i = 0; i < bits; ++i)
    {
        index |= uint64_t((y >> i) & 1) << (2 * i);
        index |= uint64_t((x >> i) & 1) << (2 * i + 1);
    }
    const int rest = blocksAcross > blocksDown ? (x >> bits) : (y >> bits);
    return index | (uint64_t(rest) << (2 * bits));
}

int64_t GetPVRTCImageBytes(int width, int height, bool twoBitsPerPixel)
{
    if (width < 1 || height < 1)
        return 0;
    int across, down;
    GetPVRTCBlockCounts(width, height, twoBitsPerPixel, across, down);
    // Interleaving is monotonic in each coordinate: the last block has the
    // largest index.
    return int64_t(GetPVRTCTwiddledBlockIndex(across - 1, down - 1, across, down) + 1) * 8;
}

bool DecompressPVRTCImage(const uint8_t* src, size_t srcBytes, int width, int height, bool twoBitsPerPixel,
                          uint8_t* dst, int dstWidth, int dstHeight)
{
    if (width < 0 || height < 0 || dstWidth < 0 || dstHeight < 0)
        return false;
    if (width == 0 || height == 0)
        return true;
    if (src == nullptr || uint64_t(GetPVRTCImageBytes(width, height, twoBitsPerPixel)) > srcBytes)
        return false;

    PVRTCImage image;
    image.src = src;
    GetPVRTCBlockCounts(width, height, twoBitsPerPixel, image.blocksAcross, image.blocksDown);
    image.blockWidth = twoBitsPerPixel ? 8 : 4;
    image.twoBits = twoBitsPerPixel;
    image.PrepareParts();
    const int imageWidth = image.Width(), imageHeight = image.Height();
    const int halfWidth = image.blockWidth / 2;
    const int shift = twoBitsPerPixel ? 1 : 0;
    const int outWidth = std::min(width, dstWidth), outHeight = std::min(height, dstHeight);

    // The four neighbour blocks' colours, kept while their addresses stay.
    PVRTCBlockColors cache[4];
    int cachedX = -1, cachedY = -1;

    // Where each written column falls, worked out once.
    struct PVRTCColumn
    {
        int px, bx0, bx1, wx, ownBx, lx;
    };
    std::vector<PVRTCColumn> columns(static_cast<size_t>(outWidth));
    for (int x = 0; x < outWidth; ++x)
    {
        PVRTCColumn& c = columns[size_t(x)];
        c.px = PVRTCWrap(x, imageWidth);
        const int rx = c.px - halfWidth;
        c.bx0 = PVRTCWrap(rx >= 0 ? rx / image.blockWidth : -1, image.blocksAcross);
        c.bx1 = PVRTCWrap(c.bx0 + 1, image.blocksAcross);
        c.wx = PVRTCWrap(rx, image.blockWidth);
        c.ownBx = c.px / image.blockWidth;
        c.lx = c.px % image.blockWidth;
    }

    for (int y = 0; y < outHeight; ++y)
    {
        const int py = PVRTCWrap(y, imageHeight);
        const int ry = py - 2;
        const int by0 = PVRTCWrap(ry >= 0 ? ry / 4 : -1, image.blocksDown);
        const int by1 = PVRTCWrap(by0 + 1, image.blocksDown);
        const int wy = PVRTCWrap(ry, 4);
        const int ownBy = py / 4, ly = py % 4;
        uint8_t* row = dst + size_t(y) * size_t(dstWidth) * 4;
        for (int x = 0; x < outWidth; ++x)
        {
            const PVRTCColumn& column = columns[size_t(x)];
            const int px = column.px, bx0 = column.bx0, bx1 = column.bx1, wx = column.wx;
            if (bx0 != cachedX || by0 != cachedY)
            {
                const int bxs[4] = {bx0, bx1, bx0, bx1};
                const int bys[4] = {by0, by0, by1, by1};
                for (int k = 0; k < 4; ++k)
                {
                    const uint32_t colors = PVRTCReadWord(image.Block(bxs[k], bys[k]) + 4);
                    cache[k].a = PVRTCDecodeColorA(colors & 0xFFFF);
                    cache[k].b = PVRTCDecodeColorB(colors >> 16);
                }
                cachedX = bx0;
                cachedY = by0;
            }
            const int weights[4] = {(image.blockWidth - wx) * (4 - wy), wx * (4 - wy), (image.blockWidth - wx) * wy,
                                    wx * wy};
            int sumA[4] = {0, 0, 0, 0}, sumB[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k)
            {
                sumA[0] += weights[k] * cache[k].a.r;
                sumA[1] += weights[k] * cache[k].a.g;
                sumA[2] += weights[k] * cache[k].a.b;
                sumA[3] += weights[k] * cache[k].a.a;
                sumB[0] += weights[k] * cache[k].b.r;
                sumB[1] += weights[k] * cache[k].b.g;
                sumB[2] += weights[k] * cache[k].b.b;
                sumB[3] += weights[k] * cache[k].b.a;
            }
            int colorA[4], colorB[4];
            for (int c = 0; c < 3; ++c)
            {
                colorA[c] = PVRTCColorTo8(sumA[c], shift);
                colorB[c] = PVRTCColorTo8(sumB[c], shift);
            }
            colorA[3] = PVRTCAlphaTo8(sumA[3], shift);
            colorB[3] = PVRTCAlphaTo8(sumB[3], shift);

            // The modulation weight of the pixel, from its own block.
            const uint8_t* own = image.Block(column.ownBx, ownBy);
            const int lx = column.lx;
            const uint32_t ownModulation = PVRTCReadWord(own);
            const bool modeBit = (PVRTCReadWord(own + 4) & 1) != 0;
            int m;
            bool punchThrough = false;
            if (!twoBitsPerPixel && modeBit)
            {
                const int v = (ownModulation >> (2 * (ly * 4 + lx))) & 3;
                static const int kPunchWeights[4] = {0, 4, 4, 8};
                m = kPunchWeights[v];
                punchThrough = v == 2;
            }
            else if (twoBitsPerPixel && modeBit && ((px + py) & 1) != 0)
            {
                // Interpolated pixel: the average of its stored neighbours,
                // both directions, or by the flags of the block's values at
                // (0, 0) and (4, 2) only vertically or only horizontally.
                const int left = image.StoredWeight(PVRTCWrap(px - 1, imageWidth), py);
                const int right = image.StoredWeight(PVRTCWrap(px + 1, imageWidth), py);
                const int up = image.StoredWeight(px, PVRTCWrap(py - 1, imageHeight));
                const int down = image.StoredWeight(px, PVRTCWrap(py + 1, imageHeight));
                if ((ownModulation & 1) == 0)
                    m = (left + right + up + down + 2) >> 2;
                else if (ownModulation & (1u << 20))
                    m = (up + down + 1) >> 1;
                else
                    m = (left + right + 1) >> 1;
            }
            else if (!twoBitsPerPixel)
                m = kPVRTCWeights[(ownModulation >> (2 * (ly * 4 + lx))) & 3];
            else if (!modeBit)
                m = ((ownModulation >> (ly * 8 + lx)) & 1) ? 8 : 0;
            else
                m = image.StoredWeight(px, py);

            uint8_t* out = row + size_t(x) * 4;
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<uint8_t>(((colorB[c] - colorA[c]) * m + colorA[c] * 8) / 8);
            if (punchThrough)
                out[3] = 0;
        }
    }
    return true;
}
