// GetImagePixels of a whole 1024 x 1024 RGBA32 image into floats beside a
// plain loop that divides every byte by 255 into the same output. Goal:
// ratio at most 1.5.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Graphics/TexturePixels.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void BM_GetImagePixels_RGBA32_1024(benchmark::State& state)
{
    const int side = 1024;
    const size_t pixels = static_cast<size_t>(side) * side;
    std::vector<uint8_t> image(pixels * 4);
    uint32_t seed = 51;
    for (uint8_t& b : image)
    {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    std::vector<ColorRGBAf> out(pixels);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            GetImagePixels(image.data(), side, side, kTexFormatRGBA32, 0, 0, side, side, out.data());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        [&] {
            const uint8_t* src = image.data();
            float* dst = out.data()->GetPtr();
            for (size_t i = 0; i < pixels * 4; ++i)
                dst[i] = src[i] / 255.0f;
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
}
} // namespace

BENCHMARK(BM_GetImagePixels_RGBA32_1024)->Unit(benchmark::kMillisecond);
