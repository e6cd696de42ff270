// The developer panel: hidden without the developer switch, its grid's
// cells, the pause while open in play, the speed toggle and the commands
// on the units, the registry and the director; the way back to the title
// through the HUD and the item page's copy of the chosen object.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Hud/DeveloperPanel.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// Gives each test a configuration with the developer switch on and a director, out of play unless
// the test sets inGame. Panels are added by the tests themselves, after any change to the
// configuration.
class DeveloperPanelTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_Config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        m_Config->developerPanel = true;
        // Must be in place before a test adds a panel, because the panel reads the configuration
        // in Awake and would deactivate itself.
        GameConfig_o::vo_GetStatics()->s_Instance = m_Config;
        m_Director = Add<GameDirector_o>(MakeObject("Director"));
    }
    void TearDown() override
    {
        // The factors feed the engine's global time scale, so they are put back to 1 for the next
        // test. This needs the director's scaler and therefore comes before the singleton is
        // reset.
        m_Director->get_TimeScaler()->SetPauseFactor(1.0f);
        m_Director->get_TimeScaler()->SetFastForwardFactor(1.0f);
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    GameConfig_o* m_Config = nullptr;
    GameDirector_o* m_Director = nullptr;
};

TEST_F(DeveloperPanelTest, CellsCountRowsUpFromTheBottomOfTheScreen)
{
    struct Case
    {
        int32_t column, row;
        float x, y;
    };
    // Worked by hand for a height of 1136: column 3, row 9 is x = 20 + 420 = 440 and y = 1136 - 80
    // - 720 = 336. The values are whole numbers that a float holds exactly, so plain equality will
    // do.
    for (const Case& c : {Case{0, 1, 20, 976}, Case{1, 2, 160, 896}, Case{3, 9, 440, 336}})
    {
        DorodEngine::Rect_v cell = DeveloperPanel_o::CellRect(c.column, c.row, 1136.0f);
        EXPECT_EQ(cell.get_x(), c.x) << c.column << ", " << c.row;
        EXPECT_EQ(cell.get_y(), c.y) << c.column << ", " << c.row;
        EXPECT_EQ(cell.get_width(), 120.0f);
        EXPECT_EQ(cell.get_height(), 60.0f);
    }
}

TEST_F(DeveloperPanelTest, WithoutTheDeveloperSwitchThePanelIsGoneFromTheStart)
{
    // Switched off before the panel is added, since only Awake looks at it.
    m_Config->developerPanel = false;
    auto* panel = Add<DeveloperPanel_o>(MakeObject("Developer"));
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
}

TEST_F(DeveloperPanelTest, OpenInPlayPausesTheGameAndClosingResumesIt)
{
    GameObject_o* go = MakeObject("Developer");
    auto* panel = Add<DeveloperPanel_o>(go);
    panel->panel = MakeObject("Backdrop", go);
    // Starts hidden so that the check after the first Toggle proves that opening showed it.
    panel->panel->SetActive(false);

    panel->Toggle(); // out of play: no pause
    EXPECT_TRUE(panel->get_IsOpen());
    EXPECT_TRUE(panel->panel->get_activeSelf());
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f);
    panel->Toggle();
    EXPECT_FALSE(panel->get_IsOpen());

    // Set while the panel is closed, so that the next Toggle opens it in play and takes the
    // pausing branch.
    m_Director->inGame = true;
    panel->Toggle();
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 0.0f);
    panel->Toggle();
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f);
    EXPECT_FALSE(panel->panel->get_activeSelf());
}

TEST_F(DeveloperPanelTest, TheSpeedToggleAlternatesBetweenFiveAndOne)
{
    auto* panel = Add<DeveloperPanel_o>(MakeObject("Developer"));
    TimeScaler_o* scaler = m_Director->get_TimeScaler();
    panel->ToggleGameSpeed();
    EXPECT_EQ(scaler->get_FastForwardFactor(), 5.0f);
    panel->ToggleGameSpeed();
    EXPECT_EQ(scaler->get_FastForwardFactor(), 1.0f);
    // A factor that the panel never sets itself: anything above 1 counts as fast, so the toggle
    // returns to 1 and does not go up to 5.
    scaler->SetFastForwardFactor(1.5f);
    panel->ToggleGameSpeed();
    EXPECT_EQ(scaler->get_FastForwardFactor(), 1.0f);
}

// Slot 0 holds a unit, slot 1 none: the cheat flips the one there is, and
// its label follows any player unit; the registry's switch, the lives up to
// the limit and the director's two switches flip as their labels say.
TEST_F(DeveloperPanelTest, TheCommandsWorkOnTheUnitsTheRegistryAndTheDirector)
{
    auto* panel = Add<DeveloperPanel_o>(MakeObject("Developer"));
    // Nothing to work on yet: every command passes quietly.
    panel->TogglePlayerCheat();
    // There is no registry yet and the director has no prefab references, so each of these calls
    // must return at its own guard.
    panel->ToggleRegistryCheat();
    panel->RaiseLevel();
    panel->SpawnDirectorObject();
    EXPECT_FALSE(panel->AnyPlayerCheat());

    auto* registry = Add<UnitRegistry_o>(MakeObject("Units"));
    m_Director->unitRegistry = registry;
    auto* unit = Add<GameUnit_o>(MakeObject("Unit0"));
    // Slot 1 stays empty on purpose: the loops over the player slots must skip it.
    registry->SetAt(0, unit);

    panel->TogglePlayerCheat();
    EXPECT_TRUE(unit->invulnerable);
    EXPECT_TRUE(panel->AnyPlayerCheat());
    panel->TogglePlayerCheat();
    EXPECT_FALSE(unit->invulnerable);
    EXPECT_FALSE(panel->AnyPlayerCheat());

    panel->ToggleRegistryCheat();
    EXPECT_TRUE(registry->oneHitMode);
    panel->ToggleRegistryCheat();
    EXPECT_FALSE(registry->oneHitMode);

    // One below the limit: the first call reaches it and the second must leave the count
    // unchanged.
    registry->lives = registry->maxLives - 1;
    panel->RaiseLevel();
    EXPECT_EQ(registry->lives, registry->maxLives);
    panel->RaiseLevel();
    EXPECT_EQ(registry->lives, registry->maxLives);

    // The starting values are noted so that the test checks the flip without relying on the
    // director's defaults.
    const bool overlay = m_Director->showOverlay, fps = m_Director->showFps;
    panel->ToggleDirectorOverlay();
    panel->ToggleDirectorFps();
    EXPECT_NE(m_Director->showOverlay, overlay);
    EXPECT_NE(m_Director->showFps, fps);
}

TEST_F(DeveloperPanelTest, TheSpawnCommandCopiesTheDirectorsPickUp)
{
    auto* panel = Add<DeveloperPanel_o>(MakeObject("Developer"));
    auto* refs = Add<RootPrefabs_o>(MakeObject("Refs"));
    m_Director->prefabRefs = refs;
    // The references exist but hold no prefab, which exercises the second half of the guard in
    // SpawnDirectorObject.
    panel->SpawnDirectorObject(); // no pick-up set
    refs->pickupPrefab = MakeObject("Pickup");
    panel->SpawnDirectorObject();
    // A copy is named after its original with "(Clone)" added, so finding that name proves a copy
    // was made and not just the prefab found.
    EXPECT_NE(GameObject_o::Find(vo::StringLiteral("Pickup(Clone)")), nullptr);
}
TEST_F(DeveloperPanelTest, BackToTitleSetsTheHudsLeavingFlagAndStartsItsTimedLoad)
{
    auto* panel = Add<DeveloperPanel_o>(MakeObject("Developer"));
    // Called before a HUD exists, to show that the command returns without touching anything.
    panel->BackToTitle(); // no HUD: nothing
    auto* hud = Add<HudController_o>(MakeObject("HUD"));
    m_Director->set_Hud(hud);
    // In play before Open, so the panel really pauses; without this the closing check for a time
    // scale of 1 would pass even if Close resumed nothing.
    m_Director->inGame = true;
    panel->Open();
    ASSERT_EQ(DorodEngine::Time_o::get_timeScale(), 0.0f);
    panel->BackToTitle();
    EXPECT_TRUE(hud->busy) << "the leaving flag";
    EXPECT_TRUE(hud->coverShown) << "the timed load has begun";
    EXPECT_FLOAT_EQ(hud->timer, 1.0f);
    EXPECT_FALSE(panel->get_IsOpen());
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f) << "closed, play resumes";
}

TEST_F(DeveloperPanelTest, AChosenItemCopiesTheChosenObjectAndCloses)
{
    auto* panel = Add<DeveloperPanel_o>(MakeObject("Developer"));
    auto* hud = Add<HudController_o>(MakeObject("HUD"));
    m_Director->set_Hud(hud);
    // The director is not in play here, so Open leads to the menu page and no pause is involved.
    hud->get_Counters()->itemCount = 3;
    panel->Open();
    // With no chosen object the counter is set and the panel stays open on the follow-up page.
    panel->ChooseItem(2);
    EXPECT_EQ(hud->get_Counters()->get_Value(), 2);
    EXPECT_TRUE(panel->get_IsOpen()) << "nothing chosen: the follow-up page stays";
    // Set directly here; in use ChooseLevel fills it with the level's prefab.
    panel->chosenObject = MakeObject("Chosen");
    panel->ChooseItem(3);
    EXPECT_EQ(hud->get_Counters()->get_Value(), 3);
    EXPECT_NE(GameObject_o::Find(vo::StringLiteral("Chosen(Clone)")), nullptr);
    // The same call now ends in Close, after the copy has been made.
    EXPECT_FALSE(panel->get_IsOpen());
}
} // namespace
