/*
 * Turns PNG or JPEG bytes held in memory into texture pixels. The first byte picks a decoder,
 * which pulls its input through a read callback and reads the header as soon as its source is set.
 * The size found there decides whether the texture's storage is kept or rebuilt, and the pixels
 * are then decoded straight into it. When decoding fails, a small built-in picture takes the
 * image's place, so callers must tell decoded, fallback and failed apart.
 */
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/JpegDecoder.h"
#include "Runtime/Graphics/PngDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

// Hands out at most what is left and moves the cursor on, so a short count signals the end of the
// data. With 10 bytes remaining, a request for 16 returns 10 and the next returns 0.
size_t ReadImageFromMemory(void* readerData, uint8_t* destination, size_t count)
{
    ImageMemoryReader& reader = *static_cast<ImageMemoryReader*>(readerData);
    const size_t n = std::min(count, reader.remaining);
    // memcpy requires valid pointers even for a zero count.
    if (n != 0)
        std::memcpy(destination, reader.pointer, n);
    reader.pointer += n;
    reader.remaining -= n;
    return n;
}

bool IsDecodableImageSize(int64_t width, int64_t height)
{
    // Both sides are bounded before the product is formed, so a huge size is rejected without
    // being multiplied.
    return width >= 1 && height >= 1 && width <= kImageDecodeMaxSide && height <= kImageDecodeMaxSide &&
           width * height <= kImageDecodeMaxPixels;
}

// The header is read during this call, so readerData must be ready beforehand, and HasError is
// meaningful on return.
void ImageDecoder::SetSource(ImageReadFunction reader, void* readerData)
{
    m_Reader = reader;
    m_ReaderData = readerData;
    ReadHeader();
}

void ImageDecoder::Fail(const char* reason)
{
    // The first non-empty reason is kept, so a follow-on failure cannot hide the root cause.
    if (!m_Error || m_ErrorReason.empty())
        m_ErrorReason = reason != nullptr ? reason : "";
    m_Error = true;
    // A zero size makes IsDecodableImageSize refuse a failed decoder's dimensions.
    m_Width = 0;
    m_Height = 0;
}

// ---- Loading into textures ----------------------------------------------------

namespace
{
bool IsDXTTextureFormat(TextureFormat format)
{
    return format >= 10 && format <= 12;
}

template<class Decoder>
bool LoadIntoTextureWith(Texture2D& texture, const uint8_t* data, size_t count, TextureFormat format,
                         std::string& reason)
{
    Decoder decoder;
    // The decoder is given this local's address, so it must stay alive until Decode has finished.
    ImageMemoryReader reader{data, count};
    if (data != nullptr)
        decoder.SetSource(ReadImageFromMemory, &reader);
    else
        decoder.Fail("no data");
    if (decoder.HasError())
    {
        reason = decoder.GetErrorReason();
        return false;
    }
    ImageReference image;
    if (!PrepareTextureForDecode(texture, format, decoder.GetWidth(), decoder.GetHeight(), image))
    {
        reason = "the texture could not be initialised";
        return false;
    }
    // By now the texture may already have been resized, so a failure here does not bring back its
    // former content.
    decoder.Decode(image.GetImageData(), image.GetRowBytes(), true, image.GetFormat());
    if (decoder.HasError())
    {
        reason = decoder.GetErrorReason();
        return false;
    }
    return true;
}
} // namespace

// An 8 by 8 picture at 3 bytes per pixel: 64 * 3 = 192 bytes. W and R each expand to one whole
// pixel.
const uint8_t kLoadImageFallbackPicture[192] = {
#define DOROD_FALLBACK_W 255, 255, 255
#define DOROD_FALLBACK_R 255, 0, 0
#define W DOROD_FALLBACK_W
#define R DOROD_FALLBACK_R
    W, W, W, R, R, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, W, W, W, W, //
    W, W, W, R, R, W, W, W, //
    W, W, W, W, R, R, W, W, //
    W, R, R, W, W, R, R, W, //
    W, R, R, W, W, R, R, W, //
    W, W, R, R, R, R, W, W, //
#undef W
#undef R
#undef DOROD_FALLBACK_W
#undef DOROD_FALLBACK_R
};

bool PrepareTextureForDecode(Texture2D& texture, TextureFormat format, int width, int height,
                             ImageReference& image)
{
    if (!IsDecodableImageSize(width, height))
        return false;
    const TextureImageData* existing = texture.GetImageData();
    // Storage is reused only if size and format both match; otherwise InitTexture runs, keeping
    // the texture's mipmap setting.
    const bool reuse = existing != nullptr && existing->HasPixels() && existing->width == width &&
                       existing->height == height && existing->format == format;
    if (!reuse)
    {
        const int mip = (texture.HasMipMap() ? Texture2D::kMipmapMask : 0);
        if (!texture.InitTexture(width, height, format, mip | Texture2D::kNoFillMask, 1, -1, nullptr, kTexDim2D))
            return false;
    }
    image = texture.GetImageReference(0, 0);
    return image.GetImageData() != nullptr && image.GetWidth() == width && image.GetHeight() == height;
}

bool LoadPngIntoTexture(Texture2D& texture, const uint8_t* data, size_t count, TextureFormat format,
                        std::string& reason)
{
    return LoadIntoTextureWith<PngDecoder>(texture, data, count, format, reason);
}

bool LoadJpegIntoTexture(Texture2D& texture, const uint8_t* data, size_t count, TextureFormat format,
                         std::string& reason)
{
    return LoadIntoTextureWith<JpegDecoder>(texture, data, count, format, reason);
}

LoadImageResult LoadImageIntoTextureWithResult(Texture2D& texture, const uint8_t* data, size_t count,
                                               bool compress, bool markNonReadable)
{
    // There is no DXT compressor: a compress request decodes uncompressed.
    (void)compress;
    texture.GetImageDataForWriting();
    std::string reason = "the data is empty";
    bool decoded = false;
    if (data != nullptr && count != 0)
    {
        // JPEG files begin with 0xFF and PNG files with 0x89. Only this byte is checked here; the
        // decoder judges the rest. PNG gets a format with an alpha channel.
        if (data[0] == 0xFF)
            decoded = LoadJpegIntoTexture(texture, data, count, kTexFormatRGB24, reason);
        else if (data[0] == 0x89)
            decoded = LoadPngIntoTexture(texture, data, count, kTexFormatARGB32, reason);
        else
            reason = "the data is neither a PNG nor a JPEG file";
    }
    if (!decoded)
    {
        // The fallback discards the texture's previous size, format and mipmap setting.
        if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1, nullptr, kTexDim2D))
            return kLoadImageFailed;
        ImageReference image = texture.GetImageReference(0, 0);
        if (image.GetImageData() == nullptr)
            return kLoadImageFailed;
        // Rows are copied singly because the texture's row stride may exceed 24 bytes. Row 2
        // starts at source byte 48.
        for (int row = 0; row < 8; ++row)
            std::memcpy(image.GetRowPtr(row), kLoadImageFallbackPicture + row * 24, 24);
        const std::string message = "LoadImage could not decode the image (" + reason + ")";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, texture.GetInstanceID());
    }
    if (IsDXTTextureFormat(texture.GetTextureFormat()))
        return kLoadImageFailed;
    if (markNonReadable)
        texture.MarkNoLongerReadable();
    return decoded ? kLoadImageDecoded : kLoadImageFallback;
}

// False also covers the fallback case, where the texture has been changed. Mipmaps and upload are
// left to the caller.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t count, bool compress,
                          bool markNonReadable)
{
    return LoadImageIntoTextureWithResult(texture, data, count, compress, markNonReadable) == kLoadImageDecoded;
}

bool LoadImageIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t count, bool compress,
                            bool markNonReadable)
{
    const LoadImageResult result = LoadImageIntoTextureWithResult(texture, data, count, compress, markNonReadable);
    if (result == kLoadImageFailed)
        return false;
    // The fallback picture is uploaded too, so a false result can still change what is displayed.
    texture.RebuildMipMap();
    texture.UploadTexture();
    return result == kLoadImageDecoded;
}
