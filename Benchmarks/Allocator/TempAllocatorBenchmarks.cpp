// The temporary allocators against the system heap, side by side in one run:
// the per-thread stack allocator and the job allocator serve the same sizes as
// malloc/free, both as immediate pairs and as a batch of 32 live blocks freed
// in reverse order (the scratch pattern of a job); once called directly and
// once through the memory manager under labels 1 and 2, the way engine code
// reaches them. The figure that matters is the ratio to the malloc line of the
// same size.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Threads/Thread.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
const int kBatch = 32;

void Malloc_Pair(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = malloc(size);
        benchmark::DoNotOptimize(p);
        free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void Malloc_Batch(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; i++)
        {
            blocks[i] = malloc(size);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = kBatch; i-- > 0;)
            free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Stack_Pair(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    StackAllocator stack(1024 * 1024, kMemTempJobAlloc, "ALLOC_TEMP_THREAD");
    for (auto _ : state)
    {
        void* p = stack.Allocate(size, 16);
        benchmark::DoNotOptimize(p);
        stack.Deallocate(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void Stack_Batch(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    StackAllocator stack(1024 * 1024, kMemTempJobAlloc, "ALLOC_TEMP_THREAD");
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; i++)
        {
            blocks[i] = stack.Allocate(size, 16);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = kBatch; i-- > 0;)
            stack.Deallocate(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Linear_Pair(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    ThreadsafeLinearAllocator linear(262144, 64, "ALLOC_TEMP_JOB");
    for (auto _ : state)
    {
        void* p = linear.Allocate(size, 16);
        benchmark::DoNotOptimize(p);
        linear.Deallocate(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void Linear_Batch(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    ThreadsafeLinearAllocator linear(262144, 64, "ALLOC_TEMP_JOB");
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; i++)
        {
            blocks[i] = linear.Allocate(size, 16);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = kBatch; i-- > 0;)
            linear.Deallocate(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Label_Pair(benchmark::State& state, MemLabel label)
{
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = MemoryAllocate(size, 16, label, kAllocateOptionNone, "", 0);
        benchmark::DoNotOptimize(p);
        MemoryFree(p, label);
    }
    state.SetItemsProcessed(state.iterations());
}

void Label_Batch(benchmark::State& state, MemLabel label)
{
    const size_t size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; i++)
        {
            blocks[i] = MemoryAllocate(size, 16, label, kAllocateOptionNone, "", 0);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (int i = kBatch; i-- > 0;)
            MemoryFree(blocks[i], label);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Job temporaries (label 2) against the frame temporaries (label 1), both
// through the memory manager, side by side; ratio = label 2 / label 1.
void JobTempOverFrameTemp_Pair(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const int kRound = 256;
    BenchmarkRatio::Run(
        state, kRound,
        [&] {
            for (int i = 0; i < kRound; ++i)
            {
                void* p = MemoryAllocate(size, 16, kMemTempJobAlloc, kAllocateOptionNone, "", 0);
                benchmark::DoNotOptimize(p);
                MemoryFree(p, kMemTempJobAlloc);
            }
        },
        [&] {
            for (int i = 0; i < kRound; ++i)
            {
                void* p = MemoryAllocate(size, 16, kMemTempAlloc, kAllocateOptionNone, "", 0);
                benchmark::DoNotOptimize(p);
                MemoryFree(p, kMemTempAlloc);
            }
        });
}
}

BENCHMARK(JobTempOverFrameTemp_Pair)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK_CAPTURE(Label_Pair, TempAlloc, kMemTempAlloc)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK_CAPTURE(Label_Pair, TempJobAlloc, kMemTempJobAlloc)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK_CAPTURE(Label_Batch, TempAlloc, kMemTempAlloc)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK_CAPTURE(Label_Batch, TempJobAlloc, kMemTempJobAlloc)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK(Malloc_Pair)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK(Stack_Pair)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK(Linear_Pair)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK(Malloc_Batch)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK(Stack_Batch)->RangeMultiplier(4)->Range(16, 1024);
BENCHMARK(Linear_Batch)->RangeMultiplier(4)->Range(16, 1024);

// The engine's memory starts the way the player starts it, so that labels 1
// and 2 reach the main thread's stack allocator and "ALLOC_TEMP_JOB".
DOROD_ENGINE_BENCHMARK_MAIN()
