// DecompressTextureImage of a 1024 x 1024 image of ETC2 RGBA and of PVRTC at
// 4 bits per pixel (random blocks, so every mode occurs), against memcpy of
// the 4 MB of decoded pixels: the floor of writing the output. Counters:
// engine_ns and baseline_ns per image, ratio = engine / baseline, and
// engine_mpix_per_s, the decoder's rate in millions of pixels a second.

#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Graphics/TextureDecompression.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
const int kTexDecBenchSide = 1024;

void TexDecBench(benchmark::State& state, TextureFormat format)
{
    const int64_t bytes = GetDecompressedSourceBytes(format, kTexDecBenchSide, kTexDecBenchSide);
    std::vector<uint8_t> source(static_cast<size_t>(bytes));
    std::mt19937 random(7);
    for (uint8_t& b : source)
        b = static_cast<uint8_t>(random());
    const size_t outBytes = size_t(kTexDecBenchSide) * kTexDecBenchSide * 4;
    std::vector<uint8_t> decoded(outBytes), copy(outBytes);
    DecompressTextureImage(format, kTexDecBenchSide, kTexDecBenchSide, source.data(), source.size(),
                           kTexDecBenchSide, kTexDecBenchSide, decoded.data());
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            DecompressTextureImage(format, kTexDecBenchSide, kTexDecBenchSide, source.data(), source.size(),
                                   kTexDecBenchSide, kTexDecBenchSide, decoded.data());
            benchmark::DoNotOptimize(decoded.data());
            benchmark::ClobberMemory();
        },
        [&] {
            memcpy(copy.data(), decoded.data(), outBytes);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    const double engineNs = state.counters["engine_ns"];
    state.counters["engine_mpix_per_s"] =
        engineNs > 0 ? double(kTexDecBenchSide) * kTexDecBenchSide / engineNs * 1000.0 : 0.0;
}

void BM_DecompressETC2RGBA1024(benchmark::State& state)
{
    TexDecBench(state, 47);
}

void BM_DecompressPVRTC4Bpp1024(benchmark::State& state)
{
    TexDecBench(state, 33);
}
} // namespace

BENCHMARK(BM_DecompressETC2RGBA1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompressPVRTC4Bpp1024)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
