// CreateBuiltinTextures as the player's start-up runs it (every texture, its
// pixels generated and uploaded to the null device), beside allocating and
// filling the same number of pixel bytes with memset. It runs once per
// process, so the ratio is reported as a regression guard, not a goal.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace
{
void BM_CreateBuiltinTextures(benchmark::State& state)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    CreateBuiltinTextures();
    size_t totalBytes = 0;
    for (const BuiltinTextureRecord& record : GetBuiltinTextureRecords())
        totalBytes += record.pixelBytes;
    DestroyBuiltinTexturesForTests();

    auto engine = [&] {
        CreateBuiltinTextures();
        benchmark::ClobberMemory();
    };
    auto baseline = [&] {
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[totalBytes]);
        std::memset(bytes.get(), 0x80, totalBytes);
        benchmark::DoNotOptimize(bytes.get());
        benchmark::ClobberMemory();
    };
    // The textures made in a round are destroyed, untimed, before the next.
    BenchmarkRatio::Internal::Alternate(state, 1, benchmark::Counter::kDefaults, [] { DestroyBuiltinTexturesForTests(); },
                                        engine, baseline);
    DestroyBuiltinTexturesForTests();
    SetGfxDevice(nullptr);
    state.counters["bytes"] = double(totalBytes);
}
} // namespace

BENCHMARK(BM_CreateBuiltinTextures)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
