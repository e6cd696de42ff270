#pragma once

// The scaling blitters and the blits that involve float or half formats.
// Both walk the destination row by row and step through the source in 16.16
// fixed point; the bilinear ones make every CPU mip level, so their sampling
// positions and truncations decide how a mip chain looks.
//
// Steps for one axis of source size S and destination size D:
// - point: step = (S << 16) / D, start = step >> 1 (pixel centres);
// - bilinear shrinking (D < S): step = (S << 16) / D, start = (step >> 1) -
//   0x8000;
// - bilinear growing or equal: step = ((S << 16) - 0x10000) / (D - 1) (or / 1
//   when D = 1), start = 0 (first and last pixels meet).
// Integer bilinear channels are interpolated horizontally in both rows and
// truncated, then vertically and truncated, with 8-bit weights for 8-bit
// channels, 5-bit for RGB565 and 4-bit for the 4444 formats. The right
// neighbour of a column is read only where its weight is not zero.

#include "Runtime/Graphics/BlitterFormat.h"
#include "Runtime/Graphics/Image.h"

#include <cstdint>
#include <cstring>

typedef void (*BlitFunction)(const BlitSpan& span);

// The fixed-point start and step of one axis for mode 1 (point) or 2
// (bilinear).
struct ImageScaleStep
{
    uint32_t start;
    uint32_t step;
};
ImageScaleStep CalculateImageScaleStep(int sourceSize, int destinationSize, int mode);

// The point scaler row function for pixels of 1, 2, 3 or 4 bytes, else null.
// It writes span.count pixels: pixel i is source pixel (xStart + i x xStep)
// >> 16 of span.src.
BlitFunction GetPointScaler(int bytesPerPixel);
// The bilinear scaler row function of an integer format (Alpha8, Luminance8,
// RGB565, RGB24, BGR24, ARGB4444, RGBA4444, ARGB32, ABGR32, BGRA32, RGBA32),
// else null (ARGB1555 has none). It reads span.src (top) and span.src2
// (bottom) with yFrac between them.
BlitFunction GetBilinearScaler(TextureFormat format);

// The scaled blit between integer formats (mode 1 or 2, sizes differing):
// scaled in the working format the mode picks, converting rows before or
// after. Refuses a pair without converters with "Remapping between formats
// %d -> %d is not supported".
void BlitScaledIntegerImage(const ImageReference& source, const ImageReference& destination, BlitMode mode);

// Every blit with a float or half format on one side or both; modes 1 and 2
// both scale bilinearly when the sizes differ.
void BlitFloatImage(const ImageReference& source, const ImageReference& destination, BlitMode mode);
// Bilinear scaling between two images of the same float or half format, in
// single precision (half values through float and back).
void BlitBilinearFloat(const ImageReference& source, const ImageReference& destination);
// Unscaled conversions between an integer format and a float or half one,
// through ARGB32.
void BlitIntegerToFloat(const ImageReference& source, const ImageReference& destination);
void BlitFloatToInteger(const ImageReference& source, const ImageReference& destination);

// The error both scaled paths and the unscaled conversion log.
void LogImageRemappingError(TextureFormat source, TextureFormat destination);

// Exact half to float (denormals, infinities and NaN payloads included),
// inline for the scalers' inner loops; equal to BlitHalfToFloat bit for bit.
inline float ImageHalfToFloat(uint16_t half)
{
    uint32_t bits = static_cast<uint32_t>(half & 0x7FFF) << 13;
    const uint32_t exponent = bits & 0x0F800000u;
    bits += (127 - 15) << 23;
    float f;
    if (exponent == 0x0F800000u)
        bits += (128 - 16) << 23; // infinity or NaN
    else if (exponent == 0)
    {
        // Zero or a denormal: renormalised by the float unit, exactly.
        bits += 1 << 23;
        std::memcpy(&f, &bits, 4);
        f -= 6.103515625e-05f; // 2^-14
        std::memcpy(&bits, &f, 4);
    }
    bits |= static_cast<uint32_t>(half & 0x8000) << 16;
    std::memcpy(&f, &bits, 4);
    return f;
}
