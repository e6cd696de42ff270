// The game-centre natives over the service's stand-in, scripts' requests
// through the managed platform: sign-in (without the service, already
// signed in, through the sign-in view with its focus changes), the local
// player's picture, friends and users with their photos in any arrival
// order, descriptions with a failing image, the achievement cache's reports,
// the completion banner, score loads with and without a managed
// leaderboard, large scores and the leaderboard holder's life.
#include "Classes/Dorod/GameCenterNatives.h"
#include "Classes/Dorod/GameCenterResults.h"

#include "Managed/DorodEngine/GameCenterModule/GameCenterModule.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::SocialPlatforms;
using namespace DorodEngine::SocialPlatforms::GameCenter;

std::vector<std::string> g_Heard;
std::deque<std::function<void()>> g_Answers;
std::vector<std::string> g_SystemLines;

std::string NativeText(vo::Vo2ZozString* text)
{
    return text == nullptr ? std::string("null") : std::string(ScriptingStringToCppString(text).c_str());
}

VO_MANAGED_CLASS(NativesProbe, vo::Object_o, kGameCenterModuleAssembly, "GameCenterNativesTests", vo::kClassPublic,
    FIELD(Public, int32_t, tag),
    METHOD(Public, void, OnFlag, (bool success)),
    METHOD(Public, void, OnProfiles, (UserProfileArray * profiles)),
    METHOD(Public, void, OnDescriptions, (AchievementDescriptionArray * descriptions)),
    METHOD(Public, void, OnAchievements, (AchievementArray * achievements)),
    METHOD(Public, void, OnScores, (ScoreArray * scores)));
VO_DEFINE_TYPE(NativesProbe_o);

void NativesProbe_o::OnFlag(bool success) { g_Heard.push_back("flag " + std::to_string(tag) + " " + std::to_string(success)); }
void NativesProbe_o::OnProfiles(UserProfileArray* profiles)
{
    g_Heard.push_back("profiles " + std::to_string(profiles->maxLength));
}
void NativesProbe_o::OnDescriptions(AchievementDescriptionArray* descriptions)
{
    g_Heard.push_back("descriptions " + std::to_string(descriptions->maxLength));
}
void NativesProbe_o::OnAchievements(AchievementArray* achievements)
{
    std::string text = "achievements";
    for (uintptr_t i = 0; i < achievements->maxLength; ++i)
    {
        auto* a = reinterpret_cast<Achievement_o*>(achievements->At(i));
        text += " " + NativeText(a->get_id()) + "=" + std::to_string(static_cast<int>(a->get_percentCompleted()));
    }
    g_Heard.push_back(text);
}
void NativesProbe_o::OnScores(ScoreArray* scores)
{
    std::string text = "scores";
    for (uintptr_t i = 0; i < scores->maxLength; ++i)
        text += " " + std::to_string(reinterpret_cast<Score_o*>(scores->At(i))->get_value());
    g_Heard.push_back(text);
}

NativesProbe_o* NewNativesProbe(int32_t tag)
{
    NativesProbe_o* probe = vo::New<NativesProbe_o>();
    probe->tag = tag;
    return probe;
}
template <class Delegate> Delegate* Callback(int32_t tag, const char* method)
{
    return Delegate::New(NewNativesProbe(tag), vo::ClassGetMethod(NativesProbe_o::vo_Class(), method, 1));
}

GameCenterPlatform_o* ThePlatform() { return reinterpret_cast<GameCenterPlatform_o*>(ActivePlatform_o::get_Instance()); }

// A small PNG of the given size.
std::string PngOfSize(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0x7F);
    std::vector<uint8_t> png;
    EXPECT_TRUE(WritePNG(pixels.data(), width, height, width * 4, kTexFormatARGB32, png, &AppendImageBytes));
    return std::string(png.begin(), png.end());
}

int32_t TextureWidth(vo::Vo2ZozObject* texture) { return reinterpret_cast<Texture2D_o*>(texture)->get_width(); }

class GameCenterNativesTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kGameCenterModuleAssembly, &RegisterGameCenterModuleClasses);
        RegisterGameCenterInternalCalls();
        GetGameCenterScriptingClasses();
        InstallGameCenterDeliveryStep();
        SetGameCenterAnswerQueue([](std::function<void()> block) { g_Answers.push_back(std::move(block)); });
        SetGameCenterSystemLog([](const std::string& line) { g_SystemLines.push_back(line); });
    }
    static void TearDownTestSuite()
    {
        GetPlayerLoopCallbacks().gameCenterCallbacks = nullptr;
        SetGameCenterAnswerQueue(nullptr);
        SetGameCenterSystemLog(nullptr);
        SetGameCenterFocusForTests(nullptr);
        SetGameKitFolderForTests(std::string());
        GameCenterPlatform_o::ResetForTests();
        ResetGameCenterNativesForTests();
        gamekit::TheGameKit().Reset();
        StopEngineScripting();
    }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        char pattern[] = "/tmp/gamecenter-natives-XXXXXX";
        m_Folder = mkdtemp(pattern);
        g_Heard.clear();
        g_Answers.clear();
        g_SystemLines.clear();
        m_Focus.clear();
        SetGameCenterFocusForTests([this](bool focus) { m_Focus.push_back(focus); });
        gamekit::TheGameKit().Reset();
        ResetGameCenterNativesForTests();
        SetGameKitMissingForTests(false);
        SetGameKitFolderForTests(m_Folder.string());
        GameCenterPlatform_o::ResetForTests();
    }
    void TearDown() override
    {
        GameCenterDropPendingResults();
        std::filesystem::remove_all(m_Folder);
        EngineScriptingTest::TearDown();
    }

    void WriteState(const std::string& lines)
    {
        std::filesystem::create_directories(m_Folder / "gamekit");
        std::ofstream(m_Folder / "gamekit" / "state.txt", std::ios::binary)
            << "dorod-gamekit-state 1\nsignedIn 1\nplayer G:1 Ace\n" << lines;
    }
    void WritePicture(const char* kind, const std::string& id, const std::string& bytes)
    {
        std::filesystem::create_directories(m_Folder / "gamekit" / kind);
        std::ofstream(m_Folder / "gamekit" / kind / (id + ".png"), std::ios::binary) << bytes;
    }
    // The service's answers, each a pass later, until none are left.
    static void Pump()
    {
        while (!g_Answers.empty())
        {
            std::function<void()> block = std::move(g_Answers.front());
            g_Answers.pop_front();
            block();
        }
    }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            GetPlayerLoopCallbacks().gameCenterCallbacks();
    }
    // Signs in through the managed platform and lets the answer arrive.
    static void SignIn()
    {
        reinterpret_cast<LocalUser_o*>(Social_o::get_localUser())->Authenticate(Callback<SuccessCallback_o>(0, "OnFlag"));
        Pump();
        Frames(1);
        g_Heard.clear();
    }

    std::filesystem::path m_Folder;
    std::vector<bool> m_Focus;
};

TEST_F(GameCenterNativesTest, SignInAnswersAtOnceWithoutTheServiceOrWhenSignedInAndAfterTheViewOtherwise)
{
    auto* user = reinterpret_cast<LocalUser_o*>(Social_o::get_localUser());
    SetGameKitMissingForTests(true);
    ResetGameCenterNativesForTests();
    {
        user->Authenticate(Callback<SuccessCallback_o>(1, "OnFlag"));
        EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 1 0"})); // within the call
        // No service: empty names, false flags, a new 76 by 76 placeholder each time.
        EXPECT_EQ(NativeText(GameCenterPlatform_o::Internal_UserName()), "");
        vo::Vo2ZozObject* first = reinterpret_cast<vo::Vo2ZozObject*>(GameCenterPlatform_o::Internal_UserImage());
        vo::Vo2ZozObject* second = reinterpret_cast<vo::Vo2ZozObject*>(GameCenterPlatform_o::Internal_UserImage());
        EXPECT_NE(first, second);
        EXPECT_EQ(TextureWidth(first), 76);
    }

    // Already signed in: (1, null) within the call, no handler installed.
    SetGameKitMissingForTests(false);
    ResetGameCenterNativesForTests();
    WriteState("");
    gamekit::TheGameKit().Reset();
    ASSERT_EQ(GameCenterPlatform_o::Internal_Authenticated(), false);
    gamekit::TheGameKit().SetPlayer("G:1", "Ace", true);
    g_Heard.clear();
    user->Authenticate(Callback<SuccessCallback_o>(2, "OnFlag"));
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 2 1"}));
    EXPECT_TRUE(g_Answers.empty());

    // Through the sign-in view: focus false, the player signs in, focus true,
    // then the photo, then the result a frame later.
    GameCenterPlatform_o::ResetForTests();
    ResetGameCenterNativesForTests();
    WriteState("signedIn 0\nsignInView 1\n");
    WritePicture("photos", "G:1", PngOfSize(8, 4));
    gamekit::TheGameKit().Reset();
    g_Heard.clear();
    user = reinterpret_cast<LocalUser_o*>(Social_o::get_localUser());
    user->Authenticate(Callback<SuccessCallback_o>(3, "OnFlag"));
    Pump();
    EXPECT_EQ(m_Focus, (std::vector<bool>{false}));
    EXPECT_EQ(gamekit::TheGameKit().Presented(), gamekit::View::kSignIn);
    ASSERT_TRUE(gamekit::TheGameKit().PlayerAction("sign-in"));
    Pump();
    EXPECT_EQ(m_Focus, (std::vector<bool>{false, true}));
    EXPECT_TRUE(g_Heard.empty());
    Frames(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 3 1"}));
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(NativeText(user->get_id()), "G:1");
    EXPECT_EQ(TextureWidth(reinterpret_cast<vo::Vo2ZozObject*>(user->get_image())), 8);

    // A cancelled view: the service's error reaches the script as false.
    GameCenterPlatform_o::ResetForTests();
    ResetGameCenterNativesForTests();
    gamekit::TheGameKit().Reset();
    g_Heard.clear();
    reinterpret_cast<LocalUser_o*>(Social_o::get_localUser())->Authenticate(Callback<SuccessCallback_o>(4, "OnFlag"));
    Pump();
    ASSERT_TRUE(gamekit::TheGameKit().PlayerAction("cancel"));
    Pump();
    Frames(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 4 0"}));
}

TEST_F(GameCenterNativesTest, FriendsAndUsersArriveWithTheirPhotosInAnyOrder)
{
    WriteState("friend G:2 Bea\nother G:3 Cid\nother G:4 Dan\n");
    WritePicture("photos", "G:2", PngOfSize(2, 2));
    SignIn();

    // No friends: ClearFriends(0), then the trigger a frame later.
    gamekit::TheGameKit().SetFriends({}, {{"G:3", "Cid"}});
    ThePlatform()->LoadFriends(nullptr, Callback<SuccessCallback_o>(1, "OnFlag"));
    Pump();
    EXPECT_EQ(GameCenterPlatform_o::vo_GetStatics()->s_Friends->maxLength, 0u);
    Frames(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 1 1"}));

    // The older call gives ids: with none, no ClearFriends, only the trigger.
    gamekit::TheGameKit().SetOlderService(true);
    GameCenterPlatform_o::ClearFriends(4);
    g_Heard.clear();
    ThePlatform()->LoadFriends(nullptr, Callback<SuccessCallback_o>(6, "OnFlag"));
    Pump();
    EXPECT_EQ(GameCenterPlatform_o::vo_GetStatics()->s_Friends->maxLength, 4u);
    Frames(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 6 1"}));
    // With friends, their players are loaded and every one is a friend.
    gamekit::TheGameKit().SetFriends({{"G:2", "Bea"}}, {});
    ThePlatform()->LoadFriends(nullptr, Callback<SuccessCallback_o>(7, "OnFlag"));
    Pump();
    ASSERT_EQ(GameCenterPlatform_o::vo_GetStatics()->s_Friends->maxLength, 1u);
    EXPECT_TRUE(GameCenterPlatform_o::vo_GetStatics()->s_Friends->At(0u)->get_isFriend());
    Frames(1);
    gamekit::TheGameKit().SetOlderService(false);

    // Users: an empty list gives the trigger without clearing.
    gamekit::TheGameKit().SetFriends({{"G:2", "Bea"}}, {{"G:3", "Cid"}, {"G:4", "Dan"}});
    GameCenterPlatform_o::ClearUsers(5);
    g_Heard.clear();
    ThePlatform()->LoadUsers(StringArray::New(0), Callback<UserProfilesCallback_o>(2, "OnProfiles"));
    Pump();
    Frames(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"profiles 5"}));

    // Three players whose photos arrive 2, 0, 1: the images go to those
    // indices as they arrive, and the trigger only after the third.
    gamekit::TheGameKit().HoldImages(true);
    StringArray* ids = StringArray::New(3);
    ids->At(0u) = vo::StringNew("G:3");
    ids->At(1u) = vo::StringNew("G:2");
    ids->At(2u) = vo::StringNew("G:4");
    g_Heard.clear();
    ThePlatform()->LoadUsers(ids, Callback<UserProfilesCallback_o>(3, "OnProfiles"));
    Pump();
    ASSERT_EQ(gamekit::TheGameKit().HeldImageCount(), 3u);
    UserProfileStore* users = GameCenterPlatform_o::vo_GetStatics()->s_Users;
    ASSERT_EQ(users->maxLength, 3u);
    EXPECT_FALSE(users->At(0u)->get_isFriend());
    EXPECT_TRUE(users->At(1u)->get_isFriend()); // G:2 is a friend
    EXPECT_EQ(NativeText(users->At(1u)->get_userName()), "Bea");
    Texture2D_o* placeholder = users->At(1u)->get_image();
    EXPECT_EQ(placeholder->get_width(), 76);
    for (size_t index : {2u, 0u})
    {
        gamekit::TheGameKit().ReleaseHeldImage(index);
        Pump();
    }
    EXPECT_EQ(users->At(1u)->get_image(), placeholder);
    EXPECT_EQ(users->At(0u)->get_image()->get_width(), 0); // no photo, no error: an empty picture
    EXPECT_EQ(GameCenterPendingResultCount(), 0u);
    gamekit::TheGameKit().ReleaseHeldImage(1);
    Pump();
    EXPECT_EQ(users->At(1u)->get_image()->get_width(), 2);
    EXPECT_EQ(GameCenterPendingResultCount(), 1u);
    Frames(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"profiles 3"}));

    // The older service tells a friend by the player's own flag.
    gamekit::TheGameKit().HoldImages(false);
    gamekit::TheGameKit().SetOlderService(true);
    StringArray* two = StringArray::New(2);
    two->At(0u) = vo::StringNew("G:2");
    two->At(1u) = vo::StringNew("G:3");
    ThePlatform()->LoadUsers(two, Callback<UserProfilesCallback_o>(4, "OnProfiles"));
    Pump();
    users = GameCenterPlatform_o::vo_GetStatics()->s_Users;
    ASSERT_EQ(users->maxLength, 2u);
    EXPECT_TRUE(users->At(0u)->get_isFriend());
    EXPECT_FALSE(users->At(1u)->get_isFriend());
    Frames(1);
}

TEST_F(GameCenterNativesTest, ProgressReportsGoThroughTheCache)
{
    WriteState("achievement old 30\n");
    SignIn();
    // Before any load: the achievements are loaded first and the cache
    // built from them, then the report.
    struct Report
    {
        const char* id;
        double percent;
        bool expected;
    };
    const Report reports[] = {{"first", 50, true}, {"first", 50, false}, {"first", 40, false},
                              {"old", 20, false},  {"full", 100, true},  {"full", 100, false},
                              // An empty id goes on as it is; the service refuses it.
                              {"", 10, false}};
    int tag = 0;
    for (const Report& report : reports)
    {
        ThePlatform()->ReportProgress(vo::StringNew(report.id), report.percent, Callback<SuccessCallback_o>(tag, "OnFlag"));
        Pump();
        Frames(1);
        ASSERT_EQ(g_Heard.size(), static_cast<size_t>(tag + 1));
        EXPECT_EQ(g_Heard.back(), "flag " + std::to_string(tag) + " " + (report.expected ? "1" : "0")) << report.id;
        ++tag;
    }
    // Only the rises reached the service.
    EXPECT_EQ(gamekit::TheGameKit().ReportedBanners().size(), 2u);
    gamekit::State state = gamekit::TheGameKit().Snapshot();
    EXPECT_EQ(state.achievements["first"], 50.0);
    EXPECT_EQ(state.achievements["full"], 100.0);

    // The banner switch reaches the next report.
    GameCenterPlatform_o::ShowDefaultAchievementBanner(true);
    ThePlatform()->ReportProgress(vo::StringNew("first"), 75.0, nullptr);
    Pump();
    Frames(1);
    EXPECT_EQ(gamekit::TheGameKit().ReportedBanners(), (std::vector<bool>{false, false, true}));

    // A failed report still counts as the cached progress.
    gamekit::TheGameKit().FailNext(gamekit::Request::kReportAchievement, "offline");
    g_Heard.clear();
    ThePlatform()->ReportProgress(vo::StringNew("first"), 90.0, Callback<SuccessCallback_o>(7, "OnFlag"));
    Pump();
    ThePlatform()->ReportProgress(vo::StringNew("first"), 90.0, Callback<SuccessCallback_o>(8, "OnFlag"));
    Pump();
    Frames(2);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 7 0", "flag 8 0"}));

    // A load replaces the cache and answers at once with the list.
    g_Heard.clear();
    g_SystemLines.clear();
    ThePlatform()->LoadAchievements(Callback<AchievementsCallback_o>(9, "OnAchievements"));
    Pump();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"achievements first=75 full=100 old=30"}));
    ASSERT_EQ(g_SystemLines.size(), 3u);
    EXPECT_EQ(g_SystemLines[1].rfind("Nr 1: full - 1 - ", 0), 0u) << g_SystemLines[1];
}

TEST_F(GameCenterNativesTest, DescriptionsSkipTheImageThatFailsAndTriggerAfterTheLast)
{
    WriteState("description a 10 0 First\ndescription b 20 1 Second\ndescription c 30 0 Third\n");
    for (const char* id : {"a", "b", "c"})
        WritePicture("images", id, PngOfSize(4, 4));
    SignIn();
    gamekit::TheGameKit().HoldImages(true);
    ThePlatform()->LoadAchievementDescriptions(Callback<AchievementDescriptionsCallback_o>(1, "OnDescriptions"));
    Pump();
    ASSERT_EQ(gamekit::TheGameKit().HeldImageCount(), 3u);
    DescriptionStore* cache = GameCenterPlatform_o::vo_GetStatics()->s_DescriptionCache;
    ASSERT_EQ(cache->maxLength, 3u);
    EXPECT_EQ(cache->At(1u)->get_points(), 20);
    EXPECT_TRUE(cache->At(1u)->get_hidden());
    // The second image fails: its answer counts, its image is not set.
    std::filesystem::remove(m_Folder / "gamekit" / "images" / "b.png");
    gamekit::TheGameKit().FailNext(gamekit::Request::kLoadDescriptionImage, "no image");
    gamekit::TheGameKit().HoldImages(false);
    for (size_t i = 0; i < 3; ++i)
        gamekit::TheGameKit().ReleaseHeldImage(i);
    Pump();
    EXPECT_NE(cache->At(0u)->get_image(), nullptr);
    EXPECT_NE(cache->At(2u)->get_image(), nullptr);
    EXPECT_EQ(GameCenterPendingResultCount(), 1u);
    Frames(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"descriptions 3"}));

    // The service fails: cleared to 0, then the trigger, a frame each.
    gamekit::TheGameKit().FailNext(gamekit::Request::kLoadDescriptions, "down");
    g_Heard.clear();
    ThePlatform()->LoadAchievementDescriptions(Callback<AchievementDescriptionsCallback_o>(2, "OnDescriptions"));
    Pump();
    EXPECT_EQ(g_SystemLines.back(), "Failed to load achievement descriptions down");
    Frames(2);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"descriptions 0"}));
}

TEST_F(GameCenterNativesTest, ScoresLoadForACategoryAndForAManagedLeaderboard)
{
    WriteState("board weekly The Weekly\n");
    SignIn();
    const int64_t large = (int64_t{1} << 33) + 5;
    Social_o::ReportScore(large, vo::StringNew("weekly"), Callback<SuccessCallback_o>(1, "OnFlag"));
    Pump();
    Frames(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 1 1"}));

    // By category, an error and no owner: an empty array at once.
    gamekit::TheGameKit().FailNext(gamekit::Request::kLoadScores, "offline");
    g_Heard.clear();
    ThePlatform()->LoadScoresById(vo::StringNew("weekly"), Callback<ScoresCallback_o>(2, "OnScores"));
    Pump();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"scores"}));
    EXPECT_EQ(g_SystemLines.back(), "Failed to load scores offline");
    EXPECT_EQ(GameCenterPendingResultCount(), 0u);
    // Without an error the score crosses as two halves and comes back whole.
    g_Heard.clear();
    ThePlatform()->LoadScoresById(vo::StringNew("weekly"), Callback<ScoresCallback_o>(3, "OnScores"));
    Pump();
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"scores " + std::to_string(large)}));

    // A managed leaderboard: scores, local score, range and title at once,
    // the callback a frame later.
    Leaderboard_o* board = vo::New<Leaderboard_o>();
    board->set_id(vo::StringNew("weekly"));
    g_Heard.clear();
    ThePlatform()->LoadScoresFor(reinterpret_cast<ILeaderboard_o*>(board), Callback<SuccessCallback_o>(4, "OnFlag"));
    EXPECT_TRUE(ThePlatform()->IsLoading(reinterpret_cast<ILeaderboard_o*>(board)));
    Pump();
    EXPECT_FALSE(ThePlatform()->IsLoading(reinterpret_cast<ILeaderboard_o*>(board)));
    ASSERT_EQ(board->get_scores()->maxLength, 1u);
    EXPECT_EQ(reinterpret_cast<Score_o*>(board->get_scores()->At(0u))->get_value(), large);
    EXPECT_EQ(reinterpret_cast<Score_o*>(board->get_localUserScore())->get_value(), large);
    EXPECT_EQ(board->get_maxRange(), 1u);
    EXPECT_EQ(NativeText(board->get_title()), "The Weekly");
    EXPECT_TRUE(g_Heard.empty());
    Frames(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 4 1"}));
}

// A managed leaderboard filtered to some players loads them first and asks
// for their scores alone (the service lists only the local player's); when
// they cannot be loaded, a line on the system log and a plain leaderboard.
TEST_F(GameCenterNativesTest, ALeaderboardForSomePlayersLoadsThemFirst)
{
    WriteState("other G:3 Cid\nscore weekly 70\n");
    SignIn();
    struct Row
    {
        const char* player;
        bool fails;
        uintptr_t scores;
    };
    const Row rows[] = {{"G:1", false, 1u}, {"G:3", false, 0u}, {"G:3", true, 1u}};
    for (const Row& row : rows)
    {
        Leaderboard_o* board = vo::New<Leaderboard_o>();
        board->set_id(vo::StringNew("weekly"));
        StringArray* ids = StringArray::New(1);
        ids->At(0u) = vo::StringNew(row.player);
        board->SetUserFilter(ids);
        if (row.fails)
            gamekit::TheGameKit().FailNext(gamekit::Request::kLoadPlayers, "offline");
        g_Heard.clear();
        g_SystemLines.clear();
        ThePlatform()->LoadScoresFor(reinterpret_cast<ILeaderboard_o*>(board), Callback<SuccessCallback_o>(1, "OnFlag"));
        Pump();
        Frames(1);
        EXPECT_EQ(g_Heard, (std::vector<std::string>{"flag 1 1"})) << row.player;
        ASSERT_NE(board->get_scores(), nullptr);
        EXPECT_EQ(board->get_scores()->maxLength, row.scores) << row.player;
        const bool logged = std::find(g_SystemLines.begin(), g_SystemLines.end(),
                                      "Failed to init leaderboard with player ids offline") != g_SystemLines.end();
        EXPECT_EQ(logged, row.fails) << row.player;
    }

    // Disposed before the players arrive: the answer finds no holder and
    // nothing is loaded or called.
    GcLeaderboard_o* query = vo::New<GcLeaderboard_o>(vo::New<Leaderboard_o>());
    StringArray* ids = StringArray::New(1);
    ids->At(0u) = vo::StringNew("G:3");
    g_Heard.clear();
    query->Internal_LoadScores(vo::StringNew("weekly"), 1, 10, ids, 0, 2,
                               reinterpret_cast<vo::Vo2ZozObject*>(Callback<SuccessCallback_o>(2, "OnFlag")));
    EXPECT_FALSE(query->Loading()); // no leaderboard handed over yet
    query->Dispose();
    Pump();
    Frames(2);
    EXPECT_TRUE(g_Heard.empty());
    EXPECT_EQ(GameCenterPendingResultCount(), 0u);
}

TEST_F(GameCenterNativesTest, TheLeaderboardHolderLivesFromItsLoadToItsDispose)
{
    SignIn();
    GcLeaderboard_o* query = vo::New<GcLeaderboard_o>(vo::New<Leaderboard_o>());
    EXPECT_FALSE(query->Loading()); // no holder
    query->Dispose();               // nothing to free
    query->Internal_LoadScores(vo::StringNew("weekly"), 1, 10, nullptr, 0, 2, nullptr);
    const intptr_t first = query->m_InternalLeaderboard;
    EXPECT_NE(first, 0);
    // A second load replaces the holder (the first is freed: the
    // instrumented build finds a leak otherwise).
    query->Internal_LoadScores(vo::StringNew("weekly"), 1, 10, nullptr, 0, 2, nullptr);
    EXPECT_TRUE(query->Loading());
    Pump();
    Frames(2);
    query->Dispose();
    EXPECT_EQ(query->m_InternalLeaderboard, 0);
    query->Dispose();
    EXPECT_EQ(query->m_InternalLeaderboard, 0);
}

TEST_F(GameCenterNativesTest, ScreensTakeFocusUntilThePlayerClosesThem)
{
    SignIn();
    Social_o::ShowAchievementsUI();
    EXPECT_EQ(gamekit::TheGameKit().Presented(), gamekit::View::kAchievements);
    EXPECT_FALSE(gamekit::TheGameKit().PlayerAction("sign-in"));
    ASSERT_TRUE(gamekit::TheGameKit().PlayerAction("dismiss"));
    Pump();
    ThePlatform()->ShowLeaderboardUIFor(vo::StringNew("weekly"), TimeScope::Week);
    EXPECT_EQ(gamekit::TheGameKit().Presented(), gamekit::View::kLeaderboards);
    ASSERT_TRUE(gamekit::TheGameKit().PlayerAction("dismiss"));
    Pump();
    EXPECT_EQ(m_Focus, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(gamekit::TheGameKit().Presented(), gamekit::View::kNone);
}
} // namespace
