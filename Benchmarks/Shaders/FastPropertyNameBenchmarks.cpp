// FastPropertyName::Init of names already interned (what every material,
// sheet and script property lookup by name costs) and FastPropertyName::GetName
// of their ids, each against a lookup of the same names in a
// std::unordered_map<std::string, int> holding the same names, in alternating
// rounds. Goal: ratio (engine / baseline) at most 1 for both.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace
{
// The array takes its size from the list, but the loops use kPropertyNameBenchCount, which is set
// by hand. Adding or removing a name means changing that constant too; a larger count would read
// past the end.
const char* const kPropertyNameBenchNames[] = {
    "_MainTex",   "_Color",          "_BumpMap",    "_Cutoff",      "_Glossiness", "_Metallic",
    "_EmissionColor", "_DetailAlbedoMap", "_OcclusionMap", "_ParallaxMap", "_SrcBlend", "_DstBlend",
    "_ZWrite",    "_Stencil",        "_AlphaTex",   "_RendererColor"};
constexpr int kPropertyNameBenchCount = 16;
// 256 lookups go through the 16 names exactly 16 times, so each round starts again at the first
// name and covers all names equally.
constexpr int kPropertyNameLookupsPerRound = 256;

std::unordered_map<std::string, int> s_BaselinePropertyNames;
int32_t s_PropertyNameBenchIds[kPropertyNameBenchCount];

// Both tables hold the same names: the benchmark's and 200 others.
void PreparePropertyNameBench()
{
    // The registry has to exist before the first ShaderLab_Property call below, which gives each
    // name its index.
    InitializePropertyNameRegistry();
    for (int i = 0; i < 200; ++i)
    {
        const std::string name = "_Filler" + std::to_string(i);
        // Stores the registry's own index as the value. With the 16 benchmark names the map ends
        // up with 216 entries.
        s_BaselinePropertyNames.emplace(name, ShaderLab_Property(name.c_str()).index);
    }
    for (int i = 0; i < kPropertyNameBenchCount; ++i)
    {
        s_PropertyNameBenchIds[i] = ShaderLab_Property(kPropertyNameBenchNames[i]).index;
        s_BaselinePropertyNames.emplace(kPropertyNameBenchNames[i], s_PropertyNameBenchIds[i]);
    }
}

// The map is keyed by std::string, so each call builds a temporary string from the C string, and
// that cost is part of the baseline. Answers -1 for an unknown name.
int BaselinePropertyNameLookup(const char* name)
{
    auto found = s_BaselinePropertyNames.find(name);
    return found != s_BaselinePropertyNames.end() ? found->second : -1;
}

void PropertyName_InitExisting(benchmark::State& state)
{
    // Each side keeps its own cursor, so both walk the names in the same order however their
    // rounds alternate.
    int engineNext = 0;
    int baselineNext = 0;
    BenchmarkRatio::Run(
        state, kPropertyNameLookupsPerRound,
        [&] {
            for (int k = 0; k < kPropertyNameLookupsPerRound; ++k)
            {
                FastPropertyName name;
                name.Init(kPropertyNameBenchNames[engineNext]);
                benchmark::DoNotOptimize(name.index);
                engineNext = (engineNext + 1) % kPropertyNameBenchCount;
            }
        },
        [&] {
            for (int k = 0; k < kPropertyNameLookupsPerRound; ++k)
            {
                benchmark::DoNotOptimize(BaselinePropertyNameLookup(kPropertyNameBenchNames[baselineNext]));
                baselineNext = (baselineNext + 1) % kPropertyNameBenchCount;
            }
        });
}
BENCHMARK(PropertyName_InitExisting);

// The engine side goes from ID to name, while the baseline still goes from name to ID: the
// yardstick is one hash lookup, not the same operation.
void PropertyName_GetName(benchmark::State& state)
{
    int engineNext = 0;
    int baselineNext = 0;
    BenchmarkRatio::Run(
        state, kPropertyNameLookupsPerRound,
        [&] {
            for (int k = 0; k < kPropertyNameLookupsPerRound; ++k)
            {
                benchmark::DoNotOptimize(FastPropertyName::GetName(s_PropertyNameBenchIds[engineNext]));
                engineNext = (engineNext + 1) % kPropertyNameBenchCount;
            }
        },
        [&] {
            for (int k = 0; k < kPropertyNameLookupsPerRound; ++k)
            {
                benchmark::DoNotOptimize(BaselinePropertyNameLookup(kPropertyNameBenchNames[baselineNext]));
                baselineNext = (baselineNext + 1) % kPropertyNameBenchCount;
            }
        });
}
BENCHMARK(PropertyName_GetName);
} // namespace

// Passes the setup that fills both tables, and a cleanup that undoes
// InitializePropertyNameRegistry.
int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &PreparePropertyNameBench, [] { CleanupPropertyNameRegistry(); });
}
