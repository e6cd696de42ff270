// The social score data beside its baseline: SocialData::AddOrUpdate of
// 10,000 players into emptied data, then one update of each (a higher score
// and a lower position), against the same operations on two
// std::unordered_map tables (entries by identifier, identifier by position)
// whose keys are views of the same prebuilt texts, so that neither side
// copies a text.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Social/SocialData.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
using namespace SpaceShooter;

constexpr int32_t kPlayers = 10000;

struct BaselineEntry
{
    // Points into the benchmark's own strings. Those vectors are filled before the first view is
    // taken, because growing them later could move short texts and leave the views dangling.
    std::string_view identifier;
    std::string_view name;
    int32_t score;
    int32_t position;
};

struct BaselineData
{
    std::unordered_map<std::string_view, BaselineEntry> entries;
    std::unordered_map<int32_t, std::string_view> positions;

    void AddOrUpdate(std::string_view identifier, std::string_view name, int32_t score, int32_t position)
    {
        auto found = entries.find(identifier);
        if (found != entries.end())
        {
            BaselineEntry& entry = found->second;
            entry.name = name;
            // A score only rises and a position only falls, whatever order updates come in; the
            // name is replaced each time.
            if (entry.score < score)
                entry.score = score;
            if (position < entry.position)
                entry.position = position;
        }
        else
            entries.emplace(identifier, BaselineEntry{identifier, name, score, position});
        // Adds or overwrites the row of the new position and leaves the former one: after both
        // passes this table has 20,000 rows for 10,000 entries.
        positions[position] = identifier;
    }
    void Clear()
    {
        entries.clear();
        positions.clear();
    }
};

void BM_SocialDataAddOrUpdateVsUnorderedMap(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    std::vector<std::string> ids, names;
    auto* managedIds = vo::Array<vo::Vo2ZozString*>::New(kPlayers);
    auto* managedNames = vo::Array<vo::Vo2ZozString*>::New(kPlayers);
    // The strong handle keeps the array, and through it the texts, alive while the native code
    // holds a bare pointer.
    vo::GCHandleNew(managedIds, vo::kGCHandleKindStrong);
    vo::GCHandleNew(managedNames, vo::kGCHandleKindStrong);
    for (int32_t i = 0; i < kPlayers; ++i)
    {
        // 7919 and 100003 share no factor, so the identifiers are all different but out of order:
        // player 13 gets 102947 % 100003 = 2944. The largest product, about 79 million, fits in 32
        // bits.
        ids.push_back("player-" + std::to_string(i * 7919 % 100003));
        names.push_back("Player " + std::to_string(i));
        managedIds->Data()[i] = vo::StringNew(ids.back().c_str());
        managedNames->Data()[i] = vo::StringNew(names.back().c_str());
    }
    SocialData_o* data = vo::New<SocialData_o>();
    vo::GCHandleNew(data, vo::kGCHandleKindStrong);
    BaselineData baseline;
    int64_t engineSum = 0;
    int64_t baselineSum = 0;
    BenchmarkRatio::Run(
        state, 2 * kPlayers,
        [&] {
            // Each run starts from emptied data, so the first pass always inserts and the second
            // always updates; clearing is part of the work on both sides.
            data->Clear();
            for (int32_t i = 0; i < kPlayers; ++i)
                data->AddOrUpdate(managedIds->Data()[i], managedNames->Data()[i], i, kPlayers + i);
            // Improves both values, such as score 5 to 6 and position 10005 to 5, so no update
            // stops at a comparison.
            for (int32_t i = 0; i < kPlayers; ++i)
                data->AddOrUpdate(managedIds->Data()[i], managedNames->Data()[i], i + 1, i);
            engineSum += data->get_Count() + data->GetEntryAt(kPlayers - 1)->score;
            benchmark::DoNotOptimize(engineSum);
        },
        [&] {
            baseline.Clear();
            for (int32_t i = 0; i < kPlayers; ++i)
                baseline.AddOrUpdate(ids[i], names[i], i, kPlayers + i);
            for (int32_t i = 0; i < kPlayers; ++i)
                baseline.AddOrUpdate(ids[i], names[i], i + 1, i);
            // The last position belongs to player 9999 with score 10,000, so a baseline run adds
            // 10,000 + 10,000 = 20,000.
            baselineSum += static_cast<int64_t>(baseline.entries.size()) +
                           baseline.entries.at(baseline.positions.at(kPlayers - 1)).score;
            benchmark::DoNotOptimize(baselineSum);
        });
    // The totals agree when both sides ran equally often and ended each run with the same count
    // and last score.
    if (engineSum != baselineSum)
        state.SkipWithError("the two sides hold different data");
}
BENCHMARK(BM_SocialDataAddOrUpdateVsUnorderedMap);
} // namespace

BENCHMARK_MAIN();
