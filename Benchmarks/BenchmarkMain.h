// The main of a benchmark program that measures engine code: the benchmarks
// run on the engine's main thread, with the main thread's allocators up.
#pragma once

#include <functional>

// Makes this thread the engine's main thread and starts its allocators, calls
// `setUp`, runs the benchmarks that the command line selects, calls `tearDown`
// and cleans the thread's allocators up (stopping the engine's threads).
// Returns 1 on an unrecognised argument, else 0.
int RunEngineBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {},
                        const std::function<void()>& tearDown = {});

// A benchmark program's whole main when it needs nothing set up.
#define DOROD_ENGINE_BENCHMARK_MAIN()              \
    int main(int argc, char** argv)                \
    {                                              \
        return RunEngineBenchmarks(argc, argv);    \
    }
