// The TLSF heap and the dynamic heap allocator side by side with the system
// heap in one run, over the same replayed sequence of requests: a working set
// of live blocks of mixed sizes in which every step frees one block and
// allocates another, the way engine containers churn. The figure that counts
// is the ratio to the malloc line.
#include "Platform/TLSF/TLSF.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr size_t kWorkingSet = 1024;
constexpr size_t kSteps = 1 << 16;

// The same request sizes and victims for every allocator.
struct Script
{
    std::vector<size_t> sizes;
    std::vector<size_t> victims;

    Script()
    {
        std::mt19937 random(42);
        for (size_t i = 0; i < kSteps; ++i)
        {
            // Mostly small, a tail of larger blocks, as engine containers ask.
            size_t size = random() % 4 == 0 ? 256 + random() % 3840 : 16 + random() % 240;
            sizes.push_back(size);
            victims.push_back(random() % kWorkingSet);
        }
    }
};

const Script& GetScript()
{
    static const Script script;
    return script;
}

template <class Allocate, class Free>
void Churn(benchmark::State& state, Allocate allocate, Free release)
{
    const Script& script = GetScript();
    std::vector<void*> live(kWorkingSet);
    for (size_t i = 0; i < kWorkingSet; ++i)
        live[i] = allocate(script.sizes[i]);
    size_t step = 0;
    for (auto _ : state)
    {
        size_t victim = script.victims[step];
        release(live[victim]);
        live[victim] = allocate(script.sizes[step]);
        benchmark::DoNotOptimize(live[victim]);
        step = (step + 1) & (kSteps - 1);
    }
    for (void* p : live)
        release(p);
    state.SetItemsProcessed(state.iterations());
}

void SystemMalloc(benchmark::State& state)
{
    Churn(state, [](size_t size) { return malloc(size); }, [](void* p) { free(p); });
}

void TLSFHeapChurn(benchmark::State& state)
{
    const size_t bytes = 16 << 20;
    std::unique_ptr<char[]> memory(new char[bytes]);
    TLSFHeap* heap = tlsf_create(memory.get(), bytes);
    Churn(state, [heap](size_t size) { return tlsf_malloc(heap, size); }, [heap](void* p) { tlsf_free(heap, p); });
    tlsf_destroy(heap);
}

void DynamicHeapAllocatorChurn(benchmark::State& state)
{
    DynamicHeapAllocator<LowLevelAllocator> allocator(1 << 20, 0, true, "benchmark");
    Churn(state, [&allocator](size_t size) { return allocator.Allocate(size, 16); },
          [&allocator](void* p) { allocator.Deallocate(p); });
}
}

BENCHMARK(SystemMalloc);
BENCHMARK(TLSFHeapChurn);
BENCHMARK(DynamicHeapAllocatorChurn);

BENCHMARK_MAIN();
