// The play scene's start: the ships spawned below both the ship list and
// the player count (a choice past the list skipped with an error), the
// weapon start bonus, the run counted and reported only on the run path,
// the ships let in as the cover opens on either path, the states on game
// time, the focus pause, and the end of the scene; the
// stage starter's slots, shared input and restored factors.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Levels/PlaySceneFlow.h"
#include "Managed/Game/Levels/StageStarter.h"
#include "Managed/Game/Levels/Testing/LevelFlowFixture.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/SampleRunSetup.h"
#include "Managed/Game/SampleShipRun.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using leveltest::g_Calls;

// Supplies what the flow reads from the director: a HUD, a joystick detector, a prefab list and a
// catalogue of one level. The registry's slots start empty, so a unit found in one afterwards was
// spawned by the code under test.
class PlaySceneFlowTest : public leveltest::LevelFlowTest
{
protected:
    void SetUp() override
    {
        LevelFlowTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so without this
        // check the lines below would run on members it had not filled.
        if (HasFatalFailure())
            return;
        // The fixture's unit leaves the slots to the flow.
        Object_o::DestroyImmediate(m_Registry->GetAt(0)->get_gameObject());
        m_Registry->SetAt(0, nullptr);
        m_Registry->lives = 5;
        // The flow reaches the pool through the singleton, so that must be the same pool the
        // fixture holds.
        ASSERT_EQ(Singleton<ObjectPool_o>::get_Instance(), m_Pool);
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
        m_Director->set_Hud(m_Hud);
        m_Director->joystickDetector = Add<JoystickDetector_o>(MakeObject("Joysticks"));
        GameObject_o* root = MakeObject("Refs", nullptr, false);
        m_Refs = Add<RootPrefabs_o>(root);
        m_Director->prefabRefs = m_Refs;
        MakeLevelPrefab("Level1", {1});
        MakeCatalogue({"Level1"}, false);
    }
    // The ships are templates for the registry to spawn from, so they stay inactive; each needs a
    // GameUnit because the slots hold units.
    void Ships(int32_t count)
    {
        m_Refs->ships = vo::Array<GameObject_o*>::New(static_cast<uintptr_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            GameObject_o* ship = MakeObject("Ship", nullptr, false);
            Add<GameUnit_o>(ship);
            m_Refs->ships->At(static_cast<uintptr_t>(i)) = ship;
        }
    }
    // The object is built inactive so that showcaseMode is set before the component wakes. Awake
    // runs inside SetActive(true), while Start waits for the next frame, which is why the tests
    // call Frame() before they check anything.
    PlaySceneFlow_o* MakeFlow(bool showcase = false)
    {
        GameObject_o* go = MakeObject("Flow", nullptr, false);
        PlaySceneFlow_o* flow = Add<PlaySceneFlow_o>(go);
        flow->showcaseMode = showcase;
        go->SetActive(true);
        return flow;
    }
    // Empties the slots by hand between table rows, without the registry's despawn, so the count
    // has to be zeroed here too.
    void ClearSlots()
    {
        for (int32_t slot = 0; slot < 2; ++slot)
            if (GameUnit_o* unit = m_Registry->GetAt(slot))
            {
                Object_o::DestroyImmediate(unit->get_gameObject());
                m_Registry->SetAt(slot, nullptr);
            }
        m_Registry->count = 0;
    }
    int32_t Units()
    {
        return (Object_o::op_Implicit(m_Registry->GetAt(0)) ? 1 : 0) +
               (Object_o::op_Implicit(m_Registry->GetAt(1)) ? 1 : 0);
    }

    HudController_o* m_Hud = nullptr;
    RootPrefabs_o* m_Refs = nullptr;
};

TEST_F(PlaySceneFlowTest, ShipsSpawnBelowTheShipListAndThePlayerCount)
{
    // With 1 ship and 2 players only slot 0 is looked at, so one unit appears although slot 1 made
    // a valid choice. A choice of -1 in slot 0 is skipped without an error and slot 1 still
    // spawns; a choice of 5 among 2 ships leaves slot 1 empty and logs.
    const struct
    {
        const char* name;
        int32_t ships, players, first, second, units;
        bool error;
    } rows[] = {
        {"a list shorter than the players", 1, 2, 0, 0, 1, false},
        {"two players, two ships", 2, 2, 1, 0, 2, false},
        {"one player", 2, 1, 0, 1, 1, false},
        {"an empty choice", 2, 2, -1, 1, 1, false},
        {"a choice past the list", 2, 2, 0, 5, 1, true},
    };
    for (const auto& row : rows)
    {
        ClearSlots();
        Ships(row.ships);
        m_Registry->playerCount = row.players;
        m_Registry->slots->At(0) = row.first;
        m_Registry->slots->At(1) = row.second;
        // One capture per row, opened before the flow starts, so an error from one row cannot
        // satisfy or spoil the check of another.
        LogCapture log;
        PlaySceneFlow_o* flow = MakeFlow();
        Frame();
        EXPECT_EQ(Units(), row.units) << row.name;
        EXPECT_EQ(log.Contains(LogType_Error, "slot 1 chose ship 5, beyond the 2 ships"), row.error) << row.name;
        Object_o::DestroyImmediate(flow->get_gameObject());
    }
}

TEST_F(PlaySceneFlowTest, TheRunPathCountsReportsAndStartsTheLevel)
{
    Ships(2);
    m_Registry->playerCount = 1;
    m_Registry->slots->At(0) = 1;
    m_Registry->slots->At(1) = -1;
    m_Controller->set_LevelIndex(0);
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    const int32_t runs = data->GetRunCount();
    // Cleared so that the last entry after the first frame comes from this start.
    g_Calls.clear();
    MakeFlow();
    Frame();
    EXPECT_EQ(data->GetRunCount(), runs + 1);
    ASSERT_FALSE(g_Calls.empty());
    // After the new-player flag and the raised run count come 1 unit, ship 1 in slot 0, -1 for the
    // empty slot 1, level index 0 and 0 for one-hit mode off.
    EXPECT_EQ(g_Calls.back(), "run started " + std::to_string(data->get_IsNew()) + " " + std::to_string(runs + 1) +
                                  " 1 1 -1 0 0");
    EXPECT_TRUE(m_Hud->coverShown);
    // BeginRun leaves a pending level, but the level does not play until StartLevel, a state
    // later.
    EXPECT_EQ(m_Controller->pendingLevel != nullptr, true) << "the begin-run state";
    EXPECT_FALSE(m_Controller->get_IsPlaying());
    // Game time at 0: the states hold.
    SetTimeScale(0.0f);
    Frames(30);
    EXPECT_FALSE(m_Controller->get_IsPlaying());
    GameUnit_o* unit = m_Registry->GetAt(0);
    ASSERT_TRUE(Object_o::op_Implicit(unit));
    EXPECT_FALSE(unit->ready) << "the ships wait behind the cover";
    SetTimeScale(1.0f);
    // Past the begin-run state's second, short of the start-level's tenth.
    Frames(21, 0.05f);
    EXPECT_TRUE(m_Controller->get_IsPlaying()) << "started without an entrance";
    EXPECT_FALSE(unit->ready);
    // Another 0.6 s, well beyond the 0.1 s the cover still needs.
    Frames(12, 0.05f);
    EXPECT_FALSE(m_Hud->coverShown);
    EXPECT_TRUE(unit->ready) << "the cover opens on the ships";

    // Focus lost while playing with a unit alive: paused; regained: nothing.
    PlaySceneFlow_o* flow = DorodEngine::Object_FindObjectOfTypeOf<PlaySceneFlow_o>();
    flow->OnFocusChanged(true);
    EXPECT_FALSE(m_Director->get_Paused());
    // The playing flag is switched by hand so that it is the only condition that differs between
    // the two focus losses; the unit is alive in both.
    m_Controller->set_IsPlaying(false);
    flow->OnFocusChanged(false);
    EXPECT_FALSE(m_Director->get_Paused()) << "no level playing";
    m_Controller->set_IsPlaying(true);
    flow->OnFocusChanged(false);
    EXPECT_TRUE(m_Director->get_Paused());
    m_Director->SetPaused(false);

    // The end of the scene: the factors back to 1, the units gone.
    TimeScaler_o* scaler = m_Director->get_TimeScaler();
    scaler->SetStageFactor(0.5f);
    scaler->SetSpareFactor(0.5f);
    Object_o::DestroyImmediate(flow->get_gameObject());
    // OnDestroy runs inside DestroyImmediate, so the product, 0.5 * 0.5 = 0.25 just before, can be
    // read at once without a frame.
    EXPECT_FLOAT_EQ(scaler->GetProduct(), 1.0f);
    Frame();
    EXPECT_EQ(Units(), 0) << "handed to the pool";
}

TEST_F(PlaySceneFlowTest, TheSelectionPathWalksTheCatalogueWithoutCounting)
{
    Ships(1);
    // Start picks its path from this flag, so it must be set before the flow's first frame.
    m_Hud->selectionFlag = true;
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    const int32_t runs = data->GetRunCount();
    PlaySceneFlow_o* flow = MakeFlow();
    Frame();
    EXPECT_EQ(data->GetRunCount(), runs);
    // The catalogue holds one level with one wave, so each counter ends at 1; the unchanged run
    // count and the missing pending level show that the begin-run state was not entered.
    EXPECT_EQ(flow->walkedLevels, 1);
    EXPECT_EQ(flow->walkedWaves, 1);
    EXPECT_EQ(m_Controller->pendingLevel, nullptr);
    EXPECT_FALSE(m_Registry->GetAt(0)->ready);
    // 25 frames of 0.05 s make 1.25 s, past the selection's 1 s wait.
    Frames(25, 0.05f);
    EXPECT_FALSE(m_Hud->coverShown);
    EXPECT_TRUE(m_Registry->GetAt(0)->ready);
}

// The sample's ships scene: its set-up asks for the selection's way over a
// stale run flag, so the flow spawns both ships, starts no level and lets
// them in after a second; the scene's rocks fall on a clock that starts
// when the ships come in, and its bomb and lives listener come on awake.
TEST_F(PlaySceneFlowTest, TheShipsSceneTakesTheSelectionsWayAndDropsItsRocksFromTheShipsEntry)
{
    Ships(2);
    // Starts at the opposite of what the set-up asks for, so the check after activation proves
    // that the set-up overwrote it.
    m_Hud->selectionFlag = false;
    GameObject_o* rock = MakeObject("Rock", nullptr, false);
    GameObject_o* go = MakeObject("Ships Scene", nullptr, false);
    SampleRunSetup_o* setup = Add<SampleRunSetup_o>(go);
    setup->m_PlayerCount = 2;
    setup->m_Ships = vo::Array<int32_t>::New(2);
    setup->m_Ships->At(0) = 0;
    setup->m_Ships->At(1) = 1;
    setup->m_Selection = true;
    Add<PlaySceneFlow_o>(go);
    SampleShipRun_o* run = Add<SampleShipRun_o>(go);
    run->m_Rocks = vo::Array<GameObject_o*>::New(1);
    run->m_Rocks->At(0) = rock;
    run->m_RockTimes = vo::Array<float>::New(1);
    run->m_RockTimes->At(0) = 0.3f;
    const int32_t bombs = m_Registry->bombs;
    // No frame has run when the next three checks are made, so they hold only if the flag, the
    // bomb and the listener are dealt with during activation, ahead of the flow's Start.
    go->SetActive(true);
    EXPECT_TRUE(m_Hud->selectionFlag);
    EXPECT_EQ(m_Registry->bombs, bombs + 1);
    EXPECT_NE(m_Registry->livesChanged, nullptr);
    Frame();
    ASSERT_EQ(Units(), 2);
    EXPECT_EQ(m_Controller->pendingLevel, nullptr) << "no level";
    // A second of waiting (0.9 s here) drops nothing.
    Frames(18, 0.05f);
    EXPECT_FALSE(m_Registry->GetAt(0)->ready);
    EXPECT_FALSE(rock->get_activeSelf());
    // 1.1 s in total, so the ships came in at most about 0.1 s ago and the rock, due at 0.3 s,
    // must still wait. A clock started with the scene would have dropped it before the 0.9 s
    // check.
    Frames(4, 0.05f);
    ASSERT_TRUE(m_Registry->GetAt(0)->ready && m_Registry->GetAt(1)->ready);
    EXPECT_FALSE(rock->get_activeSelf()) << "the clock starts with the entry";
    // A further 0.35 s is more than the rock's 0.3 s, however late in the previous frames the
    // ships came in.
    Frames(7, 0.05f);
    EXPECT_TRUE(rock->get_activeSelf());
    EXPECT_EQ(m_Controller->pendingLevel, nullptr);
    Object_o::DestroyImmediate(go);
    EXPECT_EQ(m_Registry->livesChanged, nullptr);
}

TEST_F(PlaySceneFlowTest, WeaponStartBonusIsTheLevelClampedToTwo)
{
    // -1 tries the lower bound and 7 the upper; 0, 1 and 2 pass through unchanged.
    const int32_t rows[][2] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {7, 2}};
    for (const auto& row : rows)
        EXPECT_EQ(PlaySceneFlow_o::WeaponStartBonus(row[0]), row[1]) << row[0];
}

TEST_F(PlaySceneFlowTest, StageStarterSetsItsSlotsAndPutsTheFactorsBack)
{
    Ships(2);
    // Slot 0 always gets input 1; slot 1 gets input 2 only when its ship exists and the input is
    // not shared. In the last row ship 4 is beyond the 2 ships, so there are two players but one
    // unit, and the solo object stays hidden because it goes by the player count.
    const struct
    {
        int32_t first, second;
        bool shared;
        int32_t players, units, input0, input1;
        bool soloShown;
    } rows[] = {
        {0, -1, false, 1, 1, 1, 0, true},
        {0, 1, false, 2, 2, 1, 2, false},
        {0, 1, true, 2, 2, 1, 0, false},
        {0, 4, false, 2, 1, 1, 0, false},
    };
    for (const auto& row : rows)
    {
        ClearSlots();
        m_Registry->lives = 5;
        // A fresh array for each row, so a 0 in it cannot be mistaken for, or hidden by, a value
        // from the row before.
        m_Director->joystickDetector->slotInputs = vo::Array<int32_t>::New(2);
        GameObject_o* go = MakeObject("Starter", nullptr, false);
        StageStarter_o* starter = Add<StageStarter_o>(go);
        starter->firstShip = row.first;
        starter->secondShip = row.second;
        starter->sharedInput = row.shared;
        starter->mode = 1;
        GameObject_o* solo = MakeObject("Solo", nullptr, false);
        Add<SoloOnlyObject_o>(solo);
        go->SetActive(true);
        solo->SetActive(true);
        Frame();
        EXPECT_EQ(m_Registry->playerCount, row.players);
        EXPECT_EQ(Units(), row.units);
        EXPECT_EQ(m_Director->joystickDetector->slotInputs->At(0), row.input0);
        EXPECT_EQ(m_Director->joystickDetector->slotInputs->At(1), row.input1);
        EXPECT_EQ(solo->get_activeSelf(), row.soloShown);
        EXPECT_TRUE(m_Registry->oneHitMode);
        // Moved off 1 so that the product check after the destroy proves the starter restored it.
        m_Director->get_TimeScaler()->SetStageFactor(0.25f);
        Object_o::DestroyImmediate(go);
        EXPECT_FLOAT_EQ(m_Director->get_TimeScaler()->GetProduct(), 1.0f);
        Frame();
        EXPECT_EQ(Units(), 0);
        Object_o::DestroyImmediate(solo);
    }
}
} // namespace
