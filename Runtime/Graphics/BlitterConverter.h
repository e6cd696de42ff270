#pragma once

// Picks the row converter for a pair of formats: the direct one where it
// exists, else a chain through ARGB32 over a temporary row. A chain whose
// either step is missing cannot convert; callers refuse it.

#include "Runtime/Graphics/BlitterIntegerConverters.h"
#include "Runtime/Utilities/DynamicArray.h"

struct BlitConverter
{
    BlitFunction direct = nullptr;
    BlitFunction toARGB32 = nullptr;
    BlitFunction fromARGB32 = nullptr;
    // The chain's row of 4-byte pixels; it only grows.
    dynamic_array<uint8_t> temporary{kMemNewDelete};
    // Pixel sizes of the chain's source and destination rows.
    uint32_t sourceBytes = 0;
    uint32_t destinationBytes = 0;

    bool IsDirect() const { return direct != nullptr; }
    bool CanConvert() const { return direct != nullptr || (toARGB32 != nullptr && fromARGB32 != nullptr); }
};

// Kind 0: the direct converter between two of the blitter's integer formats
// (Luminance8, Alpha8, RGB565, RGB24, ARGB1555, ARGB4444, ARGB32, BGR24,
// ABGR32, RGBA4444, BGRA32, RGBA32), null when absent or for any other
// format. Kind 1 is the point scaler for the source's pixel size, kind 2 the
// source's bilinear scaler (none for ARGB1555); any other kind is null.
BlitFunction GetBlitFunction(TextureFormat source, TextureFormat destination, int kind);

BlitConverter GetFormatConverter(TextureFormat source, TextureFormat destination);

// Runs the converter over span (dst, src and count); a converter that cannot
// convert does nothing.
void RunBlitConverter(BlitConverter& converter, const BlitSpan& span);
