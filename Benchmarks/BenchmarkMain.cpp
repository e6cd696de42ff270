/*
 * Brackets a benchmark run with the engine's main-thread start-up and clean-up: setUp, the
 * selected benchmarks and tearDown all run between the two, in that order, and an unrecognised
 * argument skips all three but not the clean-up.
 */
#include "Benchmarks/BenchmarkMain.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

int RunEngineBenchmarks(int argc, char** argv, const std::function<void()>& setUp,
                        const std::function<void()>& tearDown)
{
    Thread::SetCurrentThreadAsMainThread();
    GetMemoryManager().InitializeMainThreadAllocators();
    benchmark::Initialize(&argc, argv);
    int result = 1;
    if (!benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        if (setUp)
            setUp();
        benchmark::RunSpecifiedBenchmarks();
        if (tearDown)
            tearDown();
        result = 0;
    }
    benchmark::Shutdown();
    GetMemoryManager().ThreadCleanup();
    return result;
}
