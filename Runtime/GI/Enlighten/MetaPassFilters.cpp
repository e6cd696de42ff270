/*
 * Grows the covered texels of an image into its empty ones and then halves its size, for 8-bit and
 * half-float RGBA. DilateAndDownsample drives both formats: it copies the input to a scratch
 * buffer, alternates between two buffers for the dilation passes, halves in place and copies the
 * result out. An alpha of 0 marks a texel as empty. The optional chart map keeps colour from
 * spreading between charts during dilation; the halving does not consult it.
 */
#include "Runtime/GI/Enlighten/MetaPassFilters.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <algorithm>
#include <cstring>

namespace
{
// Rebuilds the 32-bit float pattern by moving the exponent bias from 15 to 127, hence the 112:
// 0x3C00 has exponent 15, which becomes 127, giving 1.0. Infinities and NaNs keep their mantissa,
// and both zeros keep their sign.
float MetaHalfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // A subnormal: normalise it.
            exponent = 113;
            // Shifts until the implicit leading bit appears, lowering the exponent each time. The
            // smallest value, 0x0001, takes ten shifts and ends at exponent 103, which is 2 to the
            // power of -24. A zero mantissa would loop forever, so it is handled before.
            while ((mantissa & 0x400) == 0)
            {
                mantissa <<= 1;
                --exponent;
            }
            bits = sign | (exponent << 23) | ((mantissa & 0x3FF) << 13);
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// Without a map, any two texels count as one chart. With a map, an index beyond its end matches
// nothing, so that texel neither gives nor receives colour.
bool MetaSameChart(const ChartIndexMap* chartMap, int32_t a, int32_t b)
{
    if (chartMap == nullptr || chartMap->values == nullptr)
        return true;
    const int64_t count = int64_t(chartMap->width) * int64_t(chartMap->height);
    if (a >= count || b >= count)
        return false;
    return chartMap->values[a] == chartMap->values[b];
}

// Rounds up, so an odd last row or column is kept and a size of 1 stays 1.
int32_t MetaHalf(int32_t size)
{
    return (size + 1) / 2;
}
} // namespace

// Gives the side length that DilateAndDownsample ends with, for sizing its output buffer: 5 with
// two steps goes to 3 and then 2.
int32_t MetaPassDownsampledSize(int32_t size, int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i)
        size = MetaHalf(size);
    return size;
}

// One pass spreads colour by one texel. It reads from in and writes to out, which must be separate
// buffers, or texels filled in this pass would feed their neighbours in the same pass.
void DilateRGBA8(const uint8_t* in, uint8_t* out, int32_t w, int32_t h, int32_t stride, const ChartIndexMap* chartMap)
{
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const int32_t index = y * stride + x;
            const uint8_t* t = in + size_t(index) * 4;
            uint8_t* o = out + size_t(index) * 4;
            if (t[3] != 0)
            {
                std::memcpy(o, t, 4);
                continue;
            }
            float sum[3] = {0, 0, 0}, weight = 0;
            int32_t contributors = 0;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx)
                {
                    const int32_t n = ny * stride + nx;
                    const uint8_t* c = in + size_t(n) * 4;
                    // This also drops the centre texel, whose alpha is known to be 0 here.
                    if (c[3] == 0 || !MetaSameChart(chartMap, n, index))
                        continue;
                    const float a = float(c[3]) / 255.0f;
                    for (int k = 0; k < 3; ++k)
                        sum[k] += a * float(c[k]) / 255.0f;
                    weight += a;
                    ++contributors;
                }
            // The output texel is not written in this case, so out must hold sensible contents
            // beforehand; DilateAndDownsample zeroes its buffers for this.
            if (contributors == 0)
                continue;
            // Colour is weighted by alpha, while the new alpha is the plain mean. Red 200 at alpha
            // 255 and red 50 at alpha 51 give weights 1 and 0.2, so red comes to about 210 / 1.2 =
            // 175 and alpha to about 0.6 * 255 = 153.
            for (int k = 0; k < 3; ++k)
                o[k] = uint8_t(int(sum[k] / weight * 255.0f));
            o[3] = uint8_t(int(weight / float(contributors) * 255.0f));
        }
}

// The half-float counterpart of DilateRGBA8. Values are not scaled or clamped, so colours above 1
// survive. Alpha is compared as a float, so a negative zero also counts as empty.
void DilateRGBAHalf(const uint16_t* in, uint16_t* out, int32_t w, int32_t h, int32_t stride,
                    const ChartIndexMap* chartMap)
{
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
        {
            const int32_t index = y * stride + x;
            const uint16_t* t = in + size_t(index) * 4;
            uint16_t* o = out + size_t(index) * 4;
            if (MetaHalfToFloat(t[3]) != 0.0f)
            {
                std::memcpy(o, t, 8);
                continue;
            }
            float sum[3] = {0, 0, 0}, weight = 0;
            int32_t contributors = 0;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx)
                {
                    const int32_t n = ny * stride + nx;
                    const uint16_t* c = in + size_t(n) * 4;
                    const float a = MetaHalfToFloat(c[3]);
                    if (a == 0.0f || !MetaSameChart(chartMap, n, index))
                        continue;
                    for (int k = 0; k < 3; ++k)
                        sum[k] += a * MetaHalfToFloat(c[k]);
                    weight += a;
                    ++contributors;
                }
            if (contributors == 0)
                continue;
            for (int k = 0; k < 3; ++k)
                o[k] = FloatToHalf(sum[k] / weight);
            o[3] = FloatToHalf(weight / float(contributors));
        }
}

// Works in place and packs the result at the new width, so the next step must use that width as
// its stride. This is sound because the four samples are read before the write, and the write
// position never passes a texel that is still needed.
void DownsampleRGBA8(uint8_t* texels, int32_t w, int32_t h, int32_t stride)
{
    const int32_t nw = MetaHalf(w), nh = MetaHalf(h);
    for (int32_t y = 0; y < nh; ++y)
        for (int32_t x = 0; x < nw; ++x)
        {
            // Samples past an odd edge repeat the edge.
            const int32_t x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
            const int32_t y0 = 2 * y, y1 = std::min(2 * y + 1, h - 1);
            const uint8_t* a = texels + size_t(y0 * stride + x0) * 4;
            const uint8_t* b = texels + size_t(y0 * stride + x1) * 4;
            const uint8_t* c = texels + size_t(y1 * stride + x0) * 4;
            const uint8_t* d = texels + size_t(y1 * stride + x1) * 4;
            uint8_t result[4];
            // The sum is formed in int, as it can reach 1020. The division truncates: 255, 255,
            // 255 and 0 give 191.
            for (int k = 0; k < 4; ++k)
                result[k] = uint8_t((int(a[k]) + b[k] + c[k] + d[k]) / 4);
            std::memcpy(texels + size_t(y * nw + x) * 4, result, 4);
        }
}

void DownsampleRGBAHalf(uint16_t* texels, int32_t w, int32_t h, int32_t stride)
{
    const int32_t nw = MetaHalf(w), nh = MetaHalf(h);
    for (int32_t y = 0; y < nh; ++y)
        for (int32_t x = 0; x < nw; ++x)
        {
            const int32_t x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
            const int32_t y0 = 2 * y, y1 = std::min(2 * y + 1, h - 1);
            const uint16_t* a = texels + size_t(y0 * stride + x0) * 4;
            const uint16_t* b = texels + size_t(y0 * stride + x1) * 4;
            const uint16_t* c = texels + size_t(y1 * stride + x0) * 4;
            const uint16_t* d = texels + size_t(y1 * stride + x1) * 4;
            uint16_t result[4];
            for (int k = 0; k < 4; ++k)
                result[k] = FloatToHalf((MetaHalfToFloat(a[k]) + MetaHalfToFloat(b[k]) + MetaHalfToFloat(c[k]) +
                                         MetaHalfToFloat(d[k])) *
                                        0.25f);
            std::memcpy(texels + size_t(y * nw + x) * 4, result, 8);
        }
}

namespace
{
template <class T, void (*Dilate)(const T*, T*, int32_t, int32_t, int32_t, const ChartIndexMap*),
          void (*Downsample)(T*, int32_t, int32_t, int32_t)>
bool DilateAndDownsample(const T* texels, int32_t w, int32_t h, int32_t steps, int32_t passes, void* out,
                         const ChartIndexMap* chartMap)
{
    if (texels == nullptr || out == nullptr || w <= 0 || h <= 0)
        return false;
    const size_t bytes = size_t(w) * size_t(h) * 4 * sizeof(T);
    alignas(16) uint8_t stack[2][2000];
    // The stack buffers serve images of up to 1984 bytes, such as 22 x 22 texels at 8 bits (1936
    // bytes); 23 x 23 goes to the heap.
    const bool onStack = bytes + 15 < sizeof(stack[0]);
    T* buffers[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
    {
        buffers[i] = onStack ? reinterpret_cast<T*>(stack[i])
                             : static_cast<T*>(MemoryAllocate(bytes, 16, kMemTempAlloc,
                                                              kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                              __LINE__));
        if (buffers[i] == nullptr)
        {
            // If the second allocation fails, the first must be given back.
            if (i == 1)
                MemoryFree(buffers[0], kMemTempAlloc);
            return false;
        }
        std::memset(buffers[i], 0, bytes);
    }
    std::memcpy(buffers[0], texels, bytes);
    T* current = buffers[0];
    T* other = buffers[1];
    // After each swap, current is the newest image, whether the number of passes is odd or even.
    for (int32_t p = 0; p < passes; ++p)
    {
        Dilate(current, other, w, h, w, chartMap);
        std::swap(current, other);
    }
    for (int32_t s = 0; s < steps; ++s)
    {
        // The stride is the current width, since the previous step left its rows packed.
        Downsample(current, w, h, w);
        w = MetaHalf(w);
        h = MetaHalf(h);
    }
    std::memcpy(out, current, size_t(w) * size_t(h) * 4 * sizeof(T));
    if (!onStack)
    {
        MemoryFree(buffers[0], kMemTempAlloc);
        MemoryFree(buffers[1], kMemTempAlloc);
    }
    return true;
}
} // namespace

bool DilateAndDownsampleRGBA8(const uint8_t* texels, int32_t w, int32_t h, int32_t steps, int32_t passes, void* out,
                              const ChartIndexMap* chartMap)
{
    return DilateAndDownsample<uint8_t, &DilateRGBA8, &DownsampleRGBA8>(texels, w, h, steps, passes, out, chartMap);
}

bool DilateAndDownsampleRGBAHalf(const uint16_t* texels, int32_t w, int32_t h, int32_t steps, int32_t passes,
                                 void* out, const ChartIndexMap* chartMap)
{
    return DilateAndDownsample<uint16_t, &DilateRGBAHalf, &DownsampleRGBAHalf>(texels, w, h, steps, passes, out,
                                                                               chartMap);
}
