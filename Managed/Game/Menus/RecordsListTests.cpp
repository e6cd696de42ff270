// The records list over boards of the test's own: the windows of ranks with
// their own-rank and paging rows (checked against a layout model written
// here), the scrolling and paging shifts worked out by hand, the tabs,
// sign-in and late answers.
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/LeaderboardSources.h"
#include "Managed/Game/Menus/RecordsList.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace SpaceShooter
{
// A board of the tests: count entries (rank i + 1 scores 100000 - i), the
// player at ownIndex; answers at once unless held, then on Answer().
VO_MANAGED_CLASS(TestRecordsBoard, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ILeaderboardSource_o),
    FIELD(Public, int32_t, kind),
    FIELD(Public, int32_t, count),
    FIELD(Public, int32_t, ownIndex),
    FIELD(Public, bool, hold),
    FIELD(Public, LeaderboardLoaded_o*, pending),
    FIELD(Public, IconsLoaded_o*, pictures),
    METHOD(Public | SpecialName, int32_t, get_Kind, ()),
    METHOD(Public | SpecialName, bool, get_IsReady, ()),
    METHOD(Public, void, Refresh, (LeaderboardLoaded_o * loaded)),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public | SpecialName, int32_t, get_PlayerIndex, ()),
    METHOD(Public, LeaderboardEntry_o*, GetEntry, (int32_t index)),
    METHOD(Public, void, LoadIcons, (int32_t index, IconsLoaded_o* loaded)),
    METHOD(Public, void, Answer, ()));
int32_t TestRecordsBoard_o::get_Kind() { return kind; }
bool TestRecordsBoard_o::get_IsReady() { return true; }
void TestRecordsBoard_o::Refresh(LeaderboardLoaded_o* loaded)
{
    pending = loaded;
    if (!hold)
        Answer();
}
void TestRecordsBoard_o::Answer()
{
    if (pending != nullptr)
        pending->Invoke(this);
}
int32_t TestRecordsBoard_o::get_Count() { return count; }
int32_t TestRecordsBoard_o::get_PlayerIndex() { return ownIndex; }
LeaderboardEntry_o* TestRecordsBoard_o::GetEntry(int32_t index)
{
    if (index < 0 || index >= count)
        return nullptr;
    auto* entry = vo::New<LeaderboardEntry_o>();
    entry->rank = index + 1;
    entry->score = 100000 - index;
    entry->name = vo::Format("P{0}", index + 1);
    return entry;
}
void TestRecordsBoard_o::LoadIcons(int32_t index, IconsLoaded_o* loaded)
{
    pictures = loaded;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::TestRecordsBoard_o);

namespace SpaceShooter::Testing
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::RectTransform_o;
using DorodEngine::Vector2_v;
using votesting::Utf8;

// The rows from the top: "U" and "D" the paging rows, a rank row its rank
// text ("-" the placeholder), "*" after the player's own.
std::string Model(int32_t own, int32_t first, int32_t last, int32_t total)
{
    std::vector<std::string> rows;
    auto rank = [&](int32_t r) { return (r < 1000 ? std::to_string(r) : std::string("-")) + (r == own ? "*" : ""); };
    const bool hasOwn = own >= 1;
    if (hasOwn && own < first)
        rows.push_back(rank(own));
    if (first > 1)
        rows.push_back("U");
    for (int32_t r = first; r <= last; ++r)
        rows.push_back(rank(r));
    if (last < total)
        rows.push_back("D");
    if (hasOwn && own > last)
        rows.push_back(rank(own));
    std::string out;
    for (const std::string& r : rows)
        out += (out.empty() ? "" : " ") + r;
    return out;
}

class RecordsListTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        director = Add<GameDirector_o>(MakeObject("Director"));
        ASSERT_EQ(Singleton<GameDirector_o>::get_Instance(), director);
        director->leaderboardSources = vo::New<LeaderboardSources_o>();
        auto* ui = Add<UiRoot_o>(MakeObject("UI"));
        ui->texts = vo::Array<vo::Vo2ZozString*>::New(20);
        ui->texts->Data()[16] = vo::StringNew("Mine");
        ui->texts->Data()[18] = vo::StringNew("Friends");
        director->uiRoot = ui;
        for (int32_t kind = 0; kind < 3; ++kind)
        {
            boards[kind] = Keep(vo::New<TestRecordsBoard_o>());
            boards[kind]->kind = kind;
        }
        // The director's sources hold the test's boards in their slots.
        LeaderboardSources_o* sources = director->leaderboardSources;
        sources->localSource = reinterpret_cast<LocalLeaderboardSource_o*>(boards[0]);
        sources->socialSource = reinterpret_cast<SocialLeaderboardSource_o*>(boards[1]);
        sources->sampleSource = reinterpret_cast<SampleLeaderboardSource_o*>(boards[2]);
    }
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        GameTest::TearDown();
    }

    GameObject_o* RectObject(const char* name, GameObject_o* parent, float width, float height, bool active = true)
    {
        GameObject_o* go = MakeObject(name, parent, active);
        Add<RectTransform_o>(go)->set_sizeDelta(Vector2_v{width, height});
        return go;
    }

    // The list on a 300 x 400 viewport, rows and paging rows 40 high; its
    // Start runs in a frame unless started is false.
    RecordsList_o* MakeList(bool started = true)
    {
        GameObject_o* view = RectObject("Records", nullptr, 300.0f, 400.0f, false);
        auto* list = Add<RecordsList_o>(view);
        list->content = RectObject("Content", view, 300.0f, 0.0f);
        list->title = Add<DorodEngine::UI::Text_o>(MakeObject("Title", view));
        list->signInPrompt = MakeObject("Prompt", view);
        list->spinner = MakeObject("Spinner", view);
        GameObject_o* row = RectObject("Row", nullptr, 300.0f, 40.0f, false);
        auto* leaderboardRow = Add<LeaderboardRow_o>(row);
        leaderboardRow->rankText = Add<DorodEngine::UI::Text_o>(MakeObject("Rank", row));
        leaderboardRow->highlightBackground = MakeObject("Highlight", row);
        leaderboardRow->singleIcon = Add<DorodEngine::UI::Image_o>(MakeObject("Icon", row));
        list->rowPrefab = row;
        list->pagerPrefab = RectObject("Pager", nullptr, 300.0f, 40.0f, false);
        view->SetActive(true);
        if (started)
            Frame();
        return list;
    }

    // What the content shows, from the top (as Model writes it).
    static std::string Layout(RecordsList_o* list)
    {
        std::vector<std::pair<float, std::string>> shown;
        for (int32_t i = 0; i < list->get_RowCount(); ++i)
        {
            GameObject_o* go = list->GetRow(i);
            auto* row = DorodEngine::GameObject_GetComponentOf<LeaderboardRow_o>(go);
            shown.emplace_back(go->get_transform()->get_localPosition().y,
                               Utf8(row->rankText->get_text()) + (row->highlightBackground->get_activeSelf() ? "*" : ""));
        }
        for (RecordsPager_o* pager : {list->get_PagerUp(), list->get_PagerDown()})
            if (pager->get_gameObject()->get_activeSelf())
                shown.emplace_back(pager->get_transform()->get_localPosition().y,
                                   pager == list->get_PagerUp() ? "U" : "D");
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::string out;
        for (size_t j = 0; j < shown.size(); ++j)
        {
            // Rows are 40 apart from the content's top.
            if (shown[j].first != -40.0f * static_cast<float>(j))
                return "row " + std::to_string(j) + " misplaced at " + std::to_string(shown[j].first);
            out += (out.empty() ? "" : " ") + shown[j].second;
        }
        return out;
    }
    static float ContentY(RecordsList_o* list) { return list->content->get_transform()->get_localPosition().y; }

    GameDirector_o* director = nullptr;
    TestRecordsBoard_o* boards[3] = {};
};

TEST_F(RecordsListTest, OpensAtTheOwnRankWithTheRightRows)
{
    const struct
    {
        int32_t count, ownIndex;
        int32_t first, last;
        float contentY;
    } cases[] = {
        // Rank 44 in its window's 11th place, its row's centre (y -460)
        // at the viewport's centre.
        {142, 43, 34, 53, 460.0f},
        // At the top: the top limit holds the content at the viewport's top.
        {142, 0, 1, 20, 200.0f},
        // The last ranks: no down row; the bottom limit holds the content
        // (12 rows, 480, in the 400 viewport).
        {142, 141, 132, 142, 280.0f},
        // No own entry: no own-rank row, from rank 1.
        {142, -1, 1, 20, 200.0f},
        // Fewer ranks than a window.
        {7, 3, 1, 7, 200.0f},
        // From rank 1000 the placeholder.
        {1200, 994, 985, 1004, 460.0f},
    };
    RecordsList_o* list = MakeList();
    for (const auto& c : cases)
    {
        boards[2]->count = c.count;
        boards[2]->ownIndex = c.ownIndex;
        list->ShowTab2();
        EXPECT_EQ(list->get_First(), c.first) << c.count << " own " << c.ownIndex;
        EXPECT_EQ(list->get_Last(), c.last);
        EXPECT_EQ(Layout(list), Model(c.ownIndex + 1, c.first, c.last, c.count));
        EXPECT_FLOAT_EQ(ContentY(list), c.contentY) << c.count << " own " << c.ownIndex;
        EXPECT_FALSE(list->spinner->get_activeSelf());
    }
    EXPECT_EQ(Utf8(list->title->get_text()), "All players");
}

TEST_F(RecordsListTest, PagingMovesTheWindowAndKeepsTheRowsInPlace)
{
    RecordsList_o* list = MakeList();
    boards[2]->count = 142;
    boards[2]->ownIndex = 43;
    list->ShowTab2();
    ASSERT_FLOAT_EQ(ContentY(list), 460.0f);
    list->get_PagerDown()->OnClick();
    // 34..53 holds 20 ranks: the window grows to 40 from the same first rank.
    EXPECT_EQ(Layout(list), Model(44, 34, 73, 142));
    EXPECT_FLOAT_EQ(ContentY(list), 460.0f);
    list->PageDown();
    EXPECT_EQ(Layout(list), Model(44, 54, 93, 142)) << "the own rank above the window";
    // Rank 54 moved from row 21 to row 2 (under the own-rank and up rows):
    // 19 rows up.
    EXPECT_FLOAT_EQ(ContentY(list), 460.0f - 19.0f * 40.0f);
    list->get_PagerUp()->OnClick();
    EXPECT_EQ(Layout(list), Model(44, 34, 73, 142));
    EXPECT_FLOAT_EQ(ContentY(list), 460.0f);
    list->PageUp();
    list->PageUp();
    EXPECT_EQ(Layout(list), Model(44, 1, 40, 142));

    // The own rank below the window: its row at the bottom, the down row
    // just above it.
    boards[2]->ownIndex = 99;
    list->ShowTab2();
    list->ShowFirst();
    EXPECT_EQ(Layout(list), Model(100, 1, 20, 142));
    list->ScrollToBottom();
    // Content 22 rows (880) in a 400 viewport, less the down row.
    EXPECT_FLOAT_EQ(ContentY(list), 880.0f - 400.0f + 200.0f - 40.0f);
    list->ScrollToTop();
    EXPECT_FLOAT_EQ(ContentY(list), 200.0f);
}

// A screen refreshes the list as it activates it, before the list's Start;
// a board that answers at once still gets its paging rows and row height,
// and Start then leaves them as they are.
TEST_F(RecordsListTest, AWindowShownBeforeStartPagesToo)
{
    RecordsList_o* list = MakeList(false);
    boards[2]->count = 142;
    boards[2]->ownIndex = 43;
    list->ShowTab2();
    EXPECT_EQ(Layout(list), Model(44, 34, 53, 142));
    Frame();
    EXPECT_EQ(Layout(list), Model(44, 34, 53, 142));
    EXPECT_FLOAT_EQ(ContentY(list), 460.0f);
    list->get_PagerDown()->OnClick();
    EXPECT_EQ(Layout(list), Model(44, 34, 73, 142));
    // 42 rows of 40.
    RectTransform_o* content = DorodEngine::GameObject_GetComponentOf<RectTransform_o>(list->content);
    EXPECT_FLOAT_EQ(content->get_sizeDelta().y, 42.0f * 40.0f);
}

TEST_F(RecordsListTest, TabsSignInAndLateAnswers)
{
    RecordsList_o* list = MakeList();
    boards[0]->count = 30;
    boards[0]->ownIndex = 4;
    boards[0]->hold = true;
    boards[2]->count = 142;
    boards[2]->ownIndex = 43;
    list->ShowTab0(true);
    EXPECT_EQ(Utf8(list->title->get_text()), "Mine");
    EXPECT_TRUE(list->spinner->get_activeSelf());
    EXPECT_EQ(list->get_RowCount(), 0);
    list->ShowTab0(false);
    EXPECT_EQ(list->tab, 0) << "a tab turned off does nothing";
    list->ShowTab2();
    boards[0]->Answer();
    EXPECT_EQ(Layout(list), Model(44, 34, 53, 142)) << "the first tab's late answer is dropped";

    // Signed out, the friends' tab shows the prompt and no rows.
    list->ShowTab1(true);
    EXPECT_EQ(Utf8(list->title->get_text()), "Friends");
    EXPECT_TRUE(list->signInPrompt->get_activeSelf());
    EXPECT_FALSE(list->spinner->get_activeSelf());
    EXPECT_EQ(list->get_RowCount(), 0);
    EXPECT_FALSE(list->get_PagerUp()->get_gameObject()->get_activeSelf());
    list->OnSignedIn(false);
    EXPECT_TRUE(list->signInPrompt->get_activeSelf());
    boards[1]->count = 3;
    boards[1]->ownIndex = 1;
    list->OnSignedIn(true);
    EXPECT_FALSE(list->signInPrompt->get_activeSelf());
    EXPECT_EQ(Layout(list), Model(2, 1, 3, 3));
    // A sign-in answer for another tab is ignored.
    list->ShowTab2();
    list->OnSignedIn(false);
    EXPECT_FALSE(list->signInPrompt->get_activeSelf());

    // Signing in where the build has no social features: a notice, when
    // the HUD has a notice panel; without one it is dropped.
    list->SignIn();
    auto* hud = Add<HudController_o>(MakeObject("HUD"));
    director->set_Hud(hud);
    list->SignIn();
    EXPECT_EQ(Utf8(hud->latestNotice), "Signing in is not available in this build");
    EXPECT_FALSE(Object_o::op_Implicit(hud->noticePanel));
}

TEST_F(RecordsListTest, PicturesFillTheRowsThatStillLive)
{
    RecordsList_o* list = MakeList();
    boards[2]->count = 5;
    boards[2]->ownIndex = 2;
    list->ShowTab2();
    IconsLoaded_o* pictures = boards[2]->pictures;
    ASSERT_NE(pictures, nullptr);
    auto* texture = Keep(vo::New<DorodEngine::Texture2D_o>(2, 1));
    auto* sprite =
        Keep(DorodEngine::Sprite_o::Create(texture, DorodEngine::Rect_v{0.0f, 0.0f, 1.0f, 1.0f}, Vector2_v{0.5f, 0.5f}));
    pictures->Invoke(3, sprite, nullptr);
    auto* row = DorodEngine::GameObject_GetComponentOf<LeaderboardRow_o>(list->GetRow(3));
    EXPECT_TRUE(row->singleIcon->get_gameObject()->get_activeSelf());
    list->ShowTab0(true);
    Frame();
    // The old rows are gone; a picture for one of them changes nothing.
    pictures->Invoke(1, sprite, nullptr);
    EXPECT_EQ(list->get_RowCount(), 0);
}
} // namespace
} // namespace SpaceShooter::Testing
