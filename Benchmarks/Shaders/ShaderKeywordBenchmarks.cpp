// ShaderKeywordMap::Create of names already registered, the path every
// material and pass takes, against the same lookups in a std::map guarded by
// a std::shared_mutex, at 1, 2, 4 and 8 threads. Both run in alternating
// rounds on the same threads, every round entered together, so that the
// engine's lookups contend with each other as the baseline's do. Goal: ratio
// (engine / baseline) at most 1 at every thread count.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <benchmark/benchmark.h>

#include <barrier>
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
constexpr int kShaderKeywordLookupsPerRound = 256;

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

// Both registries hold the same names: the 32 built-in keywords and the
// benchmark's own.
void PrepareShaderKeywordBench()
{
    RegisterBuiltinShaderKeywords();
    for (int i = 0; i < ShaderKeywordMap::GetCount(); ++i)
        BaselineKeywordCreate(ShaderKeywordMap::GetName(i));
    for (const char* name : kShaderKeywordBenchNames)
    {
        ShaderKeywordMap::Create(name);
        BaselineKeywordCreate(name);
    }
}

std::barrier<>* s_ShaderKeywordBarriers[9];

void ShaderKeyword_CreateExisting(benchmark::State& state)
{
    int engineNext = state.thread_index();
    int baselineNext = state.thread_index();
    BenchmarkRatio::RunThreaded(
        state, *s_ShaderKeywordBarriers[state.threads()], kShaderKeywordLookupsPerRound,
        [&] {
            for (int k = 0; k < kShaderKeywordLookupsPerRound; ++k)
            {
                benchmark::DoNotOptimize(ShaderKeywordMap::Create(kShaderKeywordBenchNames[engineNext]));
                engineNext = (engineNext + 1) % kShaderKeywordBenchNameCount;
            }
        },
        [&] {
            for (int k = 0; k < kShaderKeywordLookupsPerRound; ++k)
            {
                benchmark::DoNotOptimize(BaselineKeywordCreate(kShaderKeywordBenchNames[baselineNext]));
                baselineNext = (baselineNext + 1) % kShaderKeywordBenchNameCount;
            }
        });
}
BENCHMARK(ShaderKeyword_CreateExisting)->Threads(1)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    std::barrier<> one(1), two(2), four(4), eight(8);
    s_ShaderKeywordBarriers[1] = &one;
    s_ShaderKeywordBarriers[2] = &two;
    s_ShaderKeywordBarriers[4] = &four;
    s_ShaderKeywordBarriers[8] = &eight;
    // The registries are filled once, before any benchmark thread starts.
    return RunEngineBenchmarks(argc, argv, &PrepareShaderKeywordBench, [] { ShaderKeywordMap::Cleanup(); });
}
