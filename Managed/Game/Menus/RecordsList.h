// SpaceShooter.RecordsList: the records screen's scrolling leaderboard. Three
// tabs, each one of the director's leaderboards (tab 1, the friends', needs a
// signed-in player). The selected tab's board shows as a window of at most 40
// consecutive ranks, with a row for the player's own rank when it lies
// outside the window and a paging row above (earlier ranks) and below (later
// ranks) where there are more. Paging moves the window by 20 ranks and shifts
// the content so that the rows in view stay in place.
//
// - JumpTo(rank): a window of 20 ranks with the rank in its 11th place, the
//   rank's row centred in the viewport (within the content's two limits).
// - PageUp / PageDown: the window's first rank 20 earlier (from 1) or 20
//   later (only once the window holds more than 21 ranks), up to 40 ranks.
// - Start measures the row height and makes the two paging rows; a window
//   shown before Start (a screen that refreshes the list as it activates it,
//   its board answering at once) makes them first, so that it pages too.
// - A board's answer for another tab than the selected one is dropped; a
//   board without an own entry (own index -1) has no own-rank row, and the
//   list then opens at rank 1. Ranks from 1000 show the row's placeholder.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Hud/LeaderboardRow.h"
#include "Managed/Game/Menus/ILeaderboardSource.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
// A paging row of the records list: its click runs its action.
VO_MANAGED_CLASS(RecordsPager, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::DorodAction_o*, action),
    METHOD(Public, void, OnClick, ()));

// The tabs' event names for the social service and the third tab's title.
inline constexpr const char* kRecordsTabEvents[3] = {"records_local", "records_friends", "records_all"};
inline constexpr const char* kRecordsThirdTitle = "All players";
inline constexpr const char* kRecordsSignInEvent = "records_sign_in";
inline constexpr const char* kRecordsNoSocialNotice = "Signing in is not available in this build";
// The UI root's texts of the first two tabs' titles.
inline constexpr int32_t kRecordsTitleTexts[2] = {16, 18};

using RecordsRowList = vo::List<DorodEngine::GameObject_o*>;
using RecordsRowsByEntry = vo::Dictionary<int32_t, LeaderboardRow_o*>;

VO_MANAGED_CLASS(RecordsList, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::UI::Text_o*, title),
    FIELD(Public, DorodEngine::GameObject_o*, content),
    FIELD(Public, DorodEngine::GameObject_o*, rowPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, pagerPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, signInPrompt),
    FIELD(Public, DorodEngine::GameObject_o*, spinner),
    FIELD(Public, int32_t, tab),
    FIELD(Private | NonSerialized, float, rowHeight),
    FIELD(Private | NonSerialized, RecordsRowList*, rows, RecordsRowList::New()),
    FIELD(Private | NonSerialized, RecordsPager_o*, pagerUp),
    FIELD(Private | NonSerialized, RecordsPager_o*, pagerDown),
    FIELD(Private | NonSerialized, int32_t, total, 142),
    FIELD(Private | NonSerialized, int32_t, ownRank, 44),
    FIELD(Private | NonSerialized, int32_t, first, 140),
    FIELD(Private | NonSerialized, int32_t, last),
    FIELD(Private | NonSerialized, vo::Vo2ZozObject*, board),
    FIELD(Private | NonSerialized, RecordsRowsByEntry*, rowsByEntry, RecordsRowsByEntry::New()),
    FIELD(Private | NonSerialized, LeaderboardLoaded_o*, loadedHandler),
    FIELD(Private | NonSerialized, IconsLoaded_o*, iconsHandler),
    FIELD(Private | NonSerialized, bool, pagersMade),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, RefreshCurrentTab, ()),
    METHOD(Public, void, ShowTab0, (bool isOn)),
    METHOD(Public, void, ShowTab1, (bool isOn)),
    METHOD(Public, void, ShowTab2, ()),
    METHOD(Public, void, SignIn, ()),
    METHOD(Public, void, OnSignedIn, (bool success)),
    METHOD(Public, void, RequestScores, ()),
    METHOD(Public, void, OnScoresLoaded, (vo::Vo2ZozObject * loaded)),
    METHOD(Public, void, OnPicture, (int32_t index, DorodEngine::Sprite_o* first, DorodEngine::Sprite_o* second)),
    METHOD(Public, void, ShowFirst, ()),
    METHOD(Public, void, ShowOwn, ()),
    METHOD(Public, void, PageUp, ()),
    METHOD(Public, void, PageDown, ()),
    METHOD(Public, void, JumpTo, (int32_t rank)),
    METHOD(Public, void, ShowWindow, (int32_t own, int32_t firstRank, int32_t lastRank, int32_t count)),
    METHOD(Public, void, ScrollTo, (float y)),
    METHOD(Public, void, ScrollToTop, ()),
    METHOD(Public, void, ScrollToBottom, ()),
    METHOD(Public, void, ClearRows, ()),
    METHOD(Public, void, SetContentHeight, (int32_t rowCount)),
    METHOD(Public | SpecialName, int32_t, get_First, ()),
    METHOD(Public | SpecialName, int32_t, get_Last, ()),
    METHOD(Public | SpecialName, int32_t, get_OwnRank, ()),
    METHOD(Public | SpecialName, int32_t, get_Total, ()),
    METHOD(Public | SpecialName, int32_t, get_RowCount, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetRow, (int32_t index)),
    METHOD(Public | SpecialName, RecordsPager_o*, get_PagerUp, ()),
    METHOD(Public | SpecialName, RecordsPager_o*, get_PagerDown, ()),
    CPP(int32_t RowShift(int32_t own, int32_t newFirst);
        void MakePagers();
        void PlaceRow(DorodEngine::GameObject_o* row, int32_t index);
        void FillRow(int32_t rank, int32_t index, bool own);
        void SelectTab(int32_t value);
        DorodEngine::RectTransform_o* Viewport();
        DorodEngine::RectTransform_o* ContentRect();));
} // namespace SpaceShooter
