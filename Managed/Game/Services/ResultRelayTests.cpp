// The result relay between the level's end and the HUD, and the timed ring
// bouncer beside it.
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/FieldPanel.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/TimedRingBouncer.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/SampleArena.h"
#include "Managed/Game/SampleLevelFlow.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ResultRelay.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;
using votesting::Utf8;

// A director with a HUD, a level controller and a unit registry; the game
// log on, into the HUD's console.
class ResultRelayTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        director = Add<GameDirector_o>(MakeObject("Director"));
        hud = Add<HudController_o>(MakeObject("HUD"));
        director->set_Hud(hud);
        director->levelController = Add<LevelController_o>(MakeObject("Level"));
        director->unitRegistry = Add<UnitRegistry_o>(MakeObject("Units"));
    }
    void TearDown() override
    {
        if (relay != nullptr && Object_o::op_Implicit(relay))
            Object_o::DestroyImmediate(relay->get_gameObject());
        if (Singleton<GameAudio_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<GameAudio_o>::get_Instance()->get_gameObject());
        Singleton<GameAudio_o>::ResetForTests();
        if (Singleton<GameDataService_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        SetTimeScale(1.0f);
        GameTest::TearDown();
    }
    void MakeRelay() { relay = Add<ResultRelay_o>(MakeObject("Relay")); }
    static std::string Console() { return Utf8(GameLog_o::GetConsoleText()); }

    GameDirector_o* director = nullptr;
    HudController_o* hud = nullptr;
    ResultRelay_o* relay = nullptr;
};

TEST_F(ResultRelayTest, AFinishedLevelSetsTheHudToNine)
{
    MakeRelay();
    LevelController_o* level = director->levelController;
    ASSERT_NE(level->levelCompleted, nullptr);
    level->levelCompleted->Invoke(level);
    EXPECT_EQ(hud->state, 9);
}

// The registry's game over (no unit alive, no lives): the end flag, the
// results report, the relay's line, in that order, then HUD 8.
TEST_F(ResultRelayTest, GameOverReportsTheResultsInOrderThenSetsTheHudToEight)
{
    MakeRelay();
    director->unitRegistry->OnUnitDied();
    EXPECT_EQ(hud->state, 8);
    const std::string log = Console();
    const size_t flag = log.find("GameAudio: end flag True");
    const size_t report = log.find("GameDirector: no HUD or no unit entries");
    const size_t relayed = log.find("ResultRelay: game over, results reported");
    ASSERT_NE(flag, std::string::npos) << log;
    ASSERT_NE(report, std::string::npos) << log;
    ASSERT_NE(relayed, std::string::npos) << log;
    EXPECT_LT(flag, report);
    EXPECT_LT(report, relayed);
}

// A run's end: its flow has no clock of its own (a negative time), so it
// raises no game over as the run plays; the registry's game over, through the
// relay's HUD 8, ends the run's level (no level plays on, or switches in,
// behind the results) and has it load the results (the game-over scene),
// which show the run's score, not the one the demo levels kept.
TEST_F(ResultRelayTest, TheRunsGameOverEndsItsLevelAndLeadsToItsResultsWithTheRunsScore)
{
    MakeRelay();
    SampleLevelFlow_o* flow = Add<SampleLevelFlow_o>(MakeObject("Run Flow"));
    flow->m_Seconds = -1.0f;
    flow->m_EndsRun = true;
    LevelController_o* controller = director->levelController;
    GameObject_o* playing = MakeObject("Playing Level");
    controller->currentLevel = Add<Level_o>(playing);
    // The next level, loaded and waiting inactive for its switch.
    GameObject_o* waiting = MakeObject("Waiting Level");
    controller->pendingLevel = Add<Level_o>(waiting);
    controller->set_IsPlaying(true);
    controller->ScheduleLevel(1, 0, 2.0f);
    director->levelController->get_StageState()->score = 4321;
    for (int i = 0; i < 5; ++i)
        Frame(0.1f);
    EXPECT_EQ(director->unitRegistry->gameOverTime, 0.0f);
    EXPECT_EQ(hud->state, 0);
    EXPECT_FALSE(flow->m_Loading);
    EXPECT_EQ(Console().find("time is up"), std::string::npos) << Console();

    director->unitRegistry->OnUnitDied();
    EXPECT_EQ(hud->state, 8);
    EXPECT_TRUE(flow->m_Loading);
    const std::string log = Console();
    const size_t relayed = log.find("ResultRelay: game over, results reported");
    ASSERT_NE(relayed, std::string::npos) << log;
    EXPECT_NE(log.find("HUD: 0 -> 8", relayed), std::string::npos) << log;
    EXPECT_NE(log.find("SampleLevelFlow: the run ended with score 4321", relayed), std::string::npos) << log;
    // The results read the run's score where the run keeps it.
    EXPECT_EQ(SampleScore_o::get_RunScore(), 4321);
    EXPECT_EQ(controller->currentLevel, nullptr);
    EXPECT_FALSE(controller->get_IsPlaying());
    EXPECT_FALSE(controller->switchDelay > 0.0f);
    EXPECT_EQ(controller->pendingLevel, nullptr) << "the waiting level goes with the run";
    Frame(2.5f);
    EXPECT_FALSE(Object_o::op_Implicit(playing));
    EXPECT_FALSE(Object_o::op_Implicit(waiting));
    EXPECT_EQ(controller->currentLevel, nullptr) << "a switch fired after the run ended";
}

// The demo levels' points (a collision 10, a hit 25) go to the run's score
// in the level controller's stage state, which the first level's arena
// clears as it starts and the next levels' arenas keep; without a director
// the points are lost with one logged error.
TEST_F(ResultRelayTest, TheDemoLevelsScoreIntoTheRunsStageStateFromTheFirstLevelsClearedStart)
{
    StageState_o* state = director->levelController->get_StageState();
    state->score = 200000;
    SampleArena_o* first = Add<SampleArena_o>(MakeObject("First Arena"));
    first->m_ClearsScore = true;
    Frame(0.1f);
    EXPECT_EQ(state->score, 0);
    SampleScore_o::AddCollision(0.0f, 0.0f);
    SampleScore_o::AddHit(0.5f, 1.0f);
    SampleScore_o::AddHit(0.5f, 2.0f);
    EXPECT_EQ(state->score, 60);
    Add<SampleArena_o>(MakeObject("Next Arena"));
    Frame(0.1f);
    EXPECT_EQ(SampleScore_o::get_RunScore(), 60);

    Object_o::DestroyImmediate(director->get_gameObject());
    ASSERT_FALSE(Singleton<GameDirector_o>::get_Exists());
    LogCapture log;
    SampleScore_o::AddHit(0.0f, 0.0f);
    int errors = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.type == LogType_Error)
        {
            ++errors;
            EXPECT_NE(entry.message.find("SampleScore: no director's stage state; 25 points are lost"),
                      std::string::npos)
                << entry.message;
        }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(SampleScore_o::get_RunScore(), 0);
    EXPECT_EQ(state->score, 60);
}

TEST_F(ResultRelayTest, DisabledItStopsListeningToWhatIsStillAlive)
{
    MakeRelay();
    relay->set_enabled(false);
    EXPECT_EQ(director->levelController->levelCompleted, nullptr);
    EXPECT_EQ(director->unitRegistry->onGameOver, nullptr);
    relay->set_enabled(true);

    // The level controller destroyed first: only the registry's handler is
    // removed, and nothing is raised.
    LevelController_o* level = director->levelController;
    Object_o::DestroyImmediate(level->get_gameObject());
    relay->set_enabled(false);
    EXPECT_EQ(director->unitRegistry->onGameOver, nullptr);
    EXPECT_NE(level->levelCompleted, nullptr);
    EXPECT_EQ(hud->state, 0);
    director->levelController = nullptr;
}

// From the origin facing 90 degrees (travel along +x at 1.8 a second): at
// 2.7 it is put back at x = 2.688 and turns; on the far side at -2.688.
TEST_F(ResultRelayTest, TheTimedBouncerBouncesOnItsLineOfTravelAndFinishesAfterItsLifetime)
{
    GameObject_o* go = MakeObject("Bouncer", nullptr, false);
    go->get_transform()->set_rotation(DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, 90.0f));
    auto* bouncer = Add<TimedRingBouncer_o>(go);
    bouncer->lifetime = 2.0f;
    go->SetActive(true);
    DorodEngine::Transform_o* t = go->get_transform();
    float lastX = 0.0f;
    int frames = 0;
    for (; frames < 100 && !(bouncer->velocity < 0.0f); ++frames)
    {
        lastX = t->position().x;
        Frame(0.1f);
    }
    ASSERT_LT(bouncer->velocity, 0.0f);
    EXPECT_LT(lastX, 2.7f);
    EXPECT_NEAR(t->position().x, 2.688f, 1e-5f);
    EXPECT_NEAR(t->position().y, 0.0f, 1e-5f);
    EXPECT_EQ(bouncer->velocity, -1.8f);
    EXPECT_FALSE(bouncer->get_IsDone()); // 1.5 s of a 2 s lifetime
    Frame(0.1f);
    EXPECT_NEAR(t->position().x, 2.688f - 0.18f, 1e-5f);
    for (frames = 0; frames < 100 && bouncer->velocity < 0.0f; ++frames)
        Frame(0.1f);
    EXPECT_NEAR(t->position().x, -2.688f, 1e-5f);
    EXPECT_EQ(bouncer->velocity, 1.8f);
    EXPECT_TRUE(bouncer->get_IsDone());
    const float x = t->position().x;
    Frame(0.1f); // finished, it keeps moving
    EXPECT_GT(t->position().x, x);
    EXPECT_TRUE(bouncer->get_IsDone());
}
} // namespace
