// The engine's CRC-32 beside zlib's crc32 over the same buffers, as separate
// lines and as one side-by-side line whose ratio counter is engine / zlib.
#include "Runtime/Utilities/Crc32.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace
{
// Times two CRC functions over pseudo-random bytes made before the timed loops. The generator
// starts from a fixed seed, so buffers of equal size hold equal bytes and the separate benchmarks
// read the same input.
std::vector<unsigned char> MakeBuffer(size_t size)
{
    std::vector<unsigned char> data(size);
    uint32_t state = 0x12345678u;
    for (unsigned char& byte : data)
    {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of this generator repeat quickly; the lowest one
        // merely alternates.
        byte = static_cast<unsigned char>(state >> 24);
    }
    return data;
}

void BM_Crc32_Engine(benchmark::State& state)
{
    std::vector<unsigned char> data = MakeBuffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeCRC32(data.data(), data.size()));
    // Iterations times buffer size, so the rate is in bytes and can be compared across sizes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Crc32_Zlib(benchmark::State& state)
{
    std::vector<unsigned char> data = MakeBuffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, data.data(), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Crc32_EngineOverZlib(benchmark::State& state)
{
    std::vector<unsigned char> data = MakeBuffer(static_cast<size_t>(state.range(0)));
    // Serves as both the loop count in the two lambdas and the operation count given to Run, so
    // they must change together. At 64 bytes a round covers 16 x 64 = 1,024 bytes.
    const int kRound = 16;
    BenchmarkRatio::Run(
        state, kRound,
        [&] {
            for (int i = 0; i < kRound; ++i)
                benchmark::DoNotOptimize(ComputeCRC32(data.data(), data.size()));
        },
        [&] {
            for (int i = 0; i < kRound; ++i)
                benchmark::DoNotOptimize(crc32(0L, data.data(), static_cast<uInt>(data.size())));
        });
}
}

BENCHMARK(BM_Crc32_EngineOverZlib)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Crc32_Engine)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_Crc32_Zlib)->Arg(64)->Arg(4096)->Arg(1 << 20);
