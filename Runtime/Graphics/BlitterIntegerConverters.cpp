#include "Runtime/Graphics/BlitterIntegerConverters.h"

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

inline uint32_t BlitIntWiden(uint32_t x, uint32_t bits)
{
    switch (bits)
    {
        case 1: return x ? 255 : 0;
        case 4: return x * 17;
        case 5: return (x << 3) | (x >> 2);
        case 6: return (x << 2) | (x >> 4);
        default: return x;
    }
}

template<int Src, int Dst>
void BlitIntConvertRow(const BlitSpan& span)
{
    const BlitterFormatDesc& s = GetBlitterFormatDesc(Src);
    const BlitterFormatDesc& d = GetBlitterFormatDesc(Dst);
    const BlitIntWeights& weights = BlitIntWeightTable();
    // Luminance8 has no description of its own (it reads as RGBA32's): one
    // byte a pixel.
    const uint32_t inBytes = Src == kTexFormatLuminance8 ? 1 : s.bytesPerPixel;
    const uint32_t outBytes = Dst == kTexFormatLuminance8 ? 1 : d.bytesPerPixel;
    const uint8_t* src = span.src;
    uint8_t* dst = span.dst;
    for (uint64_t i = 0; i < span.count; ++i)
    {
        uint32_t word = 0;
        for (uint32_t b = 0; b < inBytes; ++b)
            word |= uint32_t(src[b]) << (8 * b);
        uint32_t a, r, g, bl;
        if constexpr (Src == kTexFormatLuminance8)
        {
            a = 255;
            r = g = bl = word & 0xFF;
        }
        else
        {
            a = s.alpha.bits ? BlitIntWiden((word & s.alpha.mask) >> s.alpha.shift, s.alpha.bits) : 255;
            r = s.red.bits ? BlitIntWiden((word & s.red.mask) >> s.red.shift, s.red.bits) : 0;
            g = s.green.bits ? BlitIntWiden((word & s.green.mask) >> s.green.shift, s.green.bits) : 0;
            bl = s.blue.bits ? BlitIntWiden((word & s.blue.mask) >> s.blue.shift, s.blue.bits) : 0;
        }
        uint32_t out;
        if constexpr (Dst == kTexFormatLuminance8)
            out = uint32_t(weights.w[r][0]) + weights.w[g][1] + weights.w[bl][2];
        else
        {
            out = 0;
            if (d.alpha.bits)
                out |= (a >> (8 - d.alpha.bits)) << d.alpha.shift;
            if (d.red.bits)
                out |= (r >> (8 - d.red.bits)) << d.red.shift;
            if (d.green.bits)
                out |= (g >> (8 - d.green.bits)) << d.green.shift;
            if (d.blue.bits)
                out |= (bl >> (8 - d.blue.bits)) << d.blue.shift;
        }
        for (uint32_t b = 0; b < outBytes; ++b)
            dst[b] = uint8_t(out >> (8 * b));
        src += inBytes;
        dst += outBytes;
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
