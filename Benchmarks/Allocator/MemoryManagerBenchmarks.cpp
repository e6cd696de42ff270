// The memory manager's general heap against other heaps, side by side in one
// run: allocate/free pairs of 16 B to 4 KiB through MemoryAllocate under the
// default label, glibc malloc, mimalloc and jemalloc, on 1 and 8 threads.
// The other heaps are opened privately (RTLD_LOCAL), so the process's own
// malloc stays glibc's. A second family measures the label routing alone:
// the manager over "ALLOC_DEFAULT" against that allocator called directly,
// with the difference and the ratio as counters.
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <barrier>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
typedef void* (*MallocFunction)(size_t);
typedef void (*FreeFunction)(void*);
typedef void* (*MallocxFunction)(size_t, int);
typedef void (*DallocxFunction)(void*, int);

struct OtherHeaps
{
    MallocFunction miMalloc = nullptr;
    FreeFunction miFree = nullptr;
    MallocxFunction jeMallocx = nullptr;
    DallocxFunction jeDallocx = nullptr;

    OtherHeaps()
    {
        if (void* mimalloc = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL))
        {
            miMalloc = reinterpret_cast<MallocFunction>(dlsym(mimalloc, "mi_malloc"));
            miFree = reinterpret_cast<FreeFunction>(dlsym(mimalloc, "mi_free"));
        }
        if (void* jemalloc = dlopen("libjemalloc.so.2", RTLD_NOW | RTLD_LOCAL))
        {
            jeMallocx = reinterpret_cast<MallocxFunction>(dlsym(jemalloc, "mallocx"));
            jeDallocx = reinterpret_cast<DallocxFunction>(dlsym(jemalloc, "dallocx"));
        }
    }
};

const OtherHeaps& Heaps()
{
    static OtherHeaps heaps;
    return heaps;
}

void Manager_Pair(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = MemoryAllocate(size, 16, kMemDefault, kAllocateOptionNone, "", 0);
        benchmark::DoNotOptimize(p);
        MemoryFree(p, kMemDefault);
    }
    state.SetItemsProcessed(state.iterations());
}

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

void Mimalloc_Pair(benchmark::State& state)
{
    const OtherHeaps& heaps = Heaps();
    if (heaps.miMalloc == nullptr || heaps.miFree == nullptr)
    {
        state.SkipWithError("libmimalloc.so.2 could not be opened");
        return;
    }
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = heaps.miMalloc(size);
        benchmark::DoNotOptimize(p);
        heaps.miFree(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void Jemalloc_Pair(benchmark::State& state)
{
    const OtherHeaps& heaps = Heaps();
    if (heaps.jeMallocx == nullptr || heaps.jeDallocx == nullptr)
    {
        state.SkipWithError("libjemalloc.so.2 could not be opened");
        return;
    }
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = heaps.jeMallocx(size, 0);
        benchmark::DoNotOptimize(p);
        heaps.jeDallocx(p, 0);
    }
    state.SetItemsProcessed(state.iterations());
}

// Both ways in the same loop, timed in alternating rounds (and in turns
// first), so that the two figures share the machine's state and their ratio
// holds on a noisy host.
void Routing_ManagerOverDirect(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemDefault);
    const int kRound = 256;
    typedef std::chrono::steady_clock Clock;
    Clock::duration direct{};
    Clock::duration routed{};
    int64_t pairs = 0;
    auto directRound = [&] {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kRound; ++i)
        {
            void* p = allocator->Allocate(size, 16);
            benchmark::DoNotOptimize(p);
            allocator->Deallocate(p);
        }
        direct += Clock::now() - start;
    };
    auto routedRound = [&] {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kRound; ++i)
        {
            void* p = MemoryAllocate(size, 16, kMemDefault, kAllocateOptionNone, "", 0);
            benchmark::DoNotOptimize(p);
            MemoryFree(p, kMemDefault);
        }
        routed += Clock::now() - start;
    };
    bool directFirst = true;
    for (auto _ : state)
    {
        if (directFirst)
        {
            directRound();
            routedRound();
        }
        else
        {
            routedRound();
            directRound();
        }
        directFirst = !directFirst;
        pairs += kRound;
    }
    double directNs = std::chrono::duration<double, std::nano>(direct).count() / static_cast<double>(pairs);
    double routedNs = std::chrono::duration<double, std::nano>(routed).count() / static_cast<double>(pairs);
    state.counters["direct_ns"] = directNs;
    state.counters["manager_ns"] = routedNs;
    state.counters["routing_ns"] = routedNs - directNs;
    state.counters["ratio"] = directNs > 0 ? routedNs / directNs : 0;
    state.SetItemsProcessed(pairs * 2);
}

std::barrier<>& BarrierFor(int threads)
{
    static std::barrier<> one(1);
    static std::barrier<> eight(8);
    return threads == 1 ? one : eight;
}

// The labelled pair against glibc's malloc/free side by side, every thread
// in the same rounds; ratio = manager time / malloc time per pair (the
// throughput share at 8 threads is its inverse).
void ManagerOverMalloc_Pair(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const int kRound = 512;
    BenchmarkRatio::RunThreaded(
        state, BarrierFor(state.threads()), kRound,
        [&] {
            for (int i = 0; i < kRound; ++i)
            {
                void* p = MemoryAllocate(size, 16, kMemDefault, kAllocateOptionNone, "", 0);
                benchmark::DoNotOptimize(p);
                MemoryFree(p, kMemDefault);
            }
        },
        [&] {
            for (int i = 0; i < kRound; ++i)
            {
                void* p = malloc(size);
                benchmark::DoNotOptimize(p);
                free(p);
            }
        });
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->RangeMultiplier(4)->Range(16, 4096);
}
}

BENCHMARK(ManagerOverMalloc_Pair)->Arg(16)->Arg(256)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Manager_Pair)->Apply(Sizes)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Malloc_Pair)->Apply(Sizes)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Mimalloc_Pair)->Apply(Sizes)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Jemalloc_Pair)->Apply(Sizes)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(Routing_ManagerOverDirect)->Apply(Sizes);

namespace
{
// jemalloc keeps its thread state in initial-exec TLS, which a library opened
// at run time only gets from the loader's surplus; the loader reads how much
// surplus to keep when the process starts, so the program starts itself once
// more with a larger one.
void ReserveStaticTLSForJemalloc(char** argv)
{
    const char* const kMarker = "DOROD_BENCHMARK_STATIC_TLS";
    if (getenv(kMarker) != nullptr)
        return;
    setenv(kMarker, "1", 1);
    setenv("GLIBC_TUNABLES", "glibc.rtld.optional_static_tls=65536", 1);
    execv("/proc/self/exe", argv);
    // The benchmarks run without jemalloc when the restart is refused.
}
}

// The engine's start, as far as memory goes: the command line, the main
// thread, then the label routing.
int main(int argc, char** argv)
{
    ReserveStaticTLSForJemalloc(argv);
    SetupArgv(argc, argv);
    return RunEngineBenchmarks(argc, argv);
}
