// The one main of the utilities benchmarks; each area's file registers its own.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
