/*
 * Holds one constant description for each known format and finds it with a switch. Small constexpr
 * builders fill in the descriptions, one for integer pixel words and one for float and half
 * components; both take the channels in the order alpha, red, green, blue, whatever their order in
 * memory. The result is a reference to an object that lives until the program ends, so callers may
 * keep it, and formats that share a description get the same address.
 */
#include "Runtime/Graphics/BlitterFormat.h"

namespace
{
// With a zero mask and shift, an absent channel decodes to 0 by the same mask-and-shift code as a
// present one.
constexpr ChannelDesc kBlitNone = {0, 0, 0};

// The mask is given by hand and must equal ((1 << bits) - 1) << shift; nothing here checks it. For
// 5 bits at shift 11 that is 0x1F << 11 = 0xF800.
constexpr ChannelDesc BlitCh(uint32_t bits, uint32_t shift, uint32_t mask)
{
    return ChannelDesc{bits, shift, mask};
}

// Luminance is left absent in each integer description, and also in the float ones.
constexpr BlitterFormatDesc BlitInt(uint32_t bytes, ChannelDesc a, ChannelDesc r, ChannelDesc g, ChannelDesc b)
{
    return BlitterFormatDesc{1, 0, 0, bytes, kBlitNone, a, r, g, b};
}

// A float (half == false) or half format with components in memory order:
// component index of alpha, red, green, blue, or -1 when absent.
constexpr BlitterFormatDesc BlitFloat(bool half, int components, int a, int r, int g, int b)
{
    // The sign is tested first because shifting by a negative index is undefined. Index 2 gives
    // {1, 2, 4}: a component number and its bit, not a position in bits.
    auto channel = [](int index) {
        return index < 0 ? kBlitNone : ChannelDesc{1, uint32_t(index), 1u << index};
    };
    // Exactly one of the float and half flags is set. The pixel size follows from the component
    // count: RGBFloat is 3 x 4 = 12 bytes, RGBAHalf 4 x 2 = 8.
    return BlitterFormatDesc{0, uint8_t(half ? 0 : 1), uint8_t(half ? 1 : 0),
                             uint32_t(components * (half ? 2 : 4)), kBlitNone, channel(a), channel(r), channel(g),
                             channel(b)};
}

// Red is the first byte in memory and so the lowest byte of the little-endian word, with alpha the
// highest.
constexpr BlitterFormatDesc kBlitRGBA32 =
    BlitInt(4, BlitCh(8, 24, 0xFF000000), BlitCh(8, 0, 0xFF), BlitCh(8, 8, 0xFF00), BlitCh(8, 16, 0xFF0000));
// Red sits in the high byte here, unlike RGB24 where it is the low one: memory bytes 01 02 read as
// 0x0201, so green is 1 and red is 2.
constexpr BlitterFormatDesc kBlitRG16 = BlitInt(2, kBlitNone, BlitCh(8, 8, 0xFF00), BlitCh(8, 0, 0x00FF), kBlitNone);
} // namespace

const BlitterFormatDesc& GetBlitterFormatDesc(TextureFormat format)
{
    static const BlitterFormatDesc kAlpha8 = BlitInt(1, BlitCh(8, 0, 0xFF), kBlitNone, kBlitNone, kBlitNone);
    static const BlitterFormatDesc kR8 = BlitInt(1, kBlitNone, BlitCh(8, 0, 0xFF), kBlitNone, kBlitNone);
    static const BlitterFormatDesc kRGB565 =
        BlitInt(2, kBlitNone, BlitCh(5, 11, 0xF800), BlitCh(6, 5, 0x07E0), BlitCh(5, 0, 0x001F));
    static const BlitterFormatDesc kARGB1555 =
        BlitInt(2, BlitCh(1, 15, 0x8000), BlitCh(5, 10, 0x7C00), BlitCh(5, 5, 0x03E0), BlitCh(5, 0, 0x001F));
    // In the packed 16-bit formats the name runs from the highest bits down, so red is the top
    // nibble: 0x8F0A is r 8, g F, b 0, a A. In the 24- and 32-bit formats the name follows the
    // bytes in memory, so its first letter is the lowest byte.
    static const BlitterFormatDesc kRGBA4444 =
        BlitInt(2, BlitCh(4, 0, 0x000F), BlitCh(4, 12, 0xF000), BlitCh(4, 8, 0x0F00), BlitCh(4, 4, 0x00F0));
    static const BlitterFormatDesc kARGB4444 =
        BlitInt(2, BlitCh(4, 12, 0xF000), BlitCh(4, 8, 0x0F00), BlitCh(4, 4, 0x00F0), BlitCh(4, 0, 0x000F));
    static const BlitterFormatDesc kRGB24 =
        BlitInt(3, kBlitNone, BlitCh(8, 0, 0xFF), BlitCh(8, 8, 0xFF00), BlitCh(8, 16, 0xFF0000));
    static const BlitterFormatDesc kBGR24 =
        BlitInt(3, kBlitNone, BlitCh(8, 16, 0xFF0000), BlitCh(8, 8, 0xFF00), BlitCh(8, 0, 0xFF));
    static const BlitterFormatDesc kABGR32 =
        BlitInt(4, BlitCh(8, 0, 0xFF), BlitCh(8, 24, 0xFF000000), BlitCh(8, 16, 0xFF0000), BlitCh(8, 8, 0xFF00));
    static const BlitterFormatDesc kARGB32 =
        BlitInt(4, BlitCh(8, 0, 0xFF), BlitCh(8, 8, 0xFF00), BlitCh(8, 16, 0xFF0000), BlitCh(8, 24, 0xFF000000));
    static const BlitterFormatDesc kBGRA32 =
        BlitInt(4, BlitCh(8, 24, 0xFF000000), BlitCh(8, 16, 0xFF0000), BlitCh(8, 8, 0xFF00), BlitCh(8, 0, 0xFF));
    static const BlitterFormatDesc kRHalf = BlitFloat(true, 1, -1, 0, -1, -1);
    static const BlitterFormatDesc kRGHalf = BlitFloat(true, 2, -1, 0, 1, -1);
    static const BlitterFormatDesc kRGBAHalf = BlitFloat(true, 4, 3, 0, 1, 2);
    static const BlitterFormatDesc kRFloat = BlitFloat(false, 1, -1, 0, -1, -1);
    static const BlitterFormatDesc kRGFloat = BlitFloat(false, 2, -1, 0, 1, -1);
    static const BlitterFormatDesc kRGBFloat = BlitFloat(false, 3, -1, 0, 1, 2);
    static const BlitterFormatDesc kRGBAFloat = BlitFloat(false, 4, 3, 0, 1, 2);
    // Alpha is component 0, which moves each colour up by one compared with RGBAFloat.
    static const BlitterFormatDesc kARGBFloat = BlitFloat(false, 4, 0, 1, 2, 3);

    switch (format)
    {
        case kTexFormatAlpha8: return kAlpha8;
        case kTexFormatR8: return kR8;
        case 21:
        case kTexFormatRG16: return kBlitRG16;
        case kTexFormatRGB565: return kRGB565;
        case kTexFormatARGB1555: return kARGB1555;
        case kTexFormatRGBA4444: return kRGBA4444;
        case kTexFormatARGB4444: return kARGB4444;
        case kTexFormatRGB24: return kRGB24;
        case kTexFormatBGR24: return kBGR24;
        case kTexFormatABGR32: return kABGR32;
        case kTexFormatARGB32: return kARGB32;
        case kTexFormatBGRA32: return kBGRA32;
        case kTexFormatRHalf: return kRHalf;
        case kTexFormatRGHalf: return kRGHalf;
        case kTexFormatRGBAHalf: return kRGBAHalf;
        case kTexFormatRFloat: return kRFloat;
        case kTexFormatRGFloat: return kRGFloat;
        case kTexFormatRGBFloat: return kRGBFloat;
        case kTexFormatRGBAFloat: return kRGBAFloat;
        case kTexFormatARGBFloat: return kARGBFloat;
        // The result does not show that a format was unknown: it simply reads as a 4-byte integer
        // pixel. Code that must tell the two apart has to check the format itself.
        default: return kBlitRGBA32;
    }
}
