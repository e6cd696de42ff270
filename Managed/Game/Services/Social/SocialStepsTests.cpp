// The social score data, the steps and their sequences over the SDK
// stand-in.
#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"
#include "Managed/Game/Services/Social/FetchFriendScoresStep.h"
#include "Managed/Game/Services/Social/FetchPictureStep.h"
#include "Managed/Game/Services/Social/LoginPublishStep.h"
#include "Managed/Game/Services/Social/LoginReadStep.h"
#include "Managed/Game/Services/Social/RestoreSessionStep.h"
#include "Managed/Game/Services/Social/SocialService.h"
#include "Managed/Game/Services/Social/SocialTestFixture.h"
#include "Managed/Game/Services/Social/StepSequence.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/SocialSdk/SocialSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace
{
using namespace SpaceShooter;
using votesting::Utf8;

// Runs real steps against the scripted SDK of the fixture. A test usually writes a state, starts a
// step with a probe as its callback, delivers the waiting answers and then reads the probe's
// counters and the SDK's call log.
class SocialStepsTest : public socialtest::SocialTest
{
protected:
    // The match is on the whole logged text, such as "login-read". SdkCalls returns a reference,
    // so the iterators compared here belong to one vector.
    bool Called(const std::string& call) const
    {
        return std::find(SdkCalls().begin(), SdkCalls().end(), call) != SdkCalls().end();
    }
    // Frames until the step is done (the download's frames), at most 100.
    void FramesUntilDone(SocialProbe_o* probe)
    {
        // The limit lets a step that does not finish fail the test instead of hanging it. The loop
        // looks for doneCalls 0, so it needs a probe that has not been called yet; with a used one
        // it would run no frame at all.
        for (int i = 0; i < 100 && probe->doneCalls == 0; ++i)
            Frame();
    }
    // Logged in as Ann with the given permissions.
    void LogInWith(const char* permissions)
    {
        std::string state = socialtest::kSocialState;
        // 16 is the length of both texts searched for, "loggedIn":false and "permissions":[] with
        // their quotes. They must stand in kSocialState exactly so, without spaces: otherwise find
        // returns npos and replace throws.
        state.replace(state.find(R"("loggedIn":false)"), 16, R"("loggedIn":true)");
        state.replace(state.find(R"("permissions":[])"), 16, std::string(R"("permissions":[)") + permissions + "]");
        WriteState(state);
        InitSdk();
    }
    static vo::Vo2ZozString* Text(const char* s) { return vo::StringNew(s); }
};

// For one user the higher score and the lower position win, while the name is replaced by the
// latest one.
TEST_F(SocialStepsTest, ScoreDataRaisesScoresLowersPositionsAndKeepsPictures)
{
    auto* data = vo::New<SocialData_o>();
    data->AddOrUpdate(Text("u1"), Text("Ann"), 10, 3);
    // The score stays at the larger of 10 and 7, the position drops to the smaller of 3 and 1, and
    // the name changes.
    data->AddOrUpdate(Text("u1"), Text("Annie"), 7, 1);
    ScoreEntry_o* entry = data->TryGetEntry(Text("u1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Utf8(entry->name), "Annie");
    EXPECT_EQ(entry->score, 10);
    EXPECT_EQ(entry->position, 1);
    // The entry is still found under its former position 3 as well as under its new position 1;
    // position 2 was not given to anyone.
    EXPECT_EQ(data->GetEntryAt(3), entry);
    EXPECT_EQ(data->GetEntryAt(1), entry);
    EXPECT_EQ(data->GetEntryAt(2), nullptr);
    data->AddOrUpdate(Text("u1"), Text("Ann"), 12, 5);
    EXPECT_EQ(entry->score, 12);
    EXPECT_EQ(entry->position, 1);
    EXPECT_EQ(data->get_Count(), 1);

    auto* picture = vo::New<DorodEngine::Texture2D_o>(2, 2);
    data->SetPicture(Text("u1"), picture);
    // Clear empties the entries and the position lookup but leaves the pictures, so a reload of
    // the scores does not lose them.
    data->Clear();
    EXPECT_EQ(data->get_Count(), 0);
    EXPECT_EQ(data->GetEntryAt(1), nullptr);
    EXPECT_EQ(data->TryGetPicture(Text("u1")), picture);
    EXPECT_EQ(data->TryGetPicture(Text("u2")), nullptr);
}

TEST_F(SocialStepsTest, ASequenceStopsAtTheFirstFailure)
{
    // answers holds what each probe step finishes with, result what the sequence reports, and runs
    // how often each step ran in the first pass.
    struct Case
    {
        std::vector<bool> answers;
        bool result;
        std::vector<int32_t> runs;
    };
    // In the first row the second step answers false, so the third keeps 0 runs and the whole
    // result is false. The last row has no steps and still reports true.
    const Case cases[] = {
        {{true, false, true}, false, {1, 1, 0}},
        {{true, true, true}, true, {1, 1, 1}},
        {{false}, false, {1}},
        {{}, true, {}},
    };
    for (const Case& c : cases)
    {
        auto* sequence = vo::New<StepSequence_o>();
        std::vector<ProbeStep_o*> steps;
        for (bool answer : c.answers)
        {
            steps.push_back(vo::New<ProbeStep_o>());
            steps.back()->answer = answer;
            sequence->Add(steps.back());
        }
        SocialProbe_o* probe = Probe();
        sequence->Start(probe->AsStepDone());
        // The probe steps finish inside Run, so the whole sequence is over when Start returns and
        // no frame is needed.
        EXPECT_EQ(probe->doneCalls, 1);
        EXPECT_EQ(probe->lastOk, c.result);
        EXPECT_FALSE(sequence->get_IsBusy());
        for (size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_EQ(steps[i]->runs, c.runs[i]) << "step " << i;
            EXPECT_FALSE(steps[i]->busy);
        }
        // A sequence runs again from its start.
        sequence->Start(probe->AsStepDone());
        // The count goes from 1 to 2 whatever the answers were: a failed sequence can be started
        // again just like a completed one.
        EXPECT_EQ(probe->doneCalls, 1 + 1);
    }
}

// An empty error text and a null one both mean that there was no error. Each refused row differs
// from the first accepted row in one field, so each condition is tested by itself.
TEST_F(SocialStepsTest, CheckResultAcceptsOnlyAnAnswerWithText)
{
    struct Case
    {
        const char* error;
        bool cancelled;
        const char* raw;
        bool ok;
    };
    const Case cases[] = {
        {"", false, "{}", true},
        {"refused", false, "{}", false},
        {"", true, "{}", false},
        {"", false, "", false},
        {nullptr, false, "x", true},
    };
    EXPECT_FALSE(SocialStep_o::CheckResult(nullptr));
    for (const Case& c : cases)
    {
        auto* result = vo::New<SocialResult_o>();
        result->error = c.error == nullptr ? nullptr : Text(c.error);
        result->cancelled = c.cancelled;
        result->rawResult = Text(c.raw);
        EXPECT_EQ(SocialStep_o::CheckResult(result), c.ok) << c.error << " " << c.cancelled << " " << c.raw;
    }
}

// Read needs public_profile and user_friends; all needs publish_actions on top of these.
TEST_F(SocialStepsTest, EachRequiredPermissionCountsOnce)
{
    struct Case
    {
        const char* granted;
        bool read;
        bool all;
    };
    // The first row has two grants but only one distinct name, which a plain count would accept.
    // The second shows that the order of the grants does not matter, the third that a repeated
    // grant does no harm.
    const Case cases[] = {
        {R"("public_profile","public_profile")", false, false},
        {R"("user_friends","public_profile")", true, false},
        {R"("public_profile","user_friends","user_friends","publish_actions")", true, true},
        {R"("publish_actions")", false, false},
    };
    for (const Case& c : cases)
    {
        LogInWith(c.granted);
        EXPECT_EQ(SocialStep_o::HasPermissions(SocialStep_o::vo_GetStatics()->readPermissions), c.read) << c.granted;
        EXPECT_EQ(SocialStep_o::HasAllPermissions(), c.all) << c.granted;
        // An empty list asks for nothing, so it holds under whatever permissions the row grants.
        EXPECT_TRUE(SocialStep_o::HasPermissions(SocialNames::New()));
    }
    // Logged out: no token, nothing granted.
    SocialSdk_o::LogOut();
    EXPECT_FALSE(SocialStep_o::HasPermissions(SocialStep_o::vo_GetStatics()->readPermissions));
}

// One probe serves all three steps, so doneCalls keeps growing while lastOk shows the latest
// answer only.
TEST_F(SocialStepsTest, LoginStepsAskOnlyForWhatIsMissing)
{
    LogInWith(R"("public_profile","user_friends")");
    SocialProbe_o* probe = Probe();
    vo::New<LoginReadStep_o>()->Start(probe->AsStepDone());
    // Granted already: true at once, the SDK not asked.
    EXPECT_EQ(probe->doneCalls, 1);
    EXPECT_TRUE(probe->lastOk);
    EXPECT_FALSE(Called("login-read"));

    // The publish log-in answers in the next frame; a cancellation is false.
    socialsdk::TheSocialSdk().ScriptAnswer({"", true, ""});
    vo::New<LoginPublishStep_o>()->Start(probe->AsStepDone());
    // Still 1 from the read step: the publish answer waits until DeliverAll hands it out.
    EXPECT_EQ(probe->doneCalls, 1);
    DeliverAll();
    EXPECT_EQ(probe->doneCalls, 2);
    EXPECT_FALSE(probe->lastOk);
    vo::New<LoginPublishStep_o>()->Start(probe->AsStepDone());
    DeliverAll();
    EXPECT_TRUE(probe->lastOk);
    // The second log-in has also added publish_actions to the token, next to the two read
    // permissions granted at the start.
    EXPECT_TRUE(SocialStep_o::HasAllPermissions());
}

// The friends' scores are merged into the data although clearFirst was set beforehand, while the
// plain score step with clearFirst empties the data first.
TEST_F(SocialStepsTest, FriendScoresAddAndAppScoresReplace)
{
    LogInWith(R"("public_profile","user_friends")");
    auto* data = vo::New<SocialData_o>();
    data->AddOrUpdate(Text("old"), Text("Old"), 5, 9);
    SocialProbe_o* probe = Probe();
    auto* friends = vo::New<FetchFriendScoresStep_o>();
    friends->data = data;
    friends->clearFirst = true; // reset by the run
    friends->Start(probe->AsStepDone());
    DeliverAll();
    EXPECT_TRUE(probe->lastOk);
    // The old entry plus u1 and u2 from the state's friendScores make 3.
    EXPECT_EQ(data->get_Count(), 3);
    EXPECT_EQ(data->TryGetEntry(Text("u2"))->score, 90);
    // Positions follow the order of the answer and count from 0: u2 is the second element of
    // friendScores, hence position 1. Its higher score plays no part.
    EXPECT_EQ(Utf8(data->GetEntryAt(1)->identifier), "u2");
    EXPECT_TRUE(Called("graph GET u1/scores"));

    auto* app = vo::New<FetchScoresStep_o>();
    app->data = data;
    // The subject chooses whose scores are asked for; with the app's id the answer is the state's
    // appScores, which hold u9 alone.
    app->subject = SocialSdk_o::get_AppId();
    app->clearFirst = true;
    app->Start(probe->AsStepDone());
    DeliverAll();
    EXPECT_TRUE(probe->lastOk);
    // The three earlier entries are gone, since this step kept its clearFirst.
    EXPECT_EQ(data->get_Count(), 1);
    EXPECT_EQ(data->TryGetEntry(Text("u9"))->score, 7);
}

// One bad element must not spoil the rest of the answer: it is passed over and the step still
// finishes true.
TEST_F(SocialStepsTest, ElementsThatDoNotFitAreSkipped)
{
    LogInWith(R"("public_profile","user_friends")");
    // Of the seven elements the first has a score that is not a whole number, the second a numeric
    // id, the third no user, the fourth no score; the fifth is not an object and the sixth has a
    // score too large for 32 bits. Only the seventh fits: its score is a text that reads as a
    // number, and a null name is allowed.
    socialsdk::TheSocialSdk().ScriptAnswer(
        {"", false,
         R"({"data":[{"score":"12x","user":{"id":"a","name":"A"}},{"score":3,"user":{"id":5,"name":"B"}},)"
         R"({"score":3},{"user":{"id":"c","name":"C"}},7,{"score":99999999999,"user":{"id":"d","name":"D"}},)"
         R"({"score":"-4","user":{"id":"e","name":null}}]})"});
    auto* data = vo::New<SocialData_o>();
    auto* step = vo::New<FetchScoresStep_o>();
    step->data = data;
    step->subject = Text("u1");
    SocialProbe_o* probe = Probe();
    step->Start(probe->AsStepDone());
    DeliverAll();
    EXPECT_TRUE(probe->lastOk);
    ASSERT_EQ(data->get_Count(), 1);
    ScoreEntry_o* e = data->TryGetEntry(Text("e"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->score, -4);
    // Skipped elements still use up their positions, so the seventh element gets 6, counted from
    // 0.
    EXPECT_EQ(e->position, 6);
    EXPECT_EQ(e->name, nullptr);

    // An answer without the list, or with something else under its key.
    for (const char* raw : {R"({"other":[]})", R"({"data":"x"})"})
    {
        socialsdk::TheSocialSdk().ScriptAnswer({"", false, raw});
        step->Start(probe->AsStepDone());
        DeliverAll();
        EXPECT_FALSE(probe->lastOk) << raw;
    }
}

TEST_F(SocialStepsTest, RunWhenSdkReadyWaitsForTheInitialisation)
{
    SocialProbe_o* probe = Probe();
    SocialStep_o::RunWhenSdkReady(probe->AsReady(), probe->AsFailed());
    // Init has been asked but its answer is still waiting, so neither callback has run.
    EXPECT_EQ(probe->readyCalls, 0);
    DeliverAll();
    EXPECT_EQ(probe->readyCalls, 1);
    // Initialised: at once.
    SocialStep_o::RunWhenSdkReady(probe->AsReady(), probe->AsFailed());
    EXPECT_EQ(probe->readyCalls, 2);

    // The reset makes the SDK uninitialised again over the same folder; without it the next call
    // would take the immediate path and the hidden start would not be seen.
    SocialSdk_o::ResetForTests(vo::StringNew(m_Folder.string().c_str()));
    socialsdk::TheSocialSdk().ScriptHiddenInit();
    SocialStep_o::RunWhenSdkReady(probe->AsReady(), probe->AsFailed());
    DeliverAll();
    // The count stays at 2 and only the failure is reported: the two callbacks exclude each other
    // here.
    EXPECT_EQ(probe->readyCalls, 2);
    EXPECT_EQ(probe->failedCalls, 1);
}

TEST_F(SocialStepsTest, RestoringASessionRefreshesTheLoggedInToken)
{
    SocialProbe_o* probe = Probe();
    WriteState(socialtest::kSocialState);
    InitSdk();
    auto* step = vo::New<RestoreSessionStep_o>();
    step->Start(probe->AsStepDone());
    // Logged out and no stored token: false without asking the SDK.
    EXPECT_FALSE(probe->lastOk);
    EXPECT_FALSE(Called("refresh"));
    // Being logged in is enough for a refresh; no permission has to be granted.
    LogInWith("");
    step->Start(probe->AsStepDone());
    DeliverAll();
    EXPECT_TRUE(probe->lastOk);
    // The error text makes the refresh fail although the user is still logged in.
    socialsdk::TheSocialSdk().ScriptAnswer({"expired", false, ""});
    step->Start(probe->AsStepDone());
    DeliverAll();
    EXPECT_FALSE(probe->lastOk);
}

std::string SmallPng()
{
    auto* texture = vo::New<DorodEngine::Texture2D_o>(2, 2);
    vo::Array<uint8_t>* png = DorodEngine::ImageConversion_o::EncodeToPNG(texture);
    // The length is passed explicitly because PNG data contains zero bytes, at which a string
    // built from the pointer alone would end.
    return std::string(reinterpret_cast<const char*>(png->Data()), static_cast<size_t>(png->maxLength));
}

TEST_F(SocialStepsTest, APictureIsStoredOnlyWhenItsDownloadSucceeds)
{
    LogInWith(R"("public_profile","user_friends")");
    auto* service = Add<SocialService_o>(MakeObject("Social"));
    // The stand-in's picture of Bo is its file u2.png: missing (the file
    // download's 404), not an image, then an image.
    const struct
    {
        bool write;
        std::string bytes;
        bool ok;
    } cases[] = {{false, "", false}, {true, std::string("\x01\x02\x03", 3), false}, {true, SmallPng(), true}};
    // The order of the cases matters. They share one service, and a stored picture stays there, so
    // the successful case has to come last: after it the check for no picture would fail in the
    // other two.
    for (const auto& c : cases)
    {
        if (c.write)
            std::ofstream(m_Folder / "social" / "u2.png", std::ios::binary) << c.bytes;
        // Each case takes a new step and a new probe, as FramesUntilDone relies on a doneCalls of
        // 0.
        auto* step = vo::New<FetchPictureStep_o>();
        step->service = service;
        step->userId = Text("u2");
        SocialProbe_o* probe = Probe();
        step->Start(probe->AsStepDone());
        FramesUntilDone(probe);
        EXPECT_EQ(probe->doneCalls, 1);
        EXPECT_EQ(probe->lastOk, c.ok);
        EXPECT_EQ(service->get_Data()->TryGetPicture(Text("u2")) != nullptr, c.ok);
    }
    // The SDK knows no picture of Ann's: false, no download.
    auto* step = vo::New<FetchPictureStep_o>();
    step->service = service;
    step->userId = Text("u1");
    SocialProbe_o* probe = Probe();
    step->Start(probe->AsStepDone());
    // Two frames are enough because the state lists a picture for u2 only, so there is no download
    // to wait for.
    Frames(2);
    EXPECT_EQ(probe->doneCalls, 1);
    EXPECT_FALSE(probe->lastOk);
}

TEST_F(SocialStepsTest, TheStandInsOwnPictureFileIsRead)
{
    LogInWith(R"("public_profile","user_friends")");
    auto* texture = vo::New<DorodEngine::Texture2D_o>(4, 2);
    vo::Array<uint8_t>* png = DorodEngine::ImageConversion_o::EncodeToPNG(texture);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the step downloads it.
    std::ofstream(m_Folder / "social" / "u2.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->Data()), static_cast<std::streamsize>(png->maxLength));
    auto* service = Add<SocialService_o>(MakeObject("Social"));
    auto* step = vo::New<FetchPictureStep_o>();
    step->service = service;
    step->userId = Text("u2");
    SocialProbe_o* probe = Probe();
    step->Start(probe->AsStepDone());
    FramesUntilDone(probe);
    EXPECT_TRUE(probe->lastOk);
    DorodEngine::Texture2D_o* picture = service->get_Data()->TryGetPicture(Text("u2"));
    ASSERT_NE(picture, nullptr);
    // The texture written was 4 wide and 2 high, so a width of 4 shows that the picture was
    // decoded from this file.
    EXPECT_EQ(picture->get_width(), 4);
}
} // namespace
