// The set-up screen on a stepped clock: shown on state 2 once, the camera
// weight fading or the path travelled, the half-second hold of the picks
// before the run starts (restarted by a withdrawal), the second picker
// only with two players, and the way back to the title along the path.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/PlayerSetupPanel.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

class PlayerSetupPanelTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A director an earlier program's test left behind is not this one's.
        if (Singleton<GameDirector_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        hud = Add<HudController_o>(MakeObject("HUD"));
        Add<GameDirector_o>(MakeObject("Director"))->set_Hud(hud);
        blender = Add<CameraBlender_o>(MakeObject("View"));
        DorodEngine::GameObject_o* go = MakeObject("Setup", nullptr, false);
        panel = Add<PlayerSetupPanel_o>(go);
        panel->content = MakeObject("Content", go);
        panel->content->SetActive(false);
        panel->pathSample = vo::New<PathSample_o>();
        panel->picker1 = Add<ChoicePicker_o>(MakeObject("Picker1", go));
        panel->picker2 = Add<ChoicePicker_o>(MakeObject("Picker2", go));
        go->SetActive(true);
        selection = hud->get_SelectionModel();
        selection->SetPlayerCount(1);
    }
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    // The picker's pick as its own click would leave it.
    void Pick(ChoicePicker_o* picker, int32_t slot, int32_t ship)
    {
        selection->SetChoice(slot, ship);
        picker->chosen = true;
    }
    float Weight() { return panel->pathSample->get_Weight(); }

    HudController_o* hud = nullptr;
    CameraBlender_o* blender = nullptr;
    PlayerSetupPanel_o* panel = nullptr;
    SelectionModel_o* selection = nullptr;
};

TEST_F(PlayerSetupPanelTest, OnePlayersPickHeldHalfASecondStartsTheRun)
{
    EXPECT_EQ(blender->get_WeightCount(), 1);
    hud->SetState(0);
    hud->SetState(2);
    EXPECT_TRUE(panel->content->get_activeSelf());
    EXPECT_FALSE(panel->picker2->active) << "one player";
    Frames(10, 0.1f); // duration 1: the weight alone fades in over 1 s
    EXPECT_FLOAT_EQ(Weight(), 1.0f);
    EXPECT_EQ(panel->pathSample->get_Progress(), 0.0f) << "a fade leaves the path";
    hud->SetState(2); // again while shown: nothing restarts
    Frames(2, 0.1f);
    Pick(panel->picker1, 0, 1);
    Frames(4, 0.1f);
    EXPECT_EQ(hud->get_ScreenState(), 2) << "held 0.4 s";
    Frames(2, 0.1f);
    EXPECT_EQ(hud->get_ScreenState(), 3);
    EXPECT_FALSE(panel->get_Selecting());
}

TEST_F(PlayerSetupPanelTest, WithTwoPlayersAWithdrawalRestartsTheWait)
{
    selection->SetPlayerCount(2);
    hud->SetState(0);
    hud->SetState(2);
    EXPECT_TRUE(panel->picker2->active);
    Frames(11, 0.1f);
    Pick(panel->picker1, 0, 0);
    Frames(6, 0.1f);
    EXPECT_EQ(hud->get_ScreenState(), 2) << "the second player has not picked";
    Pick(panel->picker2, 1, 1);
    Frames(3, 0.1f);
    panel->picker1->ClearChoice(); // scrolled away before the half second
    Frame(0.1f);
    Pick(panel->picker1, 0, 2);
    Frames(4, 0.1f);
    EXPECT_EQ(hud->get_ScreenState(), 2) << "the wait started again";
    Frames(2, 0.1f);
    EXPECT_EQ(hud->get_ScreenState(), 3);
    EXPECT_EQ(selection->GetChoice(0), 2);
    EXPECT_EQ(selection->GetChoice(1), 1);
}

TEST_F(PlayerSetupPanelTest, FromTheTitleThePathIsTravelledAndRunBack)
{
    hud->SetState(1);
    hud->SetState(2);
    Frames(5, 0.1f);
    // Without an ease curve the panel keeps the progress it applied.
    EXPECT_NEAR(Weight(), 0.5f, 1e-5f);
    Frames(6, 0.1f);
    EXPECT_FLOAT_EQ(Weight(), 1.0f);
    hud->SetState(1); // back to the title: along the path
    Frames(5, 0.1f);
    EXPECT_TRUE(panel->content->get_activeSelf());
    Frames(6, 0.1f);
    EXPECT_EQ(Weight(), 0.0f);
    EXPECT_FALSE(panel->content->get_activeSelf());
    EXPECT_FALSE(panel->picker1->active) << "closed";
}

TEST_F(PlayerSetupPanelTest, PlayerCountButtonsWorkOnlyWhileSelecting)
{
    panel->SelectTwoPlayers();
    EXPECT_EQ(selection->get_PlayerCount(), 1);
    hud->SetState(2);
    Pick(panel->picker1, 0, 1);
    panel->SelectTwoPlayers();
    EXPECT_EQ(selection->get_PlayerCount(), 2);
    EXPECT_TRUE(panel->picker2->active);
    EXPECT_FALSE(panel->picker1->chosen) << "a new count clears the picks";
    EXPECT_EQ(selection->GetChoice(0), -1);
}
} // namespace
