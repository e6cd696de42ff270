/*
 * Shows a leaderboard as a scrolling window of rows, so a long board needs no row for every entry.
 * Choosing a tab clears the rows and asks that tab's source for scores; the answer comes back to
 * OnScoresLoaded, which keeps the board and jumps to the player's rank. ShowWindow then rebuilds
 * the rows from a rank range, and the two pager rows call PageUp and PageDown to move that range
 * while the scroll position is corrected. Ranks count from 1, board entries from 0. The selected
 * tab number ties requests, answers and row style together.
 */
#include "Managed/Game/Menus/RecordsList.h"

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/LeaderboardSources.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"

#include <algorithm>

namespace SpaceShooter
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::RectTransform_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

// Ranks from this one show the row's placeholder.
constexpr int32_t kRecordsRankShownBelow = 1000;
// A jump shows 20 ranks; paging shows up to 40 and moves by 20, so neighbouring windows overlap: 1
// to 40 and 21 to 60 share 21 to 40.
constexpr int32_t kRecordsWindow = 20;
constexpr int32_t kRecordsMaxWindow = 40;

RectTransform_o* RecordsRectOf(DorodEngine::Component_o* component)
{
    return Object_o::op_Implicit(component) ? DorodEngine::Component_GetComponentOf<RectTransform_o>(component) : nullptr;
}

RectTransform_o* RecordsRectOf(GameObject_o* go)
{
    return Object_o::op_Implicit(go) ? DorodEngine::GameObject_GetComponentOf<RectTransform_o>(go) : nullptr;
}

void RecordsSetActive(GameObject_o* go, bool value)
{
    if (Object_o::op_Implicit(go))
        go->SetActive(value);
}

bool RecordsPagerShown(RecordsPager_o* pager)
{
    return Object_o::op_Implicit(pager) && pager->get_gameObject()->get_activeSelf();
}

GameDirector_o* RecordsDirector()
{
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
}

vo::Vo2ZozObject* RecordsSocial()
{
    GameDirector_o* director = RecordsDirector();
    return director != nullptr ? director->get_SocialService() : nullptr;
}

bool RecordsSignedIn()
{
    vo::Vo2ZozObject* social = RecordsSocial();
    return social != nullptr && ISocialService_get_IsLoggedIn(social);
}
} // namespace

void RecordsPager_o::OnClick()
{
    if (action != nullptr)
        action->Invoke();
}

void RecordsList_o::Start()
{
    RecordsSetActive(signInPrompt, false);
    RecordsSetActive(spinner, false);
    MakePagers();
}

void RecordsList_o::MakePagers()
{
    if (pagersMade)
        return;
    // Set before the prefab check, so a missing prefab or content is not tried again; the row
    // height is read in either case.
    pagersMade = true;
    RectTransform_o* prefabRect = RecordsRectOf(rowPrefab);
    rowHeight = prefabRect != nullptr ? prefabRect->get_rect().m_Height : 0.0f;
    if (!Object_o::op_Implicit(pagerPrefab) || !Object_o::op_Implicit(content))
        return;
    const char* actions[2] = {"PageUp", "PageDown"};
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* copy = static_cast<GameObject_o*>(Object_o::Instantiate(pagerPrefab, content->get_transform(), false));
        auto* pager = DorodEngine::GameObject_GetComponentOf<RecordsPager_o>(copy);
        if (!Object_o::op_Implicit(pager))
            pager = DorodEngine::GameObject_AddComponentOf<RecordsPager_o>(copy);
        pager->action = DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(vo_Class(), actions[i], 0));
        (i == 0 ? pagerUp : pagerDown) = pager;
        copy->SetActive(false);
    }
}

void RecordsList_o::RefreshCurrentTab()
{
    switch (tab)
    {
    case 0:
        ShowTab0(true);
        break;
    case 1:
        ShowTab1(true);
        break;
    case 2:
        ShowTab2();
        break;
    default:
        break;
    }
}

void RecordsList_o::SelectTab(int32_t value)
{
    // The value indexes the event names directly, so it must be a valid tab number, 0 to 2.
    if (vo::Vo2ZozObject* social = RecordsSocial())
        ISocialService_LogNamedEvent(social, vo::StringNew(kRecordsTabEvents[value]));
    // Requests and late answers are matched against this, so it is set even when there is no title
    // to update.
    tab = value;
    if (!Object_o::op_Implicit(title))
        return;
    if (value == 2)
        title->set_text(vo::StringNew(kRecordsThirdTitle));
    else
    {
        UiRoot_o* root = UiRoot_o::get_Current();
        title->set_text(Object_o::op_Implicit(root) ? root->GetText(kRecordsTitleTexts[value]) : VO_LITERAL(""));
    }
}

void RecordsList_o::ShowTab0(bool isOn)
{
    if (!isOn)
        return;
    SelectTab(0);
    RecordsSetActive(signInPrompt, false);
    RecordsSetActive(spinner, true);
    // Rows are cleared before the request: a source that answers within the call would otherwise
    // lose the rows it had just filled.
    ClearRows();
    RequestScores();
}

void RecordsList_o::ShowTab1(bool isOn)
{
    if (!isOn)
        return;
    SelectTab(1);
    ClearRows();
    if (RecordsSignedIn())
    {
        RecordsSetActive(signInPrompt, false);
        RecordsSetActive(spinner, true);
        RequestScores();
        return;
    }
    RecordsSetActive(signInPrompt, true);
    RecordsSetActive(spinner, false);
}

void RecordsList_o::ShowTab2()
{
    SelectTab(2);
    RecordsSetActive(signInPrompt, false);
    RecordsSetActive(spinner, true);
    ClearRows();
    RequestScores();
}

void RecordsList_o::SignIn()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    if (!Object_o::op_Implicit(config) || !config->socialEnabled)
    {
        HudController_o* hud = HudController_o::get_Current();
        if (Object_o::op_Implicit(hud))
            hud->ShowNotice(vo::StringNew(kRecordsNoSocialNotice), 0, nullptr);
        return;
    }
    vo::Vo2ZozObject* social = RecordsSocial();
    if (social != nullptr)
        ISocialService_LogNamedEvent(social, vo::StringNew(kRecordsSignInEvent));
    RecordsSetActive(signInPrompt, false);
    RecordsSetActive(spinner, true);
    // Already signed in goes straight to the scores. Without a service no callback could come, so
    // the failure path is run by hand.
    if (RecordsSignedIn())
        RequestScores();
    else if (social != nullptr)
        ISocialService_Login(social, LoginDone_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSignedIn", 1)));
    else
        OnSignedIn(false);
}

void RecordsList_o::OnSignedIn(bool success)
{
    // The login can finish after the player has moved to another tab, whose rows and spinner must
    // be left alone.
    if (tab != 1)
        return;
    if (success)
    {
        RecordsSetActive(signInPrompt, false);
        RecordsSetActive(spinner, true);
        RequestScores();
        return;
    }
    ClearRows();
    RecordsSetActive(signInPrompt, true);
    RecordsSetActive(spinner, false);
}

void RecordsList_o::RequestScores()
{
    RecordsSetActive(signInPrompt, false);
    GameDirector_o* director = RecordsDirector();
    LeaderboardSources_o* sources = director != nullptr ? director->get_LeaderboardSources() : nullptr;
    vo::Vo2ZozObject* wanted = sources != nullptr ? sources->Get(tab) : nullptr;
    if (wanted == nullptr)
    {
        GameLog_o::Log(vo::Format("RecordsList: no leaderboard for tab {0}", tab));
        RecordsSetActive(spinner, false);
        return;
    }
    // One handler is kept and used for requests on every tab, which is why the answer has to say
    // which kind it belongs to.
    if (loadedHandler == nullptr)
        loadedHandler = LeaderboardLoaded_o::New(this, vo::ClassGetMethod(vo_Class(), "OnScoresLoaded", 1));
    ILeaderboardSource_Refresh(wanted, loadedHandler);
}

void RecordsList_o::OnScoresLoaded(vo::Vo2ZozObject* loaded)
{
    // A late answer for a tab no longer selected is dropped.
    if (loaded == nullptr || ILeaderboardSource_get_Kind(loaded) != tab)
        return;
    RecordsSetActive(spinner, false);
    board = loaded;
    total = ILeaderboardSource_get_Count(loaded);
    first = 1;
    // The source counts from 0, so index 4 becomes rank 5; an index of -1 becomes 0, which the
    // rest of the list reads as no own entry.
    ownRank = ILeaderboardSource_get_PlayerIndex(loaded) + 1;
    // Without an own entry the list opens at the top.
    if (total > 0)
        JumpTo(ownRank >= 1 ? ownRank : 1);
}

void RecordsList_o::OnPicture(int32_t index, DorodEngine::Sprite_o* firstPicture, DorodEngine::Sprite_o* secondPicture)
{
    LeaderboardRow_o* row = nullptr;
    // The index is an entry, rank - 1. ClearRows empties this map, so a picture for a row that has
    // left the window finds nothing and is dropped.
    if (!rowsByEntry->TryGetValue(index, &row) || !Object_o::op_Implicit(row) || board == nullptr)
        return;
    row->SetIcons(tab != 1, firstPicture, secondPicture);
}

void RecordsList_o::ShowFirst()
{
    if (total > 0)
        JumpTo(1);
}

void RecordsList_o::ShowOwn()
{
    if (total > 0)
        JumpTo(ownRank >= 1 ? ownRank : 1);
}

// Tells how many rows up a rank shown in both windows moves. Going from 1-40 to 21-60 with no own
// entry, nothing is above before and the up pager is after: (21 - 1) - (1 - 0) = 19. Rank 30 had
// index 29 and now has 10.
int32_t RecordsList_o::RowShift(int32_t own, int32_t newFirst)
{
    const int32_t upBefore = RecordsPagerShown(pagerUp) ? 1 : 0;
    const int32_t aboveBefore = (own >= 1 && own < first ? 1 : 0) + upBefore;
    const int32_t aboveAfter = (own >= 1 && own < newFirst ? 1 : 0) + (newFirst > 1 ? 1 : 0);
    return (newFirst - aboveAfter) - (first - aboveBefore);
}

void RecordsList_o::PageUp()
{
    const int32_t newFirst = std::max(first - kRecordsWindow, 1);
    const int32_t newLast = std::min(newFirst + kRecordsMaxWindow - 1, total);
    // Must come before ShowWindow, which overwrites first and the pager state that RowShift reads.
    const int32_t shift = RowShift(ownRank, newFirst);
    ShowWindow(ownRank, newFirst, newLast, total);
    if (RectTransform_o* rect = ContentRect())
    {
        const Vector3_v at = rect->get_localPosition();
        // Moves the content by as much as the rows moved, so the same ranks stay in view. A
        // negative shift, as on paging up, raises y.
        rect->set_localPosition(Vector3_v{at.x, at.y + rowHeight * static_cast<float>(-shift), at.z});
    }
}

void RecordsList_o::PageDown()
{
    // After a jump the window spans 20 ranks, last - first is 19, and the first page keeps its
    // start and only grows: 1-20 becomes 1-40. From then on it slides: 1-40 gives 21-60.
    const int32_t newFirst = last - first > kRecordsWindow ? first + kRecordsWindow : first;
    const int32_t newLast = std::min(newFirst + kRecordsMaxWindow - 1, total);
    const int32_t shift = RowShift(ownRank, newFirst);
    ShowWindow(ownRank, newFirst, newLast, total);
    if (RectTransform_o* rect = ContentRect())
    {
        const Vector3_v at = rect->get_localPosition();
        rect->set_localPosition(Vector3_v{at.x, at.y + rowHeight * static_cast<float>(-shift), at.z});
    }
}

void RecordsList_o::JumpTo(int32_t rank)
{
    if (total < 1)
        return;
    const int32_t target = std::clamp(rank, 1, total);
    // Ten ranks are kept above the target: rank 50 of 100 opens 40 to 59. Rank 3 gives -7, raised
    // to 1.
    const int32_t start = std::clamp(target - 10, 1, total);
    ShowWindow(ownRank, start, std::min(total, start + kRecordsWindow - 1), total);
    // The rows list holds no pagers, and a jump to the top or to the own rank leaves no own row
    // above the window, so the distance from the start is the index. The count check covers a list
    // that could not make rows.
    const int32_t index = target - start;
    if (index < 0 || index >= rows->Count())
        return;
    RectTransform_o* rect = RecordsRectOf(rows->At(index));
    if (rect == nullptr)
        return;
    ScrollTo(rect->get_localPosition().y + rect->get_rect().m_Height * -0.5f);
}

void RecordsList_o::PlaceRow(GameObject_o* row, int32_t index)
{
    DorodEngine::Transform_o* t = row->get_transform();
    if (Object_o::op_Implicit(content))
        t->SetParent(content->get_transform(), false);
    t->set_localScale(Vector3_v{1.0f, 1.0f, 1.0f});
    RectTransform_o* rect = RecordsRectOf(row);
    const float height = rect != nullptr ? rect->get_rect().m_Height : rowHeight;
    if (rect != nullptr)
        rect->set_sizeDelta(Vector2_v{0.0f, rect->get_sizeDelta().y});
    const Vector3_v at = t->get_localPosition();
    // Rows run downwards: index 3 with a height of 50 is at y -150.
    t->set_localPosition(Vector3_v{at.x, -(static_cast<float>(index) * height), at.z});
}

void RecordsList_o::FillRow(int32_t rank, int32_t index, bool own)
{
    if (!Object_o::op_Implicit(rowPrefab) || !Object_o::op_Implicit(content))
        return;
    auto* copy = static_cast<GameObject_o*>(Object_o::Instantiate(rowPrefab, content->get_transform(), false));
    copy->SetActive(true);
    rows->Add(copy);
    LeaderboardRow_o* row = DorodEngine::GameObject_GetComponentOf<LeaderboardRow_o>(copy);
    if (!Object_o::op_Implicit(row))
    {
        PlaceRow(copy, index);
        return;
    }
    row->SetIndex(index);
    LeaderboardEntry_o* entry = board != nullptr ? ILeaderboardSource_GetEntry(board, rank - 1) : nullptr;
    // Without an entry the row stays in the list, with no rank, name or score set.
    if (entry == nullptr)
        return;
    const bool ownStyle = tab != 1;
    row->SetRank(rank < kRecordsRankShownBelow ? rank : 0);
    row->SetScore(ownStyle, entry->score);
    row->SetName(ownStyle, entry->name);
    row->SetHighlighted(own);
    row->SetIcons(ownStyle, nullptr, nullptr);
    // Registered, and its icons blanked, before the load, so that pictures delivered within the
    // call reach the row and are not wiped.
    rowsByEntry->Set(rank - 1, row);
    if (iconsHandler == nullptr)
        iconsHandler = IconsLoaded_o::New(this, vo::ClassGetMethod(vo_Class(), "OnPicture", 3));
    ILeaderboardSource_LoadIcons(board, rank - 1, iconsHandler);
}

void RecordsList_o::ShowWindow(int32_t own, int32_t firstRank, int32_t lastRank, int32_t count)
{
    // Start may not have run yet, and the row height and pagers are needed below.
    MakePagers();
    ownRank = own;
    first = firstRank;
    last = lastRank;
    total = count;
    ClearRows();
    const bool showUp = firstRank > 1;
    const bool showDown = lastRank < count;
    // No own entry (rank 0 or less): no own-rank row.
    const bool ownAbove = own >= 1 && own < firstRank;
    const bool ownBelow = own >= 1 && own > lastRank;
    // With own rank 5 and 21 to 60 of 100: 40 ranks, two pagers and the own row make 43. The own
    // row takes 0, the up pager 1, ranks 21 to 60 take 2 to 41, and the down pager 42. With own
    // rank 80 the up pager is 0, the down pager 41 and the own row 42.
    const int32_t rowCount = (lastRank - firstRank + 1) + (showUp ? 1 : 0) + (showDown ? 1 : 0) + (ownAbove || ownBelow ? 1 : 0);
    SetContentHeight(rowCount);
    const int32_t ownIndex = ownAbove ? 0 : ownBelow ? rowCount - 1 : -1;
    const int32_t upIndex = !showUp ? -1 : ownAbove ? 1 : 0;
    const int32_t downIndex = !showDown ? -1 : ownBelow ? rowCount - 2 : rowCount - 1;
    int32_t rank = firstRank;
    for (int32_t j = 0; j < rowCount; ++j)
    {
        if (j == upIndex || j == downIndex)
        {
            RecordsPager_o* pager = j == upIndex ? pagerUp : pagerDown;
            if (!Object_o::op_Implicit(pager))
                continue;
            pager->get_gameObject()->SetActive(true);
            PlaceRow(pager->get_gameObject(), j);
            continue;
        }
        if (j == ownIndex)
            FillRow(own, j, true);
        else
        {
            FillRow(rank, j, rank == own);
            ++rank;
        }
    }
}

RectTransform_o* RecordsList_o::Viewport()
{
    return RecordsRectOf(this);
}

RectTransform_o* RecordsList_o::ContentRect()
{
    return RecordsRectOf(content);
}

void RecordsList_o::ScrollTo(float y)
{
    RectTransform_o* viewport = Viewport();
    RectTransform_o* rect = ContentRect();
    if (viewport == nullptr || rect == nullptr)
        return;
    const DorodEngine::Rect_v view = viewport->get_rect();
    // Centres y in the viewport. With a height of 400, m_YMin -200 and y -575 this is 200 + 575 -
    // 200 = 575; y -25 gives 25, which the next check raises to 200, the top of the list.
    float target = -view.m_YMin - y - view.m_Height / 2.0f;
    if (target < -view.m_YMin)
        target = -view.m_YMin;
    // Furthest scroll: the content's end meets the viewport's end. For 1100 of content in that
    // viewport it is 1100 - 400 + 200 = 900.
    const float bottom = rect->get_rect().m_Height - view.m_Height - view.m_YMin;
    if (target > bottom)
        target = bottom;
    const Vector3_v at = rect->get_localPosition();
    rect->set_localPosition(Vector3_v{at.x, target, at.z});
}

void RecordsList_o::ScrollToTop()
{
    RectTransform_o* viewport = Viewport();
    RectTransform_o* rect = ContentRect();
    if (viewport == nullptr || rect == nullptr)
        return;
    const Vector3_v at = rect->get_localPosition();
    rect->set_localPosition(
        Vector3_v{at.x, (RecordsPagerShown(pagerUp) ? rowHeight : 0.0f) - viewport->get_rect().m_YMin, at.z});
}

void RecordsList_o::ScrollToBottom()
{
    RectTransform_o* viewport = Viewport();
    RectTransform_o* rect = ContentRect();
    if (viewport == nullptr || rect == nullptr)
        return;
    const DorodEngine::Rect_v view = viewport->get_rect();
    float y = rect->get_rect().m_Height - view.m_Height - view.m_YMin;
    if (RecordsPagerShown(pagerDown))
        y -= rowHeight;
    const Vector3_v at = rect->get_localPosition();
    rect->set_localPosition(Vector3_v{at.x, y, at.z});
}

void RecordsList_o::ClearRows()
{
    for (int32_t i = 0; i < rows->Count(); ++i)
        if (Object_o::op_Implicit(rows->At(i)))
            Object_o::Destroy(rows->At(i));
    rows->Clear();
    rowsByEntry->Clear();
    // Pagers are made once and reused, so they are hidden, not destroyed.
    for (RecordsPager_o* pager : {pagerUp, pagerDown})
        if (Object_o::op_Implicit(pager))
            pager->get_gameObject()->SetActive(false);
    SetContentHeight(0);
}

void RecordsList_o::SetContentHeight(int32_t rowCount)
{
    RectTransform_o* rect = ContentRect();
    if (rect == nullptr)
        return;
    RectTransform_o* viewport = Viewport();
    const float viewHeight = viewport != nullptr ? viewport->get_rect().m_Height : 0.0f;
    const Vector2_v size = rect->get_sizeDelta();
    // At least the viewport's height, so a short or empty list does not put the bottom limit of
    // ScrollTo before its top limit.
    rect->set_sizeDelta(Vector2_v{size.x, std::max(rowHeight * static_cast<float>(rowCount), viewHeight)});
}

int32_t RecordsList_o::get_First() { return first; }
int32_t RecordsList_o::get_Last() { return last; }
int32_t RecordsList_o::get_OwnRank() { return ownRank; }
int32_t RecordsList_o::get_Total() { return total; }
int32_t RecordsList_o::get_RowCount() { return rows->Count(); }

// Counts made rows only, the own row included and pagers not, in order from the top.
GameObject_o* RecordsList_o::GetRow(int32_t index)
{
    return index >= 0 && index < rows->Count() ? rows->At(index) : nullptr;
}

RecordsPager_o* RecordsList_o::get_PagerUp() { return pagerUp; }
RecordsPager_o* RecordsList_o::get_PagerDown() { return pagerDown; }
} // namespace SpaceShooter
