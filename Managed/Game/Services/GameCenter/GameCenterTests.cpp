// The game-centre reporting through the shell's natives over the GameKit
// stand-in, answered a frame at a time as in the player: the report gate,
// the queue running one job per answer, jobs for another player, the
// platform's answers to reports passed on unchanged, the stage progress, the
// screens and the sign-in.
#include "Classes/Dorod/Testing/GameCenterShellTesting.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/GameCenter/GameCenterPlatform.h"
#include "Managed/Game/Services/GameCenter/SocialJob.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/Social/SocialTestFixture.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/StoreKit/StoreKit.h"
#include "Runtime/Files/DataPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Object_o;
using votesting::Utf8;

std::vector<std::string> g_JobAnswers;

// Hears a job's end.
VO_MANAGED_CLASS(JobProbe, vo::Object_o, kGameAssembly, "GameCenterTests", vo::kClassPublic,
    METHOD(Public, void, OnDone, (bool ok)));
VO_DEFINE_TYPE(JobProbe_o);

void JobProbe_o::OnDone(bool ok) { g_JobAnswers.push_back(ok ? "true" : "false"); }

class GameCenterTest : public socialtest::SocialTest
{
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        SetPersistentDataPathOverride(core::string(m_Folder.string().c_str()));
        g_JobAnswers.clear();
        m_Config->gameCenterEnabled = true;
        m_Config->achievementsEnabled = true;
        m_Director = Singleton<GameDirector_o>::get_Instance();
        UiRoot_o* root = Add<UiRoot_o>(MakeObject("UI"));
        root->texts = vo::Array<vo::Vo2ZozString*>::New(34);
        root->texts->Data()[32] = vo::StringNew("Sign in to see your achievements");
        root->texts->Data()[33] = vo::StringNew("Sign in to see the leaderboards");
        m_Director->uiRoot = root;
        m_Reporter = Singleton<AchievementReporter_o>::get_Instance();
    }
    void TearDown() override
    {
        if (Singleton<AchievementReporter_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<AchievementReporter_o>::get_Instance()->get_gameObject());
        Singleton<AchievementReporter_o>::ResetForTests();
        storekit::SetPersistentFolder("");
        SetPersistentDataPathOverride(core::string());
        SocialTest::TearDown();
    }
    void SignIn()
    {
        m_Reporter->SignInIfEnabled();
        Frames(2);
        ASSERT_TRUE(AchievementReporter_o::IsAuthenticated());
    }
    // Another player signs in on the device: the service tells the platform
    // again, as it does when the game comes back to the foreground.
    static void SwitchPlayer(const char* id, const char* name)
    {
        gamekit::TheGameKit().SetPlayer(id, name, true);
        DorodEngine::SocialPlatforms::GameCenter::GameCenterPlatform_o::AuthenticateCallbackWrapper(1, nullptr);
    }
    static std::vector<int64_t> Scores(const char* board)
    {
        return gamekit::TheGameKit().Snapshot().scores[board];
    }
    int32_t Queued() const { return m_Reporter->jobs->queue->Count(); }
    GameDirector_o* m_Director = nullptr;
    AchievementReporter_o* m_Reporter = nullptr;
};

TEST_F(GameCenterTest, AReportPassesTheGateOnlyWithEveryConditionMet)
{
    struct Row
    {
        const char* what;
        bool hud, suppressed, gameCenter, achievements, signedIn;
    };
    const Row rows[] = {
        {"all met", true, false, true, true, true},
        {"no HUD", false, false, true, true, true},
        {"records suppressed", true, true, true, true, true},
        {"game centre off", true, false, false, true, true},
        {"achievements off", true, false, true, false, true},
        {"signed out", true, false, true, true, false},
    };
    for (const Row& row : rows)
    {
        m_Reporter->jobs->ClearQueue();
        m_Director->set_Hud(row.hud ? m_Hud : nullptr);
        m_Hud->recordsSuppressed = row.suppressed;
        m_Config->gameCenterEnabled = row.gameCenter;
        m_Config->achievementsEnabled = row.achievements;
        gamecentretest::SetShellGameCenterPlayer("G:1000", "Player One", row.signedIn);
        m_Reporter->ReportScore0(10);
        m_Reporter->ReportProgress(vo::StringNew("spaceshooter.rescue"), 100.0);
        EXPECT_EQ(Queued(), std::string(row.what) == "all met" ? 2 : 0) << row.what;
    }
    // Nothing went out before the queue was asked to run.
    EXPECT_TRUE(Scores("spaceshooter.board.score").empty());
}

TEST_F(GameCenterTest, TenReportsRunInOrderEachAfterThePreviousAnswer)
{
    SignIn();
    for (int32_t i = 1; i <= 10; ++i)
        m_Reporter->ReportIndexedScore(0, i);
    EXPECT_EQ(Queued(), 10);
    m_Reporter->ProcessQueue();
    for (size_t i = 1; i <= 10; ++i)
    {
        EXPECT_EQ(Scores("spaceshooter.board.level.1").size(), i);
        // A second ask while a job runs starts nothing more.
        m_Reporter->ProcessQueue();
        EXPECT_EQ(Scores("spaceshooter.board.level.1").size(), i);
        Frame();
    }
    EXPECT_EQ(Scores("spaceshooter.board.level.1"), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(m_Reporter->jobs->busy);
}

TEST_F(GameCenterTest, AJobForAnotherPlayerFinishesFalseAndTheQueueGoesOn)
{
    SignIn();
    m_Reporter->ReportScore3(5); // queued for G:1000
    SwitchPlayer("G:2000", "Bea");
    m_Reporter->ReportScore3(6); // queued for G:2000
    m_Reporter->ReportScore3(7);
    // The first report that reaches the platform (6, as 5 is dropped
    // before it) is refused; the queue goes on.
    gamekit::TheGameKit().ScriptRefusal();
    m_Reporter->ProcessQueue();
    Frames(5);
    EXPECT_EQ(Scores("spaceshooter.board.third"), (std::vector<int64_t>{7}));
    EXPECT_FALSE(m_Reporter->jobs->busy);
    EXPECT_EQ(Queued(), 0);
}

TEST_F(GameCenterTest, StageProgressIsTwelveAndAHalfPercentAStep)
{
    SignIn();
    m_Reporter->ReportStageProgressA(0, 0);
    m_Reporter->ReportStageProgressB(4, 7);
    m_Reporter->ReportStageProgressA(2, 3);
    const int32_t refused[][2] = {{5, 0}, {0, 8}, {-1, 0}, {0, -1}};
    for (const auto& r : refused)
        m_Reporter->ReportStageProgressA(r[0], r[1]);
    EXPECT_EQ(Queued(), 3);
    m_Reporter->ProcessQueue();
    // The first report loads the achievements first (a frame), then each
    // answer takes a frame.
    Frames(4);
    std::map<std::string, double> got = gamekit::TheGameKit().Snapshot().achievements;
    EXPECT_EQ(got, (std::map<std::string, double>{
                       {"spaceshooter.stage.a.1", 12.5}, {"spaceshooter.stage.b.5", 100.0}, {"spaceshooter.stage.a.3", 50.0}}));
    // Every report went out with the completion banner the sign-in asked for.
    EXPECT_EQ(gamekit::TheGameKit().ReportedBanners(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(m_Reporter->jobs->busy);
}

// The platform answers a report that does not raise the cached progress
// with false, without asking the service; a refusal of the service is
// false too. Each answer reaches the job's callback unchanged.
TEST_F(GameCenterTest, EachReportsAnswerReachesItsJobUnchanged)
{
    SignIn();
    struct Row
    {
        double percent;
        bool refused;
        const char* answer;
        double kept;
    };
    const Row rows[] = {
        {50.0, false, "true", 50.0},  {50.0, false, "false", 50.0}, {40.0, false, "false", 50.0},
        {70.0, true, "false", 50.0},  {100.0, false, "true", 100.0}, {100.0, false, "false", 100.0},
    };
    auto* probe = vo::New<JobProbe_o>();
    for (const Row& row : rows)
    {
        g_JobAnswers.clear();
        if (row.refused)
            gamekit::TheGameKit().FailNext(gamekit::Request::kReportAchievement, "refused");
        auto* job = vo::New<ReportProgressJob_o>(GameCenterPlatform_o::get_localUserId(),
                                                 vo::StringNew("spaceshooter.rescue"), row.percent);
        job->Run(GameCenterCallback_o::New(probe, vo::ClassGetMethod(JobProbe_o::vo_Class(), "OnDone", 1)));
        Frames(3);
        EXPECT_EQ(g_JobAnswers, std::vector<std::string>{row.answer}) << row.percent;
        EXPECT_EQ(gamekit::TheGameKit().Snapshot().achievements["spaceshooter.rescue"], row.kept) << row.percent;
    }
    // The service recorded two of them: 50 and 100.
    EXPECT_EQ(gamekit::TheGameKit().ReportedBanners().size(), 2u);
}

TEST_F(GameCenterTest, AGameResultReportsItsScoresAndTheTallyProgress)
{
    SignIn();
    LevelResults_o* results = vo::New<LevelResults_o>();
    const int32_t values[9] = {2, 0, 0, 0, 0, 0, 4200, 37, 9};
    std::copy(values, values + 9, results->values->Data());
    m_Reporter->OnLevelResults(results);
    Frames(8);
    EXPECT_EQ(Scores("spaceshooter.board.score.coop"), std::vector<int64_t>{4200});
    EXPECT_TRUE(Scores("spaceshooter.board.score").empty());
    EXPECT_EQ(Scores("spaceshooter.board.second"), std::vector<int64_t>{37});
    EXPECT_EQ(Scores("spaceshooter.board.third"), std::vector<int64_t>{9});
    std::map<std::string, double> got = gamekit::TheGameKit().Snapshot().achievements;
    EXPECT_EQ(got["spaceshooter.tally"], 37.0);
    EXPECT_EQ(got["spaceshooter.tally.hundreds"], 0.37);
    EXPECT_FALSE(m_Reporter->jobs->busy);
}

TEST_F(GameCenterTest, ScreensWhileSignedOutShowTheLocalisedNotice)
{
    m_Reporter->ShowAchievements();
    EXPECT_EQ(Utf8(m_Hud->latestNotice), "Sign in to see your achievements");
    m_Reporter->ShowLeaderboards();
    EXPECT_EQ(Utf8(m_Hud->latestNotice), "Sign in to see the leaderboards");
    EXPECT_EQ(gamekit::TheGameKit().Presented(), gamekit::View::kNone);
    SignIn();
    m_Reporter->ShowAchievements();
    EXPECT_EQ(gamekit::TheGameKit().Presented(), gamekit::View::kAchievements);
    ASSERT_TRUE(gamekit::TheGameKit().PlayerAction("dismiss"));
    m_Reporter->ShowLeaderboards();
    EXPECT_EQ(gamekit::TheGameKit().Presented(), gamekit::View::kLeaderboards);
    ASSERT_TRUE(gamekit::TheGameKit().PlayerAction("dismiss"));
    // With the game centre off nothing is shown.
    m_Config->gameCenterEnabled = false;
    m_Reporter->ShowAchievements();
    EXPECT_EQ(gamekit::TheGameKit().Presented(), gamekit::View::kNone);
}

TEST_F(GameCenterTest, SignInIsRenewedOnResumeAndDroppedWhileAJobRuns)
{
    gamekit::TheGameKit().ScriptRefusal();
    m_Reporter->SignInIfEnabled();
    Frames(2);
    EXPECT_FALSE(AchievementReporter_o::IsAuthenticated());
    EXPECT_FALSE(m_Reporter->jobs->busy);
    // The application resumes: a new sign-in, which succeeds.
    m_Reporter->OnApplicationPause(false);
    Frames(2);
    EXPECT_TRUE(AchievementReporter_o::IsAuthenticated());

    m_Reporter->ReportScore0(1);
    m_Reporter->ProcessQueue();
    ASSERT_TRUE(m_Reporter->jobs->busy);
    // Dropped: a sign-in now would end at once (signed in) and free the
    // queue while the report still waits for its answer.
    m_Reporter->SignInIfEnabled();
    EXPECT_TRUE(m_Reporter->jobs->busy);
    Frames(2);
    EXPECT_FALSE(m_Reporter->jobs->busy);
    EXPECT_EQ(Scores("spaceshooter.board.score"), std::vector<int64_t>{1});
}

TEST_F(GameCenterTest, StoreReviewRequestsAreCountedInTheStandInsFile)
{
    AchievementReporter_o::RequestStoreReview();
    AchievementReporter_o::RequestStoreReview();
    EXPECT_EQ(storekit::ReviewRequestCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "storekit" / "review-requests.txt"));
}
} // namespace
