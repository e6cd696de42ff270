// The table-driven float-to-half conversion beside the processor's F16C
// conversion of the same floats (this file is compiled with -mf16c), and the
// engine's array conversion (F16C where the processor has it, with the
// table's rounding) against the plain F16C loop in alternating rounds; goal:
// ratio at most 1.2.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <random>
#include <vector>

namespace
{
std::vector<float> MakeValues()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> range(-70000.0f, 70000.0f);
    std::vector<float> values(4096);
    for (float& v : values)
        v = range(random) * (random() % 2 ? 1.0f : 1.0e-4f);
    return values;
}

void BM_FloatToHalfTable(benchmark::State& state)
{
    InitHalfConversionTable();
    std::vector<float> values = MakeValues();
    std::vector<uint16_t> out(values.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = FloatToHalf(values[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * values.size());
}

void BM_FloatToHalfF16C(benchmark::State& state)
{
    std::vector<float> values = MakeValues();
    std::vector<uint16_t> out(values.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = _cvtss_sh(values[i], _MM_FROUND_TO_NEAREST_INT);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * values.size());
}

void BM_FloatToHalfArrayVsF16C(benchmark::State& state)
{
    InitHalfConversionTable();
    std::vector<float> values = MakeValues();
    std::vector<uint16_t> out(values.size());
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(values.size()),
        [&] {
            FloatToHalfArray(values.data(), out.data(), values.size());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i < values.size(); ++i)
                out[i] = _cvtss_sh(values[i], _MM_FROUND_TO_NEAREST_INT);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
}
}

BENCHMARK(BM_FloatToHalfTable);
BENCHMARK(BM_FloatToHalfArrayVsF16C);
BENCHMARK(BM_FloatToHalfF16C);

BENCHMARK_MAIN();
