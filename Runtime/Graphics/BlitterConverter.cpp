#include "Runtime/Graphics/BlitterConverter.h"

#include "Runtime/Graphics/ImageScaling.h"

#include <cstring>

namespace
{
BlitFunction BlitConverterStep(TextureFormat source, TextureFormat destination)
{
    if (BlitFunction f = GetDirectBlitConverter(source, destination))
        return f;
    return GetFloatBlitFunction(source, destination);
}
// The formats of the direct converter table, by slot; slot 0 stands for no
// format.
const int kBlitConverterSlots[] = {-1, 1001, 1, 7, 3, 1002, 2, 5, 8, 1000, 13, 14, 4};

bool BlitConverterHasSlot(TextureFormat f)
{
    for (int i = 1; i < int(sizeof(kBlitConverterSlots) / sizeof(kBlitConverterSlots[0])); ++i)
        if (kBlitConverterSlots[i] == f)
            return true;
    return false;
}
} // namespace

BlitFunction GetBlitFunction(TextureFormat source, TextureFormat destination, int kind)
{
    if (!BlitConverterHasSlot(source) || !BlitConverterHasSlot(destination))
        return nullptr;
    switch (kind)
    {
        case 0: return GetDirectBlitConverter(source, destination);
        case 1: return GetPointScaler(static_cast<int>(GetBlitterFormatDesc(source).bytesPerPixel));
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
    if (converter.temporary.size() < bytes)
        converter.temporary.resize_uninitialized(bytes);
    std::memset(converter.temporary.data() + bytes - 4, 0, 4);
    BlitSpan first = span;
    first.dst = converter.temporary.data();
    converter.toARGB32(first);
    BlitSpan second = span;
    second.src = converter.temporary.data();
    converter.fromARGB32(second);
}
