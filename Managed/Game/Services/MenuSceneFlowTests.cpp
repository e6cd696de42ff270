// The menu scene's flow against its neighbours: Start's steps in order
// (shown by which steps ran before a missing neighbour stopped it), the
// first frame's preparation, the ready signal already set and set later,
// the wait, and the opening into the menu or the results.
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/MenuSceneFlow.h"
#include "Managed/Game/Services/NullSocialService.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Testing/GameAudioTesting.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace flowtest
{
// Shared log of the calls the fakes receive, in order. Each entry begins with a space, so " resume
// value0" is two calls. It outlives a single test, which is why TearDown empties it.
std::string g_FlowCalls;

// The social service: its resume recorded.
VO_MANAGED_CLASS(FlowSocial, SpaceShooter::NullSocialService_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::ISocialService_o),
    METHOD(Public, void, Resume, ()));

// The flow calls this through its interface slot number, so an entry here also shows that the
// number leads to Resume.
void FlowSocial_o::Resume()
{
    g_FlowCalls += " resume";
}

// The audio manager's target: the values it is given.
VO_MANAGED_CLASS(FlowAudioTarget, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IAudioTarget_o),
    METHOD(Public, void, ApplyValue, (int32_t code)),
    METHOD(Public, void, Signal, ()),
    METHOD(Public, void, SetFlagA, (bool flag)),
    METHOD(Public, void, SetFlagB, (bool flag)));

void FlowAudioTarget_o::ApplyValue(int32_t code)
{
    g_FlowCalls += " value" + std::to_string(code);
}
void FlowAudioTarget_o::Signal() {}
// No expected text holds end0 or end1, so a call of this during the opening would fail the exact
// comparisons.
void FlowAudioTarget_o::SetFlagA(bool flag)
{
    g_FlowCalls += flag ? " end1" : " end0";
}
void FlowAudioTarget_o::SetFlagB(bool) {}
} // namespace flowtest
VO_DEFINE_TYPE(flowtest::FlowSocial_o);
VO_DEFINE_TYPE(flowtest::FlowAudioTarget_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using flowtest::g_FlowCalls;

// A director with every neighbour the flow reaches; the HUD's states
// recorded as they change.
class MenuSceneFlowTest : public gametest::GameTest
{
protected:
    // What Start should reset is first given a value other than its rest value, so that a step
    // that ran can be told from one that did not.
    void SetUp() override
    {
        GameTest::SetUp();
        director = Add<GameDirector_o>(MakeObject("Director"));
        hud = Add<HudController_o>(MakeObject("HUD"));
        hud->noticeSlots = Add<NoticeSlots_o>(MakeObject("Notices"));
        // New elements are 0 while a reset writes -1, so an untouched array does not pass
        // NoticesReset.
        hud->noticeSlots->slots = vo::Array<int32_t>::New(2);
        hud->menuAnimator = Add<MenuAnimator_o>(MakeObject("Menu Animator"));
        hud->overlay = Add<OverlayPanel_o>(MakeObject("Overlay"));
        director->set_Hud(hud);
        director->unitRegistry = Add<UnitRegistry_o>(MakeObject("Units"));
        director->unitRegistry->slots->At(0) = 1;
        director->unitRegistry->selectionCount = 1;
        director->levelController = Add<LevelController_o>(MakeObject("Level"));
        director->levelController->runState = 3;
        director->socialService = Keep(vo::New<flowtest::FlowSocial_o>());
        director->get_CameraShake()->Shake(1.0f);
        audio = Singleton<GameAudio_o>::get_Instance();
        // The target in place before the flow starts. It is a different object from the menu
        // music, and both kinds write to the same log, so the log shows the change of target as
        // well as the later value.
        gametest::UseAudioTarget(audio, Add<flowtest::FlowAudioTarget_o>(MakeObject("Music")));
        // The menu's music is target prefab 1.
        audio->settings = Add<GameAudioSettings_o>(MakeObject("Audio Settings"));
        menuMusic = MakeObject("Menu Music", nullptr, false);
        Add<flowtest::FlowAudioTarget_o>(menuMusic);
        audio->settings->targetPrefab1 = menuMusic;
    }
    // The audio manager, the data service and the director are reached through singletons, which
    // would carry over into the next test. They are reset here, before the base fixture takes the
    // scene down.
    void TearDown() override
    {
        Object_o::DestroyImmediate(audio->get_gameObject());
        Singleton<GameAudio_o>::ResetForTests();
        // Asked first, because the data service need not have been made during the test.
        if (Singleton<GameDataService_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        Singleton<GameDirector_o>::ResetForTests();
        g_FlowCalls.clear();
        GameTest::TearDown();
    }
    // Builds the flow on an inactive object so that openDelay is in place before the component
    // wakes. Start has not run when this returns; the caller has to advance a frame.
    MenuSceneFlow_o* StartFlow(float openDelay = 0.0f)
    {
        GameObject_o* go = MakeObject("Menu Flow", nullptr, false);
        auto* flow = Add<MenuSceneFlow_o>(go);
        flow->openDelay = openDelay;
        go->SetActive(true);
        return flow;
    }
    bool NoticesReset() { return hud->noticeSlots->slots->At(0) == -1; }
    bool SlotsReset() { return director->unitRegistry->slots->At(0) == -1; }

    GameDirector_o* director = nullptr;
    HudController_o* hud = nullptr;
    GameAudio_o* audio = nullptr;
    GameObject_o* menuMusic = nullptr;
};

TEST_F(MenuSceneFlowTest, StartCleansUpAndSetsTheMenuUpThenPreparesInTheFirstFrame)
{
    // Set before the flow exists, so WhenReady reports back during the first frame.
    director->readySignal->Set();
    // The first flag starts lowered, so finding it raised later proves that SetMenuFlags ran.
    hud->menuAnimator->SetFlags(false, true);
    StartFlow();
    Frame(0.1f);
    EXPECT_TRUE(NoticesReset());
    EXPECT_TRUE(SlotsReset());
    EXPECT_EQ(director->unitRegistry->selectionCount, 0);
    EXPECT_EQ(director->levelController->runState, 0);
    // The menu's music replaces the old target, which is told 0.
    EXPECT_EQ(g_FlowCalls, " resume value0");
    EXPECT_EQ(director->get_CameraShake()->get_Strength(), 0.0f);
    EXPECT_TRUE(hud->menuAnimator->firstFlag);
    EXPECT_TRUE(hud->menuAnimator->secondFlag);
    ASSERT_TRUE(audio->HasTarget());
    // The target is a clone, so the prefab object itself must not be the one in use.
    EXPECT_NE(audio->targetObject, menuMusic);
    EXPECT_EQ(votesting::Utf8(audio->targetObject->get_name()), "Menu Music(Clone)");
    // Ready already: prepared and waiting within the first frame; with no
    // delay the first waiting frame opens the menu.
    EXPECT_EQ(hud->state, 11);
    Frame(0.1f);
    EXPECT_EQ(hud->state, 1);
    // The value1 entry comes from UpdateWait, which applies 1 to the new target just before it
    // changes the HUD.
    EXPECT_EQ(g_FlowCalls, " resume value0 value1");
    EXPECT_FALSE(hud->menuAnimator->firstFlag);
    EXPECT_FALSE(hud->menuAnimator->secondFlag);
    EXPECT_FALSE(hud->get_OverlayShown());
    Frames(3, 0.1f); // done: nothing more
    EXPECT_EQ(g_FlowCalls, " resume value0 value1");
}

// A neighbour missing stops Start at its step: the steps before it ran,
// those after it did not.
TEST_F(MenuSceneFlowTest, StartRunsItsStepsInOrder)
{
    // Each row takes one neighbour away and says which steps still ran. Reading down the rows, the
    // true flags grow in Start's order: none, then the slots, then the slots and the stage. The
    // last two flags stay false throughout, since the resume needs the social service and the
    // shake is stopped after it.
    struct Row
    {
        const char* missing;
        bool slotsReset, stageReset, resumed, shakeStopped;
    } rows[] = {
        {"unit registry", false, false, false, false},
        {"level controller", true, false, false, false},
        {"social service", true, true, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.missing);
        UnitRegistry_o* registry = director->unitRegistry;
        LevelController_o* level = director->levelController;
        vo::Vo2ZozObject* social = director->socialService;
        // An earlier row may have reset these values, so each row spoils them again; otherwise a
        // step that was skipped would look as if it had run.
        registry->slots->At(0) = 1;
        level->runState = 3;
        director->get_CameraShake()->Shake(1.0f);
        hud->noticeSlots->slots->At(0) = 7;
        g_FlowCalls.clear();
        // Comparing through std::string compares the text; two plain char pointers would compare
        // addresses.
        if (row.missing == std::string("unit registry"))
            director->unitRegistry = nullptr;
        else if (row.missing == std::string("level controller"))
            director->levelController = nullptr;
        else
            director->socialService = nullptr;
        StartFlow();
        Frame(0.1f);
        EXPECT_TRUE(NoticesReset());
        EXPECT_EQ(registry->slots->At(0) == -1, row.slotsReset);
        EXPECT_EQ(level->runState == 0, row.stageReset);
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the log begins with " resume".
        EXPECT_EQ(g_FlowCalls.rfind(" resume", 0) == 0, row.resumed);
        EXPECT_EQ(director->get_CameraShake()->get_Strength() == 0.0f, row.shakeStopped);
        // Queuing the preparation is Start's last step, so a Start that stops early leaves the HUD
        // in its first state.
        EXPECT_EQ(hud->state, 0); // the preparation never set
        // All three are put back, so that the next row lacks only its own neighbour.
        director->unitRegistry = registry;
        director->levelController = level;
        director->socialService = social;
    }
}

// The five frames before the signal already add up to 0.5 seconds, which shows that the delay is
// not counted from Start. Four frames after the signal make 0.4 seconds, still too few; two more
// make 0.6, one frame beyond the delay.
TEST_F(MenuSceneFlowTest, TheMenuOpensOpenDelayAfterTheReadySignal)
{
    StartFlow(0.5f);
    Frames(5, 0.1f);
    EXPECT_EQ(hud->state, 11);
    director->readySignal->Set();
    Frames(4, 0.1f);
    EXPECT_EQ(hud->state, 11);
    Frames(2, 0.1f);
    EXPECT_EQ(hud->state, 1);
}

TEST_F(MenuSceneFlowTest, AReturnToTheResultsOpensThemOnce)
{
    director->readySignal->Set();
    hud->returnToResult = true;
    hud->ShowOverlay(true);
    // The flags start unequal so that three outcomes can be told apart: raised would be true and
    // true, lowered false and false, left alone false and true.
    hud->menuAnimator->SetFlags(false, true);
    StartFlow();
    Frame(0.1f);
    // The overlay shows: the flags are not raised.
    EXPECT_FALSE(hud->menuAnimator->firstFlag);
    EXPECT_TRUE(hud->menuAnimator->secondFlag);
    Frame(0.1f);
    EXPECT_EQ(hud->state, 4);
    EXPECT_FALSE(hud->returnToResult);
    EXPECT_FALSE(hud->get_OverlayShown());
    EXPECT_FALSE(hud->menuAnimator->secondFlag);
    // The ready signal is still set and the first flow has used up the request, so the second flow
    // opens the plain menu: one frame prepares, the next opens.
    StartFlow();
    Frames(2, 0.1f);
    EXPECT_EQ(hud->state, 1);
}

TEST_F(MenuSceneFlowTest, PrepareDirectorClearsTheSceneFlag)
{
    // Raised first, so that the check cannot pass on a flag that was false from the start.
    director->sceneStarted = true;
    MenuSceneFlow_o::PrepareDirector();
    EXPECT_FALSE(director->sceneStarted);
}
} // namespace
