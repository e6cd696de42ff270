// Outline simplification of maze-like sprites from 64 x 64 to 1024 x 1024
// pixels, as Sprite::Initialize builds a physics shape (alpha threshold 200,
// holes, detail 0.25, that is reduction 0.75). BM_OutlineSimplify_Trace: the
// whole trace beside the same trace with no reduction (reduction 0: one
// collapse), so that the ratio is what the simplification adds.
// BM_OutlineSimplify_BesideStepwise: the simplification of the traced
// outlines beside the rule read step by step (the former simplifier: a scan
// for the cheapest vertex, a list removal and a crossing test against every
// edge per collapse), up to 512 pixels, where that one takes seconds.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Graphics/OutlineTracer.h"
#include "Runtime/Graphics/Testing/OutlineSimplifyReference.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
void BM_OutlineSimplify_Trace(benchmark::State& state)
{
    const int32_t size = int32_t(state.range(0));
    const std::vector<uint8_t> pixels = OutlineMazeImage(size, 1);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            OutlineTracer tracer;
            tracer.Trace(pixels.data(), size, size, 200, true, 1, 0.75f, 1.0f);
            benchmark::DoNotOptimize(tracer.GetOutlines().data());
        },
        [&] {
            OutlineTracer tracer;
            tracer.Trace(pixels.data(), size, size, 200, true, 1, 0.0f, 1.0f);
            benchmark::DoNotOptimize(tracer.GetOutlines().data());
        });
}

void BM_OutlineSimplify_BesideStepwise(benchmark::State& state)
{
    const int32_t size = int32_t(state.range(0));
    const std::vector<uint8_t> pixels = OutlineMazeImage(size, 1);
    OutlineTracer tracer;
    tracer.Trace(pixels.data(), size, size, 200, true, 1, 0.0f, 1.0f);
    size_t fitted = 0;
    for (const TracedOutline& o : tracer.GetOutlines())
        fitted += o.fittedVertices.size();
    state.counters["fitted_vertices"] = double(fitted);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            for (TracedOutline o : tracer.GetOutlines())
            {
                o.Simplify(0.75f);
                benchmark::DoNotOptimize(o.vertices.data());
            }
        },
        [&] {
            for (TracedOutline o : tracer.GetOutlines())
            {
                OutlineSimplifyStepwise(o, 0.75f);
                benchmark::DoNotOptimize(o.vertices.data());
            }
        });
}
} // namespace

BENCHMARK(BM_OutlineSimplify_Trace)->RangeMultiplier(2)->Range(64, 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineSimplify_BesideStepwise)->RangeMultiplier(2)->Range(64, 512)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] {});
}
