// The precompiled header of the benchmarks in the instrumented build, where
// they are only checked by the compiler's front end: the test sources' one
// and Google Benchmark with the ratio helpers that nearly every benchmark
// reads.
#pragma once

#include "CMake/DorodTestPch.h"

#include <benchmark/benchmark.h>

#include "Benchmarks/BenchmarkRatio.h"
