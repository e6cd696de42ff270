// The game director's start-up queries, per-frame work and screenshot.
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Menus/SceneSetup.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Gameplay/ReadySignal.h"
#include "Managed/Game/Gameplay/ScreenFit.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Testing/GameAudioTesting.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace SpaceShooter
{
// Counts the runs of its action; the first run adds its partner to the
// signal it was given.
VO_MANAGED_CLASS(ReadyCounter, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, runs),
    FIELD(Public, ReadySignal_o*, signal),
    FIELD(Public, ReadyCounter_o*, partner),
    METHOD(Public, void, Run, ()),
    METHOD(Public, DorodEngine::DorodAction_o*, Action, ()));
// The count rises before the partner is added, so the partner is added once, however often Run is
// called later. signal is read only when there is a partner, so a counter without one may leave
// signal null.
void ReadyCounter_o::Run()
{
    if (++runs == 1 && partner != nullptr)
        signal->AddListener(partner->Action());
}
DorodEngine::DorodAction_o* ReadyCounter_o::Action()
{
    // Each call makes a new delegate over this counter's Run. A test that means to remove a
    // listener keeps the delegate it added.
    return DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(ReadyCounter_o::vo_Class(), "Run", 0));
}
VO_DEFINE_TYPE(SpaceShooter::ReadyCounter_o);

// An audio target that records the flags it is given, as text ("B1 B0").
VO_MANAGED_CLASS(AudioTargetProbe, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IAudioTarget_o),
    METHOD(Public, void, ApplyValue, (int32_t code)),
    METHOD(Public, void, Signal, ()),
    METHOD(Public, void, SetFlagA, (bool flag)),
    METHOD(Public, void, SetFlagB, (bool flag)));
// Kept outside the probe, so the record can still be read once the probe has been destroyed. Each
// entry starts with a space, so a pause and a resume read " B1 B0".
std::string g_AudioTargetCalls;
void AudioTargetProbe_o::ApplyValue(int32_t code)
{
    g_AudioTargetCalls += " V" + std::to_string(code);
}
void AudioTargetProbe_o::Signal()
{
    g_AudioTargetCalls += " S";
}
void AudioTargetProbe_o::SetFlagA(bool flag)
{
    g_AudioTargetCalls += flag ? " A1" : " A0";
}
void AudioTargetProbe_o::SetFlagB(bool flag)
{
    g_AudioTargetCalls += flag ? " B1" : " B0";
}
VO_DEFINE_TYPE(SpaceShooter::AudioTargetProbe_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

// The tests change state that outlives a single test: singletons, the static configuration, the
// clock, the screenshot hook and the design size. The tear-down puts all of these back, so the
// order in which tests run does not matter to them.
class DirectorTest : public gametest::GameTest
{
protected:
    void TearDown() override
    {
        // The object is destroyed while the singleton can still hand it out, and the singleton is
        // reset after that. The existence check lets a test that never had the service skip the
        // lookup. The two services below follow the same order.
        if (Singleton<GameDataService_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        if (Singleton<GameAudio_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameAudio_o>::get_Instance()->get_gameObject());
        Singleton<GameAudio_o>::ResetForTests();
        if (Singleton<AchievementReporter_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<AchievementReporter_o>::get_Instance()->get_gameObject());
        Singleton<AchievementReporter_o>::ResetForTests();
        g_AudioTargetCalls.clear();
        SetGameDirectorScreenshotCall(nullptr);
        // The review prompt test gives the clock a pointer to one of its own locals, which is gone
        // once the test body ends. Clearing the source here keeps that pointer from being read
        // later.
        vo::SetWallClockSource(nullptr, nullptr);
        ScreenFit_o::SetDesignSize(640.0f, 960.0f);
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        // The base tear-down runs last, after the services' objects have been destroyed and the
        // statics put back.
        GameTest::TearDown();
    }
    // Static because the screenshot hook is a lambda without captures, which can only reach static
    // storage. The test that uses it clears it first.
    static std::vector<std::pair<std::string, int32_t>> s_Shots;
    // A configuration in place of the resource, logging off.
    void UseConfig()
    {
        GameConfig_o::vo_GetStatics()->s_Instance = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    }
};
std::vector<std::pair<std::string, int32_t>> DirectorTest::s_Shots;

TEST_F(DirectorTest, TheViewsHalfHeightWidensForScreensNarrowerThanTheDesign)
{
    ScreenFit_o::SetDesignSize(640.0f, 960.0f);
    struct Row
    {
        // The expected values follow from the 640 x 960 design, with 4.8 = 960 / 200 as the least
        // half-height. A 1125 x 2436 screen gives 640 / 200 * 2436 / 1125 = 6.929. A 768 x 1024
        // screen would give 4.267, so it stays at 4.8. A width of 0 must answer 0 instead of
        // dividing by it.
        float width, height, halfHeight;
    } rows[] = {
        {1125.0f, 2436.0f, 6.929f}, {768.0f, 1024.0f, 4.8f}, {640.0f, 960.0f, 4.8f}, {640.0f, 1136.0f, 5.68f},
        {0.0f, 960.0f, 0.0f},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(ScreenFit_o::GetViewHalfHeight(row.width, row.height), row.halfHeight, 0.0005f)
            << row.width << " x " << row.height;
}

TEST_F(DirectorTest, ACollectionIsForcedOnEvery30thFrame)
{
    Add<GameDirector_o>(MakeObject("Director"));
    // The counter is static, so it starts from 0 here whatever earlier tests left in it.
    GameDirector_o::vo_GetStatics()->s_Collections = 0;
    std::vector<int32_t> collected;
    int32_t seen = 0;
    // The counter is compared after each frame and the frame number is noted when it has moved.
    // Running to frame 91 takes in the third collection and one frame past it, so a collection on
    // the wrong frame would show up in the list.
    while (DorodEngine::Time_o::get_frameCount() < 91)
    {
        Frame(0.02f);
        if (GameDirector_o::vo_GetStatics()->s_Collections != seen)
        {
            seen = GameDirector_o::vo_GetStatics()->s_Collections;
            collected.push_back(DorodEngine::Time_o::get_frameCount());
        }
    }
    EXPECT_EQ(collected, (std::vector<int32_t>{30, 60, 90}));
}

TEST_F(DirectorTest, TheScreenshotIsNamedFromTheLocalTimeAtTenTimesTheSize)
{
    // The clock stands at 09:05:07.250 on 1 June. The one-digit month, day, hour, minute and
    // second prove the zero padding, and the 250 milliseconds must not appear in the name.
    vo::SetWallClockSource(
        [](void*) { return vo::WallClockReading{vo::DateTime::FromParts(2021, 6, 1, 9, 5, 7, 250).Ticks(), 0}; },
        nullptr);
    s_Shots.clear();
    SetGameDirectorScreenshotCall(
        [](vo::Vo2ZozString* name, int32_t factor) { s_Shots.emplace_back(Utf8(name), factor); });
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    director->TakeScreenshot();
    // An assertion that ends the test, because the next lines read element 0.
    ASSERT_EQ(s_Shots.size(), 1u);
    EXPECT_EQ(s_Shots[0].first, "Screenshot_2021-06-01_09-05-07.png");
    EXPECT_EQ(s_Shots[0].second, 10);
}

TEST_F(DirectorTest, TheRunTimerCountsScaledTimeFromItsStart)
{
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    EXPECT_EQ(director->GetRunDuration(), 0.0f);
    director->MarkRunTime(true);
    // Five frames of 0.1 make 0.5 seconds. The comparison has a tolerance because summed float
    // steps need not land on 0.5 exactly.
    Frames(5, 0.1f);
    // Running: the time since the start.
    EXPECT_NEAR(director->GetRunDuration(), 0.5f, 1e-4f);
    // Stopping freezes the duration: the three frames that follow would otherwise bring it to 0.8.
    director->MarkRunTime(false);
    Frames(3, 0.1f);
    EXPECT_NEAR(director->GetRunDuration(), 0.5f, 1e-4f);
    director->SetStatusText(VO_LITERAL("Loading"));
    EXPECT_EQ(Utf8(director->get_StatusText()), "Loading");
}
TEST_F(DirectorTest, TheReadySignalRunsEachListenerOnce)
{
    ReadySignal_o* signal = Keep(vo::New<ReadySignal_o>());
    ReadyCounter_o* early = Keep(vo::New<ReadyCounter_o>());
    ReadyCounter_o* during = Keep(vo::New<ReadyCounter_o>());
    ReadyCounter_o* removed = Keep(vo::New<ReadyCounter_o>());
    early->signal = signal;
    early->partner = during;
    signal->AddListener(early->Action());
    // The same delegate object is used to add and to remove, so this counter must never run.
    DorodEngine::DorodAction_o* gone = removed->Action();
    signal->AddListener(gone);
    signal->RemoveListener(gone);
    // Removing a delegate that was never added must leave the other listeners in place, which
    // early's run below confirms.
    signal->RemoveListener(Keep(vo::New<ReadyCounter_o>())->Action());
    EXPECT_FALSE(signal->get_IsSet());
    EXPECT_EQ(early->runs, 0);
    signal->Set();
    // Added during the run: at once, the flag being set.
    EXPECT_EQ(early->runs, 1);
    EXPECT_EQ(during->runs, 1);
    EXPECT_EQ(removed->runs, 0);
    // A second Set finds nothing left to run, so early stays at 1.
    signal->Set();
    EXPECT_EQ(early->runs, 1);
    // With the signal already set, adding a listener runs it at once. This is early's second run,
    // so it does not add its partner again.
    signal->AddListener(early->Action());
    EXPECT_EQ(early->runs, 2);
}

TEST_F(DirectorTest, WhenReadyWaitsForTheLoadingToFinish)
{
    // The configuration is in place before the director is added, because adding the component
    // already runs its awake step.
    UseConfig();
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    ReadyCounter_o* waiting = Keep(vo::New<ReadyCounter_o>());
    director->WhenReady(waiting->Action());
    EXPECT_FALSE(director->get_IsReady());
    EXPECT_EQ(waiting->runs, 0);
    // Loading completes within this call: without a frame in between, the director is ready and
    // the waiting action has run.
    director->BeginLoading();
    EXPECT_TRUE(director->get_IsReady());
    EXPECT_EQ(waiting->runs, 1);
    EXPECT_EQ(Utf8(director->get_StatusText()), "");
    // An action handed over after loading runs immediately instead of waiting for another load.
    ReadyCounter_o* late = Keep(vo::New<ReadyCounter_o>());
    director->WhenReady(late->Action());
    EXPECT_EQ(late->runs, 1);
    // Loading again must not repeat actions that have already run.
    director->BeginLoading();
    EXPECT_EQ(waiting->runs, 1);
}
TEST_F(DirectorTest, TheReviewPromptComesAtMostTwiceAtLeastThreeDaysApart)
{
    // The clock reads its ticks through the data pointer, so the test moves time just by assigning
    // to now.
    struct Clock
    {
        static vo::WallClockReading Read(void* data) { return vo::WallClockReading{*static_cast<int64_t*>(data), 0}; }
    };
    const int64_t shown = vo::DateTime::FromParts(2021, 6, 1, 12, 0, 0).Ticks();
    int64_t now = shown + vo::TimeSpan::FromDays(2.9).ticks;
    vo::SetWallClockSource(&Clock::Read, &now);
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    ASSERT_NE(data, nullptr);
    // The record is set up as if one prompt had been shown at noon on 1 June. The date is stored
    // as text, in the form DateTime's ToString gives.
    data->record->reviewPromptCount = 1;
    data->record->lastReviewPrompt = vo::DateTime::FromTicks(shown).ToString();
    // Off in the configuration: never.
    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    // Five days would be long enough for a second prompt, so only the configuration switch can
    // hold it back here.
    now = shown + vo::TimeSpan::FromDays(5.0).ticks;
    director->CheckReviewPrompt();
    EXPECT_EQ(data->record->reviewPromptCount, 1);
    config->reviewPromptEnabled = true;
    // 2.9 days after the first prompt: not yet; 3 days: the second.
    now = shown + vo::TimeSpan::FromDays(2.9).ticks;
    director->CheckReviewPrompt();
    EXPECT_EQ(data->record->reviewPromptCount, 1);
    EXPECT_FALSE(data->get_BundleRequested());
    // The limit is inclusive: exactly 3.0 days is enough. Noon on 1 June plus three days is noon
    // on 4 June, which is the date the record must then hold.
    now = shown + vo::TimeSpan::FromDays(3.0).ticks;
    director->CheckReviewPrompt();
    EXPECT_EQ(data->record->reviewPromptCount, 2);
    EXPECT_EQ(Utf8(data->record->lastReviewPrompt), "06/04/2021 12:00:00");
    EXPECT_TRUE(data->get_BundleRequested());
    // Two shown: never again, however long after.
    now = shown + vo::TimeSpan::FromDays(30.0).ticks;
    director->CheckReviewPrompt();
    EXPECT_EQ(data->record->reviewPromptCount, 2);
    // A date that does not read counts from DateTime's default.
    data->record->reviewPromptCount = 0;
    // The count is back at 0, so the limit of two cannot interfere and the outcome rests on how
    // the unreadable date is treated. The default date lies far more than three days back, so the
    // prompt is due.
    data->record->lastReviewPrompt = VO_LITERAL("soon");
    director->CheckReviewPrompt();
    EXPECT_EQ(data->record->reviewPromptCount, 1);
}

TEST_F(DirectorTest, LevelsUnlockUpToTheProgressLevelAndAllWithUnlockAll)
{
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    // The highest open level is one above the progress level: with progress 2, level 3 is open and
    // level 4 is not. A negative level is locked.
    Singleton<GameDataService_o>::get_Instance()->record->progressLevel = 2;
    EXPECT_TRUE(director->IsLevelUnlocked(3));
    EXPECT_FALSE(director->IsLevelUnlocked(4));
    EXPECT_FALSE(director->IsLevelUnlocked(-1));
    // unlockAll overrides both limits, so even -1 counts as unlocked.
    director->unlockAll = true;
    EXPECT_TRUE(director->IsLevelUnlocked(40));
    EXPECT_TRUE(director->IsLevelUnlocked(-1));
}
TEST_F(DirectorTest, TheTimeScaleIsTheProductOfTheFeaturesFactors)
{
    TimeScaler_o* scaler = Keep(vo::New<TimeScaler_o>());
    // Each factor is kept separately and the engine gets their product: 5 * 0 = 0 while paused.
    // Setting the pause factor back to 1 brings back 5 without the fast-forward factor being set
    // again.
    scaler->SetFastForwardFactor(5.0f);
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 5.0f);
    scaler->SetPauseFactor(0.0f);
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 0.0f);
    scaler->SetPauseFactor(1.0f);
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 5.0f);
    // An unchanged factor writes nothing: a scale set directly survives.
    TimeScaler_o::SetEngineTimeScale(0.75f);
    scaler->SetFastForwardFactor(5.0f);
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 0.75f);
    // With fast-forward back at 1 and pause at 1, the product is 0.1 * 0.5 = 0.05. The comparison
    // allows for float rounding.
    scaler->SetFastForwardFactor(1.0f);
    scaler->SetDefeatFactor(0.1f);
    scaler->SetCurveFactor(0.5f);
    EXPECT_FLOAT_EQ(DorodEngine::Time_o::get_timeScale(), 0.05f);
    // The time scale belongs to the engine, not to this scaler, so it is put back to normal by
    // hand.
    TimeScaler_o::SetEngineTimeScale(1.0f);
}

TEST_F(DirectorTest, PausingTellsItsListenersAndStopsTime)
{
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    ReadyCounter_o* paused = Keep(vo::New<ReadyCounter_o>());
    ReadyCounter_o* resumed = Keep(vo::New<ReadyCounter_o>());
    // Separate counters for the two events show which of them each SetPaused call raises.
    director->onPaused = paused->Action();
    director->onResumed = resumed->Action();
    director->SetPaused(true);
    EXPECT_TRUE(director->get_Paused());
    EXPECT_EQ(paused->runs, 1);
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 0.0f);
    director->SetPaused(false);
    EXPECT_EQ(resumed->runs, 1);
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f);
}

TEST_F(DirectorTest, PausingReachesTheAudioTargetOnlyWithSoundOnAndATarget)
{
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    ASSERT_NE(audio, nullptr);
    director->SetPaused(true); // no target yet
    EXPECT_EQ(g_AudioTargetCalls, "");
    AudioTargetProbe_o* probe = Add<AudioTargetProbe_o>(MakeObject("Music"));
    gametest::UseAudioTarget(audio, probe);
    EXPECT_EQ(audio->targetObject, probe->get_gameObject());
    // With a target and sound on, pausing sends flag B as true and resuming sends it as false.
    director->SetPaused(true);
    director->SetPaused(false);
    EXPECT_EQ(g_AudioTargetCalls, " B1 B0");
    // With sound off neither the pause nor the resume reaches the probe. The check at the end of
    // the test still finds only the first two entries.
    audio->soundEnabled = false;
    director->SetPaused(true);
    EXPECT_EQ(g_AudioTargetCalls, " B1 B0");
    director->SetPaused(false);
    // A component that is no audio target is no target.
    audio->soundEnabled = true;
    gametest::UseAudioTarget(audio, director);
    EXPECT_FALSE(audio->HasTarget());
    // A destroyed target is none.
    gametest::UseAudioTarget(audio, probe);
    // Sound is on again at this point, so only the missing target can keep the pause below from
    // being recorded.
    DorodEngine::Object_o::DestroyImmediate(probe->get_gameObject());
    EXPECT_FALSE(audio->HasTarget());
    director->SetPaused(true);
    EXPECT_EQ(g_AudioTargetCalls, " B1 B0");
}

TEST_F(DirectorTest, TheReviewPromptAsksTheAchievementsServiceForTheStoreReview)
{
    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    // Logging has to be on, since the log line is the only effect this test looks at.
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    // Capturing starts after the director is added, so its awake messages are not among the
    // entries.
    LogCapture log;
    director->PromptReview();
    EXPECT_EQ(log.Count(LogType_Log, "AchievementReporter: store review requested"), 1u);
}

TEST_F(DirectorTest, FinishingTheLoadConnectsTheSceneSetUpToTheLevelAndResultsEvents)
{
    UseConfig();
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    LevelController_o* controller = Add<LevelController_o>(MakeObject("Levels"));
    // The controller and the prefab references are assigned before FinishLoading, which is the
    // step that connects the scene set-up to them.
    director->levelController = controller;
    SceneSetup_o* setup = DorodEngine::ScriptableObject_CreateInstanceOf<SceneSetup_o>();
    director->prefabRefs = Add<RootPrefabs_o>(MakeObject("Prefabs"));
    director->prefabRefs->sceneSetup = setup;
    EXPECT_FALSE(setup->readySignal->get_IsSet());
    director->FinishLoading();
    EXPECT_TRUE(setup->readySignal->get_IsSet());
    EXPECT_TRUE(director->get_IsReady());
    // These assertions end the test on a null delegate, because the lines below read each one's
    // target and invoke two of them.
    ASSERT_NE(controller->levelStarting, nullptr);
    ASSERT_NE(controller->levelCompleted, nullptr);
    ASSERT_NE(director->onResults, nullptr);
    EXPECT_EQ(controller->levelStarting->target, setup);
    EXPECT_EQ(controller->levelCompleted->target, setup);
    EXPECT_EQ(director->onResults->target, setup);
    // The handlers run (they do nothing yet).
    controller->levelStarting->Invoke();
    controller->levelCompleted->Invoke(controller);
}

TEST_F(DirectorTest, AShakeOnlyRisesAndDecaysByAFifthASecond)
{
    CameraShake_o* shake = Keep(vo::New<CameraShake_o>());
    ShakeTarget_o* target = Add<ShakeTarget_o>(MakeObject("Camera"));
    // Registering the same target twice must do no harm: it still shows the plain strength of 0.1.
    shake->Register(target);
    shake->Register(target);
    shake->Shake(0.1f);
    EXPECT_EQ(target->get_Strength(), 0.1f);
    // Neither a weaker shake nor NaN replaces the current strength, which stays at exactly 0.1.
    shake->Shake(0.05f);
    shake->Shake(NAN);
    EXPECT_EQ(shake->get_Strength(), 0.1f);
    // The strength falls by 0.2 a second: 0.25 seconds take 0.05 off 0.1. The next 0.5 seconds
    // would take 0.1 from the remaining 0.05, so the result stops at exactly 0 and does not go
    // negative.
    shake->TickWith(0.25f);
    EXPECT_NEAR(target->get_Strength(), 0.05f, 1e-6f);
    shake->TickWith(0.5f);
    EXPECT_EQ(target->get_Strength(), 0.0f);
    // Idle: nothing is pushed.
    target->set_Strength(0.3f);
    shake->TickWith(0.5f);
    EXPECT_EQ(target->get_Strength(), 0.3f);
    shake->Shake(0.1f);
    // Stop reaches the target at once, with no tick in between.
    shake->Stop();
    EXPECT_EQ(target->get_Strength(), 0.0f);
    // The director has its shake from the start.
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    EXPECT_NE(director->get_CameraShake(), nullptr);
}
TEST_F(DirectorTest, TheDirectorTakesUnlockAllAndLogsItsPlatformAndVersion)
{
    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    config->unlockAll = true;
    config->logEnabled = true;
    config->buildNumber = 12;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    // The capture and the configuration both come before the director, so its start-up runs with
    // unlockAll set and logging on.
    LogCapture log;
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    EXPECT_EQ(director->awakeDone, 1);
    EXPECT_TRUE(director->unlockAll);
    EXPECT_EQ(Utf8(director->get_StatusText()), "Starting");
    // Start is called by hand because no frame has run since the director was added.
    director->Start();
    bool logged = false;
    // Other entries may be in the log as well, so one exact match among them is enough.
    for (const CapturedLogEntry& entry : log.Entries())
        logged = logged || entry.message == Utf8(config->GetPlatformVersionText());
    EXPECT_TRUE(logged);
    EXPECT_NE(Utf8(config->GetPlatformVersionText()).find("(build 12)"), std::string::npos);
}
} // namespace
