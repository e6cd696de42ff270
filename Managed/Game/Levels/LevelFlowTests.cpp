// The level flow on prefab fixtures (levels of waves of stub entities): the
// order of the controller's events through two levels, the progress raised
// twice on a switch, the first entrance once a run, the wrap of the next
// level and the switch past the end, the scheduled switch, the completion's
// steps in order, the pause button holding the run still, and the mended
// faults.
#include "Classes/Dorod/Testing/GameCenterShellTesting.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Hud/HudWidgets.h"
#include "Managed/Game/Levels/Testing/LevelFlowFixture.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Testing/GameAudioTesting.h"
#include "Platform/GameKit/GameKit.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>


namespace
{
using namespace SpaceShooter;
using leveltest::g_Calls;
using DorodEngine::Object_o;

std::string Joined(size_t from = 0)
{
    std::string text;
    for (size_t i = from; i < g_Calls.size(); ++i)
        text += (text.empty() ? "" : " | ") + g_Calls[i];
    return text;
}

class LevelFlowTest : public leveltest::LevelFlowTest
{
protected:
    // The current level's wave shown, then killed, then the frame that sees it.
    void ClearWave()
    {
        Frames(11, 0.05f);
        KillCurrentWave();
        Frame(0.05f);
    }
};

TEST_F(LevelFlowTest, ARunGoesFromLevelToLevelInOrder)
{
    MakeLevelPrefab("Level1", {2, 1});
    MakeLevelPrefab("Level2", {1});
    MakeCatalogue({"Level1", "Level2"}, true);
    Singleton<GameDataService_o>::get_Instance()->SetHighestLevel(-1);

    m_Controller->BeginRun(0, 0);
    TunnelTransition_o* entrance = m_Controller->tunnelTransition;
    ASSERT_TRUE(Object_o::op_Implicit(entrance)) << "made from the catalogue's default prefab";
    // The test's prefabs stay inactive; the copy is woken here.
    entrance->get_gameObject()->SetActive(true);
    m_Probe->ListenToEntrance(entrance);
    m_Controller->StartLevel();
    // Loading the level swaps the music: the old target is told 0.
    EXPECT_EQ(Joined(), "music value 0 | loaded 0 1 | run starting | music value 1 | starting");
    EXPECT_FALSE(m_Controller->firstEntrance);

    g_Calls.clear();
    ASSERT_TRUE(RunUntil([&] { return m_Controller->get_IsPlaying(); }, 10.0f));
    EXPECT_EQ(Joined(), "arrived | progress 0 0 0 | first wave | wave started 0 | progress 0 0 0");
    g_Calls.clear();
    ClearWave();
    ASSERT_TRUE(RunUntil([&] { return g_Calls.size() >= 4; }, 1.0f));
    EXPECT_EQ(Joined(), "wave result 0 0 | wave cleared 0 | progress 0 0 1 | wave started 1");
    g_Calls.clear();
    ClearWave();
    EXPECT_EQ(Joined(), "wave result 0 1 | wave cleared 1 | best 0 0 0 | music value 0 saved | completed 0");
    EXPECT_FALSE(m_Controller->get_IsPlaying());

    // The result screen's switch: the next level after the delay, with the
    // later entrance.
    g_Calls.clear();
    m_Controller->ScheduleLevel(m_Controller->NextLevelIndex(), 0, 2.0f);
    ASSERT_TRUE(RunUntil([&] { return !g_Calls.empty() && g_Calls.back() == "starting"; }, 12.0f));
    EXPECT_EQ(Joined(), "music value 0 saved | loaded 1 1 | music value 1 saved | starting");
    g_Calls.clear();
    ASSERT_TRUE(RunUntil([&] { return m_Controller->get_IsPlaying(); }, 10.0f));
    EXPECT_EQ(Joined(), "arrived | progress 0 1 0 | first wave | wave started 0 | progress 0 1 0");
    ClearWave();
    EXPECT_EQ(m_Controller->NextLevelIndex(), 0) << "after the last level";
}

// Completing a level, watched at the best-level report (step 4) and at the
// music value (step 7), with the exit after them: the play stopped and the
// stage factor back to 1, the registry's lives copied and the level's
// reached flag set before the report; the best level, the level's count
// and its leaderboard score (the count after it was added) and the save
// before the music value (the score queued behind the wave's progress).
TEST_F(LevelFlowTest, CompletingALevelTakesItsEightStepsInOrder)
{
    // The shell's game centre with the device's player signed in.
    gamecentretest::SetShellGameCenterPlayer("G:1000", "Player One", true);
    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    config->gameCenterEnabled = true;
    config->achievementsEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    m_Director->set_Hud(Add<HudController_o>(MakeObject("HUD")));

    MakeLevelPrefab("Level1", {1});
    MakeLevelPrefab("Level2", {1});
    MakeCatalogue({"Level1", "Level2"}, true);
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    data->SetHighestLevel(0);
    data->AddLevelCount(1, 2);
    m_Registry->lives = 3;
    m_Controller->BeginRun(1, 1);
    m_Controller->tunnelTransition->get_gameObject()->SetActive(true);
    m_Probe->ListenToEntrance(m_Controller->tunnelTransition);
    m_Controller->StartLevel();
    ASSERT_TRUE(RunUntil([&] { return m_Controller->get_IsPlaying(); }, 10.0f));
    Frames(11, 0.05f);
    m_Controller->get_StageState()->set_Lives(9);
    m_Director->get_TimeScaler()->SetStageFactor(0.5f);
    ASSERT_FLOAT_EQ(DorodEngine::Time_o::get_timeScale(), 0.5f);

    leveltest::g_Watch = [&] {
        return std::string(m_Controller->get_IsPlaying() ? "playing" : "stopped") +
               " scale " + std::to_string(DorodEngine::Time_o::get_timeScale()).substr(0, 3) +
               " lives " + std::to_string(m_Controller->get_StageState()->lives) +
               " reached " + std::to_string(data->HasFlag(2)) +
               " highest " + std::to_string(data->GetHighestLevel()) +
               " count " + std::to_string(data->GetLevelCount(1)) +
               " queued " + std::to_string(Singleton<AchievementReporter_o>::get_Instance()->jobs->queue->Count());
    };
    g_Calls.clear();
    KillCurrentWave();
    ASSERT_TRUE(RunUntil([&] { return !g_Calls.empty() && g_Calls.back() == "completed 1"; }, 1.0f));
    leveltest::g_Watch = nullptr;
    EXPECT_EQ(Joined(1),
              "wave cleared 0 | "
              "best 1 1 0 [stopped scale 1.0 lives 4 reached 1 highest 0 count 2 queued 0] | "
              "music value 0 saved [stopped scale 1.0 lives 4 reached 1 highest 1 count 3 queued 1] | "
              "completed 1");
    // The queued report is the level's score, the count after the level's
    // own was added; it goes out after the wave's progress report.
    auto levelScores = [] { return gamekit::TheGameKit().Snapshot().scores["spaceshooter.board.level.2"]; };
    ASSERT_TRUE(RunUntil([&] { return !levelScores().empty(); }, 1.0f));
    EXPECT_EQ(levelScores(), std::vector<int64_t>{3});
}

// The HUD's pause button holds the run still: no game time passes and the
// next wave, due 0.5 s after one is cleared, waits until the resume.
TEST_F(LevelFlowTest, ThePauseButtonHoldsTheRunStillUntilResumed)
{
    m_Director->set_Hud(Add<HudController_o>(MakeObject("HUD")));
    DorodEngine::GameObject_o* go = MakeObject("Pause", nullptr, false);
    Add<DorodEngine::UI::Selectable_o>(go);
    PauseButton_o* button = Add<PauseButton_o>(go);
    go->SetActive(true);
    MakeLevelPrefab("Level1", {1, 1});
    MakeCatalogue({"Level1"}, false);
    m_Controller->BeginRun(0, 0);
    m_Controller->StartLevel();
    ClearWave();
    ASSERT_EQ(g_Calls.back(), "wave cleared 0");

    g_Calls.clear();
    button->OnPause();
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 0.0f);
    const float paused = DorodEngine::Time_o::get_time();
    Frames(40, 0.05f);
    EXPECT_EQ(DorodEngine::Time_o::get_time(), paused);
    EXPECT_EQ(Joined(), "") << "the next wave waits";
    EXPECT_TRUE(m_Controller->get_IsPlaying());

    button->OnResume();
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return !g_Calls.empty() && g_Calls.back() == "wave started 1"; }, 1.0f));
    EXPECT_GT(DorodEngine::Time_o::get_time(), paused + 0.4f);
}

TEST_F(LevelFlowTest, WithoutAnEntranceTheLevelSwitchesInAtOnce)
{
    MakeLevelPrefab("Level1", {1});
    MakeCatalogue({"Level1"}, false);
    EXPECT_EQ(m_Controller->NextLevelIndex(), 0) << "nothing selected yet";
    m_Controller->BeginRun(0, 1);
    m_Controller->StartLevel();
    EXPECT_EQ(Joined(), "music value 0 | loaded 0 1 | run starting | progress 1 0 0 | first wave | "
                        "wave started 0 | progress 1 0 0 | starting");
    EXPECT_TRUE(m_Controller->get_IsPlaying());
    EXPECT_EQ(m_Controller->get_StageState()->get_Multiplier(), 2);
    EXPECT_EQ(m_Controller->get_StageState()->stage, 0);
}

TEST_F(LevelFlowTest, SwitchesPastTheEndAndDelaysThatNeverRun)
{
    MakeLevelPrefab("Level1", {1});
    MakeLevelPrefab("Level2", {1});
    MakeCatalogue({"Level1", "Level2"}, false);
    m_Controller->BeginRun(1, 0);
    EXPECT_EQ(m_Controller->NextLevelIndex(), 0);
    g_Calls.clear();
    m_Controller->AdvanceLevel(5, 0);
    ASSERT_GE(g_Calls.size(), 2u);
    EXPECT_EQ(g_Calls[0], "music value 0") << "the loaded level's music replaces the old";
    EXPECT_EQ(g_Calls[1], "loaded 0 1") << "at or past the count: level 0";
    g_Calls.clear();
    m_Controller->AdvanceLevel(-1, 0);
    EXPECT_EQ(g_Calls.front(), "loaded -1 1 none") << "a negative level is passed on";
    EXPECT_FALSE(m_Controller->get_IsPlaying());

    for (float delay : {0.0f, -1.0f})
    {
        g_Calls.clear();
        m_Controller->ScheduleLevel(1, 0, delay);
        Frames(10);
        EXPECT_TRUE(g_Calls.empty()) << delay;
    }
    m_Controller->ResetProgress();
    EXPECT_EQ(m_Controller->get_LevelIndex(), 0);
    EXPECT_EQ(m_Controller->get_WaveIndex(), 0);
}

TEST_F(LevelFlowTest, TheStaticWalksReadThePrefabsWithoutInstantiating)
{
    MakeLevelPrefab("Level1", {2, 1, -1});
    MakeLevelPrefab("Level2", {1});
    MakeCatalogue({"Level1", "Level2"}, false);
    const size_t before = LiveGameObjects().size();
    EXPECT_EQ(LevelController_o::LoadLevelAsset(2), nullptr);
    EXPECT_EQ(LevelController_o::LoadLevelAsset(-1), nullptr);
    EXPECT_NE(LevelController_o::GetWaveAsset(0, 1), nullptr);
    EXPECT_EQ(LevelController_o::GetWaveAsset(0, 2), nullptr) << "a wave prefab without a wave";
    EXPECT_EQ(LevelController_o::GetWaveAsset(0, 3), nullptr);
    EXPECT_EQ(LevelController_o::GetWaveAsset(1, -1), nullptr);
    EXPECT_EQ(LevelController_o::TryLoadLevelPrefab(5), nullptr);
    EXPECT_NE(LevelController_o::TryLoadLevelPrefab(1), nullptr);
    EXPECT_EQ(LiveGameObjects().size(), before);
}

TEST_F(LevelFlowTest, MendedFaults)
{
    MakeLevelPrefab("Level1", {1, -1});
    MakeLevelPrefab("Level2", {1});
    MakeCatalogue({"Level1", "Level2", "Missing"}, false);
    LogCapture log;

    // A pending level never activated goes when another is loaded.
    m_Controller->BeginRun(0, 0);
    Level_o* pending = m_Controller->pendingLevel;
    ASSERT_TRUE(Object_o::op_Implicit(pending));
    EXPECT_TRUE(log.Contains(LogType_Error, "Level1(Clone) wave 1 (Wave) has no WaveSequence"));
    m_Controller->LoadLevel(1, 1);
    Frame();
    EXPECT_FALSE(Object_o::op_Implicit(pending));

    // A catalogue name without a prefab: an error, nothing loaded, no event.
    g_Calls.clear();
    m_Controller->LoadLevel(2, 1);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(m_Controller->pendingLevel, nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "level 2 (\"Levels/Missing\") has no prefab"));
}

TEST_F(LevelFlowTest, BanksLoadOnStartAndUnloadOnDestroyCountedPerBank)
{
    MakeLevelPrefab("Level1", {1, 1});
    MakeLevelPrefab("Level2", {1});
    MakeCatalogue({"Level1", "Level2"}, false);
    gametest::ScopedRawBanks raw;
    raw.Write("bank0", audiostudio::BankData());
    raw.Write("bank1", audiostudio::BankData());
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    vo::Vo2ZozString* first = vo::StringNew("bank0");
    m_Controller->BeginRun(0, 0);
    EXPECT_EQ(audio->GetBankLoads(first), 0) << "the level has not started";
    m_Controller->StartLevel();
    Frame();
    EXPECT_EQ(audio->GetBankLoads(first), 1);
    EXPECT_EQ(audio->GetBankLoads(vo::StringNew("bank1")), 1);
    m_Controller->LoadLevel(1, 1);
    m_Controller->SwitchToPendingLevel();
    Frame();
    EXPECT_EQ(audio->GetBankLoads(vo::StringNew("bank1")), 0) << "the first level went";
    EXPECT_EQ(audio->GetBankLoads(first), 1) << "the second level's own";
}
} // namespace
