// The menu panel over the HUD states: the first arrival's sweep, delay and
// end, the fade in and out, a repeated switch, the start button's gate, the
// cover while the data service is busy, and its sources on the blender.
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/MenuPanel.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Object_o;

// A director with a HUD (notice slots, no other parts) and a menu panel
// whose pose follows p -> 2p, arriving over 2 s after a delay of 1 s.
class MenuPanelTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        director = Add<GameDirector_o>(MakeObject("Director"));
        hud = Add<HudController_o>(MakeObject("HUD"));
        hud->noticeSlots = Add<NoticeSlots_o>(MakeObject("Notices"));
        hud->noticeSlots->slots = vo::Array<int32_t>::New(3);
        director->set_Hud(hud);
        blender = Add<CameraBlender_o>(MakeObject("Menu Camera"));

        DorodEngine::GameObject_o* go = MakeObject("Menu Panel", nullptr, false);
        panel = Add<MenuPanel_o>(go);
        panel->pathPose = Add<PathPose_o>(go);
        panel->pathPose->curve = Doubling();
        panel->buttonGroup = Add<MenuButtonGroup_o>(MakeObject("Buttons"));
        cover = MakeObject("Cover");
        panel->arriveCover = cover->get_transform();
        panel->panelObject = MakeObject("Panel Parts", nullptr, false);
        panel->arriveDuration = 2.0f;
        panel->showDelay = 1.0f;
        go->SetActive(true);
    }
    void TearDown() override
    {
        // The panel goes first, while the director it unsubscribes from is
        // there (the HUD's accessor would make a director otherwise).
        Object_o::DestroyImmediate(panel->get_gameObject());
        DestroySingleton<GameDataService_o>();
        DestroySingleton<GameAudio_o>();
        DestroySingleton<AchievementReporter_o>();
        Singleton<GameDirector_o>::ResetForTests();
        GameTest::TearDown();
    }
    template <class T> static void DestroySingleton()
    {
        if (Singleton<T>::get_Exists())
            Object_o::DestroyImmediate(Singleton<T>::get_Instance()->get_gameObject());
        Singleton<T>::ResetForTests();
    }
    static DorodEngine::AnimationCurve_o* Doubling()
    {
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 2.0f, 2.0f};
        keys->At(1) = DorodEngine::Keyframe_v{2.0f, 4.0f, 2.0f, 2.0f};
        return vo::New<DorodEngine::AnimationCurve_o>(keys);
    }
    bool PartsShown() { return panel->panelObject->get_activeSelf(); }
    bool HintScheduled() { return panel->IsInvoking(VO_LITERAL("PlayHint")); }

    GameDirector_o* director = nullptr;
    HudController_o* hud = nullptr;
    CameraBlender_o* blender = nullptr;
    MenuPanel_o* panel = nullptr;
    DorodEngine::GameObject_o* cover = nullptr;
};

// Frames of 0.125 s: the delay of 1 s ends in frame 8, the sweep
// (p = 0.0625 a frame) reaches 1.1 in frame 18 (p = 1.125).
TEST_F(MenuPanelTest, TheFirstArrivalSweepsThenBringsThePartsThenTheButtons)
{
    hud->SetState(11);
    EXPECT_EQ(panel->pathPose->get_Weight(), 1.0f);
    EXPECT_EQ(panel->pathPose->t, 0.0f);
    EXPECT_FALSE(panel->isOpen);
    hud->SetState(1);
    EXPECT_TRUE(panel->isOpen);
    EXPECT_TRUE(cover->get_activeSelf());
    for (int frame = 1; frame <= 18; ++frame)
    {
        Frame(0.125f);
        const float p = 0.0625f * static_cast<float>(frame);
        EXPECT_FLOAT_EQ(panel->pathPose->t, p) << frame;
        EXPECT_NEAR(panel->pathPose->pathParameter, 2.0f * p, 1e-5f) << frame;
        EXPECT_EQ(PartsShown(), frame >= 8) << frame;
        if (frame <= 8)
        {
            EXPECT_EQ(HintScheduled(), frame == 8) << frame;
        }
        const bool done = frame == 18;
        EXPECT_EQ(panel->isReady, done) << frame;
        EXPECT_EQ(panel->buttonGroup->shown, done) << frame;
        EXPECT_EQ(cover->get_activeSelf(), !done) << frame;
    }
    Frame(0.125f); // the states cleared: the pose stays where it ended
    EXPECT_FLOAT_EQ(panel->pathPose->t, 1.125f);
}

TEST_F(MenuPanelTest, ASecondSwitchToTheMenuDoesNotRestartTheArrival)
{
    hud->SetState(11);
    hud->SetState(1);
    Frames(4, 0.125f);
    hud->SetState(1);
    hud->SetState(11); // preparing again leaves the panel open
    EXPECT_TRUE(panel->isOpen);
    Frames(4, 0.125f);
    EXPECT_TRUE(PartsShown()); // frame 8 of the first entry
}

TEST_F(MenuPanelTest, FromAnotherStateItFadesInAndOutInHalfASecond)
{
    panel->pathPose->set_Weight(0.0f);
    hud->SetState(2);
    EXPECT_FALSE(panel->isOpen);
    hud->SetState(1);
    EXPECT_TRUE(PartsShown()); // no delay
    EXPECT_TRUE(HintScheduled());
    EXPECT_EQ(panel->pathPose->t, 1.0f);
    EXPECT_FALSE(cover->get_activeSelf());
    const float rising[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float weight : rising)
    {
        EXPECT_FALSE(panel->isReady);
        Frame(0.125f);
        EXPECT_FLOAT_EQ(panel->GetWeight(), weight);
    }
    EXPECT_TRUE(panel->isReady);
    EXPECT_TRUE(panel->buttonGroup->shown);

    hud->SetState(3);
    EXPECT_FALSE(panel->isOpen);
    EXPECT_FALSE(panel->isReady);
    EXPECT_FALSE(panel->buttonGroup->shown);
    EXPECT_FALSE(HintScheduled());
    Frames(3, 0.125f);
    EXPECT_FLOAT_EQ(panel->GetWeight(), 0.25f);
    EXPECT_TRUE(PartsShown());
    Frame(0.125f);
    EXPECT_EQ(panel->GetWeight(), 0.0f);
    EXPECT_FALSE(PartsShown());
    hud->SetState(5); // closed already: nothing
    EXPECT_FALSE(panel->isOpen);
}

TEST_F(MenuPanelTest, TheStartButtonWaitsUntilThePanelIsReady)
{
    hud->SetState(11);
    hud->SetState(1);
    Frames(4, 0.125f);
    panel->OnStartButton();
    EXPECT_EQ(hud->state, 1);
    Frames(14, 0.125f);
    ASSERT_TRUE(panel->isReady);
    panel->OnStartButton();
    EXPECT_EQ(hud->state, 2);
    EXPECT_FALSE(panel->isOpen); // and the panel fades out
}

TEST_F(MenuPanelTest, TheCoverStaysHiddenWhileTheDataServiceIsBusy)
{
    Singleton<GameDataService_o>::get_Instance()->requestRunning = true;
    hud->SetState(11);
    hud->SetState(1);
    for (int frame = 0; frame < 18; ++frame)
    {
        EXPECT_FALSE(cover->get_activeSelf()) << frame;
        Frame(0.125f);
    }
    EXPECT_TRUE(panel->isReady);
}

// While enabled the panel's pose draws the blender's view; disabled, it is
// gone from both lists and the HUD's listeners.
TEST_F(MenuPanelTest, ItsPoseIsABlendSourceWhileEnabled)
{
    EXPECT_EQ(blender->get_WeightCount(), 1);
    EXPECT_EQ(blender->get_OffsetCount(), 1);
    panel->pathPose->set_Weight(1.0f);
    panel->pathPose->position = DorodEngine::Vector3_v{3.0f, -2.0f, 5.0f};
    blender->Blend();
    EXPECT_EQ(blender->get_transform()->position().x, 3.0f);
    EXPECT_EQ(blender->get_transform()->position().y, -2.0f);

    panel->set_enabled(false);
    EXPECT_EQ(blender->get_WeightCount(), 0);
    EXPECT_EQ(blender->get_OffsetCount(), 0);
    hud->SetState(2);
    hud->SetState(1);
    EXPECT_FALSE(panel->isOpen);
}
} // namespace
