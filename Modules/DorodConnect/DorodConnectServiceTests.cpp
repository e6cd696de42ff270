// The analytics session tracker over injected clocks and user defaults kept
// in a map: session ids worked out by hand, when a restart keeps or renews
// the session, the stored elapsed time, the handlers and the cloud user id.
#include "Modules/DorodConnect/DorodConnectService.h"

#include "Modules/DorodConnect/DorodConnectModule.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace DorodEngine::Connect;

namespace
{
uint64_t s_WallClock = 0;
uint64_t s_Monotonic = 0;
// The clock struct holds plain function pointers without a context argument, so the fake times
// live in globals that tests move by hand.
uint64_t TestWallClock()
{
    return s_WallClock;
}
uint64_t TestMonotonic()
{
    return s_Monotonic;
}

// Backs the player preferences with a map, so a test can plant values as if an earlier run had
// stored them and read back the exact text written.
struct MapDefaults : DorodShellServices
{
    bool GetUserDefaultString(const char* key, core::string& value) override
    {
        auto found = values.find(key);
        // A missing key reports false and leaves value untouched, so the reader falls back to its
        // default.
        if (found == values.end())
            return false;
        value = core::string(found->second.c_str());
        return true;
    }
    bool SetUserDefaultString(const char* key, const char* value) override
    {
        values[key] = value;
        return true;
    }
    bool SynchronizeUserDefaults() override
    {
        // Counted so that a test can tell a plain write from one that was also flushed.
        ++syncs;
        return true;
    }
    std::map<std::string, std::string> values;
    int syncs = 0;
};

// Holds state, session id and elapsed time in the order announced. It is global because the
// recorder is registered without a context pointer.
std::vector<std::tuple<int32_t, uint64_t, uint64_t>> s_Announced;
void RecordAnnouncement(int32_t state, uint64_t id, uint64_t elapsed)
{
    s_Announced.emplace_back(state, id, elapsed);
}

class DorodConnectServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Far larger than the 1800000 ms limit, so a background time that reads as 0 counts as
        // expired.
        s_WallClock = 1700000000000ull;
        s_Monotonic = 1;
        s_Announced.clear();
        // Clocks and preferences go in before Create, so the service never runs on the real ones.
        SetConnectServiceClocks({&TestWallClock, &TestMonotonic});
        SetDorodShellServices(&m_Defaults);
        GlobalCallbacks::Get().analyticsNotification.Register(&RecordAnnouncement);
        DorodConnectService::Create();
        m_Service = DorodConnectService::Get();
    }
    void TearDown() override
    {
        // Undoes SetUp from the service outwards: its handlers are gone before the defaults, a
        // member of this fixture, are detached and destroyed.
        DorodConnectService::Destroy();
        GlobalCallbacks::Get().analyticsNotification.Unregister(&RecordAnnouncement);
        SetDorodShellServices(nullptr);
        SetConnectServiceClocks({nullptr, nullptr});
    }
    MapDefaults m_Defaults;
    DorodConnectService* m_Service = nullptr;
};

// Worked out for seed 1: w is 3690981084, or 0xdbffe6dc, and w >> 19 is 0x1b7f; t is 0x801 and t
// >> 8 is 8. Their exclusive or is 0xdbfff5aa, the low half; clearing its top bit gives
// 0x5bfff5aa, the high half.
const uint64_t kIdOfSeed1 = 0x5bfff5aadbfff5aaull;
} // namespace

TEST(DorodConnectServiceIds, FirstXorshiftOutputOfTheClock)
{
    // Here r is below 2^31, so the mask changes nothing and both halves are equal.
    EXPECT_EQ(DorodConnectService::SessionIdFromSeed(0), 0x714ac516714ac516ull);
    EXPECT_EQ(DorodConnectService::SessionIdFromSeed(1), kIdOfSeed1);
    // The clock's nanoseconds are cut to 32 bits.
    s_Monotonic = 0x500000001ull;
    SetConnectServiceClocks({&TestWallClock, &TestMonotonic});
    EXPECT_EQ(DorodConnectService::NewSessionId(), kIdOfSeed1);
    // This test has no fixture to restore the clocks, so it does so itself.
    SetConnectServiceClocks({nullptr, nullptr});
}

TEST_F(DorodConnectServiceTest, ARestartKeepsTheSessionOnlyWithinThirtyMinutesAndWithElapsedTime)
{
    struct Case
    {
        // Null means that neither id nor elapsed time is stored.
        const char* id;
        const char* elapsed;
        uint64_t backgroundAgo;
        bool kept;
    };
    // The first two rows sit on either side of the limit, which is itself still allowed. The next
    // three are only 10 ms old but renew because the elapsed time, the id or both read as 0. The
    // last checks that no gap at all keeps the session.
    const Case cases[] = {
        {"77", "4000", 1800000, true},
        {"77", "4000", 1800001, false},
        {"77", "0", 10, false},
        {"0", "4000", 10, false},
        {nullptr, nullptr, 10, false},
        {"77", "4000", 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.backgroundAgo);
        // A new object stands for a restarted process. The old one would already be started after
        // the first row and would ignore another start.
        DorodConnectService::Destroy();
        m_Defaults.values.clear();
        if (c.id != nullptr)
        {
            m_Defaults.values[DorodConnectService::kSessionIdKey] = c.id;
            m_Defaults.values[DorodConnectService::kElapsedTimeKey] = c.elapsed;
        }
        // For the second row this is 1700000000000 - 1800001 = 1699998199999.
        m_Defaults.values[DorodConnectService::kBackgroundTimeKey] = std::to_string(s_WallClock - c.backgroundAgo);
        DorodConnectService::Create();
        DorodConnectService* service = DorodConnectService::Get();
        s_Announced.clear();
        service->SetState(kAnalyticsSessionStarted);
        ASSERT_EQ(s_Announced.size(), 1u);
        if (c.kept)
        {
            EXPECT_EQ(service->GetSessionId(), 77u);
            EXPECT_EQ(s_Announced[0], std::make_tuple(1, uint64_t(77), uint64_t(4000)));
            EXPECT_EQ(m_Defaults.values[DorodConnectService::kSessionIdKey], "77");
        }
        else
        {
            // The monotonic clock stays at 1 throughout, so every renewed session gets the id of
            // seed 1.
            EXPECT_EQ(service->GetSessionId(), kIdOfSeed1);
            EXPECT_EQ(s_Announced[0], std::make_tuple(1, kIdOfSeed1, uint64_t(0)));
            // A new session is stored at its start, without waiting for a pause.
            EXPECT_EQ(m_Defaults.values[DorodConnectService::kSessionIdKey], std::to_string(kIdOfSeed1));
            EXPECT_EQ(m_Defaults.values[DorodConnectService::kElapsedTimeKey], "0");
        }
    }
}

TEST_F(DorodConnectServiceTest, PausesAddTheTimeSpentAndStoreItBeforeAnnouncing)
{
    // Nothing before the first start, through the handlers as directly.
    GlobalCallbacks::Get().playerPause.Invoke(true);
    m_Service->SetState(kAnalyticsSessionResumed);
    int32_t scene = 0;
    // The handler ignores its scene and queue arguments; only the kind counts, and 1 does not
    // start a session.
    GlobalCallbacks::Get().afterLoadedSceneAwake.Invoke(nullptr, *reinterpret_cast<IntegrationQueue*>(&scene), 1);
    EXPECT_TRUE(s_Announced.empty());
    EXPECT_TRUE(m_Defaults.values.empty());
    EXPECT_EQ(m_Service->GetState(), kAnalyticsSessionStopped);

    GlobalCallbacks::Get().afterLoadedSceneAwake.Invoke(nullptr, *reinterpret_cast<IntegrationQueue*>(&scene), 2);
    EXPECT_EQ(m_Service->GetState(), kAnalyticsSessionStarted);
    const uint64_t id = m_Service->GetSessionId();
    s_WallClock += 10000;
    EXPECT_EQ(m_Service->GetElapsedTime(), 10000u);
    GlobalCallbacks::Get().playerPause.Invoke(true);
    EXPECT_EQ(m_Defaults.values[DorodConnectService::kElapsedTimeKey], "10000");
    // A second pause in a row is dropped, so it adds no time and no entry to the expected list.
    GlobalCallbacks::Get().playerPause.Invoke(true);
    s_WallClock += 60000;
    // Time away is not counted: while paused, the elapsed time is the stored sum alone.
    EXPECT_EQ(m_Service->GetElapsedTime(), 10000u);
    GlobalCallbacks::Get().playerPause.Invoke(false);
    s_WallClock += 5000;
    GlobalCallbacks::Get().playerPause.Invoke(true);
    // 10000 before the first pause plus 5000 since the resume. The 60000 ms between them are left
    // out because the resume moved the starting point, and they are short enough to keep the
    // session.
    EXPECT_EQ(m_Defaults.values[DorodConnectService::kElapsedTimeKey], "15000");
    EXPECT_EQ(m_Defaults.values[DorodConnectService::kBackgroundTimeKey], std::to_string(s_WallClock));
    // A resume after more than 30 minutes away begins a new session.
    s_WallClock += 1800001;
    // Seed 0 gives an id different from the first session's, so the renewal shows.
    s_Monotonic = 0;
    GlobalCallbacks::Get().playerPause.Invoke(false);
    EXPECT_EQ(m_Service->GetSessionId(), 0x714ac516714ac516ull);
    // The clock has not moved since the resume, so the stop is announced with 0.
    GlobalCallbacks::Get().playerQuit.Invoke();

    const std::vector<std::tuple<int32_t, uint64_t, uint64_t>> expected = {
        {1, id, 0},     {2, id, 10000}, {3, id, 10000}, {2, id, 15000},
        {3, 0x714ac516714ac516ull, 0},  {0, 0x714ac516714ac516ull, 0}};
    EXPECT_EQ(s_Announced, expected);

    // Destroyed, the tracker hears nothing more.
    DorodConnectService::Destroy();
    // Kind 2 would start a session if the handler were still registered.
    GlobalCallbacks::Get().afterLoadedSceneAwake.Invoke(nullptr, *reinterpret_cast<IntegrationQueue*>(&scene), 2);
    EXPECT_EQ(s_Announced.size(), expected.size());
}

TEST_F(DorodConnectServiceTest, CloudUserIdIsStoredOrMadeOnce)
{
    m_Defaults.values[DorodConnectService::kCloudUserIdKey] = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(std::string(m_Service->GetCloudUserId().c_str()), "0123456789abcdef0123456789abcdef");

    // The first id is cached in the object, so a new one is needed before the changed preference
    // is read.
    DorodConnectService::Destroy();
    DorodConnectService::Create();
    m_Defaults.values[DorodConnectService::kCloudUserIdKey] = "00000000000000000000000000000000";
    const std::string made = DorodConnectService::Get()->GetCloudUserId().c_str();
    ASSERT_EQ(made.size(), 32u);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(made, "00000000000000000000000000000000");
    EXPECT_EQ(m_Defaults.values[DorodConnectService::kCloudUserIdKey], made);
    // Only the path that makes a new id synchronises: the planted id above added nothing, and the
    // repeated call below is answered from the cache.
    EXPECT_EQ(m_Defaults.syncs, 1);
    EXPECT_EQ(std::string(DorodConnectService::Get()->GetCloudUserId().c_str()), made);
    EXPECT_EQ(m_Defaults.syncs, 1);
}

TEST(DorodConnectModule, InitializeMakesTheTrackerAndCleanupDestroysIt)
{
    ModuleLifecycleCallbacks callbacks;
    RegisterDorodConnectModule(callbacks);
    // Registering alone creates nothing. This also relies on earlier tests having destroyed the
    // singleton, as TearDown does.
    ASSERT_EQ(DorodConnectService::Get(), nullptr);
    callbacks.initialize.Invoke();
    EXPECT_NE(DorodConnectService::Get(), nullptr);
    callbacks.cleanup.Invoke();
    EXPECT_EQ(DorodConnectService::Get(), nullptr);
}
