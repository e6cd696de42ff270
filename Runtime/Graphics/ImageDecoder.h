#pragma once
// Decoders of PNG and JPEG files for LoadImage: a decoder pulls the file's
// bytes through a reader function, reads the header when its source is set
// and decodes all pixels in one call into caller-owned memory. Failures set
// the error flag (width and height become 0) and keep a short reason.
#include "Runtime/Graphics/TextureFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Copies up to count bytes into destination; answers how many were copied.
using ImageReadFunction = size_t (*)(void* readerData, uint8_t* destination, size_t count);

// The memory reader's state: the next byte and the bytes left.
struct ImageMemoryReader
{
    const uint8_t* pointer = nullptr;
    size_t remaining = 0;
};
size_t ReadImageFromMemory(void* readerData, uint8_t* destination, size_t count);

// Images larger than this are refused as undecodable: no side above the
// texture limit, and no more pixels in total than a quarter of the largest
// texture (256 MiB of 32-bit pixels).
constexpr int kImageDecodeMaxSide = 16384;
constexpr int64_t kImageDecodeMaxPixels = int64_t(16384) * 16384 / 4;
bool IsDecodableImageSize(int64_t width, int64_t height);

class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;

    // Stores the reader and reads the header.
    void SetSource(ImageReadFunction reader, void* readerData);
    // Sets width and height, or the error flag with a size of 0 x 0.
    virtual void ReadHeader() = 0;
    // Decodes every pixel into destination (rowBytes apart, the file's first
    // row last when flip is set) in format; sets the error flag on failure.
    virtual void Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format) = 0;

    bool HasError() const { return m_Error; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const std::string& GetErrorReason() const { return m_ErrorReason; }
    // Pulls up to count bytes through the reader (0 without one).
    size_t ReadSource(uint8_t* destination, size_t count)
    {
        return m_Reader != nullptr ? m_Reader(m_ReaderData, destination, count) : 0;
    }
    // Marks the decoder failed with reason (the first reason stays).
    void Fail(const char* reason);

protected:
    bool m_Error = false;
    int m_Width = 0;
    int m_Height = 0;
    ImageReadFunction m_Reader = nullptr;
    void* m_ReaderData = nullptr;
    std::string m_ErrorReason;
};

// ---- Loading into textures ----------------------------------------------------
class Texture2D;
class ImageReference;

// How LoadImageIntoTexture ended.
enum LoadImageResult
{
    kLoadImageDecoded,   // the file's pixels are in the texture
    kLoadImageFallback,  // undecodable data: the 8 x 8 question mark is in the texture (warned)
    kLoadImageFailed,    // the texture could not be initialised; nothing changed
};

// The 8 x 8 RGB24 picture of undecodable data, bottom row first.
extern const uint8_t kLoadImageFallbackPicture[192];

// Decodes the PNG (first byte 0x89, into ARGB32) or JPEG (first byte 0xFF,
// into RGB24) file of count bytes into texture, or fills it with the
// fallback picture; nothing is uploaded. A compress request decodes to the
// uncompressed target like any other (no compressor exists). With
// markNonReadable the texture becomes unreadable once uploaded.
LoadImageResult LoadImageIntoTextureWithResult(Texture2D& texture, const uint8_t* data, size_t count,
                                               bool compress, bool markNonReadable);
// True only when the file's pixels were decoded.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t count, bool compress,
                          bool markNonReadable);
bool LoadPngIntoTexture(Texture2D& texture, const uint8_t* data, size_t count, TextureFormat format,
                        std::string& reason);
bool LoadJpegIntoTexture(Texture2D& texture, const uint8_t* data, size_t count, TextureFormat format,
                         std::string& reason);
// Initialises texture for width x height of format (reusing image data of
// that size and format) and answers its level 0 in image.
bool PrepareTextureForDecode(Texture2D& texture, TextureFormat format, int width, int height,
                             ImageReference& image);
// LoadImageIntoTexture, then the mip chain rebuilt and the upload; the
// fallback picture is uploaded too (the answer is then false).
bool LoadImageIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t count, bool compress,
                            bool markNonReadable);
