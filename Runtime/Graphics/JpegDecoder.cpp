#include "Runtime/Graphics/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace
{
constexpr size_t kJpegSourceBufferSize = 65536;
// A progressive (or multi-scan) file is read whole before its first line comes
// out, every scan a pass over the blocks of its components. The format puts
// no bound on the number of scans, and one that codes nothing but an end of
// band costs a few bytes, so a small file could keep the decoder busy for
// minutes. Real encoders write about ten; beyond this many the file is
// refused, which keeps the work within a fixed number of passes over the
// image (whose size the header check ties to the file's length).
constexpr int kJpegMaxScans = 100;
}

// The library's structures with the source buffer and the jump target of
// the exit routine.
struct JpegDecoderState
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump;
    JpegDecoder* decoder = nullptr;
    JOCTET buffer[kJpegSourceBufferSize + 2];
};

namespace
{
JpegDecoderState& JpegStateOf(j_common_ptr info)
{
    return *static_cast<JpegDecoderState*>(info->client_data);
}

// Library errors keep their message and jump back instead of exiting.
void JpegDecoderExit(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, message);
    JpegDecoderState& state = JpegStateOf(info);
    state.decoder->Fail(message);
    std::longjmp(state.jump, 1);
}

void JpegDecoderMessage(j_common_ptr)
{
}

// Called by the library before each row of blocks it reads, in every scan;
// a scan beyond the limit ends the decoding like a library error.
void JpegDecoderProgress(j_common_ptr common)
{
    if (!common->is_decompressor)
        return;
    const j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number <= kJpegMaxScans)
        return;
    JpegDecoderState& state = JpegStateOf(common);
    static_assert(kJpegMaxScans == 100, "the reason names the limit");
    state.decoder->Fail("the file has more than 100 scans");
    std::longjmp(state.jump, 1);
}

void JpegSourceInit(j_decompress_ptr)
{
}

// Refills the buffer; a short fill ends with an end-of-image marker, so a
// truncated file stops cleanly.
boolean JpegSourceFill(j_decompress_ptr info)
{
    JpegDecoderState& state = JpegStateOf(reinterpret_cast<j_common_ptr>(info));
    size_t count = state.decoder->ReadSource(state.buffer, kJpegSourceBufferSize);
    if (count < kJpegSourceBufferSize)
    {
        state.buffer[count++] = 0xFF;
        state.buffer[count++] = JPEG_EOI;
    }
    state.source.next_input_byte = state.buffer;
    state.source.bytes_in_buffer = count;
    return TRUE;
}

void JpegSourceSkip(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr& source = *info->src;
    while (static_cast<size_t>(count) > source.bytes_in_buffer)
    {
        count -= static_cast<long>(source.bytes_in_buffer);
        JpegSourceFill(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<size_t>(count);
}

void JpegSourceTerm(j_decompress_ptr)
{
}
} // namespace

JpegDecoder::~JpegDecoder()
{
    Release();
}

void JpegDecoder::Release()
{
    if (m_State == nullptr)
        return;
    jpeg_destroy_decompress(&m_State->info);
    delete m_State;
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    m_State = new JpegDecoderState();
    JpegDecoderState& state = *m_State;
    state.decoder = this;
    state.info.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = JpegDecoderExit;
    state.errors.output_message = JpegDecoderMessage;
    if (setjmp(state.jump))
    {
        Fail("Read Error");
        Release();
        return;
    }
    jpeg_CreateDecompress(&state.info, 62, sizeof(jpeg_decompress_struct));
    state.info.client_data = &state;
    state.source.init_source = JpegSourceInit;
    state.source.fill_input_buffer = JpegSourceFill;
    state.source.skip_input_data = JpegSourceSkip;
    state.source.resync_to_restart = jpeg_resync_to_restart;
    state.source.term_source = JpegSourceTerm;
    state.info.src = &state.source;
    state.progress.progress_monitor = JpegDecoderProgress;
    state.info.progress = &state.progress;
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK || state.info.image_height < 1)
    {
        Fail("not a JPEG image");
        Release();
        return;
    }
    // Every 8 x 8 block of the first component takes at least one bit of
    // entropy-coded data.
    const uint64_t blocks = (uint64_t(state.info.image_width) + 7) / 8 * ((uint64_t(state.info.image_height) + 7) / 8);
    if (!CanDecodeClaimedSize(state.info.image_width, state.info.image_height, blocks / 8))
    {
        Fail("the image is too large to decode, or larger than its file can hold");
        Release();
        return;
    }
    m_Width = static_cast<int>(state.info.image_width);
    m_Height = static_cast<int>(state.info.image_height);
}

void JpegDecoder::Decode(uint8_t* destination, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Error || m_State == nullptr)
        return;
    JpegDecoderState& state = *m_State;
    J_COLOR_SPACE space;
    const int components = format == kTexFormatRGB24 || format == kTexFormatBGR24 ? 3 : 4;
    switch (format)
    {
    case kTexFormatRGB24: space = JCS_RGB; break;
    case kTexFormatBGR24: space = JCS_EXT_BGR; break;
    case kTexFormatRGBA32: space = JCS_EXT_RGBA; break;
    case kTexFormatARGB32: space = JCS_EXT_ARGB; break;
    case kTexFormatBGRA32: space = JCS_EXT_BGRA; break;
    default:
        Fail("unsupported decode format");
        Release();
        return;
    }
    if (setjmp(state.jump))
    {
        Release();
        return;
    }
    state.info.out_color_space = space;
    if (!jpeg_start_decompress(&state.info))
    {
        Fail("the decompression could not start");
        Release();
        return;
    }
    if (static_cast<int>(state.info.output_width) != m_Width ||
        static_cast<int>(state.info.output_height) != m_Height || state.info.output_components != components ||
        rowBytes < m_Width * components)
    {
        Fail("unexpected decoded image size");
        Release();
        return;
    }
    while (state.info.output_scanline < state.info.output_height)
    {
        const int line = static_cast<int>(state.info.output_scanline);
        const int row = flip ? m_Height - 1 - line : line;
        JSAMPROW target = destination + static_cast<ptrdiff_t>(row) * rowBytes;
        if (jpeg_read_scanlines(&state.info, &target, 1) != 1)
        {
            Fail("the scanlines could not be read");
            Release();
            return;
        }
    }
    jpeg_finish_decompress(&state.info);
    Release();
}
