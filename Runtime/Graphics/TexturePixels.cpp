/*
 * Converts texture pixels between their stored bytes and 32-bit or float colours, for single
 * pixels, bilinear samples and whole rectangles. Uncompressed data is addressed directly as
 * tightly packed rows and goes through per-format decode and encode switches that return false for
 * a format without a rule; the public functions turn that into a logged error. Compressed data is
 * read by decoding the blocks around the wanted rectangle into a temporary buffer, copying the
 * pixels out and freeing the buffer. The decompressor behind that step is one process-wide
 * function pointer, which can be swapped at run time.
 */
#include "Runtime/Graphics/TexturePixels.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/BlitterFloatConverters.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

const char* const kTexturePixelsDecodeFormatError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of "
    "supported compressed formats.";
const char* const kTexturePixelsEncodeFormatError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
// Logged for compressed formats that cannot be decoded here, and also when a format that decodes
// only as a whole image is asked for part of it.
const char* const kTexturePixelsCrunchError =
    "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";

namespace
{
// Shared by the whole process and read once per region decode. A null value means that software
// decompression is switched off, and DecompressImageRegion then fails with an error.
std::atomic<TextureImageDecompressor> g_TexturePixelsDecompressor{&DecompressTextureImage};

// The fallback colour returned by the float readers when a pixel cannot be read.
const ColorRGBAf kTexturePixelsWhite(1.0f, 1.0f, 1.0f, 1.0f);
// The floats nearest 1/15, 1/31, 1/63 and 1/255.
const float kTexturePixelsInv15 = 0.06666667f;
const float kTexturePixelsInv31 = 0.032258064f;
const float kTexturePixelsInv63 = 0.015873017f;
const float kTexturePixelsInv255 = 1.0f / 255.0f;

// The macros expand here, so the logged file and line are those of this helper and not of its
// caller; the message text has to tell the failures apart.
void TexturePixelsError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// Copies the bytes instead of casting the pointer because pixel addresses need not be aligned to
// two bytes. The value is in the byte order of the machine.
uint16_t TexturePixelsLoad16(const uint8_t* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

// Takes 32 bits so that callers can pass shifted and combined channels without a cast; only the
// low 16 bits are stored.
void TexturePixelsStore16(uint8_t* p, uint32_t v)
{
    const uint16_t w = static_cast<uint16_t>(v);
    memcpy(p, &w, 2);
}

uint32_t TexturePixelsLoad32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Here count is a number of floats, not bytes. The copy also works for source addresses without
// float alignment.
void TexturePixelsLoadFloats(const uint8_t* p, float* out, int count)
{
    memcpy(out, p, sizeof(float) * count);
}

void TexturePixelsStoreFloats(uint8_t* p, const float* in, int count)
{
    memcpy(p, in, sizeof(float) * count);
}

void TexturePixelsStoreHalves(uint8_t* p, const float* in, int count)
{
    for (int i = 0; i < count; ++i)
        TexturePixelsStore16(p + 2 * i, FloatToHalf(in[i]));
}

// Maps 0..1 to 0..scale, rounding to nearest. With scale 255, an input of 0.5 gives 127.5 + 0.5 =
// 128; inputs above 1 give scale itself.
uint32_t TexturePixelsQuantize(float x, float scale)
{
    // Written as a negated comparison so that NaN, which fails every comparison, gives 0 like zero
    // and negative values do. Testing x <= 0 would let NaN through to the integer cast.
    if (!(x > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::min(x, 1.0f) * scale + 0.5f);
}

uint8_t TexturePixelsToByte(float x)
{
    return static_cast<uint8_t>(TexturePixelsQuantize(x, 255.0f));
}

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 | 7 = 255
// and 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
uint32_t TexturePixelsWiden5(uint32_t x)
{
    return (x << 3) | (x >> 2);
}

// The same bit repetition for six bits: 63 becomes 252 | 3 = 255 and 32 becomes 128 | 2 = 130.
uint32_t TexturePixelsWiden6(uint32_t x)
{
    return (x << 2) | (x >> 4);
}

// The formats with a float or half decode that the 32-bit decoder converts.
bool TexturePixelsIsWideFormat(TextureFormat f)
{
    // TexturePixelsDecode32 sends these formats to the float decoder, while the float decoder
    // sends its byte formats back to TexturePixelsDecode32. A format must not be delegated in both
    // directions, or the two would call each other without end.
    return f == kTexFormatARGBFloat || IsHalfFormat(f) || IsFloatFormat(f) || f == kTexFormatRGB9e5Float;
}

// Three 9-bit mantissas share the 5-bit exponent in the top bits. The 24 is the exponent bias of
// 15 plus the 9 mantissa bits. For 1.0 the stored exponent is 16 and the mantissa 256, so 256 *
// 2^(16 - 24) = 1. There is no alpha, so it reads as 1.
ColorRGBAf TexturePixelsDecodeRGB9e5(uint32_t v)
{
    const float scale = std::ldexp(1.0f, static_cast<int>(v >> 27) - 24);
    return ColorRGBAf(static_cast<float>(v & 0x1FF) * scale, static_cast<float>((v >> 9) & 0x1FF) * scale,
                      static_cast<float>((v >> 18) & 0x1FF) * scale, 1.0f);
}

ColorRGBAf TexturePixelsBytesToFloat(ColorRGBA32 c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Decodes one pixel into a 32-bit colour; false for a format without a rule.
bool TexturePixelsDecode32(const uint8_t* p, TextureFormat f, ColorRGBA32& c)
{
    // The byte formats differ in channel order alone; channels missing from the format read as
    // 255. The colour is left untouched when false is returned.
    switch (f)
    {
    case kTexFormatAlpha8: c = ColorRGBA32(255, 255, 255, p[0]); return true;
    case kTexFormatARGB4444:
    {
        const uint32_t v = TexturePixelsLoad16(p);
        // Multiplying by 17 repeats the four bits in both halves of the byte, so 8 becomes 136
        // (0x88) and 15 becomes 255.
        c = ColorRGBA32(((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17, ((v >> 12) & 15) * 17);
        return true;
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t v = TexturePixelsLoad16(p);
        c = ColorRGBA32(((v >> 12) & 15) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
        return true;
    }
    case kTexFormatRGB24: c = ColorRGBA32(p[0], p[1], p[2], 255); return true;
    case kTexFormatRGBA32: c = ColorRGBA32(p[0], p[1], p[2], p[3]); return true;
    case kTexFormatARGB32: c = ColorRGBA32(p[1], p[2], p[3], p[0]); return true;
    case kTexFormatBGRA32: c = ColorRGBA32(p[2], p[1], p[0], p[3]); return true;
    case kTexFormatABGR32: c = ColorRGBA32(p[3], p[2], p[1], p[0]); return true;
    case kTexFormatBGR24: c = ColorRGBA32(p[2], p[1], p[0], 255); return true;
    case kTexFormatRGB565:
    {
        const uint32_t v = TexturePixelsLoad16(p);
        c = ColorRGBA32(TexturePixelsWiden5((v >> 11) & 31), TexturePixelsWiden6((v >> 5) & 63),
                        TexturePixelsWiden5(v & 31), 255);
        return true;
    }
    case kTexFormatLuminance8: c = ColorRGBA32(p[0], p[0], p[0], 255); return true;
    case kTexFormatARGB1555:
    {
        const uint32_t v = TexturePixelsLoad16(p);
        c = ColorRGBA32(TexturePixelsWiden5((v >> 10) & 31), TexturePixelsWiden5((v >> 5) & 31),
                        TexturePixelsWiden5(v & 31), (v & 0x8000) ? 255 : 0);
        return true;
    }
    default:
        if (TexturePixelsIsWideFormat(f))
        {
            // Goes through the float decoder and then clamps to 0..1, so a stored 2.5 comes out as
            // 255 and a negative value as 0.
            c = PixelColorToRGBA32(DecodePixelRGBAf(p, f));
            return true;
        }
        return false;
    }
}

// Float counterpart of TexturePixelsDecode32; it neither logs nor touches the colour when it
// returns false. Packed formats are scaled straight from their bits instead of being widened to
// bytes first, so a 5-bit 16 gives 16/31, about 0.5161, where the byte route would give 132/255,
// about 0.5176.
bool TexturePixelsDecodeF(const uint8_t* p, TextureFormat f, ColorRGBAf& c)
{
    switch (f)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    case kTexFormatABGR32:
    case kTexFormatLuminance8:
    {
        ColorRGBA32 b;
        // The result can be ignored because the cases listed above have a rule of their own in
        // TexturePixelsDecode32.
        TexturePixelsDecode32(p, f, b);
        c = TexturePixelsBytesToFloat(b);
        return true;
    }
    case kTexFormatARGB4444:
    {
        const uint32_t v = TexturePixelsLoad16(p);
        c = ColorRGBAf(((v >> 8) & 15) * kTexturePixelsInv15, ((v >> 4) & 15) * kTexturePixelsInv15,
                       (v & 15) * kTexturePixelsInv15, ((v >> 12) & 15) * kTexturePixelsInv15);
        return true;
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t v = TexturePixelsLoad16(p);
        c = ColorRGBAf(((v >> 12) & 15) * kTexturePixelsInv15, ((v >> 8) & 15) * kTexturePixelsInv15,
                       ((v >> 4) & 15) * kTexturePixelsInv15, (v & 15) * kTexturePixelsInv15);
        return true;
    }
    case kTexFormatRGB565:
    {
        const uint32_t v = TexturePixelsLoad16(p);
        c = ColorRGBAf(((v >> 11) & 31) * kTexturePixelsInv31, ((v >> 5) & 63) * kTexturePixelsInv63,
                       (v & 31) * kTexturePixelsInv31, 1.0f);
        return true;
    }
    case kTexFormatARGB1555:
    {
        const uint32_t v = TexturePixelsLoad16(p);
        c = ColorRGBAf(((v >> 10) & 31) * kTexturePixelsInv31, ((v >> 5) & 31) * kTexturePixelsInv31,
                       (v & 31) * kTexturePixelsInv31, (v & 0x8000) ? 1.0f : 0.0f);
        return true;
    }
    case kTexFormatARGBFloat:
    {
        // Alpha is stored first in this format, so the four floats are rotated into r, g, b, a
        // order.
        float v[4];
        TexturePixelsLoadFloats(p, v, 4);
        c = ColorRGBAf(v[1], v[2], v[3], v[0]);
        return true;
    }
    case kTexFormatRHalf:
        // Channels that the format does not store read as 1, not 0, in the half and float cases
        // alike.
        c = ColorRGBAf(BlitHalfToFloat(TexturePixelsLoad16(p)), 1.0f, 1.0f, 1.0f);
        return true;
    case kTexFormatRGHalf:
        c = ColorRGBAf(BlitHalfToFloat(TexturePixelsLoad16(p)), BlitHalfToFloat(TexturePixelsLoad16(p + 2)), 1.0f,
                       1.0f);
        return true;
    case kTexFormatRGBAHalf:
        c = ColorRGBAf(BlitHalfToFloat(TexturePixelsLoad16(p)), BlitHalfToFloat(TexturePixelsLoad16(p + 2)),
                       BlitHalfToFloat(TexturePixelsLoad16(p + 4)), BlitHalfToFloat(TexturePixelsLoad16(p + 6)));
        return true;
    case kTexFormatRFloat:
    {
        float v[1];
        TexturePixelsLoadFloats(p, v, 1);
        c = ColorRGBAf(v[0], 1.0f, 1.0f, 1.0f);
        return true;
    }
    case kTexFormatRGFloat:
    {
        float v[2];
        TexturePixelsLoadFloats(p, v, 2);
        c = ColorRGBAf(v[0], v[1], 1.0f, 1.0f);
        return true;
    }
    case kTexFormatRGBFloat:
    {
        float v[3];
        TexturePixelsLoadFloats(p, v, 3);
        c = ColorRGBAf(v[0], v[1], v[2], 1.0f);
        return true;
    }
    case kTexFormatRGBAFloat:
    {
        float v[4];
        TexturePixelsLoadFloats(p, v, 4);
        c = ColorRGBAf(v[0], v[1], v[2], v[3]);
        return true;
    }
    case kTexFormatRGB9e5Float: c = TexturePixelsDecodeRGB9e5(TexturePixelsLoad32(p)); return true;
    default: return false;
    }
}

// Packed formats keep the top bits of each byte and drop the rest, without rounding. That makes a
// decode followed by an encode exact: a 4-bit 8 widens to 136, and 136 >> 4 is 8 again. Formats
// found in neither switch return false with nothing written.
bool TexturePixelsEncode32(uint8_t* p, ColorRGBA32 c, TextureFormat f)
{
    switch (f)
    {
    case kTexFormatAlpha8: p[0] = c.a; return true;
    case kTexFormatARGB4444:
        TexturePixelsStore16(p, ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4));
        return true;
    case kTexFormatRGBA4444:
        TexturePixelsStore16(p, ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4));
        return true;
    case kTexFormatRGB24: p[0] = c.r; p[1] = c.g; p[2] = c.b; return true;
    case kTexFormatBGR24: p[0] = c.b; p[1] = c.g; p[2] = c.r; return true;
    case kTexFormatRGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; return true;
    case kTexFormatARGB32: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; return true;
    case kTexFormatBGRA32: p[0] = c.b; p[1] = c.g; p[2] = c.r; p[3] = c.a; return true;
    case kTexFormatABGR32: p[0] = c.a; p[1] = c.b; p[2] = c.g; p[3] = c.r; return true;
    case kTexFormatRGB565: TexturePixelsStore16(p, ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); return true;
    case kTexFormatARGB1555:
        TexturePixelsStore16(p, ((c.a >> 7) << 15) | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
        return true;
    case kTexFormatLuminance8:
        // The cast drops the fraction: pure green at 255 gives 149.685 and is stored as 149.
        // TexturePixelsEncodeF rounds instead and stores 150 for the same colour.
        p[0] = static_cast<uint8_t>(c.r * 0.299f + c.g * 0.587f + c.b * 0.114f);
        return true;
    default: break;
    }
    // The remaining formats store 0..1 values in r, g, b, a order, so a format with fewer channels
    // just writes a shorter prefix of this array.
    const float v[4] = {c.r * kTexturePixelsInv255, c.g * kTexturePixelsInv255, c.b * kTexturePixelsInv255,
                        c.a * kTexturePixelsInv255};
    switch (f)
    {
    case kTexFormatRHalf: TexturePixelsStoreHalves(p, v, 1); return true;
    case kTexFormatRGHalf: TexturePixelsStoreHalves(p, v, 2); return true;
    case kTexFormatRGBAHalf: TexturePixelsStoreHalves(p, v, 4); return true;
    case kTexFormatRFloat: TexturePixelsStoreFloats(p, v, 1); return true;
    case kTexFormatRGFloat: TexturePixelsStoreFloats(p, v, 2); return true;
    case kTexFormatRGBFloat: TexturePixelsStoreFloats(p, v, 3); return true;
    case kTexFormatRGBAFloat: TexturePixelsStoreFloats(p, v, 4); return true;
    default: return false;
    }
}

// Integer formats are clamped to 0..1 and rounded to nearest, unlike the truncation in
// TexturePixelsEncode32. Half and float formats take the channel values without that clamp, so
// values above 1 or below 0 can be stored.
bool TexturePixelsEncodeF(uint8_t* p, const ColorRGBAf& c, TextureFormat f)
{
    switch (f)
    {
    case kTexFormatAlpha8: p[0] = static_cast<uint8_t>(QuantizePixel8(c.a)); return true;
    case kTexFormatARGB4444:
        TexturePixelsStore16(p, (QuantizePixel4(c.a) << 12) | (QuantizePixel4(c.r) << 8) |
                                    (QuantizePixel4(c.g) << 4) | QuantizePixel4(c.b));
        return true;
    case kTexFormatRGBA4444:
        TexturePixelsStore16(p, (QuantizePixel4(c.r) << 12) | (QuantizePixel4(c.g) << 8) |
                                    (QuantizePixel4(c.b) << 4) | QuantizePixel4(c.a));
        return true;
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    case kTexFormatABGR32:
        // Quantizes here and leaves the byte order to the 32-bit encoder, so the channel layouts
        // of these six formats are written down in one place.
        return TexturePixelsEncode32(p,
                                     ColorRGBA32(static_cast<uint8_t>(QuantizePixel8(c.r)),
                                                 static_cast<uint8_t>(QuantizePixel8(c.g)),
                                                 static_cast<uint8_t>(QuantizePixel8(c.b)),
                                                 static_cast<uint8_t>(QuantizePixel8(c.a))),
                                     f);
    case kTexFormatRGB565:
        TexturePixelsStore16(p, (QuantizePixel5(c.r) << 11) | (QuantizePixel6(c.g) << 5) | QuantizePixel5(c.b));
        return true;
    case kTexFormatARGB1555:
        TexturePixelsStore16(p, (QuantizePixel5(c.r) << 10) | (QuantizePixel5(c.g) << 5) | QuantizePixel5(c.b) |
                                    (QuantizePixel1(c.a) << 15));
        return true;
    case kTexFormatLuminance8:
        p[0] = static_cast<uint8_t>(QuantizePixel8(c.r * 0.299f + c.g * 0.587f + c.b * 0.114f));
        return true;
    case kTexFormatARGBFloat:
    {
        // Alpha goes first to match the order in which TexturePixelsDecodeF reads this format.
        const float v[4] = {c.a, c.r, c.g, c.b};
        TexturePixelsStoreFloats(p, v, 4);
        return true;
    }
    // These cases read a prefix of the colour through its pointer and so depend on r, g, b and a
    // lying next to each other in that order.
    case kTexFormatRHalf: TexturePixelsStoreHalves(p, c.GetPtr(), 1); return true;
    case kTexFormatRGHalf: TexturePixelsStoreHalves(p, c.GetPtr(), 2); return true;
    case kTexFormatRGBAHalf: TexturePixelsStoreHalves(p, c.GetPtr(), 4); return true;
    case kTexFormatRFloat: TexturePixelsStoreFloats(p, c.GetPtr(), 1); return true;
    case kTexFormatRGFloat: TexturePixelsStoreFloats(p, c.GetPtr(), 2); return true;
    case kTexFormatRGBFloat: TexturePixelsStoreFloats(p, c.GetPtr(), 3); return true;
    case kTexFormatRGBAFloat: TexturePixelsStoreFloats(p, c.GetPtr(), 4); return true;
    case kTexFormatRGB9e5Float:
    {
        // Alpha has no place in this format and is dropped.
        const uint32_t v = EncodeRGB9e5(c.r, c.g, c.b);
        memcpy(p, &v, 4);
        return true;
    }
    default: return false;
    }
}

// A float pixel coordinate to an integer: NaN gives 0, values are clamped to
// the int32 range while still floats, negative values round down.
int TexturePixelsFloorToInt(float value)
{
    // NaN must be handled before the clamp, which would pass it on to a cast whose result is
    // undefined.
    if (std::isnan(value))
        return 0;
    // The largest float below 2^31 and -2^31.
    value = std::clamp(value, -2147483648.0f, 2147483520.0f);
    if (value >= 0.0f)
        return static_cast<int>(value);
    // A cast cuts towards zero, so a negative value is first moved down by almost one: -0.25
    // becomes about -1.25 and is cut to -1.
    const float shifted = value - 0.99999994f;
    // Near the lower limit the shifted value can reach -2^31; returning the limit directly keeps
    // the cast within the int range.
    return shifted <= -2147483648.0f ? INT32_MIN : static_cast<int>(shifted);
}

// Makes a coordinate finite: infinities become the nearest limit and NaN becomes 0. The bilinear
// reader relies on this when it subtracts the integer part, where an infinity would give an
// unusable weight.
float TexturePixelsSanitize(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, -2147483648.0f, 2147483520.0f);
}

// Assumes rows without padding. The arithmetic is in 64 bits because y * width * bpp can exceed an
// int for large images. The coordinates must already lie inside the image.
const uint8_t* TexturePixelsAt(const uint8_t* data, int width, TextureFormat format, int x, int y)
{
    const int64_t bpp = GetBytesPerPixel(format);
    return data + (static_cast<int64_t>(y) * width + x) * bpp;
}

// The checks shared by both rectangle reads; logs and returns false on the
// first failure.
bool TexturePixelsCheckRect(int width, int height, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
    {
        TexturePixelsError("Width and height must be positive");
        return false;
    }
    // Summed in 64 bits, so a large x plus w is compared correctly instead of wrapping to a
    // negative number and passing the test.
    const int64_t right = static_cast<int64_t>(x) + w;
    const int64_t top = static_cast<int64_t>(y) + h;
    if (x >= 0 && y >= 0 && right <= width && top <= height)
        return true;
    // At least one of the four tests below must hold once the combined test above has failed, so
    // the buffer is filled before it is logged. If several hold, the last one overwrites the
    // others: a negative x together with a top edge that is too high reports the top edge.
    char message[256];
    if (x < 0)
        snprintf(message, 255, "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        snprintf(message, 255, "Texture rectangle is out of bounds (%d < 0)", y);
    if (right > width)
        snprintf(message, 255, "Texture rectangle is out of bounds (%d + %d > %d)", x, w, width);
    if (top > height)
        snprintf(message, 255, "Texture rectangle is out of bounds (%d + %d > %d)", y, h, height);
    TexturePixelsError(message);
    return false;
}

// Bytes divided by 255 into floats; blocks of a fixed 16 are what the
// compiler turns into vector code without checks at -O2.
void TexturePixelsBytesToFloats(const uint8_t* __restrict src, float* __restrict dst, int64_t count)
{
    // The second loop handles what is left after the blocks of 16. Five RGBA pixels are 20 bytes,
    // so 16 go through the block loop and 4 through the tail. The two buffers must not overlap, as
    // the restrict qualifiers promise.
    int64_t i = 0;
    for (; i + 16 <= count; i += 16)
        for (int k = 0; k < 16; ++k)
            dst[i + k] = src[i + k] / 255.0f;
    for (; i < count; ++i)
        dst[i] = src[i] / 255.0f;
}

// Walks a rectangle that the caller has already checked and hands the address of each pixel to the
// decode callable. Source rows are width pixels apart, while output rows are packed w apart, so
// out needs room for w * h elements.
template <class Out, class Decode>
void TexturePixelsReadRect(const uint8_t* data, int width, int bpp, int x, int y, int w, int h, Out* out,
                           Decode decode)
{
    for (int row = 0; row < h; ++row)
    {
        // With width 100, 4 bytes per pixel, x = 5 and y + row = 2, the row starts at byte (200 +
        // 5) * 4 = 820.
        const uint8_t* src = data + ((static_cast<int64_t>(y) + row) * width + x) * bpp;
        Out* dst = out + static_cast<int64_t>(row) * w;
        for (int i = 0; i < w; ++i)
            dst[i] = decode(src + static_cast<int64_t>(i) * bpp);
    }
}

// The fast rectangle reads into floats; false for a format without one.
bool TexturePixelsReadRectF(const uint8_t* data, int width, TextureFormat f, int x, int y, int w, int h,
                            ColorRGBAf* out)
{
    const int bpp = GetBytesPerPixel(f);
    // This list decides what the float rectangle read accepts. TexturePixelsDecodeF has rules for
    // more formats, such as ARGB4444, which still return false here.
    switch (f)
    {
    case kTexFormatAlpha8:
        TexturePixelsReadRect(data, width, bpp, x, y, w, h, out,
                              [](const uint8_t* p) { return ColorRGBAf(1.0f, 1.0f, 1.0f, p[0] / 255.0f); });
        return true;
    case kTexFormatRGB24:
        TexturePixelsReadRect(data, width, bpp, x, y, w, h, out, [](const uint8_t* p) {
            return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
        });
        return true;
    case kTexFormatRGBA32:
        // Channels in the same order on both sides: a flat run a row.
        for (int row = 0; row < h; ++row)
            TexturePixelsBytesToFloats(data + ((static_cast<int64_t>(y) + row) * width + x) * 4,
                                       out[static_cast<int64_t>(row) * w].GetPtr(), static_cast<int64_t>(w) * 4);
        return true;
    case kTexFormatARGB32:
        TexturePixelsReadRect(data, width, bpp, x, y, w, h, out, [](const uint8_t* p) {
            return ColorRGBAf(p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, p[0] / 255.0f);
        });
        return true;
    case kTexFormatBGRA32:
        TexturePixelsReadRect(data, width, bpp, x, y, w, h, out, [](const uint8_t* p) {
            return ColorRGBAf(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f);
        });
        return true;
    case kTexFormatRGB565:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
    case kTexFormatRGB9e5Float:
        // The decoder's result is not checked, so a format may join this group only if
        // TexturePixelsDecodeF has a rule for it; otherwise an unset colour would be returned.
        TexturePixelsReadRect(data, width, bpp, x, y, w, h, out, [f](const uint8_t* p) {
            ColorRGBAf c;
            TexturePixelsDecodeF(p, f, c);
            return c;
        });
        return true;
    default: return false;
    }
}

// The 32-bit twin of TexturePixelsReadRectF. It returns false before writing anything if the
// format is not listed.
bool TexturePixelsReadRect32(const uint8_t* data, int width, TextureFormat f, int x, int y, int w, int h,
                             ColorRGBA32* out)
{
    const int bpp = GetBytesPerPixel(f);
    switch (f)
    {
    case kTexFormatRGBA32:
        // The stored bytes already have the layout of ColorRGBA32, so whole rows are copied. The
        // copy goes row by row because the image can be wider than the rectangle.
        for (int row = 0; row < h; ++row)
            memcpy(out + static_cast<int64_t>(row) * w, data + ((static_cast<int64_t>(y) + row) * width + x) * 4,
                   static_cast<size_t>(w) * 4);
        return true;
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
    case kTexFormatRGB9e5Float:
        // As in the float version, the decode result is ignored, so each format grouped here needs
        // a rule in TexturePixelsDecode32.
        TexturePixelsReadRect(data, width, bpp, x, y, w, h, out, [f](const uint8_t* p) {
            ColorRGBA32 c;
            TexturePixelsDecode32(p, f, c);
            return c;
        });
        return true;
    default: return false;
    }
}

// Reads the rectangle of a compressed level through a decoded region.
template <class Out, class Convert>
bool TexturePixelsReadCompressed(const uint8_t* data, int width, int height, TextureFormat format, int x, int y,
                                 int w, int h, Out* out, Convert convert)
{
    // Owned by this function once the decode succeeds. On failure DecompressImageRegion has
    // released its own buffer and logged the reason, so returning at once leaks nothing.
    DecompressedImageRegion region;
    if (!DecompressImageRegion(data, width, height, format, x, y, w, h, region))
        return false;
    for (int row = 0; row < h; ++row)
    {
        // The region starts on a block boundary at or before the rectangle, so the origin is
        // subtracted. With 4 x 4 blocks, x = 5, y = 6 and a 2 x 2 rectangle, the region starts at
        // (4, 4) and is 4 wide; the first pixel is at (6 - 4) * 4 + (5 - 4) = 9.
        const ColorRGBA32* src = region.pixels + static_cast<int64_t>(y + row - region.originY) * region.width +
                                 (x - region.originX);
        Out* dst = out + static_cast<int64_t>(row) * w;
        for (int i = 0; i < w; ++i)
            dst[i] = convert(src[i]);
    }
    FreeImageRegion(region);
    return true;
}

// Rounds up for a non-negative v and a positive d: 5 pixels in blocks of 4 give 8 / 4 = 2 blocks.
int64_t TexturePixelsCeilDiv(int64_t v, int64_t d)
{
    return (v + d - 1) / d;
}

// The square footprint of an ASTC format (48 to 53 and 54 to 59).
int TexturePixelsASTCBlock(TextureFormat f)
{
    // Both ranges list the sizes in the same order, so the remainder selects the size: 56 gives
    // (56 - 48) % 6 = 2, a footprint of 6 x 6. The caller must pass a value from 48 to 59.
    static const int kSizes[6] = {4, 5, 6, 8, 10, 12};
    return kSizes[(f - 48) % 6];
}
} // namespace

// Brings a pixel index into 0..size - 1, either by clamping to the edge or by repeating the image.
// An empty size gives 0, which also avoids a division by zero. The index is 64 bits wide so that
// callers can pass a neighbour at x + 1 without overflow.
int ApplyPixelWrap(int64_t index, int size, bool clamp)
{
    if (clamp)
    {
        if (size < 1 || index < 0)
            return 0;
        return index > size - 1 ? size - 1 : static_cast<int>(index);
    }
    if (size <= 0)
        return 0;
    if (index >= 0 && index < size)
        return static_cast<int>(index);
    // Division cuts towards zero, so enough whole sizes are added to make the index non-negative.
    // With size 4, -1 becomes -1 + 1 * 4 = 3 and -5 becomes -5 + 2 * 4 = 3. An exact multiple
    // overshoots, -4 becoming 4, and the final remainder brings it back to 0.
    if (index < 0)
        index = index + (1 - index / size) * size;
    return static_cast<int>(index % size);
}

uint32_t QuantizePixel8(float x)
{
    return TexturePixelsQuantize(x, 255.0f);
}
uint32_t QuantizePixel4(float x)
{
    return TexturePixelsQuantize(x, 15.0f);
}
uint32_t QuantizePixel5(float x)
{
    return TexturePixelsQuantize(x, 31.0f);
}
uint32_t QuantizePixel6(float x)
{
    return TexturePixelsQuantize(x, 63.0f);
}
// With a single step the rounding acts as a threshold: 0.5 and above give 1, anything lower gives
// 0.
uint32_t QuantizePixel1(float x)
{
    return TexturePixelsQuantize(x, 1.0f);
}

// Clamps and rounds each channel, so values outside 0..1 are lost and NaN becomes 0.
ColorRGBA32 PixelColorToRGBA32(const ColorRGBAf& c)
{
    return ColorRGBA32(TexturePixelsToByte(c.r), TexturePixelsToByte(c.g), TexturePixelsToByte(c.b),
                       TexturePixelsToByte(c.a));
}

// Packs three floats into 9-bit mantissas with one shared exponent, chosen from the largest
// channel; smaller channels lose precision accordingly. The layout matches
// TexturePixelsDecodeRGB9e5.
uint32_t EncodeRGB9e5(float r, float g, float b)
{
    // The limit is the largest value the format can hold, 511 * 2^7 = 65408. Negative values and
    // NaN fail the comparison and become 0.
    const auto clampChannel = [](float v) { return v > 0.0f ? std::min(v, 65408.0f) : 0.0f; };
    r = clampChannel(r);
    g = clampChannel(g);
    b = clampChannel(b);
    const float largest = std::max(r, std::max(g, b));
    int e = -16;
    if (largest > 0.0f)
    {
        int exponent = 0;
        std::frexp(largest, &exponent);
        // The frexp mantissa lies in 0.5..1, so exponent - 1 is the power of two at or below the
        // largest channel. The lower bound of -16 keeps the stored field, e + 16, from going
        // negative; zero and very small colours use it.
        e = std::max(-16, exponent - 1);
    }
    float scale = std::ldexp(1.0f, e - 8);
    // Rounding can push the largest mantissa to 512, which needs ten bits and would be masked to
    // 0. For 1.9999 the scale is 1/256 and the mantissa rounds to 512; doubling the scale stores
    // 256 with the next exponent. The clamp to 65408 keeps this from happening at the top
    // exponent.
    if (std::floor(largest / scale + 0.5f) == 512.0f)
    {
        scale *= 2.0f;
        ++e;
    }
    const auto channel = [scale](float v) { return static_cast<uint32_t>(std::floor(v / scale + 0.5f)) & 0x1FF; };
    return channel(r) | (channel(g) << 9) | (channel(b) << 18) | (static_cast<uint32_t>(e + 16) << 27);
}

// A null pixel is ignored without a message. An unsupported format is logged and leaves the pixel
// bytes unchanged.
void EncodePixelRGBA32(uint8_t* pixel, ColorRGBA32 color, TextureFormat format)
{
    if (pixel == nullptr)
        return;
    if (!TexturePixelsEncode32(pixel, color, format))
        TexturePixelsError(kTexturePixelsEncodeFormatError);
}

void EncodePixelRGBAf(uint8_t* pixel, const ColorRGBAf& color, TextureFormat format)
{
    if (pixel == nullptr)
        return;
    if (!TexturePixelsEncodeF(pixel, color, format))
        TexturePixelsError(kTexturePixelsEncodeFormatError);
}

// Returns opaque white both for a null pixel, silently, and for an unsupported format, with an
// error. Callers cannot tell either from a pixel that really is white.
ColorRGBA32 DecodePixelRGBA32(const uint8_t* pixel, TextureFormat format)
{
    ColorRGBA32 c(255, 255, 255, 255);
    if (pixel == nullptr)
        return c;
    if (!TexturePixelsDecode32(pixel, format, c))
    {
        TexturePixelsError(kTexturePixelsDecodeFormatError);
        return ColorRGBA32(255, 255, 255, 255);
    }
    return c;
}

// Handles null and unsupported formats like DecodePixelRGBA32. Channel values are not clamped, so
// half and float formats can return values outside 0..1.
ColorRGBAf DecodePixelRGBAf(const uint8_t* pixel, TextureFormat format)
{
    ColorRGBAf c = kTexturePixelsWhite;
    if (pixel == nullptr)
        return c;
    if (!TexturePixelsDecodeF(pixel, format, c))
    {
        TexturePixelsError(kTexturePixelsDecodeFormatError);
        return kTexturePixelsWhite;
    }
    return c;
}

// Coordinates outside the image are wrapped or clamped instead of rejected. The image reference is
// const, but the pixel memory it points to is written. An image without data is skipped silently.
void SetImagePixel(const ImageReference& image, int x, int y, bool clampU, bool clampV, const ColorRGBAf& color)
{
    if (image.GetImageData() == nullptr)
        return;
    x = ApplyPixelWrap(x, image.GetWidth(), clampU);
    y = ApplyPixelWrap(y, image.GetHeight(), clampV);
    uint8_t* row = image.GetRowPtr(y);
    EncodePixelRGBAf(row + static_cast<int64_t>(x) * GetBytesPerPixel(image.GetFormat()), color, image.GetFormat());
}

ColorRGBAf GetImagePixel(const uint8_t* data, int width, int height, TextureFormat format, bool clampU, bool clampV,
                         int x, int y)
{
    if (data == nullptr || width <= 0 || height <= 0)
    {
        TexturePixelsError("Cannot read a pixel of an image without pixel data");
        return kTexturePixelsWhite;
    }
    x = ApplyPixelWrap(x, width, clampU);
    y = ApplyPixelWrap(y, height, clampV);
    // A block format cannot be addressed by pixel, so the block that holds the pixel is decoded
    // and freed on every call. Reading many pixels is much cheaper through GetImagePixels.
    if (IsPartiallyDecompressibleFormat(format))
    {
        DecompressedImageRegion region;
        if (!DecompressImageRegion(data, width, height, format, x, y, 1, 1, region))
            return kTexturePixelsWhite;
        // The colour is copied out before the region that holds it is freed.
        const ColorRGBA32 c =
            region.pixels[static_cast<int64_t>(y - region.originY) * region.width + (x - region.originX)];
        FreeImageRegion(region);
        return TexturePixelsBytesToFloat(c);
    }
    if (IsImageLayerFormat(format))
        return DecodePixelRGBAf(TexturePixelsAt(data, width, format, x, y), format);
    TexturePixelsError(kTexturePixelsDecodeFormatError);
    return kTexturePixelsWhite;
}

// Pixel i sits at i / width, without a half-pixel offset. For width 4 and u = 0.375, px is 1.5, so
// pixels 1 and 2 are mixed in equal parts. The wrap modes apply to the pixel indices, not to u and
// v.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, bool clampU,
                                 bool clampV, float u, float v)
{
    if (data == nullptr || width <= 0 || height <= 0)
    {
        TexturePixelsError("Cannot read a pixel of an image without pixel data");
        return kTexturePixelsWhite;
    }
    const bool partial = IsPartiallyDecompressibleFormat(format);
    if (!partial && !IsImageLayerFormat(format))
    {
        TexturePixelsError(kTexturePixelsDecodeFormatError);
        return kTexturePixelsWhite;
    }
    // Cleaned twice: first the input, so that NaN and infinity do not enter the product, then the
    // product, which can exceed the int range again after the multiplication.
    const float px = TexturePixelsSanitize(static_cast<float>(width) * TexturePixelsSanitize(u));
    const float py = TexturePixelsSanitize(static_cast<float>(height) * TexturePixelsSanitize(v));
    const int x0 = TexturePixelsFloorToInt(px);
    const int y0 = TexturePixelsFloorToInt(py);
    const float fx = px - static_cast<float>(x0);
    const float fy = py - static_cast<float>(y0);

    ColorRGBAf c[4];
    // When the 2 x 2 neighbourhood lies fully inside the image, one rectangle read fetches it with
    // a single region decode. The other branch decodes a region for each of the four pixels.
    if (partial && x0 >= 0 && y0 >= 0 && static_cast<int64_t>(x0) + 1 < width && static_cast<int64_t>(y0) + 1 < height)
    {
        if (!GetImagePixels(data, width, height, format, x0, y0, 2, 2, c))
            return kTexturePixelsWhite;
    }
    else
    {
        // Each neighbour is wrapped by itself, so at the last column of a 4-wide image the pair is
        // 3 and 0 when repeating, but 3 and 3 when clamping.
        const int xs[2] = {ApplyPixelWrap(x0, width, clampU), ApplyPixelWrap(static_cast<int64_t>(x0) + 1, width, clampU)};
        const int ys[2] = {ApplyPixelWrap(y0, height, clampV),
                           ApplyPixelWrap(static_cast<int64_t>(y0) + 1, height, clampV)};
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                c[j * 2 + i] = partial ? GetImagePixel(data, width, height, format, clampU, clampV, xs[i], ys[j])
                                       : DecodePixelRGBAf(TexturePixelsAt(data, width, format, xs[i], ys[j]), format);
    }
    // The first two colours are the row at y0 and the last two the row at y0 + 1. Each pair is
    // mixed by fx, then the two results by fy.
    return (c[0] * (1.0f - fx) + c[1] * fx) * (1.0f - fy) + (c[2] * (1.0f - fx) + c[3] * fx) * fy;
}

// Fills out with w * h colours, row by row without gaps; the caller must provide that much room. A
// false result has been logged and leaves out untouched, since the checks and the decode come
// before the first write.
bool GetImagePixels(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                    ColorRGBAf* out)
{
    if (!TexturePixelsCheckRect(width, height, x, y, w, h))
        return false;
    if (data == nullptr || out == nullptr)
    {
        TexturePixelsError("Cannot read pixels without pixel data or an output array");
        return false;
    }
    if (!IsCompressedTextureFormat(format))
    {
        if (TexturePixelsReadRectF(data, width, format, x, y, w, h, out))
            return true;
        TexturePixelsError(kTexturePixelsDecodeFormatError);
        return false;
    }
    // Formats that decode only as a whole image are accepted if the rectangle is exactly the full
    // level. Asking for 32 x 32 pixels of a 64 x 64 level in such a format ends in the error
    // below.
    if (IsPartiallyDecompressibleFormat(format) ||
        (IsWholeImageDecompressibleFormat(format) && x == 0 && y == 0 && w == width && h == height))
        return TexturePixelsReadCompressed(data, width, height, format, x, y, w, h, out, TexturePixelsBytesToFloat);
    TexturePixelsError(kTexturePixelsCrunchError);
    return false;
}

// Same checks and order as GetImagePixels, but the output is 32-bit. Decompressed pixels are
// already in that form and are copied without conversion.
bool GetImagePixels32(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                      ColorRGBA32* out)
{
    if (!TexturePixelsCheckRect(width, height, x, y, w, h))
        return false;
    if (data == nullptr || out == nullptr)
    {
        TexturePixelsError("Cannot read pixels without pixel data or an output array");
        return false;
    }
    if (!IsCompressedTextureFormat(format))
    {
        if (TexturePixelsReadRect32(data, width, format, x, y, w, h, out))
            return true;
        TexturePixelsError(kTexturePixelsDecodeFormatError);
        return false;
    }
    if (IsPartiallyDecompressibleFormat(format) ||
        (IsWholeImageDecompressibleFormat(format) && x == 0 && y == 0 && w == width && h == height))
        return TexturePixelsReadCompressed(data, width, height, format, x, y, w, h, out,
                                           [](ColorRGBA32 c) { return c; });
    TexturePixelsError(kTexturePixelsCrunchError);
    return false;
}

// Validation is complete before the first write, so a false result means the image is unchanged.
// Here count is the number of colours supplied; it may exceed w * h, and the surplus is ignored.
bool SetImagePixels(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                    int64_t count, const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        TexturePixelsError(kTexturePixelsEncodeFormatError);
        return false;
    }
    if (w <= 0 || h <= 0)
    {
        TexturePixelsError("Width and height must be positive");
        return false;
    }
    // Multiplied in 64 bits, since w * h can overflow an int and would then let a short array
    // pass.
    if (count < static_cast<int64_t>(w) * h)
    {
        TexturePixelsError("Array size must be at least width*height");
        return false;
    }
    const int64_t right = static_cast<int64_t>(x) + w;
    const int64_t top = static_cast<int64_t>(y) + h;
    if (x < 0 || y < 0 || right < 0 || top > height || right > width || top < 0)
    {
        TexturePixelsError("Texture rectangle is out of bounds");
        return false;
    }
    // Acts as the list of writable formats. The loop below ignores the result of
    // TexturePixelsEncodeF, so a format added here needs a rule there, or its pixels would
    // silently stay unwritten.
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
    case kTexFormatRGB9e5Float: break;
    default: TexturePixelsError(kTexturePixelsEncodeFormatError); return false;
    }
    if (data == nullptr || colors == nullptr)
    {
        TexturePixelsError("Cannot write pixels without pixel data or colours");
        return false;
    }
    const int64_t bpp = GetBytesPerPixel(format);
    for (int row = 0; row < h; ++row)
    {
        uint8_t* dst = data + ((static_cast<int64_t>(y) + row) * width + x) * bpp;
        const ColorRGBAf* src = colors + static_cast<int64_t>(row) * w;
        for (int i = 0; i < w; ++i)
            TexturePixelsEncodeF(dst + i * bpp, src[i], format);
    }
    return true;
}

// Formats whose blocks can be decoded independently, so that part of an image can be read. The
// ranges must stay in step with the block sizes in DecompressImageRegion and with the table in
// TexturePixelsASTCBlock.
bool IsPartiallyDecompressibleFormat(TextureFormat f)
{
    return f == 34 || (f >= 45 && f <= 47) || (f >= 48 && f <= 59);
}

// Formats that are handed to the decompressor as one complete level, whatever rectangle was
// requested.
bool IsWholeImageDecompressibleFormat(TextureFormat f)
{
    return f >= 30 && f <= 33;
}

// Decodes the smallest block-aligned area that covers the rectangle. On success the region owns
// its pixels and the caller must pass it to FreeImageRegion; on failure it stays reset. The length
// of data is not passed in, so it must hold the full level for the given size and format.
bool DecompressImageRegion(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w,
                           int h, DecompressedImageRegion& region)
{
    // Overwrites the region without freeing it, so a region still holding pixels must be released
    // before it is reused here.
    region = DecompressedImageRegion();
    const bool whole = IsWholeImageDecompressibleFormat(format);
    if (!whole && !IsPartiallyDecompressibleFormat(format))
    {
        TexturePixelsError(kTexturePixelsCrunchError);
        return false;
    }
    if (data == nullptr || width <= 0 || height <= 0 || w <= 0 || h <= 0 || x < 0 || y < 0 ||
        static_cast<int64_t>(x) + w > width || static_cast<int64_t>(y) + h > height)
    {
        TexturePixelsError("Cannot decompress a texture region outside the image");
        return false;
    }
    // Loaded once into a local, so the null test and the calls for the individual bands use the
    // same function even if another thread swaps it meanwhile.
    const TextureImageDecompressor decompress = g_TexturePixelsDecompressor.load(std::memory_order_acquire);
    if (decompress == nullptr)
    {
        TexturePixelsError("Software decompression of compressed textures is not available");
        return false;
    }
    const int64_t levelBytes = CalculateLevelSize(width, height, format);

    // ETC blocks are 4 x 4 pixels and 8 bytes (16 with an alpha block); ASTC
    // blocks are 16 bytes over their own square footprint. Blocks are stored
    // row by row, so a band of blocks is one contiguous run of bytes.
    int block;
    int64_t blockBytes;
    if (whole)
    {
        // The complete level counts as one block; the byte size per block is not used on this
        // path.
        block = width;
        blockBytes = 0;
    }
    else if (format >= 48)
    {
        block = TexturePixelsASTCBlock(format);
        blockBytes = 16;
    }
    else
    {
        block = GetTextureFormatBlockSize(format);
        blockBytes = (format == 34 || format == 45 || format == 46) ? 8 : 16;
    }

    int ox = 0, oy = 0, rw = width, rh = height;
    if (!whole)
    {
        // The start is rounded down and the end up to block boundaries. For blocks of 6 with x = 7
        // and w = 6, the origin is 6 and the width is two blocks, 12. At the right or top edge the
        // region can reach past the image, because the last blocks are stored whole.
        ox = x / block * block;
        oy = y / block * block;
        rw = static_cast<int>(TexturePixelsCeilDiv(static_cast<int64_t>(x) + w - ox, block) * block);
        rh = static_cast<int>(TexturePixelsCeilDiv(static_cast<int64_t>(y) + h - oy, block) * block);
    }
    // Four bytes per decoded pixel, computed in size_t so that the product is not limited to the
    // int range.
    const size_t bytes = static_cast<size_t>(rw) * static_cast<size_t>(rh) * 4;
    uint8_t* buffer =
        static_cast<uint8_t*>(MemoryAllocate(bytes, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    if (buffer == nullptr)
    {
        TexturePixelsError("Out of memory for the decompressed texture region");
        return false;
    }

    bool ok = true;
    if (whole)
    {
        ok = decompress(format, width, height, data, static_cast<size_t>(levelBytes), width, height, buffer);
    }
    else
    {
        // Rounded up because a partly used block at the end of a row is stored in full: a width of
        // 10 with blocks of 4 takes 3 blocks.
        const int64_t blocksPerRow = TexturePixelsCeilDiv(width, block);
        // Goes one row of blocks at a time, because the next band of the region lies a full image
        // row of blocks further on. The loop stops at the first failure.
        for (int band = 0; ok && band < rh / block; ++band)
        {
            // For a 16-wide image with 4 x 4 blocks of 8 bytes and a region starting at (4, 4),
            // band 0 begins at (1 * 4 + 1) * 8 = 40.
            const int64_t offset = ((oy / block + band) * blocksPerRow + ox / block) * blockBytes;
            const int64_t bandBytes = rw / block * blockBytes;
            // Keeps the read within the size calculated for the level before any bytes of this
            // band are passed on.
            if (offset + bandBytes > levelBytes)
            {
                TexturePixelsError("The compressed texture data is too short for its size");
                ok = false;
                break;
            }
            // The decompressor sees the band as a small image of rw x block pixels. Its output
            // goes behind the earlier bands: for band 1 with blocks of 4 and rw = 8, that is 1 * 4
            // * 8 * 4 = 128 bytes into the buffer.
            ok = decompress(format, rw, block, data + offset, static_cast<size_t>(bandBytes), rw, block,
                            buffer + static_cast<size_t>(band) * block * rw * 4);
        }
    }
    if (!ok)
    {
        TexturePixelsError("Could not decompress the texture region");
        // The region has not received the buffer yet, so it must be freed here; the caller would
        // have no pointer to it.
        MemoryFree(buffer, kMemTempAlloc);
        return false;
    }
    // Ownership passes to the region from here on. The width stored with it is the row stride of
    // the buffer, which can be larger than the requested width.
    region.pixels = reinterpret_cast<ColorRGBA32*>(buffer);
    region.blockSize = block;
    region.originX = ox;
    region.originY = oy;
    region.width = rw;
    region.height = rh;
    return true;
}

// Must use the same memory label as the allocation in DecompressImageRegion. The region is reset
// afterwards so that the freed pointer does not stay behind in it.
void FreeImageRegion(DecompressedImageRegion& region)
{
    if (region.pixels != nullptr)
        MemoryFree(region.pixels, kMemTempAlloc);
    region = DecompressedImageRegion();
}

// Takes effect for region decodes that start later; one already running keeps the function it
// loaded, which must therefore stay callable until it has finished. Passing null switches
// decompression off. The release store pairs with the acquire loads, so data prepared before the
// call is visible to the threads that pick up the new function.
void SetTexturePixelsDecompressor(TextureImageDecompressor decompressor)
{
    g_TexturePixelsDecompressor.store(decompressor, std::memory_order_release);
}

// Lets a caller remember the current function before replacing it and put it back later; the
// result can be null.
TextureImageDecompressor GetTexturePixelsDecompressor()
{
    return g_TexturePixelsDecompressor.load(std::memory_order_acquire);
}
