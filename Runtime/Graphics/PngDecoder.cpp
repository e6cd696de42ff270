#include "Runtime/Graphics/PngDecoder.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace
{
// The most memory libpng may take for one chunk (a text, a profile) or its
// inflated form. libpng checks a chunk's length against it only as a benign
// error, which warns and goes on to allocate the claimed length, so the
// chunk walk refuses longer chunks itself. Image data (IDAT) is streamed,
// not held, and may be longer.
constexpr png_alloc_size_t kPngChunkMallocMax = 8u << 20;
// The most bytes deflate can code in one byte of its output.
constexpr uint64_t kDeflateMaxRatio = 1032;

// Library errors note their text in the decoder and jump back to the call.
void PngDecoderError(png_structp png, png_const_charp message)
{
    static_cast<ImageDecoder*>(png_get_error_ptr(png))->Fail(message);
    png_longjmp(png, 1);
}

void PngDecoderWarning(png_structp, png_const_charp)
{
}

// A short read is an error: the file ends before its data does.
void PngDecoderRead(png_structp png, png_bytep destination, size_t count)
{
    PngDecoder* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
    if (decoder->ReadSource(destination, count) != count)
        png_error(png, "Read Error");
    if (const char* refusal = decoder->NoteBytesRead(destination, count))
        png_error(png, refusal);
}
} // namespace

const char* PngDecoder::NoteBytesRead(const uint8_t* bytes, size_t count)
{
    // Each chunk is its 4-byte big-endian length, its 4-byte type, the data
    // and a 4-byte CRC. libpng allocates (and clears) an ancillary chunk's
    // claimed length before reading it, so the header is checked as it
    // passes, before libpng sees it.
    const uint64_t end = m_BytesRead + count;
    while (m_NextChunkAt + m_ChunkHeaderBytes < end)
    {
        m_ChunkHeader[m_ChunkHeaderBytes] = bytes[m_NextChunkAt + m_ChunkHeaderBytes - m_BytesRead];
        if (++m_ChunkHeaderBytes < 8)
            continue;
        const uint64_t length = uint64_t(m_ChunkHeader[0]) << 24 | uint64_t(m_ChunkHeader[1]) << 16 |
                                uint64_t(m_ChunkHeader[2]) << 8 | m_ChunkHeader[3];
        if (m_SourceSize != SIZE_MAX && m_NextChunkAt + 12 + length > m_SourceSize)
            return "a chunk claims more bytes than the file has left";
        if (length > kPngChunkMallocMax && std::memcmp(m_ChunkHeader + 4, "IDAT", 4) != 0)
            return "a chunk is longer than the 8 MiB chunk limit";
        m_NextChunkAt += 12 + length;
        m_ChunkHeaderBytes = 0;
    }
    m_BytesRead = end;
    return nullptr;
}

PngDecoder::~PngDecoder()
{
    Release();
}

void PngDecoder::Release()
{
    if (m_Png == nullptr)
        return;
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, PngDecoderError, PngDecoderWarning);
    if (png == nullptr)
    {
        Fail("libpng could not be initialised");
        return;
    }
    m_Png = png;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        Fail("libpng could not be initialised");
        Release();
        return;
    }
    m_Info = info;
    if (setjmp(png_jmpbuf(png)))
    {
        Fail("Read Error");
        Release();
        return;
    }
    // The library refuses oversized headers itself, before anything is allocated.
    png_set_user_limits(png, kImageDecodeMaxSide, kImageDecodeMaxSide);
    png_set_chunk_malloc_max(png, kPngChunkMallocMax);
    png_set_read_fn(png, this, PngDecoderRead);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The filtered rows hold at least width x height x bits a pixel; deflate
    // packs at most kDeflateMaxRatio of them into a byte.
    const uint64_t bitsPerPixel = uint64_t(png_get_channels(png, info)) * png_get_bit_depth(png, info);
    const uint64_t rawBytes = uint64_t(width) * height * bitsPerPixel / 8;
    if (!CanDecodeClaimedSize(width, height, rawBytes / kDeflateMaxRatio))
    {
        Fail("the image is too large to decode, or larger than its file can hold");
        Release();
        return;
    }
    m_Width = static_cast<int>(width);
    m_Height = static_cast<int>(height);
}

void PngDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Error || m_Png == nullptr)
        return;
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    // Built before the jump point so that a library error cannot skip it.
    std::vector<png_bytep> rows(static_cast<size_t>(m_Height));
    if (setjmp(png_jmpbuf(png)))
    {
        Fail("Read Error");
        Release();
        return;
    }
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool fileHasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool hasTRNS = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Palette and tRNS expansion give the file an alpha channel of its own.
    const bool expandsToAlpha = fileHasAlpha || hasTRNS;
    switch (format)
    {
    case kTexFormatBGRA32:
        png_set_bgr(png);
        if (!expandsToAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        break;
    case kTexFormatARGB32:
        if (!expandsToAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
        else
            png_set_swap_alpha(png);
        break;
    case kTexFormatRGBA32:
        if (!expandsToAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        break;
    default:
        Fail("unsupported decode format");
        Release();
        return;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    if (!m_StrictCRC)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand(png);
    if (hasTRNS)
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma) != 0)
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Whatever the transformations made, a row must be exactly four bytes a pixel.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(m_Width) * 4 || rowBytes < m_Width * 4)
    {
        Fail("unexpected decoded row size");
        Release();
        return;
    }
    for (int i = 0; i < m_Height; ++i)
    {
        const int row = flip ? m_Height - 1 - i : i;
        rows[static_cast<size_t>(i)] = destination + static_cast<ptrdiff_t>(row) * rowBytes;
    }
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows.data(), nullptr, static_cast<png_uint_32>(m_Height));
    png_read_end(png, nullptr);
    Release();
}
