// The leaderboard screen on a stepped clock: opened on screen 15 once
// however often it comes, the weight rising at 2 a second and the HUD told
// at full weight (announcing one pending unlock, saved), the list reloaded
// with one row per entry of the sample list and the player's own row
// highlighted, and the content put away once faded out. The unlock panel:
// its card hidden below ship 1 and left alone beyond the catalogue.
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Menus/LeaderboardScreen.h"
#include "Managed/Game/Menus/LeaderboardSources.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;

// Builds a HUD, a director with leaderboard sources, default save data and a camera blender, so
// that a screen runs against its real collaborators.
class LeaderboardScreenTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A director an earlier program's test left behind is not this one's.
        if (Singleton<GameDirector_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
        // The cached instance is dropped as well as the object, so the director made below becomes
        // the singleton.
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        hud = Add<HudController_o>(MakeObject("HUD"));
        director = Add<GameDirector_o>(MakeObject("Director"));
        director->set_Hud(hud);
        director->leaderboardSources = vo::New<LeaderboardSources_o>();
        data = Singleton<GameDataService_o>::get_Instance();
        // Default save data, so that flags can be set and read without loading a save.
        data->data = SaveRoot_o::CreateDefault();
        // Made before any screen, because a screen links itself to the blender when it is enabled.
        blender = Add<CameraBlender_o>(MakeObject("View"));
    }
    void TearDown() override
    {
        // Destroyed before its singleton is reset, since the reset would lose the way to reach the
        // object.
        if (Singleton<GameDataService_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        Singleton<GameDirector_o>::ResetForTests();
        // The config sits in a static and would otherwise be carried into the next test.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    // Builds the screen with its list and row prefab. The root stays inactive until every field is
    // set, so that Awake and OnEnable run on a complete screen. No animator is given, so closing
    // waits for the weight alone.
    LeaderboardScreen_o* MakeScreen(int32_t kind)
    {
        GameObject_o* go = MakeObject("Leaderboard", nullptr, false);
        auto* screen = Add<LeaderboardScreen_o>(go);
        screen->content = MakeObject("Content", go);
        // Starts inactive, so a test can tell that opening is what activated it.
        screen->content->SetActive(false);
        GameObject_o* viewport = MakeObject("Viewport", screen->content);
        Add<DorodEngine::RectTransform_o>(viewport)->set_sizeDelta(DorodEngine::Vector2_v{300.0f, 400.0f});
        GameObject_o* list = MakeObject("List", viewport);
        auto* rows = Add<DorodEngine::RectTransform_o>(list);
        screen->listView = Add<LeaderboardListView_o>(list);
        screen->listView->content = rows;
        screen->listView->kind = kind;
        // The prefab is kept inactive; the list view activates each copy it makes.
        GameObject_o* prefab = MakeObject("Row", nullptr, false);
        Add<DorodEngine::RectTransform_o>(prefab)->set_sizeDelta(DorodEngine::Vector2_v{0.0f, 60.0f});
        Add<LeaderboardRow_o>(prefab);
        screen->listView->rowPrefab = prefab;
        go->SetActive(true);
        return screen;
    }

    HudController_o* hud = nullptr;
    GameDirector_o* director = nullptr;
    GameDataService_o* data = nullptr;
    CameraBlender_o* blender = nullptr;
};

TEST_F(LeaderboardScreenTest, OpensOnceFillsTheListAndTellsTheHudAtFullWeight)
{
    LeaderboardScreen_o* screen = MakeScreen(2);
    // Enabling the screen registered its weight with the blender.
    EXPECT_EQ(blender->get_WeightCount(), 1);
    auto* refs = Add<RootPrefabs_o>(MakeObject("Refs"));
    // Four slots give valid ship numbers 0 to 3, enough for the unlock of ship 3 below.
    refs->ships = vo::Array<GameObject_o*>::New(4);
    for (uintptr_t i = 0; i < 4; ++i)
        refs->ships->At(i) = MakeObject("Ship", nullptr, false);
    director->prefabRefs = refs;
    GameObject_o* unlock = MakeObject("Unlock", nullptr, false);
    auto* panel = Add<UnlockPanel_o>(unlock);
    panel->card = Add<ShipCard_o>(MakeObject("Card", unlock));
    unlock->SetActive(true);
    EXPECT_EQ(hud->unlockPanel, panel) << "registered on awake";
    // Marks ship 3's unlock as pending; announcing it later moves the flag from 1 to 2.
    data->SetFlag(3, 1);

    hud->SetState(15);
    EXPECT_TRUE(screen->content->get_activeSelf());
    LeaderboardListView_o* list = screen->listView;
    // No frame has run yet: the enter step and the sample list's answer both happen within
    // SetState.
    ASSERT_EQ(list->get_RowCount(), 142);
    // Checks both ends and the neighbour before the player's index, 124, so a highlight that is
    // off by one towards the start shows up.
    for (int32_t i : {0, 123, 124, 141})
        EXPECT_EQ(list->GetRow(i)->highlighted, i == 124) << i;
    // Two frames of 0.1 s at 2 a second bring the weight to 0.4.
    Frames(2, 0.1f);
    hud->SetState(15); // again: nothing restarts
    // Adds 0.4 more, giving 0.8. The repeated screen event in between has not disturbed the fade.
    Frame(0.2f);
    EXPECT_FLOAT_EQ(screen->GetBlendWeight(), 0.8f);
    // Short of full weight the HUD has not been told, so the card still has no ship.
    EXPECT_EQ(panel->card->shipIndex, -1);
    // Lets the test see a save request without a real save: while the service is busy, the request
    // shows up as saveDropped.
    data->busy = true; // a save asked for now is recorded as dropped
    data->saveDropped = false;
    // The last 0.2 takes the weight to exactly 1, which triggers the HUD call.
    Frame(0.1f);
    EXPECT_EQ(screen->GetBlendWeight(), 1.0f);
    EXPECT_EQ(panel->card->shipIndex, 3) << "the pending unlock is announced";
    EXPECT_EQ(data->get_Play()->flag3, 2);
    EXPECT_TRUE(data->saveDropped) << "and saved";

    hud->SetState(0);
    // Falls from 1.0 to 0.6, with the content still active because the fade is not over.
    Frames(2, 0.1f);
    EXPECT_TRUE(screen->content->get_activeSelf());
    hud->SetState(15); // reversed from 0.6
    // Rises from 0.6 to 0.8; a fade restarted from zero would give 0.2.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(screen->GetBlendWeight(), 0.8f);
    hud->SetState(0);
    // Four steps of 0.2 cover the 0.8; the fifth frame leaves room for float rounding.
    Frames(5, 0.1f);
    EXPECT_EQ(screen->GetBlendWeight(), 0.0f);
    EXPECT_FALSE(screen->content->get_activeSelf());
}

// A closed screen must ignore other screens: no content, no weight, and no rows, which shows that
// the list was not even reloaded.
TEST_F(LeaderboardScreenTest, AnEventOtherThanItsScreenWhileClosedDoesNothing)
{
    LeaderboardScreen_o* screen = MakeScreen(2);
    hud->SetState(3);
    Frames(3, 0.1f);
    EXPECT_FALSE(screen->content->get_activeSelf());
    EXPECT_EQ(screen->GetBlendWeight(), 0.0f);
    EXPECT_EQ(screen->listView->get_RowCount(), 0);
}

TEST_F(LeaderboardScreenTest, AListOfAnUnknownKindShowsNoRows)
{
    LeaderboardScreen_o* screen = MakeScreen(2);
    hud->SetState(15);
    ASSERT_EQ(screen->listView->get_RowCount(), 142);
    // An unknown kind has no source to answer, so the 142 rows must go within this call.
    screen->listView->ShowKind(3);
    EXPECT_EQ(screen->listView->get_RowCount(), 0);
}

// Covers the card's three outcomes: shown for a known ship, unchanged with an error for one that
// can't be shown, and hidden without an error for ship 0.
TEST_F(LeaderboardScreenTest, TheUnlockCardHidesBelowShipOneAndIgnoresUnknownShips)
{
    auto* refs = Add<RootPrefabs_o>(MakeObject("Refs"));
    // Three slots make 0 to 2 the valid indices, so ship 3 is the first one past the end.
    refs->ships = vo::Array<GameObject_o*>::New(3);
    for (uintptr_t i = 0; i < 3; ++i)
        refs->ships->At(i) = MakeObject("Ship", nullptr, false);
    director->prefabRefs = refs;
    GameObject_o* go = MakeObject("Unlock", nullptr, false);
    auto* panel = Add<UnlockPanel_o>(go);
    panel->card = Add<ShipCard_o>(MakeObject("Card", go));
    go->SetActive(true);
    refs->ships->At(1) = nullptr; // an empty slot in the list
    // Gives the card a known ship first, so the rejected numbers below have a state they must
    // leave alone.
    panel->SetShip(2);
    EXPECT_TRUE(panel->card->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->card->shipIndex, 2);
    // Beyond the catalogue, or on its empty slot: unchanged, and an error.
    for (int32_t ship : {3, 7, 1})
    {
        // A new capture for each ship, so a message logged for an earlier number can't satisfy
        // this check.
        LogCapture log;
        panel->SetShip(ship);
        EXPECT_TRUE(log.Contains(LogType_Error, "UnlockPanel: ship " + std::to_string(ship) + " is not among the 3 ships"))
            << ship;
        EXPECT_TRUE(panel->card->get_gameObject()->get_activeSelf()) << ship;
        EXPECT_EQ(panel->card->shipIndex, 2) << ship;
    }
    // Hiding is no error.
    LogCapture log;
    // The card still shows ship 2 here, so finding it inactive afterwards proves that 0 hid it.
    panel->SetShip(0);
    EXPECT_FALSE(panel->card->get_gameObject()->get_activeSelf());
    // Hiding a card that is already hidden must log no error either.
    panel->Hide();
    EXPECT_FALSE(log.Contains(LogType_Error, "UnlockPanel"));
}
} // namespace
