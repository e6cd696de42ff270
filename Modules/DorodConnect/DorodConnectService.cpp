/*
 * Turns player callbacks into one session state machine and keeps its numbers in the player
 * preferences. Create registers small forwarding handlers that end in SetState, which loads the
 * stored id and times on a start, adds running time on a pause or stop, and then tells native and
 * managed listeners. Times use the wall clock so they can be compared across runs, while new ids
 * are seeded from the monotonic clock. Both clocks can be replaced through s_Clocks, which does
 * not depend on the singleton.
 */
#include "Modules/DorodConnect/DorodConnectService.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Modules/DorodConnect/CloudServiceHandler.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdlib>
#include <cstring>
#include <sys/time.h>

namespace DorodEngine::Connect
{
const char DorodConnectService::kSessionIdKey[] = "dorod.player_sessionid";
const char DorodConnectService::kElapsedTimeKey[] = "dorod.player_session_elapsed_time";
const char DorodConnectService::kBackgroundTimeKey[] = "dorod.player_session_background_time";
const char DorodConnectService::kCloudUserIdKey[] = "dorod.cloud_userid";

namespace
{
DorodConnectService* s_Service = nullptr;
ConnectServiceClocks s_Clocks = {nullptr, nullptr};

uint64_t WallClockMilliseconds()
{
    if (s_Clocks.wallClockMilliseconds != nullptr)
        return s_Clocks.wallClockMilliseconds();
    struct timeval now;
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    // For example, 1700000000 s and 250000 us give 1700000000250 ms.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_usec) / 1000u;
}

uint64_t MonotonicNanoseconds()
{
    if (s_Clocks.monotonicNanoseconds != nullptr)
        return s_Clocks.monotonicNanoseconds();
    return TicksToNanoseconds(GetHostTicks());
}

// A missing or unreadable value reads as 0.
uint64_t ReadNumber(const char* key)
{
    const core::string text = PlayerPrefsGetString(key, "");
    return std::strtoull(text.c_str(), nullptr, 10);
}

void WriteNumber(const char* key, uint64_t value)
{
    // The cast matches %llu on platforms where uint64_t is unsigned long.
    PlayerPrefsSetString(key, Format("%llu", static_cast<unsigned long long>(value)).c_str());
}

void OnPlayerPause(const void* service, bool paused)
{
    // The list hands back the pointer given to Register as const; the cast is needed because
    // SetState changes the object.
    static_cast<DorodConnectService*>(const_cast<void*>(service))
        ->SetState(paused ? kAnalyticsSessionPaused : kAnalyticsSessionResumed);
}

// Shared by three lists; when several fire in a row, SetState drops the repeats because the state
// is already stopped.
void OnStop(const void* service)
{
    static_cast<DorodConnectService*>(const_cast<void*>(service))->SetState(kAnalyticsSessionStopped);
}

void OnSceneLoaded(const void* service, Scene*, IntegrationQueue&, int32_t kind)
{
    // The kinds after which the player also runs its after-load start-up.
    if (kind == 2 || kind == 4)
        static_cast<DorodConnectService*>(const_cast<void*>(service))->SetState(kAnalyticsSessionStarted);
}
} // namespace

void SetConnectServiceClocks(const ConnectServiceClocks& clocks)
{
    // The pair is copied, so the caller's struct may be a temporary. Each null member falls back
    // separately.
    s_Clocks = clocks;
}

uint64_t ConnectWallClockMilliseconds()
{
    return WallClockMilliseconds();
}

void DorodConnectService::Create()
{
    if (s_Service != nullptr)
        return;
    s_Service = new DorodConnectService();
    s_Service->RegisterHandlers();
}

void DorodConnectService::Destroy()
{
    // The destructor takes the handlers off the lists before the memory goes; otherwise they would
    // keep a dangling pointer. Deleting null does nothing, so a call without Create has no effect.
    delete s_Service;
    s_Service = nullptr;
}

DorodConnectService* DorodConnectService::Get()
{
    return s_Service;
}

DorodConnectService::~DorodConnectService()
{
    UnregisterHandlers();
}

void DorodConnectService::RegisterHandlers()
{
    if (m_Registered)
        return;
    m_Registered = true;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.playerPause.Register(nullptr, &OnPlayerPause, this);
    callbacks.playerQuit.Register(nullptr, &OnStop, this);
    callbacks.managersReset.Register(nullptr, &OnStop, this);
    callbacks.graphicsStartupForScene.Register(nullptr, &OnStop, this);
    callbacks.afterLoadedSceneAwake.Register(nullptr, &OnSceneLoaded, this);
}

void DorodConnectService::UnregisterHandlers()
{
    if (!m_Registered)
        return;
    m_Registered = false;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // Function and pointer must match the pair given in RegisterHandlers, so a handler added there
    // needs its line here too.
    callbacks.playerPause.Unregister(&OnPlayerPause, this);
    callbacks.playerQuit.Unregister(&OnStop, this);
    callbacks.managersReset.Unregister(&OnStop, this);
    callbacks.graphicsStartupForScene.Unregister(&OnStop, this);
    callbacks.afterLoadedSceneAwake.Unregister(&OnSceneLoaded, this);
}

void DorodConnectService::SetState(AnalyticsSessionState state)
{
    // Nothing happens until the first start.
    if (state == m_State || (m_State == kAnalyticsSessionStopped && state != kAnalyticsSessionStarted))
        return;
    const uint64_t now = WallClockMilliseconds();
    m_State = state;
    bool newSession = false;
    if (state == kAnalyticsSessionStarted || state == kAnalyticsSessionResumed)
    {
        // A start may be the first in this run, so it loads what an earlier run stored; a resume
        // goes on with the fields still in memory.
        if (state == kAnalyticsSessionStarted)
        {
            m_SessionId = ReadNumber(kSessionIdKey);
            m_ElapsedTime = ReadNumber(kElapsedTimeKey);
            m_BackgroundTime = ReadNumber(kBackgroundTimeKey);
        }
        m_ResumeTime = now;
        // Exactly 1800000 ms away keeps the session, 1800001 renews it. The subtraction is
        // unsigned: a missing background time reads as 0 and makes the gap huge, and a background
        // time later than now wraps to a huge gap, so both renew. A stored elapsed time of 0 also
        // renews, which covers a run that ended before its first pause or stop.
        if (m_SessionId == 0 || now - m_BackgroundTime > kSessionResumeTimeout || m_ElapsedTime == 0)
        {
            m_ElapsedTime = 0;
            m_SessionId = NewSessionId();
            WriteNumber(kSessionIdKey, m_SessionId);
            WriteNumber(kElapsedTimeKey, m_ElapsedTime);
            newSession = true;
        }
    }
    else
    {
        if (m_ResumeTime != 0)
            m_ElapsedTime += now - m_ResumeTime;
        m_BackgroundTime = now;
        // Stored at every pause, so the next start can judge the gap even if the process ends in
        // the background.
        WriteNumber(kElapsedTimeKey, m_ElapsedTime);
        WriteNumber(kBackgroundTimeKey, m_BackgroundTime);
    }

    // Comes after the fields and preferences are updated, so listeners see the new state. They are
    // not told whether the session is new; only managed code gets that flag.
    GlobalCallbacks::Get().analyticsNotification.Invoke(state, m_SessionId, m_ElapsedTime);
    if (GetDorodConnectScriptingClasses().analyticsSessionInfoCallSessionStateChanged != nullptr)
    {
        ScriptingInvokeAnalyticsSessionStateChanged(state, static_cast<int64_t>(m_SessionId),
                                                    static_cast<int64_t>(m_ElapsedTime), newSession, nullptr);
    }
}

uint64_t DorodConnectService::GetElapsedTime() const
{
    // Computed without changing the fields, so reading it often does not count time twice.
    if ((m_State == kAnalyticsSessionStarted || m_State == kAnalyticsSessionResumed) && m_ResumeTime != 0)
        return m_ElapsedTime + (WallClockMilliseconds() - m_ResumeTime);
    return m_ElapsedTime;
}

core::string DorodConnectService::GetCloudUserId()
{
    if (!m_CloudUserId.empty())
        return m_CloudUserId;
    core::string stored = PlayerPrefsGetString(kCloudUserIdKey, "");
    if (!stored.empty() && stored != "00000000000000000000000000000000")
    {
        m_CloudUserId = stored;
        return m_CloudUserId;
    }
    core::string legacy = CloudWebService::ReadLegacyCloudUserId();
    if (!legacy.empty())
    {
        m_CloudUserId = legacy;
        PlayerPrefsSetString(kCloudUserIdKey, m_CloudUserId.c_str());
        return m_CloudUserId;
    }
    m_CloudUserId = GUIDToString(CreateGUID());
    PlayerPrefsSetString(kCloudUserIdKey, m_CloudUserId.c_str());
    // A freshly made id exists nowhere else, so it is synchronised at once.
    PlayerPrefsSync();
    return m_CloudUserId;
}

uint64_t DorodConnectService::SessionIdFromSeed(uint32_t seed)
{
    // Unsigned arithmetic wraps modulo 2^32. For seed 0, w is 0x714acb3f and w >> 19 is 0xe29, t
    // is 0, and r becomes 0x714ac516.
    const uint32_t w = seed * 1790253981u + 1900727103u;
    const uint32_t t = seed ^ (seed << 11);
    const uint32_t r = w ^ (w >> 19) ^ t ^ (t >> 8);
    // Masking r's top bit keeps bit 63 clear, so an id made here stays positive when SetState
    // casts it to int64_t.
    return (static_cast<uint64_t>(r & 0x7FFFFFFFu) << 32) | r;
}

uint64_t DorodConnectService::NewSessionId()
{
    return SessionIdFromSeed(static_cast<uint32_t>(MonotonicNanoseconds()));
}
} // namespace DorodEngine::Connect
