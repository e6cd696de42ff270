// The scene loader and the HUD's scene load over stand-ins of the engine's
// held-back scene load: a load that reaches 0.9 within 0.1 s is activated no
// earlier than 0.5 s of waiting, the frame that sees 0.9 and 0.02 s behind
// the fade; a done operation is not acted upon; the load routine yields its
// operation once. The HUD's load is allowed only after 1.0 s of game time,
// and not while the clock stands still. The ends of a run over the level
// flow's fixture (a catalogue of two levels, the controller, the registry
// with a unit, the audio target): the results stored, the next stage (the
// counter value marked only where it wraps), the game over ending while
// paused on unscaled time, the way back to the title (stage listeners off,
// sounds stopped) and the menu buttons built on them.
#include "Managed/DorodEngine/AsyncOperation.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelFlowFixture.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Menus/MenuFlow.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/SceneLoader.h"
#include "Managed/Game/Testing/GameAudioTesting.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sceneloadertest
{
// The load the stand-ins answer for.
struct FakeLoad
{
    // The starting values differ from what the tests expect, so an untouched field cannot pass for
    // a recorded one: -2 is neither a tested build index nor the -1 of a load by name, and
    // additive and allowed both start out true.
    int loads = 0;
    int32_t buildIndex = -2;
    std::string name;
    bool additive = true;
    float progress = 0.0f;
    bool done = false;
    // Counts both directions, the call that holds activation back and the call that allows it, so
    // a complete load leaves 2.
    int allowCalls = 0;
    bool allowed = true;
    DorodEngine::AsyncOperation_o* operation = nullptr;
};
FakeLoad g_Load;

vo::Vo2ZozObject* FakeLoadScene(vo::Vo2ZozString* name, int32_t buildIndex, int32_t additive, int32_t)
{
    ++g_Load.loads;
    g_Load.name = name != nullptr ? votesting::Utf8(name) : std::string();
    g_Load.buildIndex = buildIndex;
    g_Load.additive = additive != 0;
    // The object only gives callers something to hold and compare; its progress and done state are
    // answered from g_Load, whichever operation is asked.
    g_Load.operation = vo::New<DorodEngine::AsyncOperation_o>();
    return g_Load.operation;
}
int32_t FakeIsDone(vo::Vo2ZozObject*)
{
    return g_Load.done ? 1 : 0;
}
float FakeProgress(vo::Vo2ZozObject*)
{
    return g_Load.progress;
}
void FakeAllow(vo::Vo2ZozObject*, int32_t value)
{
    // Counted before the value is stored, since the value alone cannot tell a first call with true
    // from the starting state.
    ++g_Load.allowCalls;
    g_Load.allowed = value != 0;
}
} // namespace sceneloadertest

namespace
{
using namespace SpaceShooter;
using sceneloadertest::g_Load;

// These strings are the keys for resolving, replacing and restoring the engine calls, so name and
// parameter list must match the engine binding's exactly.
constexpr const char* kLoadCall = "DorodEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal("
                                  "System.String,System.Int32,System.Boolean,System.Boolean)";
constexpr const char* kIsDoneCall = "DorodEngine.AsyncOperation::get_isDone()";
constexpr const char* kProgressCall = "DorodEngine.AsyncOperation::get_progress()";
constexpr const char* kAllowCall = "DorodEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)";

class SceneLoaderTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        g_Load = {};
        m_Old[0] = vo::ResolveInternalCall(kLoadCall);
        m_Old[1] = vo::ResolveInternalCall(kIsDoneCall);
        m_Old[2] = vo::ResolveInternalCall(kProgressCall);
        m_Old[3] = vo::ResolveInternalCall(kAllowCall);
        vo::RegisterInternalCall(kLoadCall, reinterpret_cast<void*>(&sceneloadertest::FakeLoadScene));
        vo::RegisterInternalCall(kIsDoneCall, reinterpret_cast<void*>(&sceneloadertest::FakeIsDone));
        vo::RegisterInternalCall(kProgressCall, reinterpret_cast<void*>(&sceneloadertest::FakeProgress));
        vo::RegisterInternalCall(kAllowCall, reinterpret_cast<void*>(&sceneloadertest::FakeAllow));
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
        m_Hud->overlay = Add<OverlayPanel_o>(MakeObject("Overlay"));
        // The loader is never handed a HUD: it asks HudController for the current one, so the
        // test's HUD is made known through the director.
        Singleton<GameDirector_o>::get_Instance()->set_Hud(m_Hud);
    }
    void TearDown() override
    {
        // Put back by the same indices as in SetUp: load, done, progress, allow. Mixing them up
        // would leave a function with the wrong signature behind a key.
        vo::RegisterInternalCall(kLoadCall, m_Old[0]);
        vo::RegisterInternalCall(kIsDoneCall, m_Old[1]);
        vo::RegisterInternalCall(kProgressCall, m_Old[2]);
        vo::RegisterInternalCall(kAllowCall, m_Old[3]);
        // Existence is asked first because a test may end without the service; ResetForTests then
        // runs in either case, so the next test starts without this one's instance.
        if (Singleton<GameDataService_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        gametest::LevelsTest::TearDown();
    }

    SceneLoader_o* Loader(int32_t index)
    {
        // LoadRoutine reads the index only after the half second of waiting, so setting it while
        // the component is being made is early enough.
        return Woken<SceneLoader_o>("Loader", [index](SceneLoader_o* l) { l->sceneIndex = index; });
    }

    void* m_Old[4] = {};
    HudController_o* m_Hud = nullptr;
};

// Traced at 0.02 s a frame: the load starts near 0.5 s, progress is raised to 0.9 about 0.1 s
// later, a following frame sees it and shows the overlay, and activation comes at least 0.02 s
// after that, no earlier than about 0.62 s. The 60 frames give 1.2 s, so a loader that hangs ends
// the loop and fails the asserts instead of running on.
TEST_F(SceneLoaderTest, AQuickLoadIsActivatedOnlyAfterTheWaitTheFrameThatSeesItAndTheFade)
{
    ASSERT_EQ(vo::ResolveInternalCall(kLoadCall), reinterpret_cast<void*>(&sceneloadertest::FakeLoadScene));
    SceneLoader_o* loader = Loader(3);
    const float start = DorodEngine::Time_o::get_time();
    // Elapsed times cannot be negative, so -1 marks a moment that has not been seen yet.
    float loadedAt = -1.0f;
    float activatedAt = -1.0f;
    float fadedAt = -1.0f;
    for (int frame = 0; frame < 60 && activatedAt < 0.0f; ++frame)
    {
        // The loader runs inside the frame and the checks below come after it, so progress raised
        // in this pass is first seen by the loader in the next.
        Frame(0.02f);
        const float t = DorodEngine::Time_o::get_time() - start;
        if (g_Load.loads == 1 && loadedAt < 0.0f)
            loadedAt = t;
        // The engine stops a held-back load at 0.9 within 0.1 s.
        if (loadedAt >= 0.0f && t - loadedAt >= 0.1f)
            g_Load.progress = 0.9f;
        if (fadedAt < 0.0f && m_Hud->get_OverlayShown())
            fadedAt = t;
        // The count is needed because allowed starts out true: without it the first pass would
        // already record an activation.
        if (g_Load.allowed && g_Load.allowCalls >= 2)
            activatedAt = t;
    }
    ASSERT_EQ(g_Load.loads, 1);
    EXPECT_EQ(g_Load.buildIndex, 3);
    EXPECT_FALSE(g_Load.additive) << "the whole scene";
    // The 1e-4 margin absorbs the rounding of a clock built up from many 0.02 steps.
    EXPECT_GE(loadedAt, 0.5f - 1e-4f) << "the load starts after half a second";
    ASSERT_GE(fadedAt, 0.0f);
    ASSERT_GE(activatedAt, 0.0f);
    EXPECT_GE(fadedAt, loadedAt + 0.1f - 1e-4f);
    EXPECT_GE(activatedAt - fadedAt, 0.02f - 1e-4f) << "the fade is drawn first";
    // The three parts added up: 0.5 s of waiting, 0.1 s until the load reaches its mark, and 0.02
    // s of fade.
    EXPECT_GE(activatedAt, 0.52f + 0.1f - 1e-4f);
    EXPECT_EQ(g_Load.allowCalls, 2) << "held back once, allowed once";
    EXPECT_NE(loader->operation, nullptr);
}

// Covers two of the conditions LoadFrame puts on leaving the load state: enough progress, and an
// operation that is not done.
TEST_F(SceneLoaderTest, HoldsBelowNinetyPercentAndOnADoneOperation)
{
    SceneLoader_o* loader = Loader(1);
    g_Load.progress = 0.8999f;
    // 1.2 s, well past the half-second wait, so the loader is polling the operation: 0.8999 / 0.9
    // is about 0.9999, still under 1.
    Frames(60, 0.02f);
    ASSERT_EQ(g_Load.loads, 1);
    EXPECT_FALSE(m_Hud->get_OverlayShown()) << "0.8999 is below the held-back mark";
    // Progress alone would now pass, 1 / 0.9 being above 1, so only the done flag keeps the
    // overlay hidden.
    g_Load.progress = 1.0f;
    g_Load.done = true;
    Frames(10, 0.02f);
    EXPECT_FALSE(m_Hud->get_OverlayShown()) << "a done operation is not acted upon";
    // The single call is the one that held activation back.
    EXPECT_EQ(g_Load.allowCalls, 1);
    (void)loader;
}

// Steps the routine by hand, with no frames run, to see what each step does.
TEST_F(SceneLoaderTest, TheLoadRoutineYieldsItsOperationOnceAndRefusesReset)
{
    SceneLoader_o* loader = Add<SceneLoader_o>(MakeObject("Loader", nullptr, false));
    auto* routine = static_cast<vo::CoroutineEnumerator_o*>(Keep(loader->LoadRoutine().Object()));
    EXPECT_EQ(g_Load.loads, 0) << "nothing runs before the first step";
    // The first step runs everything up to the yield: the load is requested, the operation stored
    // and activation held back.
    ASSERT_TRUE(vo::CoroutineEnumerator_MoveNext(routine));
    EXPECT_EQ(vo::CoroutineEnumerator_get_Current(routine), g_Load.operation);
    EXPECT_FALSE(g_Load.allowed) << "activation held back";
    // The second step finds nothing after the yield and ends the routine; the third shows that a
    // finished routine can be stepped again without starting another load.
    EXPECT_FALSE(vo::CoroutineEnumerator_MoveNext(routine));
    EXPECT_FALSE(vo::CoroutineEnumerator_MoveNext(routine)) << "nothing after it finished";
    EXPECT_EQ(g_Load.loads, 1);
    // A result of 0 from rfind with position 0 means the text begins with the exception's name;
    // whatever message follows is left open.
    EXPECT_EQ(votesting::Raised([&] { vo::CoroutineEnumerator_Reset(routine); }).rfind("System.NotSupportedException", 0),
              0u);
}

TEST_F(SceneLoaderTest, TheHudsLoadWaitsASecondOfGameTimeAndNotWhileTheClockStands)
{
    // Progress is at its held-back mark from the start, so time is the only thing left that can
    // delay activation.
    g_Load.progress = 0.9f;
    m_Hud->StartSceneLoad();
    ASSERT_EQ(g_Load.loads, 1);
    EXPECT_EQ(g_Load.name, "Run");
    EXPECT_FALSE(g_Load.allowed);
    // Measured from the HUD's own start time, the one its wait is based on, rather than from a
    // time taken by the test.
    const float start = m_Hud->loadStartTime;
    SetTimeScale(0.0f);
    // Five seconds of frames with the time scale at zero; a wait on unscaled time would have ended
    // here.
    Frames(100, 0.05f);
    EXPECT_EQ(g_Load.allowCalls, 1) << "no game time passed";
    SetTimeScale(1.0f);
    float allowedAt = -1.0f;
    for (int frame = 0; frame < 100 && allowedAt < 0.0f; ++frame)
    {
        Frame(0.05f);
        if (g_Load.allowed)
            allowedAt = DorodEngine::Time_o::get_time() - start;
    }
    ASSERT_GE(allowedAt, 0.0f);
    EXPECT_GE(allowedAt, 1.0f - 1e-4f);
    // With checks half a second apart, one that falls just short of 1.0 s is followed by one near
    // 1.5 s; the rest of the margin covers a frame of 0.05 s.
    EXPECT_LE(allowedAt, 1.6f) << "checked every half second";
    g_Load.done = true;
    // Another second of frames, two check intervals, to show that activation is not allowed a
    // second time.
    Frames(20, 0.05f);
    EXPECT_EQ(g_Load.allowCalls, 2);
}

// A counter of 0 becomes 1, while 5 stays 5: a value already set survives the marking.
TEST_F(SceneLoaderTest, TheHudMarksOnlyACounterValueOfZero)
{
    m_Hud->MarkCounterValue();
    EXPECT_EQ(m_Hud->get_Counters()->get_Value(), 1);
    m_Hud->get_Counters()->SetValue(5);
    m_Hud->MarkCounterValue();
    EXPECT_EQ(m_Hud->get_Counters()->get_Value(), 5);
    m_Hud->set_State(4);
    EXPECT_EQ(m_Hud->get_State(), 4);
}
} // namespace

namespace
{
using namespace SpaceShooter;
using sceneloadertest::g_Load;

class HudRunEndTest : public leveltest::LevelFlowTest
{
protected:
    void SetUp() override
    {
        leveltest::LevelFlowTest::SetUp();
        // A fatal assert leaves only the function it is in, so the base SetUp can return here with
        // its objects unfinished.
        if (HasFatalFailure())
            return;
        g_Load = {};
        const char* calls[] = {kLoadCall, kIsDoneCall, kProgressCall, kAllowCall};
        void* fakes[] = {reinterpret_cast<void*>(&sceneloadertest::FakeLoadScene),
                         reinterpret_cast<void*>(&sceneloadertest::FakeIsDone),
                         reinterpret_cast<void*>(&sceneloadertest::FakeProgress),
                         reinterpret_cast<void*>(&sceneloadertest::FakeAllow)};
        for (int i = 0; i < 4; ++i)
        {
            // Resolved before being replaced in the same pass, so the saved entry is the one that
            // was there before.
            m_Old[i] = vo::ResolveInternalCall(calls[i]);
            vo::RegisterInternalCall(calls[i], fakes[i]);
        }
        MakeLevelPrefab("Level1", {1});
        MakeLevelPrefab("Level2", {1});
        // Two levels are the fewest that show both a step forward, 0 to 1, and a wrap, 1 to 0.
        MakeCatalogue({"Level1", "Level2"}, false);
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
        m_Director->set_Hud(m_Hud);
        Frame();
        // Setting up may record calls of its own; the tests compare the whole list, so it has to
        // start empty.
        leveltest::g_Calls.clear();
    }
    void TearDown() override
    {
        const char* calls[] = {kLoadCall, kIsDoneCall, kProgressCall, kAllowCall};
        for (int i = 0; i < 4; ++i)
            vo::RegisterInternalCall(calls[i], m_Old[i]);
        // The director is tested for null and then for a live object before its pause state is
        // read. Unpausing comes before the base TearDown, while the director still exists.
        if (m_Director != nullptr && DorodEngine::Object_o::op_Implicit(m_Director) && m_Director->get_Paused())
            m_Director->SetPaused(false);
        leveltest::LevelFlowTest::TearDown();
    }
    // Frames of dt until a load is asked for; the unscaled seconds it took.
    float SecondsUntilLoad(float dt, float limit)
    {
        // Adds up the dt handed in rather than reading the clock, so it measures correctly at a
        // time scale of 0. A load already requested gives 0 at once, and reaching the limit
        // without one gives -1.
        float seconds = 0.0f;
        while (g_Load.loads == 0 && seconds < limit)
        {
            Frame(dt);
            seconds += dt;
        }
        return g_Load.loads == 0 ? -1.0f : seconds;
    }
    void* m_Old[4] = {};
    HudController_o* m_Hud = nullptr;
};

TEST_F(HudRunEndTest, StoreResultsCopiesTheCountersToTheLevelAndTheRegistry)
{
    CounterPanel_o* counters = m_Hud->get_Counters();
    // The untouched panel first: a count of 1, with -1 standing for an empty slot, an index
    // outside the slots and an unset second value.
    EXPECT_EQ(counters->firstCount, 1);
    EXPECT_EQ(counters->GetSlot(0), -1);
    EXPECT_EQ(counters->GetSlot(2), -1) << "outside the slots";
    EXPECT_EQ(counters->secondValue, -1);
    counters->firstCount = 2;
    counters->slots->At(0) = 3;
    counters->slots->At(1) = 5;
    counters->secondValue = 1;
    counters->SetValue(7);
    // Set to something other than 0 so that the 0 expected below shows storing resets the wave.
    m_Controller->set_WaveIndex(4);
    m_Hud->StoreResults();
    // The level index comes from secondValue, 1 here; the count, both slots and the counter value
    // go to the registry.
    EXPECT_EQ(m_Controller->get_LevelIndex(), 1);
    EXPECT_EQ(m_Controller->get_WaveIndex(), 0);
    EXPECT_EQ(m_Registry->count, 2);
    // Fatal, because the two reads below need both entries to be there.
    ASSERT_EQ(m_Registry->entries->Count(), 2);
    EXPECT_EQ(m_Registry->entries->At(0), 3);
    EXPECT_EQ(m_Registry->entries->At(1), 5);
    EXPECT_EQ(m_Registry->counterValue, 7);
    // The registry holds 7 while its unit keeps 0; advancing a stage, tested next, does pass the
    // value on to the unit.
    EXPECT_EQ(m_Registry->GetAt(0)->counterValue, 0) << "storing hands nothing to the units";
}

TEST_F(HudRunEndTest, TheNextStageMarksTheCounterValueOnlyWhereItWrapsToTheFirst)
{
    // The level selected and the counter value beforehand, then the level to switch to and the
    // counter value expected everywhere afterwards.
    struct Case
    {
        int32_t selected;
        int32_t value;
        int32_t next;
        int32_t handed;
    };
    // From level 0 the next is 1 and a value of 0 stays 0. From level 1 it wraps to 0, where a
    // value of 0 is marked as 1 but 3 is kept. A selection of -1 also leads to level 0 and is
    // marked like a wrap.
    const Case cases[] = {{0, 0, 1, 0}, {1, 0, 0, 1}, {1, 3, 0, 3}, {-1, 0, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", value " << c.value);
        m_Controller->set_SelectedLevel(c.selected);
        m_Hud->get_Counters()->SetValue(c.value);
        // A state other than 0, so the 0 expected after advancing is a change made by the call in
        // each case.
        m_Hud->set_State(8);
        m_Hud->AdvanceStage();
        EXPECT_EQ(m_Hud->get_State(), 0);
        EXPECT_EQ(votesting::Utf8(m_Director->get_ScreenController()->lastEvent), "hud_next_stage");
        EXPECT_EQ(m_Hud->get_Counters()->get_Value(), c.handed);
        EXPECT_EQ(m_Registry->counterValue, c.handed);
        EXPECT_EQ(m_Registry->GetAt(0)->counterValue, c.handed);
        EXPECT_EQ(m_Controller->switchLevel, c.next);
        EXPECT_EQ(m_Controller->switchMode, c.handed);
        EXPECT_FLOAT_EQ(m_Controller->switchDelay, 1.0f);
        // Zeroed so that the next case's 1.0 has to be set by its own AdvanceStage.
        m_Controller->switchDelay = 0.0f;
    }
}

TEST_F(HudRunEndTest, TheGameOverCountsUnscaledTimeSoItEndsWhilePaused)
{
    // Set so that the false expected below shows BeginGameOver clears it.
    m_Hud->returnToResult = true;
    m_Hud->get_Counters()->secondValue = 1;
    m_Director->SetPaused(true);
    // Pausing moves the HUD to state 6; the test needs that starting point for the later 0 to mean
    // anything.
    ASSERT_EQ(m_Hud->get_State(), 6);
    // Drops whatever pausing recorded, leaving the list to BeginGameOver alone.
    leveltest::g_Calls.clear();
    m_Hud->BeginGameOver();
    EXPECT_EQ(m_Hud->get_State(), 0);
    EXPECT_FALSE(m_Hud->returnToResult);
    EXPECT_EQ(leveltest::g_Calls, (std::vector<std::string>{"music value 0", "progress 0 1 0"}))
        << "the music value, then the results stored";
    EXPECT_TRUE(m_Hud->coverShown);
    EXPECT_FALSE(m_Hud->coverSecond);
    ASSERT_EQ(DorodEngine::Time_o::get_timeScale(), 0.0f) << "the pause stops game time";
    const float seconds = SecondsUntilLoad(0.1f, 3.0f);
    // One second, give or take a frame of 0.1 s and some rounding.
    EXPECT_NEAR(seconds, 1.0f, 0.11f);
    EXPECT_EQ(g_Load.name, "Run") << "the game scene, held back";
    EXPECT_FALSE(g_Load.allowed);
    // Three more seconds, enough for a transition still running to ask for another load.
    Frames(30, 0.1f);
    EXPECT_EQ(g_Load.loads, 1) << "the transition ends with the load";
}

TEST_F(HudRunEndTest, TheWayBackToTheTitleDetachesTheStageAndStopsTheSounds)
{
    m_Controller->LoadLevel(0, 1);
    // Carries out the pending switch directly, without waiting for frames to bring it about.
    m_Controller->SwitchToPendingLevel();
    Level_o* level = m_Controller->get_CurrentLevel();
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(level));
    // The listener has to be attached first, or its being null later would prove nothing.
    ASSERT_NE(level->levelCleared, nullptr);
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    GameSound_o* sound = audio->CreateSound(VO_LITERAL("event:/loop"));
    ASSERT_NE(sound, nullptr);
    // The level's music is the target the scene load tells 0.
    gametest::UseAudioTarget(audio, Add<leveltest::RecordingAudioTarget_o>(MakeObject("Level Music")));
    leveltest::g_Calls.clear();
    m_Hud->BeginTimedSceneLoad();
    EXPECT_EQ(leveltest::g_Calls, (std::vector<std::string>{"music value 0"}));
    // An instance of 0 is how a stopped sound shows here.
    EXPECT_TRUE(sound->instance == 0);
    EXPECT_EQ(level->waveStarted, nullptr);
    EXPECT_EQ(level->waveCleared, nullptr);
    EXPECT_EQ(level->levelCleared, nullptr);
    EXPECT_TRUE(DorodEngine::Object_o::op_Implicit(m_Controller->get_CurrentLevel())) << "the level itself stays";
    EXPECT_TRUE(m_Hud->coverShown);
    // Stops game time so that only a countdown on unscaled time can reach the load; it is set
    // running again before the checks and the later frames.
    SetTimeScale(0.0f);
    const float seconds = SecondsUntilLoad(0.1f, 3.0f);
    SetTimeScale(1.0f);
    EXPECT_NEAR(seconds, 1.0f, 0.11f);
    EXPECT_EQ(g_Load.name, "Menu");
    // This load goes by name, so the build index passed is -1; the reset value of -2 would mean no
    // call was recorded.
    EXPECT_EQ(g_Load.buildIndex, -1);
    Frames(20, 0.1f);
    EXPECT_EQ(g_Load.loads, 1);
}

// One run through the buttons in sequence: HUD state, registry and director carry over from press
// to press, so the order of the steps matters.
TEST_F(HudRunEndTest, TheMenuButtonsOfARunsEnd)
{
    MenuFlow_o* flow = Add<MenuFlow_o>(MakeObject("Panel"));
    ScreenFlowService_o* screens = m_Director->get_ScreenController();
    // An event not yet set reads as empty text, so a failed comparison is reported instead of a
    // null string being converted.
    auto lastEvent = [&] { return screens->lastEvent != nullptr ? votesting::Utf8(screens->lastEvent) : ""; };

    flow->EventThen12();
    EXPECT_EQ(lastEvent(), "menu_screen_12");
    EXPECT_EQ(m_Hud->get_State(), 12);
    flow->EventThen4();
    EXPECT_EQ(m_Hud->get_State(), 4);

    // A continue only while one is left.
    m_Registry->maxContinues = 1;
    // Both presses start from state 8. The first uses the one continue and moves to state 0; the
    // second changes neither the count nor the state.
    m_Hud->set_State(8);
    flow->Continue();
    EXPECT_EQ(m_Registry->continuesUsed, 1);
    EXPECT_EQ(lastEvent(), "menu_continue");
    EXPECT_EQ(m_Hud->get_State(), 0);
    m_Hud->set_State(8);
    flow->Continue();
    EXPECT_EQ(m_Registry->continuesUsed, 1);
    EXPECT_EQ(m_Hud->get_State(), 8) << "no continue left";

    flow->LeaveToSummary();
    EXPECT_EQ(lastEvent(), "menu_summary");
    EXPECT_EQ(m_Hud->get_State(), 8);

    // Becomes the level index when the results are stored, which is how the check after the
    // restart can tell that storing took place.
    m_Hud->get_Counters()->secondValue = 1;
    flow->RestartScene();
    EXPECT_EQ(m_Controller->get_LevelIndex(), 1) << "the results stored first";
    EXPECT_EQ(m_Hud->get_State(), 0);
    // No frame has run since the press, so the restart asks for its load at once, unlike giving up
    // below.
    ASSERT_EQ(g_Load.loads, 1);
    EXPECT_EQ(g_Load.name, "Run");

    // The restart's load must be forgotten first, or SecondsUntilLoad would return 0 without
    // running a frame.
    g_Load = {};
    m_Director->SetPaused(true);
    flow->GiveUp();
    EXPECT_FALSE(m_Director->get_Paused());
    EXPECT_EQ(lastEvent(), "menu_give_up");
    // Above 0 rules out both a load made at once, 0, and none within three seconds, -1.
    EXPECT_GT(SecondsUntilLoad(0.1f, 3.0f), 0.0f);
    EXPECT_EQ(g_Load.name, "Menu");

    // Selecting the first of the two levels makes the next stage level 1, with no wrap.
    m_Controller->set_SelectedLevel(0);
    flow->NextStage();
    EXPECT_EQ(lastEvent(), "hud_next_stage");
    EXPECT_EQ(m_Controller->switchLevel, 1);
}
} // namespace
