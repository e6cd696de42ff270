// The score history's Rebuild (duplicates dropped through a dictionary by
// key, dates parsed, one sort) of 100, 1,000 and 10,000 entries against one
// std::sort of the same entries (score and date ticks) with the same order.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ScoreHistory.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
using namespace SpaceShooter;

// Times the score history's rebuild against a plain sort of the same entries. Each entry is made
// twice from one seeded draw, as a PlainScore and as a managed entry whose time is given as text.
// Each round starts from the unsorted order, the engine with a new list and the baseline with a
// copy, and adds its first and last score to a sum; the two sums are compared after the run.
struct PlainScore
{
    int32_t score;
    int64_t ticks;
    // The ships take no part in the order, but they are copied and moved with the entry.
    int32_t firstShip;
    int32_t secondShip;
};

void BM_ScoreHistoryRebuildVsSort(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    const int32_t count = static_cast<int32_t>(state.range(0));
    std::mt19937 random(5);
    std::vector<PlainScore> plain;
    ScoreHistory_o* history = vo::New<ScoreHistory_o>();
    vo::GCHandleNew(history, vo::kGCHandleKindStrong);
    auto* original = vo::Array<Records::ScoreEntry_o*>::New(count);
    // The handle keeps the array alive, and through it the entries, which each round's new list
    // shares.
    vo::GCHandleNew(original, vo::kGCHandleKindStrong);
    for (int32_t i = 0; i < count; ++i)
    {
        // Distinct entries: every one survives the duplicate pass.
        int64_t ticks = vo::DateTime::FromParts(2020, 1, 1, 0, 0, 0).Ticks() + int64_t{i} * vo::kTicksPerSecond;
        PlainScore p{static_cast<int32_t>(random() % 5000), ticks, static_cast<int32_t>(random() % 4), -1};
        plain.push_back(p);
        Records::ScoreEntry_o* entry = vo::New<Records::ScoreEntry_o>();
        entry->score = p.score;
        entry->firstShip = p.firstShip;
        // Entries lie whole seconds apart, so a text without fractions still tells them apart.
        entry->dateText = vo::DateTime::FromTicks(ticks).ToString();
        original->Data()[i] = entry;
    }
    int64_t engineSum = 0;
    int64_t baselineSum = 0;
    std::vector<PlainScore> work;
    BenchmarkRatio::Run(
        state, count,
        [&] {
            // Made anew because Rebuild sorts the history's entries; a list used again could
            // arrive already in order.
            ScoreEntries* list = ScoreEntries::New();
            for (int32_t i = 0; i < count; ++i)
                list->Add(original->Data()[i]);
            history->entries = list;
            history->Rebuild();
            // GetAt(count - 1) relies on no entry having been dropped, and gives the lowest score.
            engineSum += history->get_TopScore() + history->GetAt(count - 1)->score;
            benchmark::DoNotOptimize(engineSum);
        },
        [&] {
            work = plain;
            std::sort(work.begin(), work.end(), [](const PlainScore& a, const PlainScore& b) {
                if (a.score != b.score)
                    return a.score > b.score;
                // The earlier entry goes first on equal scores. Ticks never repeat, so the order
                // is complete and the result does not hang on std::sort being unstable.
                return a.ticks < b.ticks;
            });
            baselineSum += work.front().score + work.back().score;
            benchmark::DoNotOptimize(baselineSum);
        });
    if (engineSum != baselineSum)
        state.SkipWithError("the two sides sorted differently");
}
BENCHMARK(BM_ScoreHistoryRebuildVsSort)->Arg(100)->Arg(1000)->Arg(10000);
} // namespace

BENCHMARK_MAIN();
