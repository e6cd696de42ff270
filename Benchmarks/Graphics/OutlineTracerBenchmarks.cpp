// Tracing and simplifying the outlines of a 256 x 256 and a 1024 x 1024
// alpha image (a disc with two holes and a ragged rim) beside one pass
// reading every pixel's alpha (the floor of any tracer). Ratio reported.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Graphics/OutlineTracer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
std::vector<uint8_t> OutlineBenchImage(int32_t size)
{
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    const double c = size * 0.5, r = size * 0.42;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const double rim = r * (1.0 + 0.05 * std::sin(std::atan2(dy, dx) * 12.0));
            const double h1 = std::hypot(dx - r * 0.4, dy), h2 = std::hypot(dx + r * 0.4, dy - r * 0.2);
            const bool opaque = std::hypot(dx, dy) <= rim && h1 > r * 0.2 && h2 > r * 0.15;
            pixels[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = opaque ? 255 : 0;
        }
    return pixels;
}

void BM_OutlineTracer_TraceAndSimplify(benchmark::State& state)
{
    const int32_t size = int32_t(state.range(0));
    const std::vector<uint8_t> pixels = OutlineBenchImage(size);
    size_t opaque = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            OutlineTracer tracer;
            tracer.Trace(pixels.data(), size, size, 0, true, 0, -1.0f, 1.0f);
            benchmark::DoNotOptimize(tracer.GetOutlines().data());
        },
        [&] {
            size_t count = 0;
            for (size_t i = 3; i < pixels.size(); i += 4)
                count += pixels[i] > 0 ? 1 : 0;
            opaque = count;
            benchmark::DoNotOptimize(opaque);
        });
}
} // namespace

BENCHMARK(BM_OutlineTracer_TraceAndSimplify)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] {});
}
