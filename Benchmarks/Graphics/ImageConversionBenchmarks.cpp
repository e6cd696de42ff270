// The image-conversion module beside the libraries called directly:
//  - PNG encoding of a 1024 x 768 RGB24 image (EncodeImageToPNG) beside
//    libpng writing the same rows at zlib level 1 (goal: ratio at most 1.1;
//    the counter bytes_equal is 1 when both files are the same bytes);
//  - PNG decoding of a 2048 x 2048 RGBA file into a texture's storage
//    (LoadImageIntoTexture) beside png_image_finish_read into a plain buffer
//    (goal: ratio at most 1.2);
//  - JPEG decoding of a 2048 x 2048 file into a texture's storage beside
//    libjpeg-turbo reading its scanlines from memory into a plain buffer
//    (goal: ratio at most 1.2).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Texture2D.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace
{
// Smooth ramps with a little noise: neither trivial nor incompressible.
std::vector<uint8_t> BenchmarkPixels(int width, int height, int channels)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
    uint32_t seed = 12345;
    size_t at = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
            {
                seed = seed * 1103515245u + 12345u;
                pixels[at++] = static_cast<uint8_t>((x * (c + 1) + y * (3 - c) + ((seed >> 16) & 7)) & 0xFF);
            }
    return pixels;
}

void AppendPngBytes(png_structp png, png_bytep data, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// libpng with the encoder's settings: level 1, 8-bit RGB, no other chunk,
// the last row in memory first.
bool WritePngDirectly(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendPngBytes, nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, pixels + static_cast<size_t>(row) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_EncodePNG_RGB24_1024x768(benchmark::State& state)
{
    const int width = 1024, height = 768;
    std::vector<uint8_t> pixels = BenchmarkPixels(width, height, 3);
    const ImageReference image(width, height, width * 3, kTexFormatRGB24, pixels.data());
    std::vector<uint8_t> engine, baseline;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            engine.clear();
            EncodeImageToPNG(image, engine);
            benchmark::DoNotOptimize(engine.data());
        },
        [&] {
            baseline.clear();
            WritePngDirectly(pixels.data(), width, height, baseline);
            benchmark::DoNotOptimize(baseline.data());
        });
    state.counters["bytes_equal"] = engine == baseline ? 1 : 0;
    state.counters["file_bytes"] = static_cast<double>(engine.size());
}

Texture2D* NewBenchmarkTexture()
{
    return static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone,
                                                   kMemBaseObject, kCreateObjectDefault));
}

// LoadImageIntoTexture of file into a texture's storage (sized by a first,
// untimed load) beside baseline decoding it into a plain buffer.
template <class Baseline>
void RunDecodeBenchmark(benchmark::State& state, const std::vector<uint8_t>& file, Baseline baseline)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    Texture2D* texture = NewBenchmarkTexture();
    LoadImageIntoTexture(*texture, file.data(), file.size(), false, false);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            LoadImageIntoTexture(*texture, file.data(), file.size(), false, false);
            benchmark::ClobberMemory();
        },
        [&] {
            baseline();
            benchmark::ClobberMemory();
        });
    DestroyObjectHighLevel(texture);
    SetGfxDevice(nullptr);
}

void BM_DecodePNG_RGBA_2048(benchmark::State& state)
{
    const int side = 2048;
    std::vector<uint8_t> pixels = BenchmarkPixels(side, side, 4);
    std::vector<uint8_t> file;
    WritePNG(pixels.data(), side, side, side * 4, kTexFormatRGBA32, file, AppendImageBytes);
    std::vector<uint8_t> plain(pixels.size());
    RunDecodeBenchmark(state, file, [&] {
        png_image decoded{};
        decoded.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&decoded, file.data(), file.size());
        decoded.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&decoded, nullptr, plain.data(), 0, nullptr);
        png_image_free(&decoded);
    });
}

struct BenchmarkJpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void BenchmarkJpegExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<BenchmarkJpegErrors*>(info->err)->jump, 1);
}

// libjpeg-turbo reading the file from memory, one scanline a call, as RGB.
void DecodeJpegDirectly(const std::vector<uint8_t>& file, std::vector<uint8_t>& out)
{
    jpeg_decompress_struct info{};
    BenchmarkJpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = BenchmarkJpegExit;
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = out.data() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

void BM_DecodeJPEG_2048(benchmark::State& state)
{
    const int side = 2048;
    std::vector<uint8_t> pixels = BenchmarkPixels(side, side, 3);
    std::vector<uint8_t> file;
    WriteJPEG(pixels.data(), side, side, side * 3, 90, file, AppendImageBytes);
    std::vector<uint8_t> plain(pixels.size());
    RunDecodeBenchmark(state, file, [&] { DecodeJpegDirectly(file, plain); });
}
} // namespace

BENCHMARK(BM_EncodePNG_RGB24_1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePNG_RGBA_2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJPEG_2048)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
