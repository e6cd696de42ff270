/*
 * Fills a scroll list with one row per entry of a leaderboard source. Reload picks the source for
 * the current kind and asks it to refresh; the answer arrives in OnLoaded, which rebuilds the
 * rows, and each row's icons arrive later through OnIcons. The source field ties these steps
 * together: it identifies which answer is still wanted and which kind late icons belong to. Row
 * positions match entry indices, which is how OnIcons finds its row.
 */
#include "Managed/Game/Menus/LeaderboardListView.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/LeaderboardEntry.h"
#include "Managed/Game/Menus/LeaderboardSources.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr int32_t kListViewSocialKind = 1;
constexpr int32_t kListViewRankShownBelow = 1000;
} // namespace

void LeaderboardListView_o::Reload()
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
    LeaderboardSources_o* sources = director != nullptr ? director->get_LeaderboardSources() : nullptr;
    // Stored before the refresh starts, because OnLoaded compares the answer with it and a source
    // may answer within the Refresh call. If kind 1 is still loading when ShowKind(2) runs, the
    // field already holds the sample list and the late answer no longer matches.
    source = sources != nullptr ? sources->Get(kind) : nullptr;
    if (source == nullptr)
    {
        GameLog_o::Log(vo::Format("LeaderboardListView: no leaderboard of kind {0}", kind));
        // No callback will come on this path, so the previous kind's rows are removed here.
        ClearRows();
        return;
    }
    // One delegate is made on first use and passed to every later refresh.
    if (loadedHandler == nullptr)
        loadedHandler = LeaderboardLoaded_o::New(this, vo::ClassGetMethod(vo_Class(), "OnLoaded", 1));
    ILeaderboardSource_Refresh(source, loadedHandler);
}

void LeaderboardListView_o::ShowKind(int32_t value)
{
    kind = value;
    Reload();
}

void LeaderboardListView_o::ClearRows()
{
    for (int32_t i = 0; i < rows->Count(); ++i)
    {
        LeaderboardRow_o* row = rows->At(i);
        if (Object_o::op_Implicit(row))
            Object_o::Destroy(row->get_gameObject());
    }
    // The list is emptied along with the row objects, so GetRow returns null for old indices until
    // new rows are added.
    rows->Clear();
}

void LeaderboardListView_o::OnLoaded(vo::Vo2ZozObject* loaded)
{
    // An answer of a source this list no longer shows is dropped.
    if (loaded == nullptr || loaded != source)
        return;
    // Old rows stay visible while a refresh is running and go when its answer is accepted.
    ClearRows();
    if (!Object_o::op_Implicit(rowPrefab) || !Object_o::op_Implicit(content))
    {
        GameLog_o::Log(VO_LITERAL("LeaderboardListView: no row prefab or content"));
        return;
    }
    const int32_t sourceKind = ILeaderboardSource_get_Kind(loaded);
    // Every kind but the social one uses the rows' own style, for score, name and icons alike.
    const bool ownStyle = sourceKind != kListViewSocialKind;
    const int32_t count = ILeaderboardSource_get_Count(loaded);
    const int32_t player = ILeaderboardSource_get_PlayerIndex(loaded);
    if (iconsHandler == nullptr)
        iconsHandler = IconsLoaded_o::New(this, vo::ClassGetMethod(vo_Class(), "OnIcons", 3));
    for (int32_t i = 0; i < count; ++i)
    {
        LeaderboardEntry_o* entry = ILeaderboardSource_GetEntry(loaded, i);
        auto* copy = static_cast<DorodEngine::GameObject_o*>(Object_o::Instantiate(rowPrefab, content, false));
        copy->SetActive(true);
        LeaderboardRow_o* row = DorodEngine::GameObject_GetComponentOf<LeaderboardRow_o>(copy);
        // Added even when the prefab copy has no row component. Skipping it would shift later
        // rows, and icons for entry 5 would land on the row of entry 6.
        rows->Add(row);
        if (!Object_o::op_Implicit(row))
            continue;
        row->SetIndex(i);
        const int32_t rank = entry != nullptr ? entry->rank : 0;
        // Rank 999 is passed on as it is, while 1000 becomes 0, the same value a missing entry
        // gives.
        row->SetRank(rank < kListViewRankShownBelow ? rank : 0);
        row->SetScore(ownStyle, entry != nullptr ? entry->score : 0);
        row->SetName(ownStyle, entry != nullptr ? entry->name : nullptr);
        // A player index of -1 matches no row, so nothing is highlighted for a player who is not
        // listed.
        row->SetHighlighted(i == player);
        // Clearing comes before the load request, so icons handed over during that call are not
        // wiped again.
        row->SetIcons(false, nullptr, nullptr);
        ILeaderboardSource_LoadIcons(loaded, i, iconsHandler);
    }
}

void LeaderboardListView_o::OnIcons(int32_t index, DorodEngine::Sprite_o* first, DorodEngine::Sprite_o* second)
{
    // The row may have been removed since the icons were requested; an index past the current rows
    // gives null and the icons are dropped.
    LeaderboardRow_o* row = GetRow(index);
    if (!Object_o::op_Implicit(row) || source == nullptr)
        return;
    row->SetIcons(ILeaderboardSource_get_Kind(source) != kListViewSocialKind, first, second);
}

int32_t LeaderboardListView_o::get_RowCount()
{
    return rows->Count();
}

LeaderboardRow_o* LeaderboardListView_o::GetRow(int32_t index)
{
    if (index < 0 || index >= rows->Count())
        return nullptr;
    return rows->At(index);
}
} // namespace SpaceShooter
