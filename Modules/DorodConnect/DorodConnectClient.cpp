/*
 * Turns the session tracker's announcements into state requests on the base client. A start or
 * resume first loads the settings if the client is in none or stopped, which by itself requests
 * the started state, and then asks for running; a pause asks for paused and a stop shuts down.
 * Create hooks the one client into the session callbacks, the remote settings registry and the
 * player loop, and Destroy unhooks all of them before the delete, so none keeps a pointer to a
 * freed client. The overrides supply the service handler, the header's device and build fields and
 * the appRunning event.
 */
#include "Modules/DorodConnect/DorodConnectClient.h"

#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Modules/DorodConnect/CloudWebServicesManager.h"
#include "Modules/DorodConnect/DorodConnectService.h"
#include "Modules/DorodConnect/DorodConnectSettings.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

namespace DorodEngine::Connect
{
namespace
{
DorodConnectClient* s_Client = nullptr;

PlayerSettings* FindPlayerSettings()
{
    return static_cast<PlayerSettings*>(GetManagerFromContext(kPlayerSettingsManager));
}
} // namespace

void DorodConnectClient::Create()
{
    if (s_Client != nullptr)
        return;
    s_Client = new DorodConnectClient();
    GlobalCallbacks::Get().analyticsNotification.Register(nullptr, &OnSessionStateChanged, s_Client);
    s_Client->m_RemoteSettings.Register(s_Client->GetRegistry());
    GetPlayerLoopCallbacks().analyticsClientUpdate = &Tick;
}

void DorodConnectClient::Destroy()
{
    if (s_Client == nullptr)
        return;
    GlobalCallbacks::Get().analyticsNotification.Unregister(&OnSessionStateChanged, s_Client);
    s_Client->m_RemoteSettings.Unregister(s_Client->GetRegistry());
    // Cleared only while it still holds Tick, so a function that something else installed later
    // stays in place.
    if (GetPlayerLoopCallbacks().analyticsClientUpdate == &Tick)
        GetPlayerLoopCallbacks().analyticsClientUpdate = nullptr;
    delete s_Client;
    s_Client = nullptr;
}

DorodConnectClient* DorodConnectClient::Get()
{
    return s_Client;
}

void DorodConnectClient::Tick()
{
    // appRunning goes out on pause and stop only: nothing to do per frame.
}

DorodConnectClient::DorodConnectClient() : BaseDorodConnectClient(m_Values)
{
}

DorodConnectClient::~DorodConnectClient()
{
    // Runs while m_Values and m_RemoteSettings still exist and virtual calls still reach this
    // class's overrides; both end once this body returns.
    Shutdown();
}

void DorodConnectClient::OnSessionStateChanged(const void* client, int32_t state, uint64_t sessionId, uint64_t)
{
    static_cast<DorodConnectClient*>(const_cast<void*>(client))->OnSessionState(state, sessionId);
}

void DorodConnectClient::OnSessionState(int32_t state, uint64_t sessionId)
{
    // Compared before the header takes the new id; the other order would make this false for any
    // id.
    m_NewSession = sessionId != m_Header.sessionId;
    m_Header.sessionId = sessionId;
    if (state == kAnalyticsSessionPaused)
    {
        RequestState(kClientPaused);
        return;
    }
    if (state == kAnalyticsSessionStopped)
    {
        Shutdown();
        return;
    }
    if (state != kAnalyticsSessionStarted && state != kAnalyticsSessionResumed)
        return;
    const int32_t current = GetState();
    // ReadSettings requests the started state itself. When it returns false the client stays in
    // none or stopped and running is not requested.
    if ((current == kClientNone || current == kClientStopped) && !ReadSettings())
        return;
    // A resume within the same session does not ask for the advertising identifier again; a start,
    // or a resume under a new id, does.
    if (state == kAnalyticsSessionResumed && !m_NewSession)
    {
        RequestState(kClientRunning);
        return;
    }
    if (RequestState(kClientRunning))
        RequestAdvertisingIdentifier();
}

bool DorodConnectClient::ReadSettings()
{
    DorodConnectSettings* settings = GetDorodConnectSettings();
    if (settings == nullptr)
        return false;
    // Outside test mode these keep their starting values, so the URL overrides stay as they were
    // and m_FolderFlags becomes 0.
    core::string configUrl;
    core::string eventUrl;
    int32_t initMode = -1;
    if (settings->m_TestMode)
    {
        configUrl = settings->m_TestConfigUrl;
        eventUrl = settings->m_TestEventUrl;
        initMode = settings->m_TestInitMode;
    }
    else if (!IsInteractiveSession() || !settings->m_DorodAnalyticsSettings.m_Enabled)
    {
        // Outside test mode only a project that switched analytics on
        // reports anything.
        return false;
    }
    if (!configUrl.empty())
        m_ConfigUrlOverride = configUrl;
    if (!eventUrl.empty())
    {
        m_EventsUrlOverride[0] = eventUrl;
        m_EventsUrlOverride[1] = eventUrl;
    }
    PlayerSettings* player = FindPlayerSettings();
    m_CloudProjectId = player != nullptr ? player->cloudProjectId : core::string();
    m_ProductGUIDText = GUIDToString(player != nullptr ? player->productGUID : GUID());
    // Without a cloud project id the product GUID stands in; an all-zero GUID gives "local."
    // followed by 32 zeros.
    m_Identifier = !m_CloudProjectId.empty() ? m_CloudProjectId : Format("local.%s", m_ProductGUIDText.c_str());
    // Accepts 0 to 2; -1 or 3 becomes 0.
    m_FolderFlags = initMode >= 0 && initMode <= 2 ? initMode : 0;
    // Comes after the identifiers and overrides are set, because the transition runs OnStarted.
    RequestState(kClientStarted);
    return true;
}

void DorodConnectClient::RequestAdvertisingIdentifier()
{
    DorodAdsSettings* ads = GetDorodAdsSettings();
    if (ads == nullptr || !ads->m_Enabled || !IsInteractiveSession())
        return;
    if (AdsIdHandler* handler = GetAdsIdHandler())
        handler->RequestAdsId(this);
}

void DorodConnectClient::OnAdvertisingIdentifier(const core::string& identifier, bool trackingEnabled,
                                                 const core::string& error)
{
    if (!error.empty() || identifier.empty())
        return;
    DeviceInfoEvent event(identifier, trackingEnabled);
    SendEvent(event, 0);
}

CloudWebService::CloudServiceHandler* DorodConnectClient::CreateServiceHandler()
{
    CloudWebServicesManager* manager = GetCloudWebServicesManager();
    return manager != nullptr ? manager->GetOrCreateHandler(CloudWebService::kCloudServiceAnalytics) : nullptr;
}

void DorodConnectClient::OnStarted()
{
    const char* vendor = DorodVendorIdentifier();
    m_Header.deviceId = vendor != nullptr ? vendor : "";
    BuildSettings* build = GetBuildSettings();
    m_Header.buildGUID = build != nullptr ? GUIDToString(build->GetBuildGUID()) : core::string();
    // Called last, so the base step finds the header already filled.
    BaseDorodConnectClient::OnStarted();
}

void DorodConnectClient::SendAppRunningEvent()
{
    DorodConnectService* service = DorodConnectService::Get();
    const uint64_t elapsed = service != nullptr ? service->GetElapsedTime() : 0;
    // Milliseconds become whole seconds, rounded down: 95900 gives 95. Without a service the
    // duration is 0.
    AppRunningEvent event(static_cast<uint32_t>(elapsed / 1000u), 0, 0, 0);
    event.m_LocalTimeOffset = LocalTimeOffsetMilliseconds(time(nullptr));
    SendEvent(event, 0);
}
} // namespace DorodEngine::Connect
