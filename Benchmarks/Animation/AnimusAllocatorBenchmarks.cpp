// The animation runtime's allocators beside malloc and a plain pointer bump:
// 100,000 small records (24 bytes, 8-aligned) allocated, each touched, and
// all released (a chained allocator's Reset, malloc's frees; the bump's
// buffer is kept, as the in-place allocator's is). The engine side calls
// through the allocator interface, as the constant builders do.
#include "Runtime/Animation/Animus/AnimusAllocator.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr int kRecords = 100000;
constexpr size_t kRecordSize = 24;
constexpr size_t kRecordAlign = 8;

[[gnu::noinline]] void AllocateRecords(animus::memory::Allocator& allocator, void** records)
{
    for (int i = 0; i < kRecords; ++i)
    {
        void* p = allocator.Allocate(kRecordSize, kRecordAlign);
        std::memcpy(p, &i, sizeof(i));
        records[i] = p;
    }
}

// The bump of the baselines: the in-place allocator's arithmetic without the
// interface.
[[gnu::noinline]] void BumpRecords(char* buffer, size_t size, void** records)
{
    char* cursor = buffer;
    char* end = buffer + size;
    for (int i = 0; i < kRecords; ++i)
    {
        const uintptr_t at = (reinterpret_cast<uintptr_t>(cursor) + kRecordAlign - 1) & ~(kRecordAlign - 1);
        char* p = cursor + (at - reinterpret_cast<uintptr_t>(cursor));
        if (p > end || kRecordSize > static_cast<size_t>(end - p))
            p = nullptr;
        else
            cursor = p + kRecordSize;
        std::memcpy(p, &i, sizeof(i));
        records[i] = p;
    }
}

// One round of the chained allocator: the records, then its reset.
void ChainedRound(animus::memory::ChainedAllocator& chained, std::vector<void*>& records)
{
    AllocateRecords(chained, records.data());
    benchmark::DoNotOptimize(records.data());
    chained.Reset();
}

void BM_ChainedAllocatorBesideMalloc(benchmark::State& state)
{
    std::vector<void*> records(kRecords);
    animus::memory::ChainedAllocator chained(4096, kMemAnimation);
    BenchmarkRatio::Run(
        state, kRecords,
        [&] { ChainedRound(chained, records); },
        [&] {
            for (int i = 0; i < kRecords; ++i)
            {
                void* p = std::malloc(kRecordSize);
                std::memcpy(p, &i, sizeof(i));
                records[static_cast<size_t>(i)] = p;
            }
            benchmark::DoNotOptimize(records.data());
            for (void* p : records)
                std::free(p);
        });
}
BENCHMARK(BM_ChainedAllocatorBesideMalloc);

void BM_ChainedAllocatorBesideBump(benchmark::State& state)
{
    std::vector<void*> records(kRecords);
    std::vector<char> buffer(kRecords * kRecordSize + kRecordAlign);
    animus::memory::ChainedAllocator chained(4096, kMemAnimation);
    BenchmarkRatio::Run(
        state, kRecords,
        [&] { ChainedRound(chained, records); },
        [&] {
            BumpRecords(buffer.data(), buffer.size(), records.data());
            benchmark::DoNotOptimize(records.data());
        });
}
BENCHMARK(BM_ChainedAllocatorBesideBump);

void BM_InPlaceAllocatorBesideBump(benchmark::State& state)
{
    std::vector<void*> records(kRecords);
    std::vector<char> buffer(kRecords * kRecordSize + kRecordAlign);
    BenchmarkRatio::Run(
        state, kRecords,
        [&] {
            animus::memory::InPlaceAllocator inPlace(buffer.data(), buffer.size());
            AllocateRecords(inPlace, records.data());
            benchmark::DoNotOptimize(records.data());
        },
        [&] {
            BumpRecords(buffer.data(), buffer.size(), records.data());
            benchmark::DoNotOptimize(records.data());
        });
}
BENCHMARK(BM_InPlaceAllocatorBesideBump);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
