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
constexpr int kBlitFloatFormatCount = 9;

// Memory index of alpha, red, green, blue within a pixel, -1 when absent.
struct BlitFloatLayout
{
    int kind; // 0 bytes (ARGB32), 1 float, 2 half
    int components;
    int index[4];
};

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
    return static_cast<uint8_t>(static_cast<uint32_t>((v < 1.0f ? v : 1.0f) * 255.0f + 0.5f));
}

template<int Src, int Dst>
void BlitFloatConvertRow(const BlitSpan& span)
{
    constexpr BlitFloatLayout s = kBlitFloatLayouts[Src];
    constexpr BlitFloatLayout d = kBlitFloatLayouts[Dst];
    constexpr int srcSize = s.kind == 0 ? 1 : (s.kind == 1 ? 4 : 2);
    constexpr int dstSize = d.kind == 0 ? 1 : (d.kind == 1 ? 4 : 2);
    const uint8_t* src = span.src;
    uint8_t* dst = span.dst;
    for (uint64_t i = 0; i < span.count; ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            const int di = d.index[c];
            if (di < 0)
                continue;
            const int si = s.index[c];
            uint8_t* out = dst + di * dstSize;
            if (si < 0)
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
                continue;
            }
            const uint8_t* in = src + si * srcSize;
            if constexpr (s.kind == d.kind)
            {
                std::memcpy(out, in, srcSize);
                continue;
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
                value = BlitHalfToFloat(h);
            }
            if constexpr (d.kind == 0)
                *out = BlitFloatToByte(value);
            else if constexpr (d.kind == 1)
                std::memcpy(out, &value, 4);
            else
            {
                const uint16_t h = FloatToHalf(value);
                std::memcpy(out, &h, 2);
            }
        }
        src += s.components * srcSize;
        dst += d.components * dstSize;
    }
}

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
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    const uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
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
    static const BlitFloatTable table;
    const int s = BlitFloatSlot(source);
    const int d = BlitFloatSlot(destination);
    if (s < 0 || d < 0 || s == d)
        return nullptr;
    return table.functions[s][d];
}
