// Decoding a 1024 x 1024 ASTC image (4x4 and 8x8 blocks) into 8-bit RGBA:
// the engine's decoder beside astcenc's library decoding the same data on one
// thread, in alternating rounds. The data is encoded by the same library at
// start-up from a picture with gradients, edges and noise. Counters: ns per
// pixel of each, the ratio (goal: at most 2) and Mpix/s of each. Before
// timing, both decodes are compared and a difference stops the benchmark.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Graphics/ASTCDecoder.h"

#include <astcenc.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace
{
// A multiple of both block sizes, so no block hangs over the edge: 256 x 256 blocks at 4x4 and 128
// x 128 at 8x8.
const int kASTCBenchSize = 1024;

// The seed is fixed and the generator is drawn once per pixel, whether or not the noise is used,
// so each call gives the same picture.
std::vector<uint8_t> MakeASTCBenchPicture()
{
    std::vector<uint8_t> pixels(size_t(kASTCBenchSize) * kASTCBenchSize * 4);
    std::mt19937 random(7);
    for (int y = 0; y < kASTCBenchSize; ++y)
        for (int x = 0; x < kASTCBenchSize; ++x)
        {
            uint8_t* p = &pixels[(size_t(y) * kASTCBenchSize + x) * 4];
            // A disc of radius 250 around (400, 600), which gives a hard edge against the
            // gradients.
            const bool disc = (x - 400) * (x - 400) + (y - 600) * (y - 600) < 250 * 250;
            const int noise = int(random() % 24);
            // Outside the disc red and green rise from 0 to 255 across the image. Blue is a
            // checkerboard of 64-pixel squares, chosen by bit 6 of x ^ y. Alpha is opaque above
            // row 512 and below it a ramp that wraps: x = 100 gives 300 & 0xFF = 44.
            p[0] = uint8_t(disc ? 220 : (x / 4) & 0xFF);
            p[1] = uint8_t(disc ? 40 + noise : (y / 4) & 0xFF);
            p[2] = uint8_t(((x ^ y) & 64) ? 200 - noise : 30 + noise);
            p[3] = uint8_t(y < 512 ? 255 : (x * 3) & 0xFF);
        }
    return pixels;
}

// The image stores the address of the caller's slice variable, and slice points into pixels. Both
// must outlive the image, and the vector must not be resized meanwhile.
astcenc_image MakeASTCBenchImage(std::vector<uint8_t>& pixels, void*& slice)
{
    slice = pixels.data();
    astcenc_image image;
    image.dim_x = kASTCBenchSize;
    image.dim_y = kASTCBenchSize;
    image.dim_z = 1;
    image.data_type = ASTCENC_TYPE_U8;
    image.data = &slice;
    return image;
}

// The encoded picture for a block size, made once.
const std::vector<uint8_t>* EncodedASTCBenchPicture(int block)
{
    // Nodes of a std::map stay in place, so a returned pointer remains valid when another block
    // size is added. Failures return null and are not stored, so a later call tries again.
    static std::map<int, std::vector<uint8_t>> cache;
    auto found = cache.find(block);
    if (found != cache.end())
        return &found->second;
    astcenc_config config;
    if (astcenc_config_init(ASTCENC_PRF_LDR, block, block, 1, ASTCENC_PRE_FASTEST, 0, &config) != ASTCENC_SUCCESS)
        return nullptr;
    astcenc_context* context = nullptr;
    if (astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return nullptr;
    std::vector<uint8_t> pixels = MakeASTCBenchPicture();
    void* slice = nullptr;
    astcenc_image image = MakeASTCBenchImage(pixels, slice);
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    std::vector<uint8_t> data(ComputeASTCImageBytes(kASTCBenchSize, kASTCBenchSize, block));
    const astcenc_error error = astcenc_compress_image(context, &image, &swizzle, data.data(), data.size(), 0);
    // Freed before the result is checked, so a failed encode releases the context too.
    astcenc_context_free(context);
    if (error != ASTCENC_SUCCESS)
        return nullptr;
    return &(cache[block] = std::move(data));
}

// Decodes one block size, given as the benchmark's argument, with both decoders. The astcenc
// context is made once outside the timing, for decompression only and for one thread.
void BM_ASTCDecode(benchmark::State& state)
{
    const int block = int(state.range(0));
    const std::vector<uint8_t>* data = EncodedASTCBenchPicture(block);
    astcenc_config config;
    astcenc_context* context = nullptr;
    if (data == nullptr ||
        astcenc_config_init(ASTCENC_PRF_LDR, block, block, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                            &config) != ASTCENC_SUCCESS ||
        astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
    {
        state.SkipWithError("astcenc could not be set up");
        return;
    }
    const size_t bytes = size_t(kASTCBenchSize) * kASTCBenchSize * 4;
    std::vector<uint8_t> ours(bytes), theirs(bytes);
    void* slice = nullptr;
    astcenc_image image = MakeASTCBenchImage(theirs, slice);
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};

    auto engine = [&] {
        DecompressASTCImage(data->data(), data->size(), kASTCBenchSize, kASTCBenchSize, block, ours.data(),
                            kASTCBenchSize, kASTCBenchSize);
        benchmark::DoNotOptimize(ours.data());
    };
    auto baseline = [&] {
        astcenc_decompress_image(context, data->data(), data->size(), &image, &swizzle, 0);
        // The same context decodes the image again in each round, so it is reset after each one.
        // The reset counts towards the baseline's time.
        astcenc_decompress_reset(context);
        benchmark::DoNotOptimize(theirs.data());
    };
    engine();
    baseline();
    // An exact comparison of all 4,194,304 bytes; a single differing channel value ends the run.
    if (ours != theirs)
    {
        astcenc_context_free(context);
        state.SkipWithError("the two decodes differ");
        return;
    }
    BenchmarkRatio::Run(state, int64_t(kASTCBenchSize) * kASTCBenchSize, engine, baseline);
    // Looked up by name: a counter that does not exist is created as 0, and the rate below then
    // becomes 0 instead of dividing by zero.
    const double engineNs = state.counters["engine_ns"].value;
    const double baselineNs = state.counters["baseline_ns"].value;
    // From ns per pixel to millions of pixels per second: 4 ns per pixel gives 1000 / 4 = 250.
    state.counters["engine_Mpix_s"] = engineNs > 0 ? 1000.0 / engineNs : 0;
    state.counters["baseline_Mpix_s"] = baselineNs > 0 ? 1000.0 / baselineNs : 0;
    astcenc_context_free(context);
}
} // namespace

BENCHMARK(BM_ASTCDecode)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
DOROD_ENGINE_BENCHMARK_MAIN()
