/*
 * Turns images into PNG, JPEG and OpenEXR bytes in memory. An image is first brought into a pixel
 * layout the file kind accepts, through a converted copy when needed, and then handed to libpng,
 * libjpeg or the EXR writer. The first two deliver their bytes piecewise through an append
 * function, the last as one finished block. Images lie bottom row first, so the three paths walk
 * the rows backwards. A library error in the PNG and JPEG writers jumps back into the writer,
 * which frees the library state and cuts the output to its starting size. Texture2DEncodeTo checks
 * the texture, picks the encoder and logs failures.
 */
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Graphics/BlitterConverter.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/OpenEXRWriter.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/Log.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

void AppendImageBytes(std::vector<uint8_t>& output, const uint8_t* data, size_t count)
{
    const size_t needed = output.size() + count;
    // Grows by at least half the capacity, so that many small appends do not reallocate one by
    // one. With 4096 bytes full and 100 more to come, max(4196, 6144) reserves 6144.
    if (needed > output.capacity())
        output.reserve(std::max(needed, output.capacity() + output.capacity() / 2));
    output.insert(output.end(), data, data + count);
}

namespace
{
// ---- PNG ------------------------------------------------------------------------

struct PngWriterTarget
{
    // Borrowed from the caller of WritePNG; the struct itself lives on WritePNG's stack for as
    // long as libpng writes.
    std::vector<uint8_t>* output;
    ImageAppendFunction append;
};

// libpng does not allow its error handler to return, so this jumps to the setjmp in WritePNG; the
// message is dropped.
void PngWriterError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Being installed at all keeps libpng from printing its warnings to stderr.
void PngWriterWarning(png_structp, png_const_charp)
{
}

void PngWriterWrite(png_structp png, png_bytep data, size_t count)
{
    PngWriterTarget& target = *static_cast<PngWriterTarget*>(png_get_io_ptr(png));
    target.append(*target.output, data, count);
}

// The bytes are already in the vector. The empty function is still needed: given null, libpng
// would flush the io pointer as if it were a FILE.
void PngWriterFlush(png_structp)
{
}

// ---- JPEG -------------------------------------------------------------------------

constexpr size_t kJpegWriterBufferSize = 65535;

// WriteJPEG keeps this on the heap, so what libjpeg changes in it between setjmp and longjmp is
// still well defined after the jump, which does not hold for changed locals.
struct JpegWriterState
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    std::jmp_buf jump;
    std::vector<uint8_t>* output = nullptr;
    ImageAppendFunction append = nullptr;
    std::unique_ptr<JOCTET[]> buffer;
};

// libjpeg passes its callbacks nothing but the compress struct; client_data leads from there back
// to the state.
JpegWriterState& JpegWriterStateOf(j_common_ptr info)
{
    return *static_cast<JpegWriterState*>(info->client_data);
}

// The default handler of libjpeg ends the process. This one must not return either, so it jumps
// into the failure branch of WriteJPEG.
void JpegWriterExit(j_common_ptr info)
{
    std::longjmp(JpegWriterStateOf(info).jump, 1);
}

void JpegWriterMessage(j_common_ptr)
{
}

// Runs inside jpeg_start_compress and offers the whole buffer for the first bytes.
void JpegWriterInit(j_compress_ptr info)
{
    JpegWriterState& state = JpegWriterStateOf(reinterpret_cast<j_common_ptr>(info));
    state.destination.next_output_byte = state.buffer.get();
    state.destination.free_in_buffer = kJpegWriterBufferSize;
}

// By libjpeg's contract the full buffer is due here, whatever free_in_buffer says, and both fields
// must be reset before returning. TRUE means the bytes were taken; FALSE would suspend the
// compressor.
boolean JpegWriterEmpty(j_compress_ptr info)
{
    JpegWriterState& state = JpegWriterStateOf(reinterpret_cast<j_common_ptr>(info));
    state.append(*state.output, state.buffer.get(), kJpegWriterBufferSize);
    state.destination.next_output_byte = state.buffer.get();
    state.destination.free_in_buffer = kJpegWriterBufferSize;
    return TRUE;
}

// The partly filled last buffer is appended by WriteJPEG itself after jpeg_finish_compress.
void JpegWriterTerm(j_compress_ptr)
{
}

// The image in format: itself, or a converted copy in converted; false
// when no converter exists.
bool ImageInFormat(const ImageReference& image, TextureFormat format, Image& converted, ImageReference& result)
{
    if (image.GetFormat() == format)
    {
        result = image;
        return true;
    }
    // Asked before the copy is allocated, so a format without a converter leaves converted
    // untouched.
    if (!GetFormatConverter(image.GetFormat(), format).CanConvert())
        return false;
    // The copy lives in the caller's converted, which therefore has to outlive result.
    converted.SetImage(image.GetWidth(), image.GetHeight(), format, false);
    converted.BlitImage(image, kBlitCopy);
    result = converted;
    return true;
}

const char* ImageFileKindName(int kind)
{
    switch (kind)
    {
    case kImageFilePNG: return "PNG";
    case kImageFileJPG: return "JPG";
    case kImageFileEXR: return "EXR";
    default: return "?";
    }
}

void LogEncodeError(const std::string& message, int instanceID)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, instanceID);
}
} // namespace

bool WritePNG(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format,
              std::vector<uint8_t>& output, ImageAppendFunction append)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWriterError, PngWriterWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Set before setjmp and not changed later, so its value still holds when an error jumps back.
    const size_t startSize = output.size();
    PngWriterTarget target{&output, append};
    // Gives 0 on the direct pass and 1 when PngWriterError jumps here, so the libpng calls that
    // can fail have to come after it.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        // Drops the partial file but keeps what the caller had: 100 bytes before and 3000 appended
        // ends at 100 again.
        output.resize(startSize);
        return false;
    }
    png_set_write_fn(png, &target, PngWriterWrite, PngWriterFlush);
    png_set_compression_level(png, 1);
    // Whatever is not RGB24 is declared as four 8-bit channels, so its rows must hold 4 bytes per
    // pixel. A width or height of 0 is an error in libpng and ends in the branch above.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first, which is the last in memory: height 3 writes rows 2, 1, 0. The
    // cast keeps row * rowBytes from overflowing int.
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, pixels + static_cast<ptrdiff_t>(row) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteJPEG(const uint8_t* pixels, int width, int height, int rowBytes, int quality,
               std::vector<uint8_t>& output, ImageAppendFunction append)
{
    auto state = std::make_unique<JpegWriterState>();
    state->output = &output;
    state->append = append;
    state->buffer = std::make_unique<JOCTET[]>(kJpegWriterBufferSize);
    // Fills in the full set of default handlers, so the two replacements have to follow it.
    state->info.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = JpegWriterExit;
    state->errors.output_message = JpegWriterMessage;
    const size_t startSize = output.size();
    if (setjmp(state->jump))
    {
        jpeg_destroy_compress(&state->info);
        output.resize(startSize);
        return false;
    }
    jpeg_CreateCompress(&state->info, 62, sizeof(jpeg_compress_struct));
    // Creating the compressor clears most of the struct, so the destination and image fields are
    // set after that call.
    state->info.client_data = state.get();
    state->destination.init_destination = JpegWriterInit;
    state->destination.empty_output_buffer = JpegWriterEmpty;
    state->destination.term_destination = JpegWriterTerm;
    state->info.dest = &state->destination;
    // A negative size would turn into a huge unsigned one; as 0 it makes libjpeg report an empty
    // image, and the answer is false.
    state->info.image_width = static_cast<JDIMENSION>(width < 0 ? 0 : width);
    state->info.image_height = static_cast<JDIMENSION>(height < 0 ? 0 : height);
    state->info.input_components = 3;
    state->info.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, which must be set by now; the quality call then
    // replaces the default tables.
    jpeg_set_defaults(&state->info);
    jpeg_set_quality(&state->info, quality, FALSE);
    jpeg_start_compress(&state->info, TRUE);
    for (int row = height - 1; row >= 0; --row)
    {
        JSAMPROW line = const_cast<JSAMPROW>(pixels + static_cast<ptrdiff_t>(row) * rowBytes);
        jpeg_write_scanlines(&state->info, &line, 1);
    }
    jpeg_finish_compress(&state->info);
    // Appends the bytes JpegWriterEmpty never saw: with 60000 free, 65535 - 60000 = 5535 remain.
    append(output, state->buffer.get(), kJpegWriterBufferSize - state->destination.free_in_buffer);
    jpeg_destroy_compress(&state->info);
    return true;
}

bool EncodeImageToPNG(const ImageReference& image, std::vector<uint8_t>& output)
{
    const TextureFormat target = HasAlphaTextureFormat(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24;
    Image converted;
    ImageReference source;
    if (image.GetImageData() == nullptr || !ImageInFormat(image, target, converted, source))
        return false;
    output.reserve(output.size() + 4096);
    return WritePNG(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), target,
                    output, AppendImageBytes);
}

// Converting to RGB24 drops the alpha channel, which JPEG cannot hold.
bool EncodeImageToJPG(const ImageReference& image, std::vector<uint8_t>& output, int quality)
{
    Image converted;
    ImageReference source;
    if (image.GetImageData() == nullptr || !ImageInFormat(image, kTexFormatRGB24, converted, source))
        return false;
    return WriteJPEG(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), quality,
                     output, AppendImageBytes);
}

bool SplitImageIntoEXRPlanes(const ImageReference& image, EXRChannelPlanes& channels)
{
    const bool alpha = HasAlphaTextureFormat(image.GetFormat());
    const TextureFormat target = alpha ? kTexFormatRGBAFloat : kTexFormatRGBFloat;
    Image converted;
    ImageReference source;
    if (image.GetImageData() == nullptr || image.GetWidth() <= 0 || image.GetHeight() <= 0 ||
        !ImageInFormat(image, target, converted, source))
        return false;
    const int sourceChannels = alpha ? 4 : 3;
    channels.channelCount = sourceChannels;
    // Plane c takes the source's channel order[c] (R 0, G 1, B 2, A 3).
    static const char* const kNamesWithAlpha[4] = {"A", "B", "G", "R"};
    static const char* const kNamesWithoutAlpha[3] = {"B", "G", "R"};
    // OpenEXR lists channels by name in alphabetical order, hence the reversal: plane 0 of an RGBA
    // image reads index 3, its alpha.
    const int orderWithAlpha[4] = {3, 2, 1, 0};
    const int orderWithoutAlpha[3] = {2, 1, 0};
    const int* order = channels.channelCount == 4 ? orderWithAlpha : orderWithoutAlpha;
    const int width = source.GetWidth(), height = source.GetHeight();
    for (int c = 0; c < channels.channelCount; ++c)
    {
        channels.names[c] = channels.channelCount == 4 ? kNamesWithAlpha[c] : kNamesWithoutAlpha[c];
        std::vector<float>& plane = channels.planes[c];
        plane.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
        {
            // Plane row 0 is the top of the picture: with height 4 it reads source row 3.
            const float* row = reinterpret_cast<const float*>(source.GetRowPtr(height - 1 - y));
            for (int x = 0; x < width; ++x)
                plane[static_cast<size_t>(y) * width + x] = row[x * sourceChannels + order[c]];
        }
    }
    return true;
}

bool EncodeImageToEXR(const ImageReference& image, std::vector<uint8_t>& output, int flags)
{
    EXRChannelPlanes channels;
    if (!SplitImageIntoEXRPlanes(image, channels))
        return false;
    const unsigned char* planes[4] = {};
    int inputTypes[4] = {};
    int storedTypes[4] = {};
    for (int i = 0; i < channels.channelCount; ++i)
    {
        // Points into channels, which must stay alive and unchanged until the writer has returned.
        planes[i] = reinterpret_cast<const unsigned char*>(channels.planes[i].data());
        inputTypes[i] = kEXRPixelFloat;
        storedTypes[i] = (flags & 1) != 0 ? kEXRPixelFloat : kEXRPixelHalf;
    }
    // The first of ZIP, RLE and PIZ that the flags ask for.
    int compression = kEXRCompressionNone;
    if ((flags & 2) != 0)
        compression = kEXRCompressionZIP;
    else if ((flags & 4) != 0)
        compression = kEXRCompressionRLE;
    else if ((flags & 8) != 0)
        compression = kEXRCompressionPIZ;

    const EXRImage exrImage = {planes, image.GetWidth(), image.GetHeight()};
    const EXRHeader header = {channels.channelCount, channels.names, inputTypes, storedTypes, compression, 0, nullptr};
    unsigned char* file = nullptr;
    const char* error = nullptr;
    const size_t size = SaveEXRImageToMemory(&exrImage, &header, &file, &error);
    if (size == 0)
        return false;
    // Replaces what output held, where the PNG and JPEG encoders append to it.
    output.assign(file, file + size);
    std::free(file);
    return !output.empty();
}

bool EncodeImageToPNGFile(const ImageReference& image, const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!EncodeImageToPNG(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), core::string(path.c_str()));
}

bool Texture2DEncodeTo(Texture2D& texture, std::vector<uint8_t>& output, int kind, int value)
{
    const int instanceID = texture.GetInstanceID();
    if (IsCompressedTextureFormat(texture.GetTextureFormat()))
    {
        LogEncodeError("Unsupported texture format - Texture2D::EncodeTo functions do not support compressed "
                       "texture formats.",
                       instanceID);
        return false;
    }
    const ImageReference image = texture.GetImageReference(0, 0);
    if (image.GetImageData() == nullptr)
    {
        LogEncodeError("Unable to retrieve image reference", instanceID);
        return false;
    }
    bool encoded = false;
    switch (kind)
    {
    case kImageFilePNG: encoded = EncodeImageToPNG(image, output); break;
    case kImageFileJPG: encoded = EncodeImageToJPG(image, output, value); break;
    case kImageFileEXR:
        // The EXR path takes HDR formats alone, and the check comes before output is touched.
        if (!IsHDRTextureFormat(image.GetFormat()))
        {
            LogEncodeError("Unsupported texture format - Texture2D::EncodeToEXR needs an uncompressed HDR texture "
                           "format.",
                           instanceID);
            return false;
        }
        encoded = EncodeImageToEXR(image, output, value);
        break;
    default: break;
    }
    if (!encoded)
    {
        LogEncodeError(std::string("Failed to encode to ") + ImageFileKindName(kind), 0);
        return false;
    }
    return true;
}
