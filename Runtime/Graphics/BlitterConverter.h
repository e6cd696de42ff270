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

    bool IsDirect() const { return direct != nullptr; }
    bool CanConvert() const { return direct != nullptr || (toARGB32 != nullptr && fromARGB32 != nullptr); }
};

BlitConverter GetFormatConverter(TextureFormat source, TextureFormat destination);

// Runs the converter over span (dst, src and count); a converter that cannot
// convert does nothing.
void RunBlitConverter(BlitConverter& converter, const BlitSpan& span);
