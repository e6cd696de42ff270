/*
 * Converts rows of pixels between ARGB32 bytes and the float and half formats. A layout per format
 * says where each channel lies in a pixel, and templates over a source and a destination layout
 * produce one row function for each pair. These go into a table, built on first use, which the
 * lookup at the end reads by format slot. Rows that turn bytes or floats into halves take a
 * separate route that converts many values together; the rest go channel by channel.
 */
#include "Runtime/Graphics/BlitterFloatConverters.h"

#include "Runtime/Utilities/Math/HalfConversion.h"

#include <cstring>
#include <utility>

namespace
{
// The formats a float converter handles, in table order.
constexpr int kBlitFloatFormats[] = {kTexFormatARGB32, kTexFormatRFloat,  kTexFormatRGFloat,
                                     kTexFormatRGBFloat, kTexFormatRGBAFloat, kTexFormatARGBFloat,
                                     kTexFormatRHalf,  kTexFormatRGHalf,  kTexFormatRGBAHalf};
// Size of the format list, the layout list and both sides of the function table. A format's slot
// indexes them all, so the two lists must keep the same order.
constexpr int kBlitFloatFormatCount = 9;

// Memory index of alpha, red, green, blue within a pixel, -1 when absent.
struct BlitFloatLayout
{
    // Selects the component size and the conversion code at compile time.
    int kind; // 0 bytes (ARGB32), 1 float, 2 half
    int components;
    int index[4];
};

// For example {3, 0, 1, 2} is a pixel stored red, green, blue, alpha: alpha is the fourth
// component in memory and red the first.
constexpr BlitFloatLayout kBlitFloatLayouts[kBlitFloatFormatCount] = {
    {0, 4, {0, 1, 2, 3}},    {1, 1, {-1, 0, -1, -1}}, {1, 2, {-1, 0, 1, -1}},
    {1, 3, {-1, 0, 1, 2}},   {1, 4, {3, 0, 1, 2}},    {1, 4, {0, 1, 2, 3}},
    {2, 1, {-1, 0, -1, -1}}, {2, 2, {-1, 0, 1, -1}},  {2, 4, {3, 0, 1, 2}},
};

const float kBlitByteToFloat = 1.0f / 255.0f;

inline uint8_t BlitFloatToByte(float v)
{
    // The comparison is false for NaN, which gives 0 too.
    if (!(v >= 0.0f))
        return 0;
    // Clamps above 1, then rounds to nearest by adding a half: 0.5 gives 127.5 + 0.5 = 128, and
    // 2.0 gives 255. The test above must come first, because converting NaN or a negative float to
    // an unsigned integer is undefined.
    return static_cast<uint8_t>(static_cast<uint32_t>((v < 1.0f ? v : 1.0f) * 255.0f + 0.5f));
}

// Calls f.template operator()<C>() for the channels alpha, red, green, blue
// (C = 0..3), so that each channel's layout is known at compile time.
template<class F>
inline void BlitFloatEachChannel(F&& f)
{
    // Each call is a separate instantiation, so a return inside the callable ends one channel and
    // the others still run.
    f.template operator()<0>();
    f.template operator()<1>();
    f.template operator()<2>();
    f.template operator()<3>();
}

typedef float BlitFloat4 __attribute__((vector_size(16)));
typedef uint8_t BlitFloatBytes4 __attribute__((vector_size(4)));
typedef int32_t BlitFloatWords4 __attribute__((vector_size(16)));

// The source component that lands in destination component j (both layouts
// with four components).
constexpr int BlitFloatSourceOf(BlitFloatLayout s, BlitFloatLayout d, int j)
{
    // From ARGB32 into RGBAHalf, component 0 is red, which lies at byte 1 of the source, and
    // component 3 is alpha, at byte 0. The four results are 1, 2, 3, 0.
    for (int c = 0; c < 4; ++c)
        if (d.index[c] == j)
            return s.index[c];
    // Not reached for layouts with four components, where each j belongs to a channel.
    return 0;
}

// Into a half format from bytes or floats: the floats of a piece of the row
// are gathered in the destination's channel order, then converted together
// (FloatToHalfArray gives FloatToHalf's results, faster).
template<int Src, int Dst>
void BlitFloatConvertRowToHalf(const BlitSpan& span)
{
    constexpr BlitFloatLayout s = kBlitFloatLayouts[Src];
    constexpr BlitFloatLayout d = kBlitFloatLayouts[Dst];
    constexpr int srcSize = s.kind == 0 ? 1 : 4;
    constexpr uint64_t kPiece = 256;
    // Room for a piece of 256 pixels of up to four components, 4 KB on the stack, whatever the
    // row's length.
    float values[kPiece * 4];
    const uint8_t* src = span.src;
    // Halves are written through this pointer, so the destination row must be aligned to two
    // bytes.
    uint16_t* dst = reinterpret_cast<uint16_t*>(span.dst);
    if constexpr (s.kind == 0)
    {
        // A byte has 256 values: on a long row, convert those once and look
        // each channel up.
        if (span.count >= 128)
        {
            // 128 pixels into RGBAHalf need 512 halves, twice the table's 256. Both routes scale a
            // byte by the same factor and convert it with the same function, so the row's length
            // does not change the result.
            float floats[256];
            uint16_t halves[256];
            for (int b = 0; b < 256; ++b)
                floats[b] = b * kBlitByteToFloat;
            FloatToHalfArray(floats, halves, 256);
            for (uint64_t i = 0; i < span.count; ++i, src += 4, dst += d.components)
            {
                // The pixel's halves are gathered in a word and stored at
                // once: the stores into a large image are what costs.
                uint64_t pixel = 0;
                // Component 0 goes into the lowest 16 bits, which a little-endian machine stores
                // first. Opaque red into RGBAHalf makes 0x3C00000000003C00: red at the bottom,
                // alpha at the top.
                BlitFloatEachChannel([&]<int C>() {
                    if constexpr (d.index[C] >= 0)
                        pixel |= uint64_t(halves[src[s.index[C]]]) << (16 * d.index[C]);
                });
                // Copies only the components that exist: 2 bytes for RHalf, 4 for RGHalf, 8 for
                // RGBAHalf.
                std::memcpy(dst, &pixel, d.components * 2);
            }
            return;
        }
    }
    for (uint64_t done = 0; done < span.count; done += kPiece)
    {
        const uint64_t n = span.count - done < kPiece ? span.count - done : kPiece;
        if constexpr (s.kind == 1 && s.components == d.components && s.index[0] == d.index[0] &&
                      s.index[1] == d.index[1] && s.index[2] == d.index[2] && s.index[3] == d.index[3])
        {
            // RFloat, RGFloat, RGBAFloat into RHalf, RGHalf, RGBAHalf: the
            // same components in the same order.
            std::memcpy(values, src, n * s.components * 4);
        }
        else if constexpr (s.kind == 0 && d.components == 4)
        {
            // ARGB32 into RGBAHalf: four bytes to four floats at once, moved
            // into the destination's order.
            constexpr int p0 = BlitFloatSourceOf(s, d, 0), p1 = BlitFloatSourceOf(s, d, 1);
            constexpr int p2 = BlitFloatSourceOf(s, d, 2), p3 = BlitFloatSourceOf(s, d, 3);
            uint64_t i = 0;
            // Four pixels a step: each byte position of the four words becomes
            // a vector of one channel, and a transpose makes them pixels.
            for (; i + 4 <= n; i += 4)
            {
                // Long byte rows have already left through the table, so at most 127 pixels get
                // here: 31 steps of four and three single pixels.
                BlitFloatWords4 words;
                std::memcpy(&words, src + i * 4, 16);
                // On a little-endian machine the low byte of each word is the pixel's first byte,
                // so channel[0] holds four alphas and channel[3] four blues. The mask after the
                // shift by 24 also removes the sign bits that a signed shift brings in.
                const BlitFloat4 channel[4] = {
                    __builtin_convertvector(words & 0xFF, BlitFloat4) * kBlitByteToFloat,
                    __builtin_convertvector((words >> 8) & 0xFF, BlitFloat4) * kBlitByteToFloat,
                    __builtin_convertvector((words >> 16) & 0xFF, BlitFloat4) * kBlitByteToFloat,
                    __builtin_convertvector((words >> 24) & 0xFF, BlitFloat4) * kBlitByteToFloat};
                const BlitFloat4 r0 = channel[p0], r1 = channel[p1], r2 = channel[p2], r3 = channel[p3];
                // Indices 4 to 7 pick from the second operand. t0 becomes r0[0], r1[0], r0[1],
                // r1[1], and joining its first half with that of t2 gives pixel 0 in full.
                const BlitFloat4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
                const BlitFloat4 t1 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
                const BlitFloat4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
                const BlitFloat4 t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
                const BlitFloat4 pixels[4] = {
                    __builtin_shufflevector(t0, t2, 0, 1, 4, 5), __builtin_shufflevector(t0, t2, 2, 3, 6, 7),
                    __builtin_shufflevector(t1, t3, 0, 1, 4, 5), __builtin_shufflevector(t1, t3, 2, 3, 6, 7)};
                std::memcpy(values + i * 4, pixels, 64);
            }
            for (; i < n; ++i)
            {
                BlitFloatBytes4 bytes;
                std::memcpy(&bytes, src + i * 4, 4);
                BlitFloat4 f = __builtin_convertvector(bytes, BlitFloat4) * kBlitByteToFloat;
                f = __builtin_shufflevector(f, f, p0, p1, p2, p3);
                std::memcpy(values + i * 4, &f, 16);
            }
        }
        else
        {
            // Takes the pairs whose component count or order differs, such as ARGBFloat into
            // RGBAHalf. A channel the source lacks becomes 1, so an RFloat value of 0.25 turns
            // into 0.25, 1, 1, 1.
            float* out = values;
            for (uint64_t i = 0; i < n; ++i, src += s.components * srcSize, out += d.components)
            {
                BlitFloatEachChannel([&]<int C>() {
                    constexpr int di = d.index[C];
                    constexpr int si = s.index[C];
                    if constexpr (di < 0)
                        return;
                    else if constexpr (si < 0)
                        out[di] = 1.0f;
                    else if constexpr (s.kind == 0)
                        out[di] = src[si] * kBlitByteToFloat;
                    else
                        std::memcpy(&out[di], src + si * 4, 4);
                });
            }
            // Undoes the loop's advance, because the step after the conversion moves src on for
            // all three branches alike.
            src -= n * s.components * srcSize;
        }
        FloatToHalfArray(values, dst, n * d.components);
        src += n * s.components * srcSize;
        dst += n * d.components;
    }
}

template<int Src, int Dst>
void BlitFloatConvertRow(const BlitSpan& span)
{
    constexpr BlitFloatLayout s = kBlitFloatLayouts[Src];
    constexpr BlitFloatLayout d = kBlitFloatLayouts[Dst];
    // Half into half stays here, since it only moves bits.
    if constexpr (d.kind == 2 && s.kind != 2)
    {
        BlitFloatConvertRowToHalf<Src, Dst>(span);
        return;
    }
    constexpr int srcSize = s.kind == 0 ? 1 : (s.kind == 1 ? 4 : 2);
    constexpr int dstSize = d.kind == 0 ? 1 : (d.kind == 1 ? 4 : 2);
    const uint8_t* src = span.src;
    uint8_t* dst = span.dst;
    for (uint64_t i = 0; i < span.count; ++i)
    {
        BlitFloatEachChannel([&]<int C>() {
            constexpr int di = d.index[C];
            constexpr int si = s.index[C];
            if constexpr (di < 0)
                return;
            uint8_t* out = dst + di * dstSize;
            if constexpr (si < 0)
            {
                // The source lacks this channel: opaque white.
                if constexpr (d.kind == 0)
                    *out = 255;
                else if constexpr (d.kind == 1)
                {
                    const float one = 1.0f;
                    std::memcpy(out, &one, 4);
                }
                else
                {
                    const uint16_t one = 0x3C00;
                    std::memcpy(out, &one, 2);
                }
                return;
            }
            const uint8_t* in = src + si * srcSize;
            if constexpr (s.kind == d.kind)
            {
                // Equal kinds are copied bit for bit, so NaN and values outside 0 to 1 survive,
                // and only the order or number of channels changes.
                std::memcpy(out, in, srcSize);
                return;
            }
            float value;
            if constexpr (s.kind == 0)
                value = *in * kBlitByteToFloat;
            else if constexpr (s.kind == 1)
                std::memcpy(&value, in, 4);
            else
            {
                uint16_t h;
                std::memcpy(&h, in, 2);
                // Exact, as a float can represent each half value.
                value = BlitHalfToFloat(h);
            }
            // Bytes are where range is lost: values below 0 and NaN become 0, and those above 1
            // become 255.
            if constexpr (d.kind == 0)
                *out = BlitFloatToByte(value);
            else if constexpr (d.kind == 1)
                std::memcpy(out, &value, 4);
            else
            {
                const uint16_t h = FloatToHalf(value);
                std::memcpy(out, &h, 2);
            }
        });
        src += s.components * srcSize;
        dst += d.components * dstSize;
    }
}

// Expands to one assignment per destination, which instantiates the row function for each of them.
template<int Src, int... Dst>
constexpr void BlitFloatFillRow(BlitFunction* row, std::integer_sequence<int, Dst...>)
{
    ((row[Dst] = &BlitFloatConvertRow<Src, Dst>), ...);
}

template<int... Src>
constexpr void BlitFloatFillTable(BlitFunction (*table)[kBlitFloatFormatCount], std::integer_sequence<int, Src...>)
{
    (BlitFloatFillRow<Src>(table[Src], std::make_integer_sequence<int, kBlitFloatFormatCount>()), ...);
}

struct BlitFloatTable
{
    // Nine by nine functions, including the pairs of a format with itself, which the lookup
    // refuses to hand out.
    BlitFunction functions[kBlitFloatFormatCount][kBlitFloatFormatCount] = {};
    BlitFloatTable() { BlitFloatFillTable(functions, std::make_integer_sequence<int, kBlitFloatFormatCount>()); }
};

int BlitFloatSlot(TextureFormat f)
{
    for (int i = 0; i < kBlitFloatFormatCount; ++i)
        if (kBlitFloatFormats[i] == f)
            return i;
    return -1;
}
} // namespace

float BlitHalfToFloat(uint16_t h)
{
    // Moves the sign from bit 15 to bit 31.
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    const uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
    // The top exponent stands for infinity and NaN. It maps to the float's top exponent, and the
    // shifted mantissa keeps a NaN a NaN.
    if (exponent == 0x1F)
        bits = sign | 0x7F800000 | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // A denormal: normalise it.
        int e = 113;
        // Ends because the mantissa is not 0 here. For 0x0200 one shift reaches 0x400 and e drops
        // to 112, which gives 2^-15; the smallest half, 0x0001, takes ten shifts and gives 2^-24.
        // The leading bit is then masked off, as a float implies it. For normal halves, 112 is the
        // difference of the biases, 127 - 15.
        while ((mantissa & 0x400) == 0)
        {
            mantissa <<= 1;
            --e;
        }
        bits = sign | (uint32_t(e) << 23) | ((mantissa & 0x3FF) << 13);
    }
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

BlitFunction GetFloatBlitFunction(TextureFormat source, TextureFormat destination)
{
    // Filled on the first call; the language lets only one thread do it while others wait.
    static const BlitFloatTable table;
    const int s = BlitFloatSlot(source);
    const int d = BlitFloatSlot(destination);
    // An unknown format or equal formats give null, so a plain copy is not to be had here.
    if (s < 0 || d < 0 || s == d)
        return nullptr;
    return table.functions[s][d];
}
