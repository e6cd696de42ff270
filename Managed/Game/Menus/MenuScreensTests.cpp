// The menu's camera screens: the ramps on game time (2 a second), no restart
// on a repeated number, a turn mid-ramp, the panel kept until the closing
// animation, the links to the HUD and the camera blender.
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/CameraBlender.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/MenuScreens.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

namespace SpaceShooter::Testing
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;

// Gives each test a HUD held by the director singleton and a single blender, the two things a
// screen looks for when enabled.
class MenuScreensTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        hud = Add<HudController_o>(MakeObject("HUD"));
        director = Add<GameDirector_o>(MakeObject("Director"));
        director->set_Hud(hud);
        // Checked first because a screen that finds no HUD enables without complaint and would
        // simply never show.
        ASSERT_EQ(Singleton<GameDirector_o>::get_Instance(), director);
        ASSERT_EQ(HudController_o::get_Current(), hud);
        blender = Add<CameraBlender_o>(MakeObject("View"));
    }
    void TearDown() override
    {
        // Resets the singleton so that the next test's SetUp finds its own director there.
        Singleton<GameDirector_o>::ResetForTests();
        GameTest::TearDown();
    }
    template <class S> S* MakeScreen(bool withAnimator)
    {
        // Built inactive so that OnEnable waits until the panel and animator are in place.
        GameObject_o* go = MakeObject("Screen", nullptr, false);
        S* screen = Add<S>(go);
        // The panel starts inactive, so finding it active later proves that ShowEnter ran.
        screen->panel = MakeObject("Panel", go, false);
        if (withAnimator)
            screen->animator = Add<DorodEngine::Animator_o>(go);
        go->SetActive(true);
        return screen;
    }

    HudController_o* hud = nullptr;
    GameDirector_o* director = nullptr;
    CameraBlender_o* blender = nullptr;
};

TEST_F(MenuScreensTest, ScreensRampOnGameTimeAndTurnMidRamp)
{
    UiScreen_o* screen = MakeScreen<UiScreen_o>(false);
    hud->SetState(13);
    EXPECT_TRUE(screen->panel->get_activeSelf());
    // Two frames of 0.1 s at 2 a second give 0.4.
    Frames(2, 0.1f);
    EXPECT_FLOAT_EQ(screen->GetWeight(), 0.4f);
    hud->SetState(13);
    // The third frame adds 0.2 to reach 0.6; a ramp begun again from 0 would read 0.2.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(screen->GetWeight(), 0.6f) << "no restart on the same number";
    // With the time scale at 0 the frame's delta is 0, so MoveTowards takes a step of nothing.
    SetTimeScale(0.0f);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(screen->GetWeight(), 0.6f) << "still while game time stands";
    SetTimeScale(1.0f);
    // Each frame is worth 0.4, just the distance left; the further frames show that the weight
    // stops at 1.
    Frames(3, 0.2f);
    EXPECT_EQ(screen->GetWeight(), 1.0f) << "exactly 1";
    EXPECT_TRUE(screen->stateMachine.current == nullptr) << "the show ramp ends";

    // Show then hide within 0.2 s: up to about 0.4, back down from there.
    hud->SetState(1);
    // From 1 the weight goes to 0.6, 0.2 and then 0, with frames to spare.
    Frames(5, 0.2f);
    EXPECT_EQ(screen->GetWeight(), 0.0f);
    EXPECT_FALSE(screen->panel->get_activeSelf()) << "no animator to wait for";
    hud->SetState(13);
    Frames(2, 0.1f);
    // The turn itself leaves the weight at 0.4, as HideEnter only touches the animator; the next
    // frame is the first to lower it.
    hud->SetState(1);
    EXPECT_FLOAT_EQ(screen->GetWeight(), 0.4f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(screen->GetWeight(), 0.2f);
    Frame(0.1f);
    EXPECT_EQ(screen->GetWeight(), 0.0f);
}

TEST_F(MenuScreensTest, ThePanelWaitsForTheClosingAnimation)
{
    // An animator that never reaches the closed state keeps the panel up.
    RecordsScreen_o* screen = MakeScreen<RecordsScreen_o>(true);
    hud->SetState(4);
    EXPECT_TRUE(screen->panel->get_activeSelf()) << "shown without a list to refresh";
    // Five frames make the full ramp, and the sixth allows for rounding in the sum.
    Frames(6, 0.1f);
    EXPECT_EQ(screen->GetWeight(), 1.0f);
    hud->SetState(0);
    // The weight is at 0 after about five frames, so the rest show that weight alone does not take
    // the panel down.
    Frames(8, 0.1f);
    EXPECT_EQ(screen->GetWeight(), 0.0f);
    EXPECT_TRUE(screen->panel->get_activeSelf());
    EXPECT_FALSE(screen->stateMachine.current == nullptr) << "the hide step waits on";
    // The animator gone, nothing is waited for.
    Object_o::DestroyImmediate(screen->animator);
    // One frame is enough, since the weight is already 0 and only the animator was holding the
    // step.
    Frame(0.1f);
    EXPECT_FALSE(screen->panel->get_activeSelf());
}

TEST_F(MenuScreensTest, EnabledScreensAreTheFollowsSourcesAndTheHudsListeners)
{
    UiScreen_o* first = MakeScreen<UiScreen_o>(false);
    RecordsScreen_o* second = MakeScreen<RecordsScreen_o>(false);
    EXPECT_EQ(blender->get_WeightCount(), 2);
    EXPECT_EQ(blender->get_OffsetCount(), 2);
    // Only the disabled screen's pair of sources goes; the other screen's stays.
    first->get_gameObject()->SetActive(false);
    EXPECT_EQ(blender->get_WeightCount(), 1);
    hud->SetState(13);
    EXPECT_FALSE(first->get_IsShown()) << "a disabled screen no longer listens";
    second->get_gameObject()->SetActive(false);
    EXPECT_EQ(blender->get_WeightCount(), 0);
    // Both screens have taken their listeners off, which leaves the event null.
    EXPECT_EQ(hud->listener, nullptr);
    first->get_gameObject()->SetActive(true);
    // Activating an active object does not run OnEnable again, so the count stays at 1.
    first->get_gameObject()->SetActive(true);
    EXPECT_EQ(blender->get_WeightCount(), 1);
    hud->SetState(13);
    EXPECT_TRUE(first->get_IsShown());

    // The screen's pose is its transform's.
    first->get_transform()->set_position(DorodEngine::Vector3_v{3.0f, 4.0f, 5.0f});
    DorodEngine::Vector3_v position{}, angles{};
    // A single frame of 0.1 s brings the weight to 0.2, which GetPose returns beside the pose.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(first->GetPose(&position, &angles), 0.2f);
    EXPECT_FLOAT_EQ(position.y, 4.0f);
    // Without a HUD or a follow a screen still enables and disables.
    Object_o::DestroyImmediate(blender->get_gameObject());
    Singleton<GameDirector_o>::ResetForTests();
    Object_o::DestroyImmediate(director->get_gameObject());
    // The screen still holds the destroyed blender in follow, so this disable relies on the check
    // there; the enable after it finds no blender. Nothing is asserted, as getting through both
    // calls is the test.
    first->get_gameObject()->SetActive(false);
    first->get_gameObject()->SetActive(true);
}
} // namespace
} // namespace SpaceShooter::Testing
