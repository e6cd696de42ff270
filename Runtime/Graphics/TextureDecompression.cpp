/*
 * Decodes block-compressed images to 8-bit RGBA on the CPU and converts whole images between
 * graphics formats. A format number is first sorted into a decoder family, and both the size
 * calculation and the decoding switch on that family, so the byte count is checked for the decoder
 * that then runs. ConvertImageFormat passes a compressed source through DecompressTextureImage,
 * straight into the destination when that is tightly packed RGBA32 and otherwise through a
 * temporary image that the blitter converts. Uncompressed sources go to the blitter slice by
 * slice. Sizes and pointers are checked before any pixel is written, and no state is kept between
 * calls.
 */
#include "Runtime/Graphics/TextureDecompression.h"

#include "Runtime/Graphics/ASTCDecoder.h"
#include "Runtime/Graphics/BlitterConverter.h"
#include "Runtime/Graphics/BlitterFloatConverters.h"
#include "Runtime/Graphics/ETCDecoder.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PVRTCDecoder.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// One value per decoding path. kTexDecompressNone marks a format without a decoder here, and
// callers turn it into a refusal or a size of 0.
enum TexDecompressKind
{
    kTexDecompressNone,
    kTexDecompressPVRTC2,
    kTexDecompressPVRTC4,
    kTexDecompressETC,
    kTexDecompressETCPunchThrough,
    kTexDecompressETCRGBA,
    kTexDecompressASTC,
};

TexDecompressKind GetTexDecompressKind(TextureFormat format)
{
    switch (format)
    {
        case 30: case 31: return kTexDecompressPVRTC2;
        case 32: case 33: return kTexDecompressPVRTC4;
        // ETC2 RGB extends ETC1 by giving a meaning to blocks whose base plus difference
        // overflows, so one decoder serves both formats.
        case 34: case 45: return kTexDecompressETC;
        case 46: return kTexDecompressETCPunchThrough;
        case 47: return kTexDecompressETCRGBA;
        default:
            return format >= 48 && format <= 59 ? kTexDecompressASTC : kTexDecompressNone;
    }
}

// Side of the square ASTC block. The six sizes repeat over the twelve format numbers: 48 and 54
// both give 4, and 59 gives (59 - 48) % 6 = 5, a side of 12. Only call it for ASTC formats,
// because a number below 48 can make the index negative.
int GetTexDecompressASTCBlock(TextureFormat format)
{
    static const int kSizes[6] = {4, 5, 6, 8, 10, 12};
    return kSizes[(format - 48) % 6];
}

// Sides whose products stay far from overflowing the size sums.
bool TexDecompressSidesFit(int width, int height)
{
    // The sides are widened before multiplying, so the product itself cannot overflow. A limit of
    // 2^56 pixels leaves room for 16 bytes a pixel (2^60) in a signed 64-bit sum.
    return int64_t(width) * int64_t(height) <= (int64_t(1) << 56);
}

// The attribute lets the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC rejects it on a function definition.
void LogTexDecompressError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogTexDecompressError(const char* format, ...)
{
    // vsnprintf cuts a longer message to 255 characters and still terminates it.
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    LogString(text, __FILE__, __LINE__, kLogModeError);
}

// The ETC block walk: blocks row by row, each writing the part of its 4 x 4
// pixels that lies inside the destination.
template <void (*DecodeBlock)(const uint8_t*, uint8_t*)>
void TexDecompressETCImage(const uint8_t* src, int blockBytes, int width, int height, uint8_t* dst, int dstWidth,
                           int dstHeight)
{
    // The block counts come from the source size, rounded up, so a 6 x 6 image has 2 x 2 blocks.
    // The destination size only limits what is written.
    const int across = (width + 3) / 4, down = (height + 3) / 4;
    uint8_t pixels[16 * 4];
    for (int by = 0; by < down; ++by)
    {
        // Zero or negative once the block row lies below the destination: with dstHeight 4, the
        // row by = 2 gives 4 - 8 = -4.
        const int rows = std::min(4, dstHeight - 4 * by);
        // src advances in the loop header so that a block skipped by the continue below is still
        // stepped over; otherwise later blocks would be read from the wrong place.
        for (int bx = 0; bx < across; ++bx, src += blockBytes)
        {
            const int columns = std::min(4, dstWidth - 4 * bx);
            if (rows <= 0 || columns <= 0)
                continue;
            // The decoder writes all 16 pixels, so it works on a scratch block and only the
            // visible part is copied. Decoding straight into the image would run past its right
            // and bottom edges.
            DecodeBlock(src, pixels);
            // A scratch row is 4 pixels of 4 bytes, hence y * 16. With dstWidth 6, block (1, 1)
            // and y = 2, the target offset is ((4 + 2) * 6 + 4) * 4 = 160 bytes.
            for (int y = 0; y < rows; ++y)
                memcpy(dst + ((size_t(by) * 4 + y) * size_t(dstWidth) + size_t(bx) * 4) * 4, pixels + y * 16,
                       size_t(columns) * 4);
        }
    }
}
} // namespace

int64_t GetDecompressedSourceBytes(TextureFormat format, int width, int height)
{
    if (width < 1 || height < 1 || !TexDecompressSidesFit(width, height))
        return 0;
    // Each case takes the larger of the level size and the bytes its decoder walks, so a buffer
    // that passes the check satisfies both.
    const int64_t levelSize = CalculateLevelSize(width, height, format);
    const int64_t blocks4 = int64_t((width + 3) / 4) * ((height + 3) / 4);
    switch (GetTexDecompressKind(format))
    {
        case kTexDecompressPVRTC2: return std::max(levelSize, GetPVRTCImageBytes(width, height, true));
        case kTexDecompressPVRTC4: return std::max(levelSize, GetPVRTCImageBytes(width, height, false));
        case kTexDecompressETC:
        case kTexDecompressETCPunchThrough: return std::max(levelSize, blocks4 * kETCColorBlockBytes);
        case kTexDecompressETCRGBA: return std::max(levelSize, blocks4 * kETCRGBABlockBytes);
        case kTexDecompressASTC:
        {
            // An ASTC block takes 16 bytes whatever its side: a 10 x 10 image with side 6 has 2 x
            // 2 blocks and needs 64 bytes.
            const int b = GetTexDecompressASTCBlock(format);
            return std::max(levelSize, int64_t((width + b - 1) / b) * ((height + b - 1) / b) * 16);
        }
        default: return 0;
    }
}

bool DecompressTextureImage(TextureFormat format, int width, int height, const uint8_t* src, size_t srcBytes,
                            int dstWidth, int dstHeight, uint8_t* dst)
{
    const TexDecompressKind kind = GetTexDecompressKind(format);
    // An unsupported format is refused without a log line, so a caller can try any format and fall
    // back on false.
    if (kind == kTexDecompressNone)
        return false;
    if (width < 0 || height < 0 || dstWidth < 0 || dstHeight < 0)
    {
        LogTexDecompressError("Cannot decompress texture format %d: negative size %dx%d into %dx%d", format, width,
                              height, dstWidth, dstHeight);
        return false;
    }
    // Empty images succeed before the pointers are looked at, so null buffers are fine for them.
    // Negative sizes must be refused first, or -1 x 0 would count as empty.
    if (width == 0 || height == 0 || dstWidth == 0 || dstHeight == 0)
        return true;
    if (!TexDecompressSidesFit(width, height))
    {
        LogTexDecompressError("Cannot decompress texture format %d: size %dx%d is too large", format, width, height);
        return false;
    }
    const int64_t needed = GetDecompressedSourceBytes(format, width, height);
    // needed is positive here, since the format is supported and the sides are at least 1 and fit,
    // so the unsigned comparison keeps its meaning.
    if (src == nullptr || uint64_t(needed) > srcBytes)
    {
        LogTexDecompressError("Cannot decompress texture format %d: %dx%d needs %" PRId64
                              " bytes of data but only %zu are given",
                              format, width, height, needed, src == nullptr ? size_t(0) : srcBytes);
        return false;
    }
    if (dst == nullptr)
    {
        LogTexDecompressError("Cannot decompress texture format %d: no destination", format);
        return false;
    }

    switch (kind)
    {
        case kTexDecompressPVRTC2:
        case kTexDecompressPVRTC4:
            // PVRTC blends colours between neighbouring blocks, so its decoder takes the whole
            // image and cannot go through the block-by-block walk used for ETC.
            return DecompressPVRTCImage(src, srcBytes, width, height, kind == kTexDecompressPVRTC2, dst, dstWidth,
                                        dstHeight);
        case kTexDecompressETC:
            TexDecompressETCImage<DecodeETC2RGBBlock>(src, kETCColorBlockBytes, width, height, dst, dstWidth,
                                                      dstHeight);
            return true;
        case kTexDecompressETCPunchThrough:
            TexDecompressETCImage<DecodeETC2PunchThroughBlock>(src, kETCColorBlockBytes, width, height, dst,
                                                               dstWidth, dstHeight);
            return true;
        case kTexDecompressETCRGBA:
            TexDecompressETCImage<DecodeETC2RGBABlock>(src, kETCRGBABlockBytes, width, height, dst, dstWidth,
                                                       dstHeight);
            return true;
        case kTexDecompressASTC:
            return DecompressASTCImage(src, srcBytes, width, height, GetTexDecompressASTCBlock(format), dst,
                                       dstWidth, dstHeight);
        default:
            return false;
    }
}

namespace
{
// Bytes in one row of pixels, or 0 for a format whose descriptor has no block width. The
// multiplication comes before the division so that a block size that is not a multiple of the
// block width loses nothing early.
int64_t TexConvertRowBytes(int width, GraphicsFormat format)
{
    const GraphicsFormatDesc& desc = GetGraphicsFormatDesc(format);
    return desc.blockWidth == 0 ? 0 : int64_t(width) * desc.blockSize / desc.blockWidth;
}

bool TexConvertIsFloat(TextureFormat format)
{
    return IsFloatFormat(format) || IsHalfFormat(format);
}

// Whether the image blitter converts between the two formats: integer pairs
// through the row converters, float and half pairs through the float ones,
// mixed pairs through ARGB32.
bool TexConvertCanBlit(TextureFormat from, TextureFormat to)
{
    // Both sides need a texture format with a whole number of bytes per pixel. Equal formats are
    // accepted only after this test, so a pair of identical unusable formats is still refused.
    if (from == 0 || to == 0 || GetBytesPerPixel(from) == 0 || GetBytesPerPixel(to) == 0)
        return false;
    if (from == to)
        return true;
    const bool floatFrom = TexConvertIsFloat(from), floatTo = TexConvertIsFloat(to);
    if (floatFrom && floatTo)
        return GetFloatBlitFunction(from, to) != nullptr;
    if (!floatFrom && !floatTo)
        return GetFormatConverter(from, to).CanConvert();
    return true;
}

// Converts slices uncompressed images; the caller has checked the sizes.
bool TexConvertUncompressed(GraphicsFormat source, const uint8_t* src, GraphicsFormat destination, uint8_t* dst,
                            int dstRowBytes, int width, int height, int slices)
{
    const TextureFormat from = GetTextureFormat(source), to = GetTextureFormat(destination);
    const int64_t srcRowBytes = TexConvertRowBytes(width, source);
    // ImageReference takes its row length as an int, so a longer source row is refused before the
    // narrowing below.
    if (!TexConvertCanBlit(from, to) || srcRowBytes > INT32_MAX)
    {
        LogTexDecompressError("Cannot convert an image from graphics format %u to %u", unsigned(source),
                              unsigned(destination));
        return false;
    }
    const int64_t srcSlice = ComputeTextureSize(width, height, source);
    const int64_t dstSlice = ComputeTextureSize(width, height, destination);
    for (int s = 0; s < slices; ++s)
    {
        // The cast only meets the constructor's parameter type; this image serves solely as the
        // input of the blit.
        const ImageReference sourceImage(width, height, int(srcRowBytes), from, const_cast<uint8_t*>(src));
        const ImageReference destinationImage(width, height, dstRowBytes, to, dst);
        destinationImage.BlitImage(sourceImage);
        src += srcSlice;
        dst += dstSlice;
    }
    return true;
}
} // namespace

bool ConvertImageFormat(GraphicsFormat source, const void* srcData, size_t srcBytes, GraphicsFormat destination,
                        void* dstData, int dstRowBytes, int width, int height, int slices)
{
    if (width <= 0 || height <= 0 || slices <= 0)
        return true;
    if (srcData == nullptr || dstData == nullptr || dstRowBytes < 0 || !TexDecompressSidesFit(width, height))
    {
        LogTexDecompressError("Cannot convert an image of %dx%d: bad arguments", width, height);
        return false;
    }
    const uint8_t* src = static_cast<const uint8_t*>(srcData);
    uint8_t* dst = static_cast<uint8_t*>(dstData);
    if (IsCompressedFormat(source))
    {
        const TextureFormat from = GetTextureFormat(source);
        const int64_t needed = GetDecompressedSourceBytes(from, width, height);
        // A size of 0 means that the compressed format has no decoder here, as with format 10,
        // because bad sides were refused above.
        if (needed == 0 || uint64_t(needed) > srcBytes)
        {
            LogTexDecompressError("Cannot convert an image of %dx%d from graphics format %u: it does not decompress "
                                  "from %zu bytes",
                                  width, height, unsigned(source), srcBytes);
            return false;
        }
        // The decoder writes rows of exactly width pixels, so it can fill the destination directly
        // only when the rows have no padding. At width 5 that means 20 bytes a row; a row length
        // of 32 takes the detour below.
        if (GetTextureFormat(destination) == kTexFormatRGBA32 && int64_t(dstRowBytes) == int64_t(width) * 4)
            return DecompressTextureImage(from, width, height, src, srcBytes, width, height, dst);
        // Any other destination takes the decoded RGBA 8-bit image through
        // the uncompressed path.
        std::vector<uint8_t> decoded(size_t(width) * size_t(height) * 4);
        if (!DecompressTextureImage(from, width, height, src, srcBytes, width, height, decoded.data()))
            return false;
        return TexConvertUncompressed(kFormatR8G8B8A8_UNorm, decoded.data(), destination, dst, dstRowBytes, width,
                                      height, 1);
    }
    const int64_t srcSlice = ComputeTextureSize(width, height, source);
    // Dividing srcBytes avoids overflowing srcSlice * slices and gives the same answer. With
    // 100-byte slices, 3 slices and 299 bytes, 299 / 3 = 99 is below 100 and the call is refused;
    // 300 bytes pass.
    if (srcSlice <= 0 || srcSlice > int64_t(srcBytes) / slices)
    {
        LogTexDecompressError("Cannot convert %d slices of %dx%d from graphics format %u: %zu bytes of data are "
                              "too few",
                              slices, width, height, unsigned(source), srcBytes);
        return false;
    }
    return TexConvertUncompressed(source, src, destination, dst, dstRowBytes, width, height, slices);
}

bool ConvertImageFormat(GraphicsFormat source, const void* srcData, size_t srcBytes, GraphicsFormat destination,
                        void* dstData, int width, int height, int slices)
{
    // The row length is worked out in 64 bits and checked before it is narrowed to the int that
    // the other overload takes.
    const int64_t rowBytes = TexConvertRowBytes(width, destination);
    if (rowBytes > INT32_MAX)
    {
        LogTexDecompressError("Cannot convert an image of width %d: its rows are too long", width);
        return false;
    }
    return ConvertImageFormat(source, srcData, srcBytes, destination, dstData, int(rowBytes), width, height,
                              slices);
}

void WarnGraphicsFormatNotSupported(GraphicsFormat format)
{
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // throughout the print.
    ConsolePrintf("WARNING: %s format is not supported, decompressing texture\n",
                  GetGraphicsFormatString(format).c_str());
}

void WarnCompressedFormatNotSupported(TextureFormat format)
{
    // Stays null for a number outside the ranges below, and the message then prints the number.
    // These ranges cover more families than GetTexDecompressKind does, so a name here does not
    // imply a decoder in DecompressTextureImage.
    const char* family = nullptr;
    if (format >= 10 && format <= 12)
        family = "DXT";
    else if (format >= 30 && format <= 33)
        family = "PVRTC";
    else if (format == 34)
        family = "ETC";
    else if (format == 35 || format == 36)
        family = "ATC";
    else if (format >= 41 && format <= 44)
        family = "EAC";
    else if (format >= 45 && format <= 47)
        family = "ETC2";
    else if (format >= 48 && format <= 59)
        family = "ASTC";
    else if (format == 24 || format == 25)
        family = "BC6H/BC7";
    else if (format == 26 || format == 27)
        family = "BC4/BC5";
    else if (format == 28 || format == 29)
        family = "Crunch";
    if (family)
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
}
