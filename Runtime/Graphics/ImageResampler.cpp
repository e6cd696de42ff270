/*
 * Resizes images in two passes, across and then down, with cubic filters chosen per axis. Growing
 * axes use a B-spline and shrinking axes a Mitchell kernel, lifted for float images so that no
 * weight is negative. stb_image_resize does the work unless that lifted kernel is needed; then a
 * resampler here precomputes the taps of both axes and applies them to interleaved float rows.
 * Taps may lie outside the image and are clamped to the edge pixels when they are read.
 */
#include "Runtime/Graphics/ImageResampler.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Two cubic pieces that meet at distance 1, where both give 1/18, and end at 0 at distance 2. The
// peak is 16/18, and the outer piece dips slightly below zero, for example about -0.035 at 1.5.
float ImageResampleMitchell(float x)
{
    x = std::fabs(x);
    if (x < 1.0f)
        return (16 + x * x * (21 * x - 36)) / 18;
    if (x < 2.0f)
        return (32 + x * (-60 + x * (36 - 7 * x))) / 18;
    return 0.0f;
}

// One axis: for each output pixel, its taps (input index, unclamped, and
// weight) in ascending input order.
struct ImageResampleAxis
{
    int taps = 0;
    dynamic_array<int> count{kMemTempAlloc};
    dynamic_array<int> index{kMemTempAlloc};
    dynamic_array<float> weight{kMemTempAlloc};

    void Reset(int outputSize, int maxTaps)
    {
        taps = maxTaps;
        count.resize_initialized(static_cast<size_t>(outputSize), 0);
        index.resize_uninitialized(static_cast<size_t>(outputSize) * maxTaps);
        weight.resize_uninitialized(static_cast<size_t>(outputSize) * maxTaps);
    }
    void Add(int out, int in, float w)
    {
        int& n = count[out];
        // Drops a tap that would not fit, since writing it would spill into the slots of the next
        // output pixel.
        if (n >= taps)
            return;
        index[static_cast<size_t>(out) * taps + n] = in;
        weight[static_cast<size_t>(out) * taps + n] = w;
        ++n;
    }
    void Normalize(int out)
    {
        float total = 0.0f;
        float* w = &weight[static_cast<size_t>(out) * taps];
        for (int i = 0; i < count[out]; ++i)
            total += w[i];
        // Also covers an output without taps. Dividing by a zero sum would fill the weights with
        // infinities or NaNs.
        if (total == 0.0f)
            return;
        const float scale = 1 / total;
        for (int i = 0; i < count[out]; ++i)
            w[i] *= scale;
    }
};

// The weights stb_image_resize computes for the axis, over the same float
// expressions: growing gathers from the input around each output centre,
// shrinking scatters each input (margin pixels included) onto the outputs
// it reaches; each output's weights are then normalised to sum to 1.
void BuildImageResampleAxis(ImageResampleAxis& axis, int filter, int inputSize, int outputSize)
{
    const float scale = (static_cast<float>(outputSize) / inputSize) / (1.0f - 0.0f);
    const float support = 2.0f;
    // A scale of exactly 1 goes through the shrinking branch below.
    if (scale > 1)
    {
        axis.Reset(outputSize, 8);
        const float radius = support * scale;
        for (int n = 0; n < outputSize; ++n)
        {
            const float center = static_cast<float>(n) + 0.5f;
            const float lower = (center - radius + 0.0f) / scale;
            const float upper = (center + radius + 0.0f) / scale;
            const float inCenter = (center + 0.0f) / scale;
            // Picks the input pixels whose centres lie inside the window. For 2 pixels grown to 4,
            // output 0 has its centre at input 0.25 and a window from -1.75 to 2.25, which gives
            // inputs -2 to 1. The negative ones are later read as pixel 0.
            const int first = static_cast<int>(std::floor(lower + 0.5));
            const int last = static_cast<int>(std::floor(upper - 0.5));
            for (int i = first; i <= last; ++i)
            {
                const float w = EvaluateImageResampleKernel(filter, inCenter - (static_cast<float>(i) + 0.5f));
                if (w != 0.0f)
                    axis.Add(n, i, w);
            }
            axis.Normalize(n);
        }
        return;
    }
    // The kernel is widened to cover 2 output pixels on each side, measured in input pixels. For 4
    // pixels shrunk to 2 the scale is 0.5, the radius 4, the margin 4 and the capacity 8 + 4 = 12
    // taps.
    const float radius = support / scale;
    const int margin = static_cast<int>(std::ceil(support * 2 / scale)) / 2;
    axis.Reset(outputSize, static_cast<int>(std::ceil(support * 2 / scale)) + 4);
    // Pixels in the margin stand for the repeated edge. In the 4 to 2 case input -3 still reaches
    // output 0, at distance 1.75, so leaving the margin out would change the border weights.
    // Walking n upwards also keeps each output's taps in ascending order.
    for (int n = -margin; n < inputSize + margin; ++n)
    {
        const float center = static_cast<float>(n) + 0.5f;
        const float lower = (center - radius) * scale - 0.0f;
        const float upper = (center + radius) * scale - 0.0f;
        const float outCenter = center * scale - 0.0f;
        const int first = std::max(static_cast<int>(std::floor(lower + 0.5)), 0);
        const int last = std::min(static_cast<int>(std::floor(upper - 0.5)), outputSize - 1);
        for (int j = first; j <= last; ++j)
        {
            const float w = EvaluateImageResampleKernel(filter, static_cast<float>(j) + 0.5f - outCenter) * scale;
            if (w != 0.0f)
                axis.Add(j, n, w);
        }
    }
    // Has to wait until all inputs are scattered, because one output collects weights from many of
    // them.
    for (int j = 0; j < outputSize; ++j)
        axis.Normalize(j);
}

inline int ImageResampleClamp(int i, int size)
{
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}
} // namespace

float EvaluateImageResampleKernel(int filter, float x)
{
    x = std::fabs(x);
    switch (filter)
    {
        // Never negative: 2/3 at the centre, 1/6 at distance 1 and 0 from distance 2 on. It
        // therefore blurs, but does not overshoot.
        case kImageResampleCubicBSpline:
            if (x < 1.0f)
                return (4 + x * x * (3 * x - 6)) / 6;
            if (x < 2.0f)
                return (8 + x * (-12 + x * (6 - x))) / 6;
            return 0.0f;
        // 1 at the centre and 0 at distances 1 and 2, so a sample exactly on an input pixel
        // returns that pixel.
        case kImageResampleCatmullRom:
            if (x < 1.0f)
                return 1 - x * x * (2.5f - 1.5f * x);
            if (x < 2.0f)
                return 2 - x * (4 + x * (0.5f * x - 2.5f));
            return 0.0f;
        case kImageResampleMitchell: return ImageResampleMitchell(x);
        case kImageResampleLiftedMitchell:
            // Adding 2/27 lifts the negative lobe above zero. Over the width of 4 this adds 8/27
            // to an area of 1, and the factor 27/35 brings the total of 35/27 back to 1. The
            // kernel does not fade out: it is still 2/35 just inside distance 2 and then drops to
            // 0.
            return x < 2.0f ? (ImageResampleMitchell(x) + 2.0f / 27.0f) * (27.0f / 35.0f) : 0.0f;
        default: return 0.0f;
    }
}

// Strides are in bytes and sizes in pixels. Returns false before writing anything if an argument
// is out of range. Input rows are still being read while output rows are written, so the two
// buffers must not overlap.
bool ResampleFloatImage(const float* input, int inputWidth, int inputHeight, int inputStrideBytes, float* output,
                        int outputWidth, int outputHeight, int outputStrideBytes, int channels, int filterHorizontal,
                        int filterVertical)
{
    // A range check, so the filter values have to stay contiguous between these two.
    auto known = [](int f) { return f >= kImageResampleCubicBSpline && f <= kImageResampleLiftedMitchell; };
    if (input == nullptr || output == nullptr || inputWidth < 1 || inputHeight < 1 || outputWidth < 1 ||
        outputHeight < 1 || channels < 1 || channels > 4 || !known(filterHorizontal) || !known(filterVertical))
        return false;

    ImageResampleAxis horizontal, vertical;
    BuildImageResampleAxis(horizontal, filterHorizontal, inputWidth, outputWidth);
    BuildImageResampleAxis(vertical, filterVertical, inputHeight, outputHeight);

    // Input rows are resampled horizontally into a ring that holds the
    // vertical window of one output row; the windows only move forward, so
    // each input row is resampled once.
    const size_t rowFloats = static_cast<size_t>(outputWidth) * channels;
    // One window spans at most vertical.taps consecutive rows, so the rows it needs fall into
    // different slots under y % ringRows. A shorter image fits into the ring whole.
    const int ringRows = std::min(vertical.taps, inputHeight);
    dynamic_array<float> ring(kMemTempAlloc);
    ring.resize_uninitialized(rowFloats * ringRows);
    dynamic_array<int> ringRow(kMemTempAlloc);
    // -1 marks an empty slot; row numbers are clamped to 0 or more and can never equal it.
    ringRow.resize_initialized(static_cast<size_t>(ringRows), -1);
    auto resampledRow = [&](int y) -> const float* {
        float* out = ring.data() + rowFloats * (y % ringRows);
        if (ringRow[y % ringRows] == y)
            return out;
        ringRow[y % ringRows] = y;
        const float* in = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(input) +
                                                         static_cast<intptr_t>(y) * inputStrideBytes);
        for (int x = 0; x < outputWidth; ++x)
        {
            const int* idx = &horizontal.index[static_cast<size_t>(x) * horizontal.taps];
            const float* w = &horizontal.weight[static_cast<size_t>(x) * horizontal.taps];
            const int n = horizontal.count[x];
            for (int c = 0; c < channels; ++c)
            {
                float sum = 0.0f;
                // Several taps clamped to the same edge pixel simply add their weights to it.
                for (int t = 0; t < n; ++t)
                    sum += in[static_cast<size_t>(ImageResampleClamp(idx[t], inputWidth)) * channels + c] * w[t];
                out[static_cast<size_t>(x) * channels + c] = sum;
            }
        }
        return out;
    };
    dynamic_array<float> column(kMemTempAlloc);
    column.resize_uninitialized(rowFloats);
    for (int y = 0; y < outputHeight; ++y)
    {
        const int* idx = &vertical.index[static_cast<size_t>(y) * vertical.taps];
        const float* w = &vertical.weight[static_cast<size_t>(y) * vertical.taps];
        const int n = vertical.count[y];
        // The sums of the previous output row have to be cleared, since the taps below only add.
        std::fill(column.begin(), column.end(), 0.0f);
        for (int t = 0; t < n; ++t)
        {
            const float* row = resampledRow(ImageResampleClamp(idx[t], inputHeight));
            for (size_t i = 0; i < rowFloats; ++i)
                column[i] += row[i] * w[t];
        }
        // Copies the pixels alone, so padding at the end of an output row keeps its contents.
        std::memcpy(reinterpret_cast<uint8_t*>(output) + static_cast<intptr_t>(y) * outputStrideBytes, column.data(),
                    rowFloats * sizeof(float));
    }
    return true;
}

// Both images must have the same format. On unusable input or an unsupported format it returns
// silently and leaves the destination untouched.
void ResizeImageHighQuality(const ImageReference& source, const ImageReference& destination)
{
    if (source.GetImageData() == nullptr || destination.GetImageData() == nullptr || source.GetWidth() <= 0 ||
        source.GetHeight() <= 0 || destination.GetWidth() <= 0 || destination.GetHeight() <= 0 ||
        source.GetFormat() != destination.GetFormat())
        return;
    // The resampler walks whole rows: they must not overlap.
    const int bpp = GetBytesPerPixel(source.GetFormat());
    // Widened to 64 bits so that the product of width and pixel size cannot overflow an int.
    if (source.GetRowBytes() < int64_t(source.GetWidth()) * bpp ||
        destination.GetRowBytes() < int64_t(destination.GetWidth()) * bpp)
        return;
    bool isFloat = false;
    // alpha is the position of the alpha channel within a pixel: 0 where alpha comes first or is
    // the only channel, 3 where it comes last.
    int channels = 0, alpha = STBIR_ALPHA_CHANNEL_NONE;
    switch (source.GetFormat())
    {
        case kTexFormatAlpha8: channels = 1; alpha = 0; break;
        case kTexFormatRGB24:
        case kTexFormatBGR24: channels = 3; break;
        case kTexFormatRGBA32:
        case kTexFormatBGRA32: channels = 4; alpha = 3; break;
        case kTexFormatARGB32: channels = 4; alpha = 0; break;
        case kTexFormatARGBFloat: channels = 4; alpha = 0; isFloat = true; break;
        case kTexFormatRGBAFloat: channels = 4; alpha = 3; isFloat = true; break;
        case kTexFormatRGBFloat: channels = 3; isFloat = true; break;
        default: return;
    }
    const int sw = source.GetWidth(), sh = source.GetHeight();
    const int dw = destination.GetWidth(), dh = destination.GetHeight();
    const int shrinking = isFloat ? int(kImageResampleLiftedMitchell) : int(STBIR_FILTER_MITCHELL);
    // Each axis is decided separately, so 8x8 to 16x4 grows with the B-spline across and shrinks
    // down. An unchanged size counts as growing.
    const int filterH = dw >= sw ? STBIR_FILTER_CUBICBSPLINE : shrinking;
    const int filterV = dh >= sh ? STBIR_FILTER_CUBICBSPLINE : shrinking;
    // One shrinking axis of a float image is enough to leave stb, which lacks the lifted kernel.
    // The other axis may then still hold STBIR_FILTER_CUBICBSPLINE, so that value has to mean the
    // B-spline in the kernel switch above too.
    if (filterH == kImageResampleLiftedMitchell || filterV == kImageResampleLiftedMitchell)
    {
        ResampleFloatImage(reinterpret_cast<const float*>(source.GetImageData()), sw, sh, source.GetRowBytes(),
                           reinterpret_cast<float*>(destination.GetImageData()), dw, dh, destination.GetRowBytes(),
                           channels, filterH, filterV);
        return;
    }
    // The premultiplied flag keeps stb from weighting colour by alpha, which matches
    // ResampleFloatImage, where all channels are filtered alike. Edge clamping matches
    // ImageResampleClamp.
    stbir_resize(source.GetImageData(), sw, sh, source.GetRowBytes(), destination.GetImageData(), dw, dh,
                 destination.GetRowBytes(), isFloat ? STBIR_TYPE_FLOAT : STBIR_TYPE_UINT8, channels, alpha,
                 STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, static_cast<stbir_filter>(filterH),
                 static_cast<stbir_filter>(filterV), STBIR_COLORSPACE_LINEAR, nullptr);
}
