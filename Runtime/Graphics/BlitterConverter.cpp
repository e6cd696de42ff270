/*
 * Chooses row converters for format pairs and runs them. A lookup tries the direct integer
 * converters, then the float table, and if both fail it builds a chain of two such steps meeting
 * in ARGB32. Running a chain writes to the converter's own temporary row, so one chained converter
 * cannot serve two rows at the same time.
 */
#include "Runtime/Graphics/BlitterConverter.h"

#include "Runtime/Graphics/ImageScaling.h"

#include <cstring>

namespace
{
BlitFunction BlitConverterStep(TextureFormat source, TextureFormat destination)
{
    if (BlitFunction f = GetDirectBlitConverter(source, destination))
        return f;
    // ARGB32 is the only integer format in the float table, so RGB24 into a half format gets null
    // here and takes the chain.
    return GetFloatBlitFunction(source, destination);
}
// The formats of the direct converter table, by slot; slot 0 stands for no
// format.
const int kBlitConverterSlots[] = {-1, 1001, 1, 7, 3, 1002, 2, 5, 8, 1000, 13, 14, 4};

bool BlitConverterHasSlot(TextureFormat f)
{
    // Starts at 1 so that the -1 in slot 0 never matches a format passed as -1.
    for (int i = 1; i < int(sizeof(kBlitConverterSlots) / sizeof(kBlitConverterSlots[0])); ++i)
        if (kBlitConverterSlots[i] == f)
            return true;
    return false;
}

// Luminance8 is one byte a pixel, though it is described by the RGBA32 row.
uint32_t BlitConverterPixelBytes(TextureFormat f)
{
    return f == kTexFormatLuminance8 ? 1u : GetBlitterFormatDesc(f).bytesPerPixel;
}
} // namespace

BlitFunction GetBlitFunction(TextureFormat source, TextureFormat destination, int kind)
{
    // Holds for the scalers too: they use the source alone, yet a destination outside the table
    // still gives null.
    if (!BlitConverterHasSlot(source) || !BlitConverterHasSlot(destination))
        return nullptr;
    switch (kind)
    {
        case 0: return GetDirectBlitConverter(source, destination);
        case 1: return GetPointScaler(static_cast<int>(BlitConverterPixelBytes(source)));
        case 2: return GetBilinearScaler(source);
        default: return nullptr;
    }
}

BlitConverter GetFormatConverter(TextureFormat source, TextureFormat destination)
{
    BlitConverter converter;
    converter.direct = BlitConverterStep(source, destination);
    if (converter.direct == nullptr)
    {
        converter.toARGB32 = BlitConverterStep(source, kTexFormatARGB32);
        converter.fromARGB32 = BlitConverterStep(kTexFormatARGB32, destination);
        // Pixel sizes are filled in for a chain only; a direct converter leaves them 0.
        converter.sourceBytes = BlitConverterPixelBytes(source);
        converter.destinationBytes = BlitConverterPixelBytes(destination);
    }
    return converter;
}

void RunBlitConverter(BlitConverter& converter, const BlitSpan& span)
{
    if (converter.direct != nullptr)
    {
        converter.direct(span);
        return;
    }
    if (!converter.CanConvert() || span.count == 0)
        return;
    // count + 1 pixels, the one past the end zeroed.
    const size_t bytes = static_cast<size_t>(span.count + 1) * 4;
    // Old contents need no keeping, as each piece is written before it is read.
    if (converter.temporary.size() < bytes)
        converter.temporary.resize_uninitialized(bytes);
    std::memset(converter.temporary.data() + bytes - 4, 0, 4);
    // The two steps take turns over pieces of the row, so that the piece
    // in between stays in the nearest cache.
    const uint64_t kPiece = 1024;
    const uint32_t inBytes = converter.sourceBytes;
    const uint32_t outBytes = converter.destinationBytes;
    // A row of 2500 pixels runs as 1024, 1024 and 452, each piece at its own offset in the
    // temporary row.
    for (uint64_t done = 0; done < span.count; done += kPiece)
    {
        const uint64_t n = span.count - done < kPiece ? span.count - done : kPiece;
        // Copying the span carries its remaining fields into both steps.
        BlitSpan first = span;
        first.src = span.src + done * inBytes;
        first.dst = converter.temporary.data() + done * 4;
        first.count = n;
        converter.toARGB32(first);
        BlitSpan second = span;
        second.src = first.dst;
        second.dst = span.dst + done * outBytes;
        second.count = n;
        converter.fromARGB32(second);
    }
}
