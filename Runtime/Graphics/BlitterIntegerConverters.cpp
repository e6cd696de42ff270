#include "Runtime/Graphics/BlitterIntegerConverters.h"

#include <cstring>

namespace
{
struct BlitIntWeights
{
    uint8_t w[256][4];
    BlitIntWeights()
    {
        for (int i = 0; i < 256; ++i)
        {
            w[i][0] = uint8_t(int(float(i) * 0.299f));
            w[i][1] = uint8_t(int(float(i) * 0.587f));
            w[i][2] = uint8_t(int(float(i) * 0.114f));
            w[i][3] = 0;
        }
    }
};

const BlitIntWeights& BlitIntWeightTable()
{
    static const BlitIntWeights table;
    return table;
}

// Where each channel sits in a pixel word, as the blitter describes it, for
// the compiler to see: bit count and lowest bit of alpha, red, green, blue
// (0 bits when absent). Luminance8 reads its byte into red, green and blue.
struct BlitIntChannel
{
    uint32_t bits, shift;
};

struct BlitIntLayout
{
    uint32_t bytes;
    BlitIntChannel alpha, red, green, blue;
};

constexpr BlitIntLayout BlitIntLayoutOf(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return {1, {8, 0}, {0, 0}, {0, 0}, {0, 0}};
        case kTexFormatLuminance8: return {1, {0, 0}, {8, 0}, {8, 0}, {8, 0}};
        case kTexFormatRGB565: return {2, {0, 0}, {5, 11}, {6, 5}, {5, 0}};
        case kTexFormatARGB1555: return {2, {1, 15}, {5, 10}, {5, 5}, {5, 0}};
        case kTexFormatRGBA4444: return {2, {4, 0}, {4, 12}, {4, 8}, {4, 4}};
        case kTexFormatARGB4444: return {2, {4, 12}, {4, 8}, {4, 4}, {4, 0}};
        case kTexFormatRGB24: return {3, {0, 0}, {8, 0}, {8, 8}, {8, 16}};
        case kTexFormatBGR24: return {3, {0, 0}, {8, 16}, {8, 8}, {8, 0}};
        case kTexFormatABGR32: return {4, {8, 0}, {8, 24}, {8, 16}, {8, 8}};
        case kTexFormatARGB32: return {4, {8, 0}, {8, 8}, {8, 16}, {8, 24}};
        case kTexFormatBGRA32: return {4, {8, 24}, {8, 16}, {8, 8}, {8, 0}};
        default: return {4, {8, 24}, {8, 0}, {8, 8}, {8, 16}}; // RGBA32
    }
}

// Widens a field of the given bit count to 8 bits by bit replication. T is
// uint32_t or a vector of them: the same code runs on one pixel or several.
template<uint32_t Bits, class T>
inline T BlitIntWiden(T x)
{
    if constexpr (Bits == 1)
        return (x << 8) - x;
    else if constexpr (Bits == 4)
        return (x << 4) | x;
    else if constexpr (Bits == 5)
        return (x << 3) | (x >> 2);
    else if constexpr (Bits == 6)
        return (x << 2) | (x >> 4);
    else
        return x;
}

// The channel as 8 bits: widened from the source, or the value of a channel
// the source lacks (alpha opaque, colour 0).
template<BlitIntChannel C, uint32_t Missing, class T>
inline T BlitIntRead(T word)
{
    if constexpr (C.bits == 0)
        return (word & 0u) | Missing;
    else
        return BlitIntWiden<C.bits>((word >> C.shift) & ((1u << C.bits) - 1u));
}

// The 8-bit channel narrowed to its top bits and put in place.
template<BlitIntChannel C, class T>
inline T BlitIntPlace(T value)
{
    if constexpr (C.bits == 0)
        return value & 0u;
    else
        return (value >> (8 - C.bits)) << C.shift;
}

// Between formats whose channels are all bytes, each channel only moves: the
// channels that move by the same distance go together under one mask, so a
// permutation takes a shift and a mask per distance (at most four).
struct BlitIntMoves
{
    bool bytesOnly = true;
    int count = 0;
    int distance[4] = {};
    uint32_t mask[4] = {};
    uint32_t constant = 0; // opaque alpha where the source has none
};

constexpr BlitIntMoves BlitIntMovesOf(BlitIntLayout s, BlitIntLayout d)
{
    BlitIntMoves moves;
    const BlitIntChannel from[4] = {s.alpha, s.red, s.green, s.blue};
    const BlitIntChannel to[4] = {d.alpha, d.red, d.green, d.blue};
    for (int c = 0; c < 4; ++c)
    {
        if (to[c].bits == 0)
            continue;
        if (to[c].bits != 8 || (from[c].bits != 8 && !(c == 0 && from[c].bits == 0)))
        {
            moves.bytesOnly = false;
            return moves;
        }
        if (from[c].bits == 0)
        {
            moves.constant |= 0xFFu << to[c].shift;
            continue;
        }
        const int distance = int(to[c].shift) - int(from[c].shift);
        int k = 0;
        while (k < moves.count && moves.distance[k] != distance)
            ++k;
        if (k == moves.count)
            moves.distance[moves.count++] = distance;
        moves.mask[k] |= 0xFFu << from[c].shift;
    }
    return moves;
}

template<BlitIntMoves M, int K, class T>
inline T BlitIntMove(T word)
{
    if constexpr (K >= M.count)
        return word & 0u;
    else if constexpr (M.distance[K] >= 0)
        return ((word & M.mask[K]) << M.distance[K]) | BlitIntMove<M, K + 1>(word);
    else
        return ((word & M.mask[K]) >> -M.distance[K]) | BlitIntMove<M, K + 1>(word);
}

template<int Src, int Dst, class T>
inline T BlitIntPixel(T word)
{
    constexpr BlitIntLayout s = BlitIntLayoutOf(Src);
    constexpr BlitIntLayout d = BlitIntLayoutOf(Dst);
    constexpr BlitIntMoves moves = BlitIntMovesOf(s, d);
    if constexpr (moves.bytesOnly)
        return BlitIntMove<moves, 0>(word) | moves.constant;
    return BlitIntPlace<d.alpha>(BlitIntRead<s.alpha, 255u>(word)) | BlitIntPlace<d.red>(BlitIntRead<s.red, 0u>(word)) |
           BlitIntPlace<d.green>(BlitIntRead<s.green, 0u>(word)) | BlitIntPlace<d.blue>(BlitIntRead<s.blue, 0u>(word));
}

inline uint32_t BlitIntLoad(const uint8_t* p, uint32_t bytes)
{
    uint32_t word = 0;
    for (uint32_t b = 0; b < bytes; ++b)
        word |= uint32_t(p[b]) << (8 * b);
    return word;
}

inline void BlitIntStore(uint8_t* p, uint32_t word, uint32_t bytes)
{
    for (uint32_t b = 0; b < bytes; ++b)
        p[b] = uint8_t(word >> (8 * b));
}

// Four pixels at a time in 32-bit lanes (little-endian words, as every
// target of the engine has), for the 1-, 2- and 4-byte formats.
typedef uint32_t BlitIntLanes __attribute__((vector_size(16)));
typedef uint16_t BlitIntLanes16 __attribute__((vector_size(8)));
typedef uint8_t BlitIntLanes8 __attribute__((vector_size(4)));
constexpr uint32_t kBlitIntLaneCount = 4;

template<uint32_t Bytes>
inline BlitIntLanes BlitIntLoadLanes(const uint8_t* p)
{
    if constexpr (Bytes == 4)
    {
        BlitIntLanes v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }
    else if constexpr (Bytes == 2)
    {
        BlitIntLanes16 v;
        std::memcpy(&v, p, sizeof(v));
        return __builtin_convertvector(v, BlitIntLanes);
    }
    else
    {
        BlitIntLanes8 v;
        std::memcpy(&v, p, sizeof(v));
        return __builtin_convertvector(v, BlitIntLanes);
    }
}

template<uint32_t Bytes>
inline void BlitIntStoreLanes(uint8_t* p, BlitIntLanes v)
{
    if constexpr (Bytes == 4)
        std::memcpy(p, &v, sizeof(v));
    else if constexpr (Bytes == 2)
    {
        const BlitIntLanes16 narrow = __builtin_convertvector(v, BlitIntLanes16);
        std::memcpy(p, &narrow, sizeof(narrow));
    }
    else
    {
        const BlitIntLanes8 narrow = __builtin_convertvector(v, BlitIntLanes8);
        std::memcpy(p, &narrow, sizeof(narrow));
    }
}

typedef uint16_t BlitIntLanes16x8 __attribute__((vector_size(16)));

// Half H (0 low, 1 high) of the 32-bit destination words of eight 2-byte
// source pixels, in 16-bit lanes: the destination's byte channels in that
// half, widened and put in place.
template<int Src, int Dst, int H>
inline BlitIntLanes16x8 BlitIntHalfWord(BlitIntLanes16x8 word)
{
    constexpr BlitIntLayout s = BlitIntLayoutOf(Src);
    constexpr BlitIntLayout d = BlitIntLayoutOf(Dst);
    static_assert(d.alpha.bits == 8 && d.red.bits == 8 && d.green.bits == 8 && d.blue.bits == 8);
    BlitIntLanes16x8 out = word & 0;
    if constexpr (d.alpha.shift / 16 == H)
        out |= BlitIntRead<s.alpha, 255u>(word) << (d.alpha.shift % 16);
    if constexpr (d.red.shift / 16 == H)
        out |= BlitIntRead<s.red, 0u>(word) << (d.red.shift % 16);
    if constexpr (d.green.shift / 16 == H)
        out |= BlitIntRead<s.green, 0u>(word) << (d.green.shift % 16);
    if constexpr (d.blue.shift / 16 == H)
        out |= BlitIntRead<s.blue, 0u>(word) << (d.blue.shift % 16);
    return out;
}

template<int Src, int Dst>
void BlitIntConvertRow(const BlitSpan& span)
{
    constexpr BlitIntLayout s = BlitIntLayoutOf(Src);
    constexpr BlitIntLayout d = BlitIntLayoutOf(Dst);
    const uint8_t* src = span.src;
    uint8_t* dst = span.dst;
    const uint64_t count = span.count;
    if constexpr (Dst == kTexFormatLuminance8)
    {
        const BlitIntWeights& weights = BlitIntWeightTable();
        for (uint64_t i = 0; i < count; ++i, src += s.bytes)
        {
            const uint32_t word = BlitIntLoad(src, s.bytes);
            const uint32_t r = BlitIntRead<s.red, 0u>(word);
            const uint32_t g = BlitIntRead<s.green, 0u>(word);
            const uint32_t b = BlitIntRead<s.blue, 0u>(word);
            dst[i] = uint8_t(weights.w[r][0] + weights.w[g][1] + weights.w[b][2]);
        }
        return;
    }
    else
    {
        uint64_t i = 0;
        if constexpr (s.bytes == 2 && d.bytes == 4)
        {
            // The packed formats widen in 16-bit lanes, eight pixels a step:
            // each half of the 32-bit destination word holds two byte
            // channels, and the halves are then interleaved into words.
            for (; i + 8 <= count; i += 8)
            {
                BlitIntLanes16x8 word;
                std::memcpy(&word, src, 16);
                const BlitIntLanes16x8 low = BlitIntHalfWord<Src, Dst, 0>(word);
                const BlitIntLanes16x8 high = BlitIntHalfWord<Src, Dst, 1>(word);
                const BlitIntLanes16x8 first = __builtin_shufflevector(low, high, 0, 8, 1, 9, 2, 10, 3, 11);
                const BlitIntLanes16x8 second = __builtin_shufflevector(low, high, 4, 12, 5, 13, 6, 14, 7, 15);
                std::memcpy(dst, &first, 16);
                std::memcpy(dst + 16, &second, 16);
                src += 16;
                dst += 32;
            }
        }
        else if constexpr (s.bytes != 3 && d.bytes != 3)
        {
            // Two groups a step, for the processor to overlap.
            for (; i + 2 * kBlitIntLaneCount <= count; i += 2 * kBlitIntLaneCount)
            {
                const BlitIntLanes first = BlitIntPixel<Src, Dst>(BlitIntLoadLanes<s.bytes>(src));
                const BlitIntLanes second = BlitIntPixel<Src, Dst>(BlitIntLoadLanes<s.bytes>(src + kBlitIntLaneCount * s.bytes));
                BlitIntStoreLanes<d.bytes>(dst, first);
                BlitIntStoreLanes<d.bytes>(dst + kBlitIntLaneCount * d.bytes, second);
                src += 2 * kBlitIntLaneCount * s.bytes;
                dst += 2 * kBlitIntLaneCount * d.bytes;
            }
        }
        for (; i < count; ++i, src += s.bytes, dst += d.bytes)
            BlitIntStore(dst, BlitIntPixel<Src, Dst>(BlitIntLoad(src, s.bytes)), d.bytes);
    }
}

struct BlitIntPair
{
    int src, dst;
    BlitFunction function;
};

#define DOROD_BLIT_INT_PAIR(s, d) {s, d, &BlitIntConvertRow<s, d>}
const BlitIntPair kBlitIntPairs[] = {
    DOROD_BLIT_INT_PAIR(1001, 7), DOROD_BLIT_INT_PAIR(1001, 3), DOROD_BLIT_INT_PAIR(1001, 2), DOROD_BLIT_INT_PAIR(1001, 5),
    DOROD_BLIT_INT_PAIR(1, 5),
    DOROD_BLIT_INT_PAIR(7, 1001), DOROD_BLIT_INT_PAIR(7, 3), DOROD_BLIT_INT_PAIR(7, 8), DOROD_BLIT_INT_PAIR(7, 5),
    DOROD_BLIT_INT_PAIR(7, 2),
    DOROD_BLIT_INT_PAIR(3, 1001), DOROD_BLIT_INT_PAIR(3, 7), DOROD_BLIT_INT_PAIR(3, 2), DOROD_BLIT_INT_PAIR(3, 5),
    DOROD_BLIT_INT_PAIR(1002, 5), DOROD_BLIT_INT_PAIR(1002, 4),
    DOROD_BLIT_INT_PAIR(2, 1001), DOROD_BLIT_INT_PAIR(2, 7), DOROD_BLIT_INT_PAIR(2, 3), DOROD_BLIT_INT_PAIR(2, 5),
    DOROD_BLIT_INT_PAIR(2, 1000),
    DOROD_BLIT_INT_PAIR(5, 1001), DOROD_BLIT_INT_PAIR(5, 1), DOROD_BLIT_INT_PAIR(5, 7), DOROD_BLIT_INT_PAIR(5, 2),
    DOROD_BLIT_INT_PAIR(5, 1002), DOROD_BLIT_INT_PAIR(5, 13), DOROD_BLIT_INT_PAIR(5, 3), DOROD_BLIT_INT_PAIR(5, 8),
    DOROD_BLIT_INT_PAIR(5, 1000), DOROD_BLIT_INT_PAIR(5, 14), DOROD_BLIT_INT_PAIR(5, 4),
    DOROD_BLIT_INT_PAIR(8, 5), DOROD_BLIT_INT_PAIR(1000, 5), DOROD_BLIT_INT_PAIR(14, 5), DOROD_BLIT_INT_PAIR(14, 1000),
    DOROD_BLIT_INT_PAIR(13, 5), DOROD_BLIT_INT_PAIR(13, 1000), DOROD_BLIT_INT_PAIR(4, 1002), DOROD_BLIT_INT_PAIR(4, 5),
    DOROD_BLIT_INT_PAIR(4, 1000),
};
#undef DOROD_BLIT_INT_PAIR
} // namespace

const uint8_t* GetLuminanceWeightTable()
{
    return &BlitIntWeightTable().w[0][0];
}

BlitFunction GetDirectBlitConverter(TextureFormat source, TextureFormat destination)
{
    for (const BlitIntPair& p : kBlitIntPairs)
        if (p.src == source && p.dst == destination)
            return p.function;
    return nullptr;
}
