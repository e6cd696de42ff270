/*
 * Builds random score records once, in the constructor, and serves them through the leaderboard
 * interface. The sort there makes a record's position its rank, so GetEntry and LoadIcons agree on
 * a row when given the same index. Nothing is fetched: Refresh calls back before it returns.
 */
#include "Managed/Game/Menus/SampleLeaderboardSource.h"

#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>

namespace SpaceShooter
{
void SampleLeaderboardSource_o::Constructor()
{
    for (int32_t i = 1; i <= sampleCount; ++i)
    {
        auto* record = vo::New<ScoreRecord_o>();
        record->id = i;
        record->score = DorodEngine::Random_o::Range(100, 230000);
        // The upper bound is left out, so the draw is 0 to 98: 50 to 98 give ship 1, 0 to 49 give
        // ship 0.
        record->firstShip = DorodEngine::Random_o::Range(0, 99) > 49 ? 1 : 0;
        // -1 stands for no second ship; LoadShipIcons then passes a null sprite.
        record->secondShip = DorodEngine::Random_o::Range(0, 99) <= 49 ? -1 : 1;
        records->Add(record);
    }
    // Compare needs an instance to be called on, and the first record serves. With no records it
    // stays null, but the sort then has nothing to compare.
    ScoreRecord_o* comparer = records->Count() > 0 ? records->At(0) : nullptr;
    ScoreRecord_o** items = records->_items->Data();
    std::sort(items, items + records->Count(),
              [comparer](ScoreRecord_o* a, ScoreRecord_o* b) { return comparer->Compare(a, b) < 0; });
}

int32_t SampleLeaderboardSource_o::get_Kind()
{
    return 2;
}

bool SampleLeaderboardSource_o::get_IsReady()
{
    return true;
}

void SampleLeaderboardSource_o::Refresh(LeaderboardLoaded_o* loaded)
{
    if (loaded != nullptr)
        loaded->Invoke(this);
}

int32_t SampleLeaderboardSource_o::get_Count()
{
    return sampleCount;
}

int32_t SampleLeaderboardSource_o::get_PlayerIndex()
{
    // Ranks count from 1 and indices from 0: rank 125 is index 124.
    return sampleRank - 1;
}

LeaderboardEntry_o* SampleLeaderboardSource_o::GetEntry(int32_t index)
{
    if (index < 0 || index >= records->Count())
        return nullptr;
    ScoreRecord_o* record = records->At(index);
    auto* entry = vo::New<LeaderboardEntry_o>();
    entry->rank = index + 1;
    entry->score = record->score;
    entry->name = vo::Format("Player {0}", record->id);
    return entry;
}

void SampleLeaderboardSource_o::LoadIcons(int32_t index, IconsLoaded_o* loaded)
{
    // An index out of range returns without running the callback, whereas a record lacking a ship
    // still gets its answer.
    if (index < 0 || index >= records->Count())
        return;
    ScoreRecord_o* record = records->At(index);
    LoadShipIcons(index, record->firstShip, record->secondShip, loaded);
}

void SampleLeaderboardSource_o::LoadShipIcons(int32_t index, int32_t firstShip, int32_t secondShip,
                                              IconsLoaded_o* loaded)
{
    DorodEngine::Sprite_o* first = firstShip >= 0 ? UnitRegistry_o::GetShipSprite(firstShip, 0) : nullptr;
    DorodEngine::Sprite_o* second = secondShip >= 0 ? UnitRegistry_o::GetShipSprite(secondShip, 1) : nullptr;
    if (loaded != nullptr)
        loaded->Invoke(index, first, second);
}
} // namespace SpaceShooter
