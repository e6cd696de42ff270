// The social service over the SDK stand-in: its switches, the log-in and
// resume sequences, score posting, pictures and the screenshot upload.
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Social/SocialService.h"
#include "Managed/Game/Services/Social/SocialTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/SocialSdk/SocialSdk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

// Each test writes the SDK's state before making the service, because initialisation reads it.
// Frame and Frames let the queued answers through, and a SocialProbe_o counts the callbacks.
class SocialServiceTest : public socialtest::SocialTest
{
protected:
    // The switches are set before the component is added, because adding it runs Awake, which
    // already reads them.
    SocialService_o* MakeService(bool social, bool analytics)
    {
        m_Config->socialEnabled = social;
        m_Config->analyticsEnabled = analytics;
        return Add<SocialService_o>(MakeObject("SocialService"));
    }
    // Compares the whole recorded call, so a request must be named in full, as in "graph POST
    // me/photos".
    bool Called(const std::string& call) const
    {
        return std::find(SdkCalls().begin(), SdkCalls().end(), call) != SdkCalls().end();
    }
};

TEST_F(SocialServiceTest, WithBothSwitchesOffNothingReachesTheSdk)
{
    WriteState(socialtest::kSocialState);
    SocialService_o* service = MakeService(false, false);
    SocialProbe_o* probe = Probe();
    service->Login(probe->AsLoginDone());
    service->Resume();
    service->Logout();
    service->PostScore(100);
    service->FetchAppScores(probe->AsAction());
    service->GetPicture(vo::StringNew("u2"), probe->AsPictureReady());
    service->ShareScreenshot();
    service->LogConfigEvent(vo::StringNew("x"));
    service->OnPauseChanged(false);
    Frames(3);
    EXPECT_FALSE(service->get_IsBusy());
    EXPECT_FALSE(service->get_IsLoggedIn());
    // The counters only go up, so a zero sum proves that none of the callbacks ran: with the
    // switch off they are dropped, not called with a failure.
    EXPECT_EQ(probe->doneCalls + probe->readyCalls + probe->pictureCalls, 0);
    EXPECT_TRUE(SdkCalls().empty());
    EXPECT_FALSE(SocialSdk_o::get_IsInitialized());
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "social" / "events.txt"));
}

TEST_F(SocialServiceTest, AnalyticsAloneInitialisesTheSdkButLogsNobodyIn)
{
    WriteState(socialtest::kSocialState);
    SocialService_o* service = MakeService(false, true);
    Frame();
    EXPECT_TRUE(SocialSdk_o::get_IsInitialized());
    // The SDK is ready by now, so it is the social switch alone that stops this log-in.
    service->Login(nullptr);
    service->LogConfigEvent(vo::StringNew("IPhonePlayer 1.0"));
    Frame();
    EXPECT_FALSE(service->get_IsBusy());
    EXPECT_FALSE(Called("login-read"));
    // The activation line comes first, from OnSdkInitialised, and the configuration event follows
    // it.
    EXPECT_EQ(ReadSocialFile("events.txt"),
              "activate_app app=app-1\nconfiguration platform=IPhonePlayer 1.0\n");
    // Back from a pause: activated again.
    service->OnPauseChanged(true);
    service->OnPauseChanged(false);
    // One activation comes from the initialisation and one from the return; entering the pause
    // adds none.
    EXPECT_EQ(std::count(SdkCalls().begin(), SdkCalls().end(), "activate"), 2);
}

TEST_F(SocialServiceTest, ALoginKeepsTheIdentityAndTheFriendsScores)
{
    WriteState(socialtest::kSocialState);
    SocialService_o* service = MakeService(true, false);
    SocialProbe_o* probe = Probe();
    service->add_Changed(probe->AsChanged());
    // Before the SDK is initialised the login returns without calling back.
    service->Login(probe->AsLoginDone());
    EXPECT_FALSE(service->get_IsBusy());
    Frame();
    ASSERT_TRUE(SocialSdk_o::get_IsInitialized());
    service->Login(probe->AsLoginDone());
    EXPECT_TRUE(service->get_IsBusy());
    EXPECT_TRUE(service->get_IsLoggingIn());
    // Changed fires once when the sequence starts, again when it ends (2) and once more at the
    // log-out (3).
    EXPECT_EQ(probe->changedCalls, 1);
    // The sequence has three steps, each waiting for an answer of the SDK, so one frame would not
    // be enough.
    Frames(4);
    EXPECT_EQ(probe->doneCalls, 1);
    EXPECT_TRUE(probe->lastOk);
    EXPECT_FALSE(service->get_IsBusy());
    EXPECT_FALSE(service->get_IsLoggingIn());
    EXPECT_TRUE(service->get_IsLoggedIn());
    EXPECT_EQ(probe->changedCalls, 2);
    EXPECT_EQ(Utf8(service->get_UserId()), "u1");
    EXPECT_EQ(Utf8(service->get_AccessToken()), "tok");
    // The expiry in seconds since 1970 converted to DateTime ticks: 621355968000000000 is the tick
    // count at the start of 1970, and a second has 10,000,000 ticks. 4102444800 seconds reach the
    // start of 2100.
    EXPECT_EQ(service->get_TokenExpiry(), 621355968000000000LL + 4102444800LL * 10000000LL);
    EXPECT_EQ(service->get_Data()->get_Count(), 2);
    EXPECT_EQ(Utf8(service->PermissionsText()), "public_profile, user_friends, publish_actions");

    service->Logout();
    EXPECT_EQ(Utf8(service->get_UserId()), "");
    EXPECT_EQ(service->get_TokenExpiry(), 0);
    EXPECT_FALSE(service->get_IsLoggedIn());
    EXPECT_EQ(probe->changedCalls, 3);
    service->remove_Changed(probe->AsChanged());
    service->Logout();
    EXPECT_EQ(probe->changedCalls, 3);
}

TEST_F(SocialServiceTest, AFailedPublishStepLeavesTheIdentityEmpty)
{
    WriteState(socialtest::kSocialState);
    SocialService_o* service = MakeService(true, false);
    Frame();
    service->Login(nullptr);
    Frames(4);
    // A filled identity first, so that the empty one checked at the end is the work of the failed
    // run and not just the initial value.
    ASSERT_EQ(Utf8(service->get_UserId()), "u1");
    // Logged out with the read permissions kept; the publish log-in refused.
    SocialSdk_o::LogOut();
    // The answers are used in order: the read step succeeds with a token, then the publish step
    // gets the error and ends the sequence with false.
    socialsdk::TheSocialSdk().ScriptAnswer({"", false, R"({"access_token":"tok"})"});
    socialsdk::TheSocialSdk().ScriptAnswer({"refused", false, ""});
    SocialProbe_o* probe = Probe();
    service->Login(probe->AsLoginDone());
    Frames(4);
    EXPECT_EQ(probe->doneCalls, 1);
    EXPECT_FALSE(probe->lastOk);
    EXPECT_EQ(Utf8(service->get_UserId()), "");
    EXPECT_EQ(Utf8(service->get_AccessToken()), "");
    EXPECT_FALSE(service->get_IsBusy());
}

TEST_F(SocialServiceTest, OnlyAScoreAboveTheBestIsPosted)
{
    WriteState(socialtest::kSocialState);
    SocialService_o* service = MakeService(true, false);
    Frame();
    service->PostScore(50); // no entry yet: nothing
    service->Login(nullptr);
    Frames(4);
    auto posts = [&] { return std::count(SdkCalls().begin(), SdkCalls().end(), "graph POST me/scores"); };
    // The player's best is 40, so an equal score returns before busy is raised.
    service->PostScore(40);
    EXPECT_FALSE(service->get_IsBusy());
    m_Hud->noticePending = true;
    // 41 would beat the best, but the pending notice blocks it. The score is not queued either: it
    // goes out only when PostScore is called again below.
    service->PostScore(41);
    m_Hud->noticePending = false;
    EXPECT_EQ(posts(), 0);
    service->PostScore(41);
    EXPECT_TRUE(service->get_IsBusy());
    Frame();
    EXPECT_FALSE(service->get_IsBusy());
    EXPECT_EQ(posts(), 1);
    // The posted score has replaced the old one in the SDK's stored state, not merely been sent.
    EXPECT_NE(ReadSocialFile("state.json").find(R"({"id":"u1","name":"Ann","score":41})"), std::string::npos);
}

TEST_F(SocialServiceTest, AppScoresAndPictures)
{
    WriteState(socialtest::kSocialState);
    SocialService_o* service = MakeService(true, false);
    Frame();
    service->Login(nullptr);
    Frames(4);
    SocialProbe_o* probe = Probe();
    service->FetchAppScores(probe->AsAction());
    EXPECT_TRUE(service->get_IsBusy());
    EXPECT_FALSE(service->get_HasAppScores());
    Frame();
    EXPECT_EQ(probe->readyCalls, 1);
    EXPECT_TRUE(service->get_HasAppScores());
    // The app's list replaces the two friends' entries in the shared data instead of joining them.
    EXPECT_EQ(service->get_Data()->get_Count(), 1);

    // A cached picture answers synchronously; a missing one after its fetch,
    // with null.
    auto* picture = vo::New<DorodEngine::Texture2D_o>(2, 2);
    service->get_Data()->SetPicture(vo::StringNew("u9"), picture);
    service->GetPicture(vo::StringNew("u9"), probe->AsPictureReady());
    EXPECT_EQ(probe->pictureCalls, 1);
    EXPECT_EQ(probe->lastPicture, picture);
    // No picture is cached for u1, so the call returns before any answer and the counter stays at
    // 1 until frames have passed.
    service->GetPicture(vo::StringNew("u1"), probe->AsPictureReady());
    EXPECT_EQ(probe->pictureCalls, 1);
    Frames(2);
    EXPECT_EQ(probe->pictureCalls, 2);
    EXPECT_EQ(probe->lastPicture, nullptr);
}

TEST_F(SocialServiceTest, ResumeFetchesTheFriendsScoresOfALoggedInUser)
{
    std::string state = socialtest::kSocialState;
    // 16 is the length of the text searched for, quotes included, both here and for the empty
    // permission list below. If the shared state were worded differently, find would return npos
    // and replace would throw.
    state.replace(state.find(R"("loggedIn":false)"), 16, R"("loggedIn":true)");
    state.replace(state.find(R"("permissions":[])"), 16,
                  R"("permissions":["public_profile","user_friends","publish_actions"])");
    WriteState(state);
    SocialService_o* service = MakeService(true, false);
    Frame();
    service->Resume();
    // Resuming has two steps, the restored session and the friends' scores, with no log-in step
    // between them.
    Frames(3);
    EXPECT_EQ(Utf8(service->get_UserId()), "u1");
    EXPECT_EQ(service->get_Data()->get_Count(), 2);
    EXPECT_TRUE(Called("refresh"));
}

TEST_F(SocialServiceTest, AScreenshotIsUploadedAndItsTextureReleased)
{
    std::string state = socialtest::kSocialState;
    // Logged in with all three permissions from the start, since ShareScreenshot does nothing when
    // get_IsLoggedIn is false.
    state.replace(state.find(R"("loggedIn":false)"), 16, R"("loggedIn":true)");
    state.replace(state.find(R"("permissions":[])"), 16,
                  R"("permissions":["public_profile","user_friends","publish_actions"])");
    WriteState(state);
    SocialService_o* service = MakeService(true, false);
    Frame();
    // Counts the live textures before the upload; an equal count afterwards shows that the
    // screen-sized one was destroyed and not left behind.
    const uintptr_t before = DorodEngine::Object_FindObjectsOfTypeOf<DorodEngine::Texture2D_o>()->maxLength;
    service->ShareScreenshot();
    Frames(2);
    EXPECT_TRUE(Called("graph POST me/photos"));
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "social" / "photo-1.png"));
    const uintptr_t after = DorodEngine::Object_FindObjectsOfTypeOf<DorodEngine::Texture2D_o>()->maxLength;
    EXPECT_EQ(after, before);
}
} // namespace
