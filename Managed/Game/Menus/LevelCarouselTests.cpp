// The level carousel on a stepped clock: opened on screen 3 at the
// selected level's place once however often it comes, visibility rising
// over the show duration and feeding the blender (zero vectors while
// hidden), the buttons and arrows of the selection, the previous and next
// steps stopping at the ends, and the panel put away once hidden.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/PhysicsModule/Collider.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/LevelCarousel.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// Builds a HUD, a director, audio, a camera blender and a five-level carousel for each test. The
// tests drive the carousel through the HUD's state and stepped frames, then read the model, the
// panel and the log console.
class LevelCarouselTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A director that already exists is destroyed at once and the singleton reset, so that the
        // one added below is the one the code under test finds.
        if (Singleton<GameDirector_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDirector_o>::get_Instance()->get_gameObject());
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        hud = Add<HudController_o>(MakeObject("HUD"));
        director = Add<GameDirector_o>(MakeObject("Director"));
        director->set_Hud(hud);
        director->unlockAll = true;
        Add<GameAudio_o>(MakeObject("Audio"));
        blender = Add<CameraBlender_o>(MakeObject("View"));
        // Created inactive so that the level count, panel and buttons are set before the
        // activation below runs the component's first callbacks.
        GameObject_o* go = MakeObject("Carousel", nullptr, false);
        carousel = Add<LevelCarousel_o>(go);
        carousel->levelCount = 5;
        carousel->panel = MakeObject("Panel", go);
        carousel->panel->SetActive(false);
        carousel->buttons = vo::Array<LevelButton_o*>::New(5);
        for (uintptr_t i = 0; i < 5; ++i)
            carousel->buttons->At(i) = Add<LevelButton_o>(MakeObject("Button", go));
        go->SetActive(true);
        Frame(0.02f); // start: the model over 5 levels
        GameLog_o::ClearConsole();
    }
    void TearDown() override
    {
        // The singleton and the config instance are static and would outlive the test, so both are
        // cleared before the base fixture is torn down.
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    // Counts how often a piece of text occurs in the log console. Matching is by substring, so
    // "preset sound" counts a sound of any number.
    int Count(const std::string& what)
    {
        const std::string all = votesting::Utf8(GameLog_o::GetConsoleText());
        int n = 0;
        for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1))
            ++n;
        return n;
    }

    HudController_o* hud = nullptr;
    GameDirector_o* director = nullptr;
    CameraBlender_o* blender = nullptr;
    LevelCarousel_o* carousel = nullptr;
};

TEST_F(LevelCarouselTest, OpensOnceAndFeedsTheBlenderByItsVisibility)
{
    EXPECT_EQ(blender->get_WeightCount(), 1);
    // Filled with ones so that the zeros checked below must have been written by GetPose.
    Vector3_v position{1.0f, 1.0f, 1.0f}, angles{1.0f, 1.0f, 1.0f};
    EXPECT_EQ(carousel->GetPose(&position, &angles), 0.0f);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(angles.z, 0.0f);

    hud->SetState(3);
    EXPECT_TRUE(carousel->panel->get_activeSelf());
    // Five frames before and four after the repeated SetState make 0.9 s, hence visibility 0.9; a
    // restarted show would stand at 0.4.
    Frames(5, 0.1f);
    hud->SetState(3); // again: the show goes on
    Frames(4, 0.1f);
    EXPECT_NEAR(carousel->get_Visibility(), 0.9f, 1e-5f);
    Frames(2, 0.1f);
    EXPECT_EQ(carousel->get_Visibility(), 1.0f);

    hud->SetState(0);
    // Hiding is gradual too: the panel must still be active half a second in, and be gone once 1.1
    // s have brought the visibility to 0.
    Frames(5, 0.1f);
    EXPECT_TRUE(carousel->panel->get_activeSelf());
    Frames(6, 0.1f);
    EXPECT_EQ(carousel->get_Visibility(), 0.0f);
    EXPECT_FALSE(carousel->panel->get_activeSelf());
}

TEST_F(LevelCarouselTest, PreviousAndNextStopAtTheEnds)
{
    hud->SetState(3);
    Frames(12, 0.1f);
    LevelCarouselModel_o* model = carousel->get_Model();
    ASSERT_EQ(model->get_Index(), 0);
    GameLog_o::ClearConsole();
    // A refused step still plays its sound: the model stays idle at index 0, yet preset sound 2 is
    // logged once.
    carousel->Previous();
    EXPECT_FALSE(model->get_Busy()) << "no level before the first";
    EXPECT_EQ(Count("preset sound 2"), 1);
    carousel->Next();
    EXPECT_TRUE(model->get_Busy());
    // Five levels leave four gaps of 0.25. One gap takes about 0.83 s at this speed, so 2 s of
    // frames are ample.
    Frames(40, 0.05f); // 0.25 of the path at 0.3 a second
    EXPECT_EQ(model->get_Index(), 1);
    EXPECT_FALSE(model->get_Busy());
    EXPECT_EQ(model->get_Position(), 0.25f);
    // Three more steps lead from index 1 to 4, the last of the five; the frames let each move
    // finish before the next.
    for (int i = 0; i < 3; ++i)
    {
        carousel->Next();
        Frames(40, 0.05f);
    }
    ASSERT_EQ(model->get_Index(), 4);
    carousel->Next();
    EXPECT_FALSE(model->get_Busy()) << "no level after the last";
}

TEST_F(LevelCarouselTest, AClickWhileBusyIsIgnored)
{
    hud->SetState(3);
    Frames(12, 0.1f);
    carousel->Next();
    // Cleared after Next, so that the counts below cover the click alone.
    GameLog_o::ClearConsole();
    carousel->ClickAt(DorodEngine::Vector2_v{10.0f, 10.0f});
    EXPECT_EQ(Count("preset sound"), 0);
    EXPECT_EQ(Count("chosen"), 0);
}
TEST_F(LevelCarouselTest, ATapPicksTheStationUnderItThroughTheViewCamera)
{
    // The HUD's view holds the camera; station 1 straight ahead of it, a
    // station on the ignore-raycast layer in front of it is looked through.
    ScreenManagerIPhone screenSize(640, 960);
    // The screen object lives on this test's stack, so the pointer is taken back at the end,
    // before the object goes out of scope.
    SetScreenManager(&screenSize);
    GameObject_o* view = MakeObject("View");
    GameObject_o* cameraGo = MakeObject("Camera", view);
    auto* camera = Add<DorodEngine::Camera_o>(cameraGo);
    hud->viewObject = view;
    auto* selection = hud->get_SelectionModel();
    GameObject_o* station = MakeObject("Station1");
    station->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 10.0f});
    Add<DorodEngine::BoxCollider_o>(station);
    auto* target = Add<LevelTarget_o>(station);
    target->level = 1;
    // At depth 5 this collider is nearer than the station at 10, so a pick that did not skip layer
    // 2 would answer 3, not 1.
    GameObject_o* screen = MakeObject("Screen");
    screen->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 5.0f});
    screen->set_layer(2);
    Add<DorodEngine::BoxCollider_o>(screen);
    Add<LevelTarget_o>(screen)->level = 3;

    // Projecting the station's own centre gives a tap that hits it without fixed pixel numbers.
    const DorodEngine::Vector3_v centre = camera->WorldToScreenPoint(Vector3_v{0.0f, 0.0f, 10.0f});
    const DorodEngine::Vector2_v tap{centre.x, centre.y};
    EXPECT_EQ(carousel->PickLevel(tap), 1);
    const DorodEngine::Vector3_v aside = camera->WorldToScreenPoint(Vector3_v{5.0f, 5.0f, 10.0f});
    EXPECT_EQ(carousel->PickLevel(DorodEngine::Vector2_v{aside.x, aside.y}), -1) << "beside the station: nothing";

    // Unlocked: the fourth preset sound, the stage stored and the level started.
    hud->selectionFlag = true;
    GameLog_o::ClearConsole();
    carousel->ClickAt(tap);
    EXPECT_EQ(Count("preset sound 4"), 1);
    EXPECT_EQ(Count("level 1 chosen"), 1);
    EXPECT_EQ(selection->get_Stage(), 1);
    // Set to true before the click, so false here shows that choosing a level clears it.
    EXPECT_FALSE(hud->selectionFlag);
    EXPECT_EQ(hud->get_ScreenState(), 0);

    // Locked: the third preset sound and nothing else.
    director->unlockAll = false;
    // The stage stored by the click before is replaced by -1, so that a locked click that stored
    // its level would show.
    selection->SetStage(-1);
    GameLog_o::ClearConsole();
    target->level = 40;
    carousel->ClickAt(tap);
    EXPECT_EQ(Count("preset sound 3"), 1);
    EXPECT_EQ(selection->get_Stage(), -1);
    SetScreenManager(nullptr);
}
} // namespace
