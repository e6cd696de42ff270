// The analytics session tracker: follows the player's life (first scene
// loaded, pause and resume, quit), decides when a session starts, pauses,
// resumes and stops, keeps the session id, its elapsed time and the time
// the application went to the background in the user defaults so that a
// session survives a restart, owns the cloud user id, and announces every
// change on the engine's analytics-session list and to managed code
// ("CallSessionStateChanged" of "AnalyticsSessionInfo"). A singleton, made
// at module initialize before the connect client. Main thread only.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstdint>

namespace DorodEngine::Connect
{
enum AnalyticsSessionState : int32_t
{
    kAnalyticsSessionStopped = 0,
    kAnalyticsSessionStarted = 1,
    kAnalyticsSessionPaused = 2,
    kAnalyticsSessionResumed = 3
};

// The clocks the tracker reads: the wall clock in milliseconds since 1970
// and the monotonic clock in nanoseconds. Null members use gettimeofday and
// the host ticks; tests install their own. Main thread.
struct ConnectServiceClocks
{
    uint64_t (*wallClockMilliseconds)();
    uint64_t (*monotonicNanoseconds)();
};
void SetConnectServiceClocks(const ConnectServiceClocks& clocks);
// The wall clock in milliseconds since 1970 (the installed one, if any).
uint64_t ConnectWallClockMilliseconds();

class DorodConnectService
{
public:
    // The user-default keys (values as unsigned decimal text).
    static const char kSessionIdKey[];
    static const char kElapsedTimeKey[];
    static const char kBackgroundTimeKey[];
    static const char kCloudUserIdKey[];
    // The longest time in the background that keeps a session.
    static constexpr uint64_t kSessionResumeTimeout = 1800000;

    // Makes the singleton and registers its five handlers (pause, quit, the
    // engine's second and thirty-eighth lists, scene loaded), once.
    static void Create();
    // Unregisters them and frees the singleton.
    static void Destroy();
    // The singleton; null outside Create and Destroy.
    static DorodConnectService* Get();

    virtual ~DorodConnectService();

    // The common target of the handlers (see the source for its steps):
    // nothing happens until the first start, a start or resume may begin a
    // new session, a pause or stop adds the time spent and stores it; every
    // change is announced.
    void SetState(AnalyticsSessionState state);
    // The elapsed time, plus the time since the last start or resume while
    // started or resumed.
    uint64_t GetElapsedTime() const;
    // The stored cloud user id (32 zeros refused), else the id an older
    // analytics folder left, else a new GUID's text; cached and stored.
    core::string GetCloudUserId();

    AnalyticsSessionState GetState() const { return m_State; }
    uint64_t GetSessionId() const { return m_SessionId; }

    // The first output of a xorshift-128 generator seeded with seed: r in
    // the low 32 bits, r's low 31 bits in the high ones.
    static uint64_t SessionIdFromSeed(uint32_t seed);
    // SessionIdFromSeed of the monotonic clock's nanoseconds (low 32 bits).
    static uint64_t NewSessionId();

private:
    DorodConnectService() = default;
    void RegisterHandlers();
    void UnregisterHandlers();

    bool m_Registered = false;
    AnalyticsSessionState m_State = kAnalyticsSessionStopped;
    uint64_t m_SessionId = 0;
    uint64_t m_ElapsedTime = 0;
    uint64_t m_ResumeTime = 0;
    uint64_t m_BackgroundTime = 0;
    core::string m_CloudUserId;
};
} // namespace DorodEngine::Connect
