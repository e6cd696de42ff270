#pragma once

// How the image blitter sees each uncompressed format it converts: whether
// it is integer, float or half, its pixel size, and where each channel sits.
// Integer channels hold their bit count, lowest bit and mask within the
// little-endian pixel word; float and half channels hold {1, component
// index, 1 << index}. Absent channels are {0, 0, 0}.

#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

struct ChannelDesc
{
    uint32_t bits;
    uint32_t shift;
    uint32_t mask;
};

struct BlitterFormatDesc
{
    uint8_t isInteger;
    uint8_t isFloat;
    uint8_t isHalf;
    uint32_t bytesPerPixel;
    ChannelDesc luminance;
    ChannelDesc alpha;
    ChannelDesc red;
    ChannelDesc green;
    ChannelDesc blue;
};

// The description of format; formats the blitter does not know (compressed
// ones among them) get the RGBA32 description, and format 21 that of RG16.
const BlitterFormatDesc& GetBlitterFormatDesc(TextureFormat format);

// One row operation's arguments. Converters read count pixels from src and
// write count pixels to dst; the scalers also use src2 (the second source
// row), xStart and xStep (16.16 fixed-point source position and step) and
// yFrac (0..65535 between src and src2).
struct BlitSpan
{
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* src2;
    uint64_t count;
    uint32_t xStart;
    int32_t xStep;
    uint32_t yFrac;
};
