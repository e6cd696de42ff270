// Program::FindVariant on programs of 16 and 256 variants, against a
// std::unordered_map<ShaderKeywordSet, SubProgram*> keyed with the same
// xxHash32 of the set.
//
// Hit: every request is cached; the baseline is one find in the map. Goal:
// ratio (engine / baseline) at most 1.
// Miss: the cache is emptied before each round, so that every request is
// scored over all variants and inserted; the baseline scores the same
// variants in a plain loop and inserts into the emptied map. Reported.
//
// No device is installed: the variants stand without GPU programs, so that
// only the choice and the cache are measured.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Shaders/ShaderLabProgram.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
struct VariantBenchHasher
{
    size_t operator()(const ShaderKeywordSet& set) const { return HashShaderKeywordSetForCache(set); }
};

typedef std::unordered_map<ShaderKeywordSet, ShaderLab::SubProgram*, VariantBenchHasher> VariantBenchMap;

// A program of count variants (every subset of the first log2(count)
// keywords), the requests (each variant's set plus an unrelated keyword) and
// the variant sets for the baseline's scoring.
struct VariantBench
{
    explicit VariantBench(int count) : program(ShaderLab::NewProgram(1, 1, size_t(count)))
    {
        const int bits = std::countr_zero(unsigned(count));
        for (int mask = 0; mask < count; ++mask)
        {
            ShaderKeywordSet set;
            for (int bit = 0; bit < bits; ++bit)
                if (mask & (1 << bit))
                    set.Enable(1 + bit);
            program->AddSubProgram(new ShaderLab::SubProgram("Bench", 4, nullptr, 0, nullptr, set));
            variants.push_back(set);
            set.Enable(40);
            requests.push_back(set);
        }
    }

    // The baseline's answer: the same scoring as the program's.
    ShaderLab::SubProgram* Score(const ShaderKeywordSet& keywords) const
    {
        int best = -1;
        int bestScore = INT_MIN;
        for (size_t i = 0; i < variants.size(); ++i)
        {
            int matched = 0;
            int extra = 0;
            for (int w = 0; w < 4; ++w)
            {
                matched += std::popcount(variants[i].words[w] & keywords.words[w]);
                extra += std::popcount(variants[i].words[w] & ~keywords.words[w]);
            }
            const int score = matched - 16 * extra;
            if (score > bestScore)
            {
                bestScore = score;
                best = int(i);
            }
        }
        return best >= 0 ? program->GetSubProgram(best) : nullptr;
    }

    ShaderLab::ProgramHolder program;
    std::vector<ShaderKeywordSet> variants;
    std::vector<ShaderKeywordSet> requests;
};

void ShaderVariant_FindVariantHit(benchmark::State& state)
{
    VariantBench bench(int(state.range(0)));
    VariantBenchMap map;
    for (const ShaderKeywordSet& request : bench.requests)
        map.emplace(request, bench.program->FindVariant(request));
    BenchmarkRatio::Run(
        state, int64_t(bench.requests.size()),
        [&] {
            for (const ShaderKeywordSet& request : bench.requests)
                benchmark::DoNotOptimize(bench.program->FindVariant(request));
        },
        [&] {
            for (const ShaderKeywordSet& request : bench.requests)
                benchmark::DoNotOptimize(map.find(request)->second);
        });
}
BENCHMARK(ShaderVariant_FindVariantHit)->Arg(16)->Arg(256);

void ShaderVariant_FindVariantMiss(benchmark::State& state)
{
    VariantBench bench(int(state.range(0)));
    VariantBenchMap map;
    const ShaderLab::ShaderKeywordSetList nothing;
    BenchmarkRatio::Run(
        state, int64_t(bench.requests.size()),
        [&] {
            bench.program->RemoveVariants(nothing);
            for (const ShaderKeywordSet& request : bench.requests)
                benchmark::DoNotOptimize(bench.program->FindVariant(request));
        },
        [&] {
            map.clear();
            for (const ShaderKeywordSet& request : bench.requests)
            {
                auto found = map.find(request);
                ShaderLab::SubProgram* sub = found != map.end() ? found->second : nullptr;
                if (found == map.end())
                {
                    sub = bench.Score(request);
                    map.emplace(request, sub);
                }
                benchmark::DoNotOptimize(sub);
            }
        });
}
BENCHMARK(ShaderVariant_FindVariantMiss)->Arg(16)->Arg(256);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
