// The leaderboard lists: one source per kind and none for others, the
// friends' list refreshed at most every 5 s of unscaled time and never
// while the service is busy or logged out, its entries and player index
// from the service's table, and the sample list's 142 ranks.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/LeaderboardSources.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/NullSocialService.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/Social/SocialTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

namespace
{
// Counts completed refreshes across the probe and the tests; SetUp sets it back to 0, as it would
// otherwise carry over between tests.
int g_Loaded = 0;
} // namespace

namespace SpaceShooter
{
// A social service whose state the test sets; FetchAppScores counts the
// loads and keeps the completion for the test to run.
VO_MANAGED_CLASS(FakeLeaderboardService, NullSocialService_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ISocialService_o),
    FIELD(Public, bool, busy),
    FIELD(Public, bool, loggedIn),
    FIELD(Public, bool, scoresLoaded),
    FIELD(Public, SocialData_o*, data, vo::New<SocialData_o>()),
    FIELD(Public, vo::Vo2ZozString*, userId),
    FIELD(Public, int32_t, loads),
    FIELD(Public, int32_t, posted, -1),
    FIELD(Public, DorodEngine::DorodAction_o*, pendingDone),
    METHOD(Public | SpecialName, bool, get_IsBusy, ()),
    METHOD(Public | SpecialName, bool, get_IsLoggedIn, ()),
    METHOD(Public | SpecialName, bool, get_HasAppScores, ()),
    METHOD(Public | SpecialName, SocialData_o*, get_Data, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_UserId, ()),
    METHOD(Public, void, PostScore, (int32_t score)),
    METHOD(Public, void, FetchAppScores, (DorodEngine::DorodAction_o * done)));
// These getters return plain fields, so a test can move the service into any state between two
// calls.
bool FakeLeaderboardService_o::get_IsBusy() { return busy; }
bool FakeLeaderboardService_o::get_IsLoggedIn() { return loggedIn; }
bool FakeLeaderboardService_o::get_HasAppScores() { return scoresLoaded; }
SocialData_o* FakeLeaderboardService_o::get_Data() { return data; }
vo::Vo2ZozString* FakeLeaderboardService_o::get_UserId() { return userId; }
// Keeps the last score posted; the field starts at -1, so a posted 0 could still be told from no
// post.
void FakeLeaderboardService_o::PostScore(int32_t score) { posted = score; }
// Records the request without finishing it. The test invokes the stored callback itself, which
// lets it check the time between the start of a load and its end. A second fetch replaces the
// stored callback.
void FakeLeaderboardService_o::FetchAppScores(DorodEngine::DorodAction_o* done)
{
    ++loads;
    pendingDone = done;
}

// Counts the refreshes that called back.
VO_MANAGED_CLASS(LeaderboardLoadProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnLoaded, (vo::Vo2ZozObject * source)));
// Which source called back is ignored; the tests count calls alone.
void LeaderboardLoadProbe_o::OnLoaded(vo::Vo2ZozObject*)
{
    ++g_Loaded;
}
} // namespace SpaceShooter
// The type definitions stand outside the namespaces and name each class in full.
VO_DEFINE_TYPE(SpaceShooter::FakeLeaderboardService_o);
VO_DEFINE_TYPE(SpaceShooter::LeaderboardLoadProbe_o);

namespace
{
using namespace SpaceShooter;

// Puts the fake service into the director and prepares one callback that counts completed
// refreshes.
class LeaderboardSourcesTest : public socialtest::SocialTest
{
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        g_Loaded = 0;
        m_Director = Singleton<GameDirector_o>::get_Instance();
        m_Service = Keep(vo::New<FakeLeaderboardService_o>());
        // ReportScore and the friends' source are tested against this service, so it must be in
        // place before either is used.
        m_Director->socialService = m_Service;
        // The probe's method is found by its name and its one parameter; both must match the
        // declaration above.
        m_Loaded = LeaderboardLoaded_o::New(Keep(vo::New<LeaderboardLoadProbe_o>()),
                                            vo::ClassGetMethod(LeaderboardLoadProbe_o::vo_Class(), "OnLoaded", 1));
    }
    GameDirector_o* m_Director = nullptr;
    FakeLeaderboardService_o* m_Service = nullptr;
    LeaderboardLoaded_o* m_Loaded = nullptr;
};

// Checks the kind, the identity of repeated requests, the numbers on either side of the valid
// range, and score posting with and without a login.
TEST_F(LeaderboardSourcesTest, OneSourcePerKindAndNoneForOthers)
{
    LeaderboardSources_o* sources = Keep(vo::New<LeaderboardSources_o>());
    ASSERT_NE(sources, nullptr);
    for (int32_t kind : {0, 1, 2})
    {
        vo::Vo2ZozObject* source = sources->Get(kind);
        ASSERT_NE(source, nullptr) << kind;
        // Each source must report the same kind it was requested by, since the list view picks the
        // row style from the source's own answer.
        EXPECT_EQ(ILeaderboardSource_get_Kind(source), kind);
        EXPECT_EQ(sources->Get(kind), source) << "the same object on every request";
    }
    EXPECT_EQ(sources->Get(3), nullptr);
    EXPECT_EQ(sources->Get(-1), nullptr);

    LeaderboardSources_o::ReportScore(500);
    // -1 is the field's starting value, so it shows that PostScore was not called.
    EXPECT_EQ(m_Service->posted, -1) << "logged out: nothing posted";
    m_Service->loggedIn = true;
    LeaderboardSources_o::ReportScore(500);
    EXPECT_EQ(m_Service->posted, 500);
}

// Walks one source through refusal, first load, a refresh that comes too early and one that is
// due, counting loads and callbacks separately.
TEST_F(LeaderboardSourcesTest, TheFriendsListLoadsAtMostEveryFiveSeconds)
{
    auto* social = static_cast<SocialLeaderboardSource_o*>(Keep(vo::New<LeaderboardSources_o>())->Get(1));
    // Busy or logged out: neither a load nor a callback.
    m_Service->busy = true;
    // Logged in but busy, then idle but logged out: each condition has to stop the refresh by
    // itself.
    m_Service->loggedIn = true;
    ILeaderboardSource_Refresh(social, m_Loaded);
    m_Service->busy = false;
    m_Service->loggedIn = false;
    ILeaderboardSource_Refresh(social, m_Loaded);
    EXPECT_EQ(m_Service->loads, 0);
    EXPECT_EQ(g_Loaded, 0);

    // The first refresh loads at once and calls back when the load is done.
    m_Service->loggedIn = true;
    ILeaderboardSource_Refresh(social, m_Loaded);
    EXPECT_EQ(m_Service->loads, 1);
    // The load has begun but its completion hasn't run, so the caller must not have been told yet.
    EXPECT_EQ(g_Loaded, 0);
    ASSERT_NE(m_Service->pendingDone, nullptr);
    m_Service->pendingDone->Invoke();
    EXPECT_EQ(g_Loaded, 1);

    // The last load 4.9 s and then 5.0 s before now (the director's frames
    // are not run here).
    const float now = DorodEngine::Time_o::get_unscaledTime();
    // Moves the last refresh back in time instead of advancing the clock, which stands still
    // during this test.
    social->lastRefreshTime = now - 4.9f;
    ILeaderboardSource_Refresh(social, m_Loaded);
    EXPECT_EQ(m_Service->loads, 1) << "4.9 s later: what is loaded";
    // A refresh that comes too early still calls back, at once, with the data already there; a
    // caller waiting for an answer would otherwise show nothing.
    EXPECT_EQ(g_Loaded, 2);
    // Exactly 5.0 s counts as due, so the limit itself belongs to the reload side.
    social->lastRefreshTime = now - 5.0f;
    ILeaderboardSource_Refresh(social, m_Loaded);
    EXPECT_EQ(m_Service->loads, 2) << "5.0 s later: a new load";
}

// Reads the same table before and after the scores count as loaded, then checks the entries and
// both index limits.
TEST_F(LeaderboardSourcesTest, TheFriendsListReadsTheServicesTable)
{
    vo::Vo2ZozObject* social = Keep(vo::New<LeaderboardSources_o>())->Get(1);
    m_Service->data->AddOrUpdate(vo::StringNew("u1"), vo::StringNew("Ann"), 300, 0);
    m_Service->data->AddOrUpdate(vo::StringNew("u2"), vo::StringNew("Bo"), 200, 1);
    m_Service->userId = vo::StringNew("u2");
    // The table already has two rows; the count must stay 0 because the service doesn't yet report
    // its scores as loaded.
    EXPECT_EQ(ILeaderboardSource_get_Count(social), 0) << "nothing loaded yet";
    EXPECT_EQ(ILeaderboardSource_get_PlayerIndex(social), -1);
    EXPECT_EQ(ILeaderboardSource_GetEntry(social, 0), nullptr);
    m_Service->scoresLoaded = true;
    EXPECT_EQ(ILeaderboardSource_get_Count(social), 2);
    // The user id u2 belongs to the second row added, hence index 1.
    EXPECT_EQ(ILeaderboardSource_get_PlayerIndex(social), 1);
    LeaderboardEntry_o* second = ILeaderboardSource_GetEntry(social, 1);
    ASSERT_NE(second, nullptr);
    // The rank is the index plus one, so index 1 gives rank 2.
    EXPECT_EQ(second->rank, 2);
    EXPECT_EQ(second->score, 200);
    EXPECT_EQ(votesting::Utf8(second->name), "Bo");
    // With two entries, 2 is the first index past the end; it and -1 must give null rather than
    // read outside the table.
    EXPECT_EQ(ILeaderboardSource_GetEntry(social, 2), nullptr);
    EXPECT_EQ(ILeaderboardSource_GetEntry(social, -1), nullptr);
}

TEST_F(LeaderboardSourcesTest, TheSampleListHas142RanksBestFirst)
{
    vo::Vo2ZozObject* sample = Keep(vo::New<LeaderboardSources_o>())->Get(2);
    EXPECT_EQ(ILeaderboardSource_get_Count(sample), 142);
    // Index 124 is rank 125, the row the screen test expects to see highlighted.
    EXPECT_EQ(ILeaderboardSource_get_PlayerIndex(sample), 124);
    EXPECT_TRUE(ILeaderboardSource_get_IsReady(sample));
    // 1 << 30 is 1,073,741,824, far above the 230,000 limit checked below, so the first entry
    // passes the order check.
    int32_t previous = 1 << 30;
    for (int32_t i = 0; i < 142; ++i)
    {
        LeaderboardEntry_o* entry = ILeaderboardSource_GetEntry(sample, i);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->rank, i + 1);
        EXPECT_GE(entry->score, 100);
        EXPECT_LT(entry->score, 230000);
        // Equal neighbours are allowed; a score may not be higher than the one before it.
        EXPECT_LE(entry->score, previous) << i;
        previous = entry->score;
    }
    EXPECT_EQ(ILeaderboardSource_GetEntry(sample, 142), nullptr);
    // The sample list has nothing to load and calls back within the call. The refresh without a
    // handler must be accepted too, which leaves the count at 1.
    ILeaderboardSource_Refresh(sample, m_Loaded);
    ILeaderboardSource_Refresh(sample, nullptr);
    EXPECT_EQ(g_Loaded, 1);
}
} // namespace
