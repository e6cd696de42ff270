/*
 * Answers leaderboard queries straight from the game-data service and keeps no copy, so each call
 * sees the scores as they are then. Since nothing has to be fetched, Refresh calls back before it
 * returns. An index for which the service has no score gives a null entry, and LoadIcons then
 * returns without calling back.
 */
#include "Managed/Game/Menus/LocalLeaderboardSource.h"

#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Menus/SampleLeaderboardSource.h"
#include "Managed/Game/Save/ScoreEntry.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

namespace SpaceShooter
{
namespace
{
GameDataService_o* Data()
{
    return vo::NullCheck(Singleton<GameDataService_o>::get_Instance());
}

// The stored date (UTC) moved by the local clock's offset from UTC.
vo::Vo2ZozString* LocalDateText(int64_t utcTicks)
{
    const int64_t offset = vo::DateTime::Now().Ticks() - vo::DateTime::UtcNow().Ticks();
    constexpr int64_t kMinute = 60 * vo::kTicksPerSecond;
    // The two clock readings are taken moments apart, so their difference is rounded to the
    // nearest minute: two hours less 1 ms, plus 30 s, cuts to 120 minutes. Half a minute is added
    // away from zero because the division truncates towards zero.
    const int64_t rounded = (offset >= 0 ? offset + kMinute / 2 : offset - kMinute / 2) / kMinute * kMinute;
    int64_t local = utcTicks + rounded;
    // Near either end of the date range the shift could leave it; the unshifted ticks are used
    // then.
    if (local < 0 || local > vo::kMaxDateTimeTicks)
        local = utcTicks;
    return vo::DateTime::FromTicks(local, vo::kDateTimeLocal).ToString();
}
} // namespace

int32_t LocalLeaderboardSource_o::get_Kind()
{
    return 0;
}

bool LocalLeaderboardSource_o::get_IsReady()
{
    return true;
}

void LocalLeaderboardSource_o::Refresh(LeaderboardLoaded_o* loaded)
{
    if (loaded != nullptr)
        loaded->Invoke(this);
}

int32_t LocalLeaderboardSource_o::get_Count()
{
    return Data()->GetScoreCount();
}

int32_t LocalLeaderboardSource_o::get_PlayerIndex()
{
    return Data()->GetLatestScoreIndex();
}

LeaderboardEntry_o* LocalLeaderboardSource_o::GetEntry(int32_t index)
{
    Records::ScoreEntry_o* found = Data()->GetScoreAt(index);
    if (found == nullptr)
        return nullptr;
    auto* entry = vo::New<LeaderboardEntry_o>();
    entry->rank = index + 1;
    entry->score = found->score;
    entry->name = LocalDateText(found->get_Date());
    return entry;
}

void LocalLeaderboardSource_o::LoadIcons(int32_t index, IconsLoaded_o* loaded)
{
    Records::ScoreEntry_o* found = Data()->GetScoreAt(index);
    if (found == nullptr)
        return;
    SampleLeaderboardSource_o::LoadShipIcons(index, found->firstShip, found->secondShip, loaded);
}
} // namespace SpaceShooter
