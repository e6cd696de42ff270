// ShaderKeywordMap::Create of names already registered, the path every
// material and pass takes, against the same lookups in a std::map guarded by
// a std::shared_mutex, at 1, 2, 4 and 8 threads (goal: at least as fast at
// every thread count). Items per second of lines with the same thread count
// are the figures to compare.
#include "Runtime/Shaders/ShaderKeywords.h"

#include <benchmark/benchmark.h>

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace
{
const char* const kShaderKeywordBenchNames[] = {"FOG_EXP2", "DIRECTIONAL", "_EMISSION", "SHADOWS_SCREEN",
                                                "LIGHTMAP_ON", "INSTANCING_ON", "BENCH_KEYWORD_A", "BENCH_KEYWORD_B"};
constexpr int kShaderKeywordBenchNameCount = 8;

std::shared_mutex gBaselineKeywordMutex;
std::map<std::string, int, std::less<>> gBaselineKeywords;

int BaselineKeywordCreate(const char* name)
{
    {
        std::shared_lock<std::shared_mutex> read(gBaselineKeywordMutex);
        auto found = gBaselineKeywords.find(std::string_view(name));
        if (found != gBaselineKeywords.end())
            return found->second;
    }
    std::unique_lock<std::shared_mutex> write(gBaselineKeywordMutex);
    return gBaselineKeywords.emplace(name, int(gBaselineKeywords.size())).first->second;
}

void PrepareShaderKeywordBench()
{
    RegisterBuiltinShaderKeywords();
    for (const char* name : kShaderKeywordBenchNames)
    {
        ShaderKeywordMap::Create(name);
        BaselineKeywordCreate(name);
    }
    for (int i = 0; i < 32; ++i)
        BaselineKeywordCreate(("BASELINE_FILL_" + std::to_string(i)).c_str());
}

void ShaderKeyword_CreateExisting(benchmark::State& state)
{
    int i = state.thread_index();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ShaderKeywordMap::Create(kShaderKeywordBenchNames[i]));
        i = (i + 1) % kShaderKeywordBenchNameCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ShaderKeyword_CreateExisting)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

void Baseline_SharedMutexMapLookup(benchmark::State& state)
{
    int i = state.thread_index();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(BaselineKeywordCreate(kShaderKeywordBenchNames[i]));
        i = (i + 1) % kShaderKeywordBenchNameCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Baseline_SharedMutexMapLookup)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
} // namespace

// The registries are filled once, before any benchmark thread starts.
int main(int argc, char** argv)
{
    PrepareShaderKeywordBench();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShaderKeywordMap::Cleanup();
    return 0;
}
