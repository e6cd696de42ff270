#include "Tools/DataBuilder/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace databuilder
{
namespace
{
// Deflate gives at most 1032 bytes for each compressed one, and a pixel takes
// at least one bit of the decompressed rows: a file of n bytes holds at most
// about 8 x 1032 x n pixels. Sizes beyond that are refused before the pixels
// are allocated, so that a small hostile file cannot claim a gigabyte.
const uint64_t kPngMaxInflation = 1032;
const uint64_t kPngMaxPixelsPerByte = 8;
// The most memory libpng may take for one chunk (a profile, a compressed
// text) or its inflated form. libpng checks a chunk's length against it
// only as a benign error, which warns and goes on to allocate the claimed
// length, so longer chunks are refused as their header is read. Image data
// (IDAT) is streamed, not held, and may be longer.
const png_alloc_size_t kPngMaxChunkBytes = 4u << 20;

struct PngReadContext
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    // Where the next chunk's header starts (the first after the signature).
    size_t nextChunk = 8;
    char message[256] = {};
};

uint32_t PngBigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

void PngReadBytes(png_structp png, png_bytep out, size_t count)
{
    auto* context = static_cast<PngReadContext*>(png_get_io_ptr(png));
    if (count > context->size - context->at)
        png_error(png, "the file ends early");
    // libpng allocates (and clears) an ancillary chunk's claimed length
    // before it reads the chunk: every chunk header this read reaches must
    // claim no more than the file has left, CRC included, and no more than
    // the chunk limit unless it holds image data.
    while (context->nextChunk < context->at + count && context->nextChunk + 8 <= context->size)
    {
        const uint8_t* header = context->data + context->nextChunk;
        const uint64_t length = PngBigEndian32(header);
        const uint64_t left = context->size - context->nextChunk - 8;
        char type[5] = {};
        for (int i = 0; i < 4; ++i)
            type[i] = header[4 + i] >= 0x20 && header[4 + i] < 0x7F ? char(header[4 + i]) : '?';
        if (length + 4 > left)
        {
            std::snprintf(context->message, sizeof(context->message),
                          "the %s chunk claims %llu bytes and a CRC where the file has %llu left", type,
                          static_cast<unsigned long long>(length), static_cast<unsigned long long>(left));
            png_longjmp(png, 1);
        }
        if (length > kPngMaxChunkBytes && std::memcmp(type, "IDAT", 4) != 0)
        {
            std::snprintf(context->message, sizeof(context->message),
                          "the %s chunk's %llu bytes are more than the %llu a chunk may have", type,
                          static_cast<unsigned long long>(length),
                          static_cast<unsigned long long>(kPngMaxChunkBytes));
            png_longjmp(png, 1);
        }
        context->nextChunk += 12 + size_t(length);
    }
    std::memcpy(out, context->data + context->at, count);
    context->at += count;
}

// libpng's errors end in a jump back to the stage that called it, with the
// message kept for the caller.
[[noreturn]] void PngOnError(png_structp png, png_const_charp message)
{
    auto* context = static_cast<PngReadContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof(context->message), "%s", message != nullptr ? message : "unknown error");
    png_longjmp(png, 1);
}

void PngOnWarning(png_structp, png_const_charp)
{
    // Warnings are about chunks libpng skips; the pixels are still whole.
}

// The stages that call into libpng. Each sets its own return point and
// holds nothing that needs destroying, so a jump from libpng loses nothing.
bool PngReadHeader(png_structp png, png_infop info, uint32_t& width, uint32_t& height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    return true;
}

// Everything to 8-bit RGBA: palettes and low-depth greys expanded, tRNS to
// alpha, 16-bit channels scaled down, grey to RGB, opaque alpha added.
bool PngSetUpRGBA(png_structp png, png_infop info, size_t& rowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (png_get_bit_depth(png, info) == 16)
        png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rowBytes = png_get_rowbytes(png, info);
    return png_get_bit_depth(png, info) == 8 && png_get_channels(png, info) == 4;
}

bool PngReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

struct PngReadStructs
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};
} // namespace

bool ParsePngImage(const std::vector<uint8_t>& bytes, PngImage& image, std::string& error)
{
    image = PngImage();
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
    {
        error = "not a PNG image (its first 8 bytes are not the PNG signature)";
        return false;
    }
    PngReadContext context;
    context.data = bytes.data();
    context.size = bytes.size();
    PngReadStructs structs;
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, PngOnError, PngOnWarning);
    if (structs.png != nullptr)
        structs.info = png_create_info_struct(structs.png);
    if (structs.png == nullptr || structs.info == nullptr)
    {
        error = "libpng cannot start a read";
        return false;
    }
    png_set_read_fn(structs.png, &context, PngReadBytes);
    png_set_chunk_malloc_max(structs.png, kPngMaxChunkBytes);
    auto libpngError = [&](const char* stage) {
        error = std::string("the PNG is malformed (") + stage + "): " + context.message;
        return false;
    };

    uint32_t width = 0, height = 0;
    if (!PngReadHeader(structs.png, structs.info, width, height))
        return libpngError("header");
    if (width < 1 || height < 1 || width > kMaxPngSide || height > kMaxPngSide)
    {
        error = "the image size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1 to " +
                std::to_string(kMaxPngSide) + " a side";
        return false;
    }
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    if (pixels > kPngMaxPixelsPerByte * kPngMaxInflation * bytes.size())
    {
        error = "the image size " + std::to_string(width) + " x " + std::to_string(height) +
                " is more than the file's " + std::to_string(bytes.size()) + " bytes can hold";
        return false;
    }
    size_t rowBytes = 0;
    if (!PngSetUpRGBA(structs.png, structs.info, rowBytes))
    {
        if (context.message[0] != '\0')
            return libpngError("colour conversion");
        error = "the PNG's pixels do not convert to 8-bit RGBA";
        return false;
    }
    if (rowBytes != static_cast<size_t>(width) * 4)
    {
        error = "the PNG's converted rows are " + std::to_string(rowBytes) + " bytes where " +
                std::to_string(width) + " RGBA pixels are " + std::to_string(static_cast<size_t>(width) * 4);
        return false;
    }

    std::vector<uint8_t> rgba(static_cast<size_t>(pixels) * 4);
    std::vector<png_bytep> rows(height);
    // The file's top row is the image's last.
    for (uint32_t row = 0; row < height; ++row)
        rows[row] = rgba.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
    if (!PngReadRows(structs.png, rows.data()))
        return libpngError("pixels");
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba = std::move(rgba);
    return true;
}

bool ReadPngImage(const std::string& path, PngImage& image, std::string& error)
{
    image = PngImage();
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    {
        error = path + ": the image cannot be opened";
        return false;
    }
    // The largest image within the side limit stored without compression
    // (16-bit RGBA), with room for its chunks.
    const uint64_t limit = static_cast<uint64_t>(kMaxPngSide) * kMaxPngSide * 8 + (64u << 20);
    if (static_cast<uint64_t>(status.st_size) > limit)
    {
        error = path + ": the image file is larger than any image the builder reads";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        error = path + ": the image cannot be opened";
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
    const size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    // A file that grew since: the bytes beyond are not part of this read.
    const bool longer = std::fgetc(file) != EOF;
    std::fclose(file);
    if (read != bytes.size() || longer)
    {
        error = path + ": the image cannot be read whole";
        return false;
    }
    if (!ParsePngImage(bytes, image, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}
} // namespace databuilder
