// The render loops' sort against std::sort on the same records with a
// comparison of the forward loop's shape (queue, sorting key, then the
// distance), for random, sorted, reversed and mostly-equal inputs of 100 to
// 100,000 entries. Each round sorts a fresh copy of the input, copied untimed.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Camera/RenderLoopSort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
// A draw record as the forward loop sorts it.
struct SortBenchEntry
{
    int32_t queue;
    uint32_t sortingKey;
    float distance;
    uint32_t nodeIndex;
    uint32_t materialHash;
    uint32_t subShader;
};

struct SortBenchLess
{
    bool operator()(const SortBenchEntry& a, const SortBenchEntry& b) const
    {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        if (a.sortingKey != b.sortingKey)
            return a.sortingKey < b.sortingKey;
        if (a.distance != b.distance)
            return a.distance > b.distance;
        return a.materialHash < b.materialHash;
    }
};

enum SortBenchShape
{
    kRandom,
    kSorted,
    kReversed,
    kMostlyEqual,
};

std::vector<SortBenchEntry> MakeEntries(int shape, size_t n)
{
    std::mt19937 random(1234);
    std::vector<SortBenchEntry> entries(n);
    for (size_t i = 0; i < n; ++i)
    {
        SortBenchEntry& e = entries[i];
        e.queue = 3000;
        e.sortingKey = 0x80008000u;
        e.distance = float(random() % 100000u) * 0.01f;
        e.nodeIndex = uint32_t(i);
        e.materialHash = random() % 16u;
        e.subShader = 0;
        if (shape == kMostlyEqual)
        {
            e.distance = (random() % 16u) == 0 ? float(random() % 4u) : 1.0f;
            e.materialHash = 0;
        }
    }
    if (shape == kSorted)
        std::sort(entries.begin(), entries.end(), SortBenchLess());
    else if (shape == kReversed)
    {
        std::sort(entries.begin(), entries.end(), SortBenchLess());
        std::reverse(entries.begin(), entries.end());
    }
    return entries;
}

void BM_RenderLoopSortAgainstStdSort(benchmark::State& state)
{
    const size_t n = size_t(state.range(1));
    const std::vector<SortBenchEntry> input = MakeEntries(int(state.range(0)), n);
    std::vector<SortBenchEntry> work(n);
    auto reset = [&] { std::copy(input.begin(), input.end(), work.begin()); };
    auto engine = [&] {
        RenderLoopSort(work.data(), work.data() + n, ptrdiff_t(n), SortBenchLess());
        benchmark::DoNotOptimize(work.data());
    };
    auto baseline = [&] {
        std::sort(work.begin(), work.end(), SortBenchLess());
        benchmark::DoNotOptimize(work.data());
    };
    BenchmarkRatio::Internal::Alternate(state, int64_t(n), benchmark::Counter::kDefaults, reset, engine, baseline);
}
BENCHMARK(BM_RenderLoopSortAgainstStdSort)
    ->ArgNames({"shape", "n"})
    ->ArgsProduct({{kRandom, kSorted, kReversed, kMostlyEqual}, {100, 1000, 10000, 100000}})
    ->Unit(benchmark::kMicrosecond);
} // namespace
DOROD_ENGINE_BENCHMARK_MAIN()
