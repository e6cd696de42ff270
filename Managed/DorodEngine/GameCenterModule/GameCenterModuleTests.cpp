// The social API as scripts see it, over natives this program stands in for
// (each records its call): the records' defaults, the conversions of the
// native records, sign-in and the local user, the verified requests and
// their failure answers, the shared arrays of the answering methods and the
// leaderboard queries.
#include "Managed/DorodEngine/GameCenterModule/GameCenterModule.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::SocialPlatforms;
using namespace DorodEngine::SocialPlatforms::GameCenter;

std::vector<std::string> g_NativeCalls;
bool g_SignedIn = false;
// Written by FakeReportScore alone; a test reads it right after its own ReportScore.
vo::Vo2ZozObject* g_LastCallbackObject = nullptr;
// The next answer of FakeLeaderboardLoading. Counting up shows whether a poll reached the native
// anew or an older answer was kept.
int32_t g_Loading = 0;

// A null string becomes the word "null", so a missing argument shows up as a readable mismatch in
// the recorded call instead of a crash.
std::string Text(vo::Vo2ZozString* text)
{
    return text == nullptr ? std::string("null") : std::string(ScriptingStringToCppString(text).c_str());
}

// The natives, as the shell's bindings would answer them.
void FakeAuthenticate() { g_NativeCalls.push_back("Authenticate"); }
int32_t FakeAuthenticated() { return g_SignedIn ? 1 : 0; }
// The name and the id follow g_SignedIn at the moment of the call, so a test can switch the
// service to signed in and then see when the platform reads the user again.
vo::Vo2ZozString* FakeUserName() { return vo::StringNew(g_SignedIn ? "Ace" : ""); }
vo::Vo2ZozString* FakeUserID() { return vo::StringNew(g_SignedIn ? "G:42" : ""); }
int32_t FakeUnderage() { return 0; }
Texture2D_o* FakeUserImage() { return nullptr; }
// Records the request and keeps the callback without answering. A test plays the service's answer
// itself by calling the matching wrapper.
void FakeReportScore(int64_t score, vo::Vo2ZozString* board, vo::Vo2ZozObject* callback)
{
    g_NativeCalls.push_back("ReportScore " + std::to_string(score) + " " + Text(board));
    g_LastCallbackObject = callback;
}
void FakeShowAchievementsUI() { g_NativeCalls.push_back("ShowAchievementsUI"); }
void FakeShowSpecific(vo::Vo2ZozString* board, int32_t scope)
{
    g_NativeCalls.push_back("ShowSpecificLeaderboardUI " + Text(board) + " " + std::to_string(scope));
}
// An instance native gets its object as the first argument. The entry lists category, from, count,
// filter, player scope and time scope, as in "LoadScores weekly 11 5 nofilter 1 0"; a filter that
// is present is recorded by its number of ids. The callback is not recorded.
void FakeLeaderboardLoadScores(GcLeaderboard_o* self, vo::Vo2ZozString* category, int32_t from, int32_t count,
                               StringArray* ids, int32_t playerScope, int32_t timeScope, vo::Vo2ZozObject*)
{
    g_NativeCalls.push_back("LoadScores " + Text(category) + " " + std::to_string(from) + " " + std::to_string(count) +
                            " " + (ids == nullptr ? std::string("nofilter") : std::to_string(ids->maxLength)) + " " +
                            std::to_string(playerScope) + " " + std::to_string(timeScope));
}
// Returns the count before raising it: the first poll gets 0, which reads as not loading, and the
// second gets 1, which reads as loading.
int32_t FakeLeaderboardLoading(GcLeaderboard_o*) { return g_Loading++; }
void FakeLeaderboardDispose(GcLeaderboard_o*) { g_NativeCalls.push_back("Dispose"); }

#define GC_NATIVE(name) "DorodEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" name

// A script's callbacks, recording what they get.
std::vector<std::string> g_Answers;
// The target object of the callbacks the tests hand to the platform. Its methods are looked up by
// name and parameter count, so renaming one means changing the string at each lookup, which the
// compiler does not check.
VO_MANAGED_CLASS(SocialProbe, vo::Object_o, kGameCenterModuleAssembly, "GameCenterModuleTests", vo::kClassPublic,
    FIELD(Public, int32_t, tag),
    FIELD(Public, UserProfileArray*, lastProfiles),
    FIELD(Public, AchievementDescriptionArray*, lastDescriptions),
    METHOD(Public, void, OnFlag, (bool success)),
    METHOD(Public, void, OnProfiles, (UserProfileArray * profiles)),
    METHOD(Public, void, OnDescriptions, (AchievementDescriptionArray * descriptions)),
    METHOD(Public, void, OnScores, (ScoreArray * scores)));
// The flag is written as a digit: tag 1 with false gives "flag 1 0". The tag tells which probe was
// called when several are waiting.
void SocialProbe_o::OnFlag(bool success) { g_Answers.push_back("flag " + std::to_string(tag) + " " + std::to_string(success)); }
// Keeps the array it was given, not a copy, so a test can look at the entries after the callback
// has returned. The length is read straight away, so the platform has to answer with an array even
// when it has no profiles.
void SocialProbe_o::OnProfiles(UserProfileArray* profiles)
{
    lastProfiles = profiles;
    g_Answers.push_back("profiles " + std::to_string(profiles->maxLength));
}
// Keeping the reference lets a test compare two answers by identity and see a later load change
// the earlier answer.
void SocialProbe_o::OnDescriptions(AchievementDescriptionArray* descriptions)
{
    lastDescriptions = descriptions;
    g_Answers.push_back("descriptions " + std::to_string(descriptions->maxLength));
}
void SocialProbe_o::OnScores(ScoreArray* scores) { g_Answers.push_back("scores " + std::to_string(scores->maxLength)); }
VO_DEFINE_TYPE(SocialProbe_o);

SocialProbe_o* Probe(int32_t tag)
{
    SocialProbe_o* probe = vo::New<SocialProbe_o>();
    probe->tag = tag;
    return probe;
}
// The delegate binds the probe as its target; the 1 is the parameter count that picks the method
// together with its name.
SuccessCallback_o* FlagCallback(SocialProbe_o* probe)
{
    return SuccessCallback_o::New(probe, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "OnFlag", 1));
}

// The cast is unchecked. It holds because get_Instance creates a GameCenterPlatform_o and nothing
// in these tests installs another platform.
GameCenterPlatform_o* Platform() { return reinterpret_cast<GameCenterPlatform_o*>(ActivePlatform_o::get_Instance()); }

// Starts the scripting runtime and registers the natives once for the suite, then puts the
// platform's statics and the recorded state back before each test, so that tests do not depend on
// their order.
class GameCenterModuleTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kGameCenterModuleAssembly, &RegisterGameCenterModuleClasses);
        ScriptingRegisterInternalCall(GC_NATIVE("Internal_Authenticate"), reinterpret_cast<const void*>(&FakeAuthenticate));
        ScriptingRegisterInternalCall(GC_NATIVE("Internal_Authenticated"), reinterpret_cast<const void*>(&FakeAuthenticated));
        ScriptingRegisterInternalCall(GC_NATIVE("Internal_UserName"), reinterpret_cast<const void*>(&FakeUserName));
        ScriptingRegisterInternalCall(GC_NATIVE("Internal_UserID"), reinterpret_cast<const void*>(&FakeUserID));
        ScriptingRegisterInternalCall(GC_NATIVE("Internal_Underage"), reinterpret_cast<const void*>(&FakeUnderage));
        ScriptingRegisterInternalCall(GC_NATIVE("Internal_UserImage"), reinterpret_cast<const void*>(&FakeUserImage));
        ScriptingRegisterInternalCall(GC_NATIVE("Internal_ReportScore"), reinterpret_cast<const void*>(&FakeReportScore));
        ScriptingRegisterInternalCall(GC_NATIVE("Internal_ShowAchievementsUI"),
                                      reinterpret_cast<const void*>(&FakeShowAchievementsUI));
        ScriptingRegisterInternalCall(GC_NATIVE("Internal_ShowSpecificLeaderboardUI"),
                                      reinterpret_cast<const void*>(&FakeShowSpecific));
        ScriptingRegisterInternalCall("DorodEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
                                      reinterpret_cast<const void*>(&FakeLeaderboardLoadScores));
        ScriptingRegisterInternalCall("DorodEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading",
                                      reinterpret_cast<const void*>(&FakeLeaderboardLoading));
        ScriptingRegisterInternalCall("DorodEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose",
                                      reinterpret_cast<const void*>(&FakeLeaderboardDispose));
    }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        GameCenterPlatform_o::ResetForTests();
        g_NativeCalls.clear();
        g_Answers.clear();
        g_SignedIn = false;
        g_Loading = 0;
    }
    // Signs in without the Authenticate round trip. Reading the local user fills it in because the
    // service now answers signed in and the user, new since SetUp, still has the placeholder id.
    static void SignIn()
    {
        g_SignedIn = true;
        Platform()->get_localUser();
    }
};

TEST_F(GameCenterModuleTest, NewRecordsCarryTheirDefaults)
{
    Leaderboard_o* board = vo::New<Leaderboard_o>();
    // A new board asks for ten scores from the first rank on; ranks count from 1.
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    EXPECT_EQ(board->get_userScope(), UserScope::Global);
    EXPECT_EQ(board->get_timeScope(), TimeScope::AllTime);
    EXPECT_EQ(board->get_scores()->maxLength, 0u);
    EXPECT_EQ(board->GetUserFilter()->maxLength, 0u);
    EXPECT_EQ(board->get_maxRange(), 0u);
    // A board that was never loaded still has a local score object, with -1 as the rank for "not
    // ranked", so scripts can read it without a null check.
    auto* local = reinterpret_cast<Score_o*>(board->get_localUserScore());
    EXPECT_EQ(local->get_value(), 0);
    EXPECT_EQ(local->get_rank(), -1);
    // The local score belongs to the board from the start: it carries the board's own id.
    EXPECT_TRUE(vo::StringTextEquals(local->get_leaderboardID(), board->get_id()));

    LocalUser_o* user = vo::New<LocalUser_o>();
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_FALSE(user->get_underage());
    EXPECT_EQ(user->get_friends()->maxLength, 0u);
    EXPECT_EQ(Text(user->get_id()), kPlaceholderUserID);
    EXPECT_EQ(user->get_state(), UserState::Offline);
    ASSERT_NE(user->get_image(), nullptr);

    Achievement_o* achievement = vo::New<Achievement_o>(vo::StringNew("first"), 25.0);
    EXPECT_FALSE(achievement->get_completed());
    EXPECT_FALSE(achievement->get_hidden());
    EXPECT_EQ(achievement->get_lastReportedDate().Ticks(), 0);

    Score_o* score = vo::New<Score_o>(vo::StringNew("board"), int64_t{7});
    EXPECT_EQ(score->get_rank(), -1);
    EXPECT_EQ(Text(score->get_userID()), kPlaceholderUserID);
}

TEST_F(GameCenterModuleTest, NativeRecordsConvertValuesAndDates)
{
    struct Case
    {
        int32_t low, high;
        int64_t value;
    };
    // The halves are joined as bits. A low half of -1 is 0xFFFFFFFF and gives 4294967295, not -1;
    // the sign comes from the high half alone, so a high half of -1 with a low half of 0 gives
    // -4294967296.
    const Case cases[] = {{-1, 0, 4294967295LL}, {0, 1, 4294967296LL}, {5, 0, 5}, {0, -1, -4294967296LL}};
    for (const Case& c : cases)
    {
        GcScoreData_v data{};
        data.m_ValueLow = c.low;
        data.m_ValueHigh = c.high;
        EXPECT_EQ(data.ToScore()->get_value(), c.value) << c.low << " " << c.high;
    }

    GcAchievementData_v achievement{};
    achievement.m_Identifier = vo::StringNew("a");
    // Seconds since 1970 in UTC: 1600000000 is 13 September 2020, 12:26:40. Checking the hour as
    // well would reveal a time-zone shift.
    achievement.m_LastReportedDate = 1600000000;
    // Not 1 on purpose: for an achievement's flags a value other than zero is true, unlike the
    // friend flag below.
    achievement.m_Completed = 2;
    vo::DateTime date = achievement.ToAchievement()->get_lastReportedDate();
    EXPECT_EQ(date.Year(), 2020);
    EXPECT_EQ(date.Month(), 9);
    EXPECT_EQ(date.Day(), 13);
    EXPECT_EQ(date.Hour(), 12);
    EXPECT_EQ(date.Minute(), 26);
    EXPECT_EQ(date.Second(), 40);
    EXPECT_TRUE(achievement.ToAchievement()->get_completed());

    // Only exactly 1 is a friend.
    GcUserProfileData_v profile{};
    profile.isFriend = 2;
    EXPECT_FALSE(profile.ToUserProfile()->get_isFriend());
    profile.isFriend = 1;
    EXPECT_TRUE(profile.ToUserProfile()->get_isFriend());
    EXPECT_EQ(profile.ToUserProfile()->get_state(), UserState::Offline);
}

TEST_F(GameCenterModuleTest, BeforeSignInVerifiedRequestsAnswerFalseWithoutTheNative)
{
    // Starts before the first request, so the count at the end covers every refusal in this test.
    LogCapture log;
    SocialProbe_o* probe = Probe(1);
    Social_o::ReportScore(100, vo::StringNew("board"), FlagCallback(probe));
    Social_o::ShowAchievementsUI();
    Platform()->LoadUsers(nullptr, UserProfilesCallback_o::New(probe, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "OnProfiles", 1)));
    // Not verified: passed on as it is.
    Platform()->ShowLeaderboardUIFor(vo::StringNew("weekly"), TimeScope::Week);
    // A null callback gets nothing and nothing breaks.
    Social_o::ReportProgress(vo::StringNew("a"), 10.0, nullptr);

    // The flag request answers false and the users request an empty array, both before the call
    // returns. ReportProgress with its null callback and ShowAchievementsUI leave no answer.
    EXPECT_EQ(g_Answers, (std::vector<std::string>{"flag 1 0", "profiles 0"}));
    EXPECT_EQ(g_NativeCalls, (std::vector<std::string>{"ShowSpecificLeaderboardUI weekly 1"}));
    // One line for each refused request: ReportScore, ShowAchievementsUI, LoadUsers and
    // ReportProgress. The leaderboard request is not checked and logs nothing.
    EXPECT_EQ(log.Count(), 4u);
}

TEST_F(GameCenterModuleTest, SignInAnswersOnlyTheLatestCallbackOnceWithTheUserFilledIn)
{
    ILocalUser_o* user = Social_o::get_localUser();
    auto* local = reinterpret_cast<LocalUser_o*>(user);
    local->Authenticate(FlagCallback(Probe(1)));
    // Both calls reach the native, but there is one slot for the callback, so probe 2 takes the
    // place of probe 1.
    local->Authenticate(FlagCallback(Probe(2)));
    EXPECT_EQ(g_NativeCalls, (std::vector<std::string>{"Authenticate", "Authenticate"}));

    g_SignedIn = true;
    // The service's answer, played by hand. The second call finds the slot already emptied, so
    // probe 2 hears of the sign-in once.
    GameCenterPlatform_o::AuthenticateCallbackWrapper(1, nullptr);
    GameCenterPlatform_o::AuthenticateCallbackWrapper(1, nullptr);
    EXPECT_EQ(g_Answers, (std::vector<std::string>{"flag 2 1"}));
    // The user object read before signing in is the one filled in, so a reference held by a script
    // stays good.
    EXPECT_TRUE(local->get_authenticated());
    EXPECT_EQ(Text(local->get_id()), "G:42");
    EXPECT_EQ(Text(local->get_userName()), "Ace");

    // Signed in now, a verified request reaches the native with its callback.
    SocialProbe_o* probe = Probe(3);
    SuccessCallback_o* callback = FlagCallback(probe);
    // 1 << 33 is 8589934592, more than 32 bits hold, so a score narrowed on its way to the native
    // would show in the recorded text.
    Social_o::ReportScore(int64_t{1} << 33, vo::StringNew("board"), callback);
    EXPECT_EQ(g_NativeCalls.back(), "ReportScore 8589934592 board");
    // The native gets the very callback object, which the wrapper below takes back as its first
    // argument.
    EXPECT_EQ(g_LastCallbackObject, reinterpret_cast<vo::Vo2ZozObject*>(callback));
    GameCenterPlatform_o::ScoreCallbackWrapper(callback, 1);
    EXPECT_EQ(g_Answers.back(), "flag 3 1");
}

TEST_F(GameCenterModuleTest, ReadingTheLocalUserFillsItInWhenTheServiceHasAPlayerSignedIn)
{
    // Set before the first read and with no Authenticate call: the service already has a player,
    // and reading the user is enough to pick that up.
    g_SignedIn = true;
    auto* local = reinterpret_cast<LocalUser_o*>(Social_o::get_localUser());
    EXPECT_TRUE(local->get_authenticated());
    EXPECT_EQ(Text(local->get_id()), "G:42");
}

TEST_F(GameCenterModuleTest, AnsweringMethodsShareTheirArraysAsDescribed)
{
    SignIn();
    SocialProbe_o* first = Probe(1);
    SocialProbe_o* second = Probe(2);
    auto descriptions = [](SocialProbe_o* p) {
        return AchievementDescriptionsCallback_o::New(p, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "OnDescriptions", 1));
    };
    auto fill = [](const char* id, int32_t index) {
        GcAchievementDescriptionData_v data{};
        data.m_Identifier = vo::StringNew(id);
        GameCenterPlatform_o::SetAchievementDescription(data, index);
    };
    GameCenterPlatform_o::ClearAchievementDescriptions(2);
    fill("one", 0);
    fill("two", 1);
    GameCenterPlatform_o::TriggerAchievementDescriptionCallback(descriptions(first));
    // Same size as before, so the array is kept along with its old entries; slot 0 is then
    // overwritten and slot 1 still holds "two".
    GameCenterPlatform_o::ClearAchievementDescriptions(2);
    fill("three", 0);
    GameCenterPlatform_o::TriggerAchievementDescriptionCallback(descriptions(second));
    // The same array: the first callback's now holds the second load's entry.
    EXPECT_EQ(first->lastDescriptions, second->lastDescriptions);
    auto* entry = reinterpret_cast<AchievementDescription_o*>(first->lastDescriptions->At(0u));
    EXPECT_EQ(Text(entry->get_id()), "three");

    // Out-of-range indices are logged and ignored; an image for an empty slot raises.
    LogCapture log;
    GameCenterPlatform_o::SetAchievementDescriptionImage(nullptr, 5);
    GameCenterPlatform_o::SetFriendImage(nullptr, 0);
    // The description image logs one line and the friend image two, the second giving the index
    // and the number of players.
    EXPECT_EQ(log.Count(), 3u);
    // Going from zero slots to one makes a new array whose slot is still null. The index is then
    // in range, so the image call gets past the bounds check and raises on the empty slot.
    GameCenterPlatform_o::ClearUsers(1);
    EXPECT_THROW(GameCenterPlatform_o::SetUserImage(nullptr, 0), vo::ManagedException);

    // A users request the service knows nothing of calls back with the previous array.
    GcUserProfileData_v user{};
    user.userID = vo::StringNew("G:7");
    GameCenterPlatform_o::SetUser(user, 0);
    SocialProbe_o* users = Probe(3);
    GameCenterPlatform_o::TriggerUsersCallbackWrapper(
        UserProfilesCallback_o::New(users, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "OnProfiles", 1)));
    // No ClearUsers or SetUser comes between the two triggers, so the second answer is the same
    // array with the player "G:7" still in it.
    GameCenterPlatform_o::TriggerUsersCallbackWrapper(
        UserProfilesCallback_o::New(users, vo::ClassGetMethod(SocialProbe_o::vo_Class(), "OnProfiles", 1)));
    EXPECT_EQ(g_Answers.back(), "profiles 1");
    EXPECT_EQ(Text(reinterpret_cast<UserProfile_o*>(users->lastProfiles->At(0u))->get_id()), "G:7");
}

TEST_F(GameCenterModuleTest, LeaderboardQueriesPassTheBoardAndIsLoadingFollowsTheFirstQuery)
{
    SignIn();
    Leaderboard_o* board = vo::New<Leaderboard_o>();
    board->set_id(vo::StringNew("weekly"));
    board->set_range(Range_v{11, 5});
    board->set_userScope(UserScope::FriendsOnly);
    board->set_timeScope(TimeScope::Today);
    Platform()->LoadScoresFor(reinterpret_cast<ILeaderboard_o*>(board), FlagCallback(Probe(1)));
    // A new board's filter is empty and reaches the native as null, recorded as "nofilter". With
    // two ids set, the second query passes the array, recorded as 2.
    StringArray* filter = StringArray::New(2);
    filter->At(0u) = vo::StringNew("G:1");
    filter->At(1u) = vo::StringNew("G:2");
    board->SetUserFilter(filter);
    Platform()->LoadScoresFor(reinterpret_cast<ILeaderboard_o*>(board), nullptr);
    EXPECT_EQ(g_NativeCalls, (std::vector<std::string>{"LoadScores weekly 11 5 nofilter 1 0", "LoadScores weekly 11 5 2 1 0"}));

    // The first query answers, each time anew (the stand-in counts up).
    EXPECT_FALSE(Platform()->IsLoading(reinterpret_cast<ILeaderboard_o*>(board)));
    // The board now has two queries. Both polls go to the first one, whose native answers 0 and
    // then 1, so the result turns from false to true.
    EXPECT_TRUE(Platform()->IsLoading(reinterpret_cast<ILeaderboard_o*>(board)));
    // A board without a query answers false from the end of the search, without asking a native.
    EXPECT_FALSE(Platform()->IsLoading(reinterpret_cast<ILeaderboard_o*>(vo::New<Leaderboard_o>())));

    // The companion hands results to its leaderboard.
    GcLeaderboard_o* query = vo::New<GcLeaderboard_o>(board);
    GcScoreDataArray* datas = GcScoreDataArray::New(1);
    // High half 1 and low half 0 make 1 << 32, which would be lost if just the low half were read.
    datas->At(0u).m_ValueHigh = 1;
    query->SetScores(datas);
    query->SetMaxRange(40);
    query->SetTitle(vo::StringNew("Weekly"));
    ASSERT_EQ(board->get_scores()->maxLength, 1u);
    EXPECT_EQ(reinterpret_cast<Score_o*>(board->get_scores()->At(0u))->get_value(), int64_t{1} << 32);
    EXPECT_EQ(board->get_maxRange(), 40u);
    EXPECT_EQ(Text(board->get_title()), "Weekly");
}
} // namespace
