#include "Modules/DorodConnect/BaseDorodConnectClient.h"

#include "Modules/DorodConnect/DorodConnectService.h"
#include "Modules/DorodConnect/DorodConnectSettings.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Files/DataPaths.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <chrono>
#include <condition_variable>
#include <cstring>

namespace DorodEngine::Connect
{
using CloudWebService::CloudServiceEvent;
using CloudWebService::CloudServiceEventRecord;
using CloudWebService::WebRequestRestHeaderMap;

namespace
{
const char kConfigFileName[] = "config";
const char kConnectSection[] = "connect";

bool PostToBackgroundWorker(void (*function)(void*), void* userData)
{
    BackgroundWorker* worker = GetBackgroundWorker();
    if (worker == nullptr)
        return false;
    worker->QueueMainThreadCallback(function, userData);
    return true;
}

core::string ApplicationVersion()
{
    ApplicationInfo* application = GetApplicationInfo();
    return application != nullptr ? application->GetVersion() : core::string();
}

bool IsDebugBuild()
{
    BuildSettings* build = GetBuildSettings();
    return build != nullptr && build->GetIsDebugBuild();
}

// Waits until the handler's cloud job thread has finished every job queued
// so far (a read may still be calling its listener).
void WaitForCloudJobs(CloudWebService::CloudServiceHandler& handler)
{
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable passed;
        bool done = false;
    };
    auto gate = std::make_shared<Gate>();
    if (!handler.GetScheduler().ScheduleJob([gate] {
            std::lock_guard<std::mutex> lock(gate->mutex);
            gate->done = true;
            gate->passed.notify_all();
        }))
        return;
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->passed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->done; });
}
} // namespace

BaseDorodConnectClient::BaseDorodConnectClient(BasePersistentValues& values)
    : m_Pending(kMemCloudService)
    , m_Registry(RemoteConfigRegistry::Create())
    , m_PersistentValues(values)
    , m_Life(std::make_shared<Life>(Life{this}))
{
}

BaseDorodConnectClient::~BaseDorodConnectClient()
{
    // The derived client has run Shutdown; what is left is let go quietly.
    m_Life->client = nullptr;
    if (m_Handler != nullptr)
    {
        m_Handler->SetListener(nullptr);
        WaitForCloudJobs(*m_Handler);
        m_Handler->Release();
        m_Handler = nullptr;
    }
    UnregisterConnectReader();
    DropPendingEvents();
    m_Registry->Release();
}

void BaseDorodConnectClient::StoreState(int32_t state)
{
    int32_t current = m_State.load();
    while (!m_State.compare_exchange_weak(current, state))
    {
    }
}

size_t BaseDorodConnectClient::GetPendingCount()
{
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    return m_Pending.size();
}

void BaseDorodConnectClient::DropPendingEvents()
{
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    for (CloudServiceEventRecord* record : m_Pending)
        record->Release();
    m_Pending.clear();
}

void BaseDorodConnectClient::UnregisterConnectReader()
{
    if (!m_ConnectReaderRegistered)
        return;
    m_Registry->GetOrCreate(core::string(kConnectSection)).Unregister(&ReadConnectSection, &m_RemoteConfig);
    m_ConnectReaderRegistered = false;
}

bool BaseDorodConnectClient::RequestState(int32_t requested)
{
    if (m_InTransition)
        return false;
    m_InTransition = true;
    const int32_t current = m_State.load();
    int32_t target = requested;
    bool refused = false;
    if (requested == current || requested < kClientStarted || requested > kClientStopped)
        refused = true;
    else if (current == kClientNone || current == kClientStopped)
        refused = requested != kClientStarted;
    else if (current == kClientStarted && requested == kClientPaused)
        refused = true;
    else if (current == kClientStarted && requested == kClientRunning)
        target = kClientConfiguring;
    else if (current == kClientConfiguring && requested == kClientRunning)
        target = m_RemoteEnabled ? kClientRunning : kClientPaused;
    else if (current == kClientPaused && requested == kClientRunning)
    {
        // A service the configuration switched off stays parked until a
        // fetch says otherwise.
        if (!m_ConfigApplied || m_NewSession)
            target = kClientConfiguring;
        else if (!m_RemoteEnabled)
            refused = true;
        else
            target = kClientRunning;
    }
    if (refused)
    {
        m_InTransition = false;
        return false;
    }
    switch (target)
    {
        case kClientStarted:
            OnStarted();
            break;
        case kClientConfiguring:
            OnConfiguring();
            break;
        case kClientRunning:
            OnRunning();
            break;
        case kClientPaused:
            OnPaused();
            break;
        default:
            OnStopped();
            break;
    }
    m_InTransition = false;
    return true;
}

void BaseDorodConnectClient::OnStarted()
{
    StoreState(kClientStarted);
    m_ConfigApplied = false;
    m_Header.appId = m_Identifier;
    m_Header.sdkVersion = Format("u%s", kAnalyticsEngineVersion);
    m_Header.platform = "iPhonePlayer";
    m_Header.platformId = 8;
    m_Header.localProjectId = m_ProductGUIDText;
    m_Header.debugDevice = IsDebugBuild();
    DorodConnectService* service = DorodConnectService::Get();
    m_Header.userId = GetDorodConnectSettings() != nullptr && service != nullptr ? service->GetCloudUserId()
                                                                                  : core::string();
    m_FilesAvailable = !GetPersistentDataPath().empty();
    if (m_Handler == nullptr)
    {
        m_Handler = CreateServiceHandler();
        if (m_Handler != nullptr)
            m_Handler->AddRef();
    }
    if (!m_ConnectReaderRegistered)
    {
        m_ConnectReaderRegistered = m_Registry->GetOrCreate(core::string(kConnectSection))
                                        .Register(nullptr, &ReadConnectSection, &m_RemoteConfig);
    }
    if (m_Handler != nullptr)
    {
        m_Handler->Initialize(m_Identifier, static_cast<uint32_t>(m_FolderFlags));
        m_Handler->SetListener(this);
    }
}

void BaseDorodConnectClient::OnConfiguring()
{
    const int32_t previous = m_State.load();
    StoreState(kClientConfiguring);
    // The fetch begun before the pause is still under way.
    if (previous == kClientPaused && !m_ConfigApplied)
        return;
    m_ConfigApplied = false;
    if (m_CachedConfigRead)
        PostConfigRequest();
    else if (m_Handler != nullptr)
        m_Handler->ReadFileAsync(core::string(kConfigFileName));
}

void BaseDorodConnectClient::OnFileRead(const core::string& name, const core::string& text, bool result)
{
    if (m_State.load() == kClientStopped || name != kConfigFileName)
        return;
    struct Read
    {
        std::shared_ptr<Life> life;
        core::string text;
        bool result;
    };
    Read* read = new Read{m_Life, text, result};
    const bool posted = (m_Post != nullptr ? m_Post : &PostToBackgroundWorker)(
        [](void* userData) {
            Read* read = static_cast<Read*>(userData);
            if (read->life->client != nullptr)
                read->life->client->OnConfigRead(read->text, read->result);
            delete read;
        },
        read);
    if (!posted)
    {
        LogString("The analytics configuration was read without a main-thread queue to hand it to", __FILE__,
                  __LINE__, kLogModeError);
        delete read;
    }
}

void BaseDorodConnectClient::OnConfigRead(const core::string& text, bool result)
{
    if (m_State.load() == kClientStopped)
        return;
    if (result)
        m_Registry->Dispatch(text);
    if (!m_CachedConfigRead)
    {
        m_CachedConfigRead = true;
        LoadPersistentValues(m_PersistentValues, m_Handler);
        PostConfigRequest();
        return;
    }
    m_ConfigUpdated = true;
    if (m_State.load() == kClientConfiguring)
        ApplyConfig();
}

void BaseDorodConnectClient::PostConfigRequest()
{
    if (m_Handler == nullptr)
        return;
    const core::string& url = !m_ConfigUrlOverride.empty() ? m_ConfigUrlOverride : m_RemoteConfig.configEndPoint;
    WebRequestRestHeaderMap headers;
    headers.Set(core::string("Accept"), core::string("*/*"), true);
    headers.Set(core::string("Content-Type"), core::string("application/json"), true);
    JSONObjectWriter writer(0);
    writer.Transfer(m_Header, m_DispatchConfig.commonKey.c_str());
    core::string body;
    writer.OutputToString(body, false);
    m_Handler->DownloadFile(core::string(kConfigFileName), url, headers, body);
}

void BaseDorodConnectClient::OnFileDownloaded(const core::string&, const core::string& etag, bool, uint32_t)
{
    if (m_State.load() == kClientStopped)
        return;
    if (!etag.empty())
        m_PersistentValues.m_ConfigETag = etag;
    if (m_Handler != nullptr)
        m_Handler->ReadFileAsync(core::string(kConfigFileName));
}

void BaseDorodConnectClient::ApplyConfig()
{
    m_RemoteEnabled = m_RemoteConfig.enabled;
    if (!m_RemoteEnabled)
        DropPendingEvents();
    if (m_RemoteConfig.protocolVersion >= 0)
        m_ProtocolVersion = m_RemoteConfig.protocolVersion;
    m_ConfigApplied = true;
    if (m_State.load() == kClientConfiguring)
        RequestState(kClientRunning);
}

void BaseDorodConnectClient::OnRunning()
{
    StoreState(kClientRunning);
    if (m_NewSession && m_Handler != nullptr)
        m_Handler->ResetDispatchRetry();
    const GroupingConfig& grouping = m_RemoteConfig.session.grouping;
    if (m_Handler != nullptr)
    {
        m_Handler->StartEventHandler(m_Header.ToJson(), static_cast<int32_t>(grouping.maxNumInQueue),
                                     static_cast<int32_t>(grouping.maxTimeoutInSec));
        WebRequestRestHeaderMap headers;
        if (IsDebugBuild())
            headers.Set(core::string("debug_device"), core::string("true"), true);
        m_DispatchConfig.format = 1;
        m_DispatchConfig.format1Url =
            !m_EventsUrlOverride[0].empty() ? m_EventsUrlOverride[0] : m_RemoteConfig.eventsEndPoint;
        m_DispatchConfig.format2Url =
            !m_EventsUrlOverride[1].empty() ? m_EventsUrlOverride[1] : m_RemoteConfig.eventsNewEndPoint;
        m_DispatchConfig.maxEventsPerRequest = grouping.maxNumInGroup;
        const dynamic_array<int32_t>& delays = m_RemoteConfig.session.dispatchRetryInSec;
        m_DispatchConfig.retryDelays.clear();
        for (int32_t delay : delays)
            m_DispatchConfig.retryDelays.push_back(static_cast<uint32_t>(delay));
        m_DispatchConfig.archivedExpiry = grouping.archivedSessionExpiryTimeInSec;
        m_DispatchConfig.maxContinuousRequests = grouping.maxContinuousRequest;
        m_DispatchConfig.continuousPause = grouping.maxContinuousRequestTimeoutInSec;
        m_Handler->StartEventDispatcher(m_DispatchConfig, headers);
    }
    const bool installedBefore = m_PersistentValues.m_Installed;
    if (m_NewSession)
    {
        AppStartEvent start;
        SendEvent(start, 1);
        if (!m_PersistentValues.m_Installed)
        {
            AppInstallEvent install;
            install.m_EngineVersion = kAnalyticsEngineVersion;
            install.m_ApplicationVersion = ApplicationVersion();
            SendEvent(install, 1);
            m_PersistentValues.m_Installed = true;
        }
    }
    SendDeviceInfoAndUpdates(installedBefore);
    SavePersistentValues(m_PersistentValues, m_Handler);
    {
        std::lock_guard<std::mutex> lock(m_PendingMutex);
        for (CloudServiceEventRecord* record : m_Pending)
        {
            if (m_Handler != nullptr)
                m_Handler->QueueEvent(record);
            record->Release();
        }
        m_Pending.clear();
    }
    m_NewSession = false;
}

void BaseDorodConnectClient::ReportRunning()
{
    SendAppRunningEvent();
    SavePersistentValues(m_PersistentValues, m_Handler);
}

void BaseDorodConnectClient::OnPaused()
{
    ReportRunning();
    StoreState(kClientPaused);
    if (m_Handler != nullptr)
    {
        m_Handler->Flush();
        m_Handler->PauseEventHandler(true);
    }
}

void BaseDorodConnectClient::OnStopped()
{
    if (m_State.load() == kClientRunning)
        ReportRunning();
    AppStopEvent stop;
    SendEvent(stop, 1);
    if (m_Handler != nullptr)
        m_Handler->Flush();
    StoreState(kClientStopped);
    if (m_Handler != nullptr)
    {
        m_Handler->StopEventHandler();
        m_Handler->StopEventDispatcher();
    }
}

bool BaseDorodConnectClient::Shutdown()
{
    if (m_State.load() == kClientNone || m_Handler == nullptr || m_InTransition)
        return false;
    RequestState(kClientStopped);
    UnregisterConnectReader();
    // A read in flight on the cloud job thread must not reach the client
    // once it is gone.
    m_Handler->SetListener(nullptr);
    WaitForCloudJobs(*m_Handler);
    m_Handler->Release();
    m_Handler = nullptr;
    return true;
}

bool BaseDorodConnectClient::SendEvent(CloudServiceEvent& event, uint32_t flags)
{
    CloudServiceEventRecord* record = CloudServiceEventRecord::Create();
    if (record == nullptr)
        return false;
    event.SetTimestamp(static_cast<int64_t>(ConnectWallClockMilliseconds()));
    const uint32_t version = m_ProtocolVersion > 0 ? static_cast<uint32_t>(m_ProtocolVersion) : 0u;
    CloudServiceEvent::ToJson(event, record->text, version, m_ServicePrefix);
    record->flags = static_cast<uint32_t>(event.GetFlags());
    record->groupKind = version != 0 ? 2 : 0;
    return QueueEventRecord(record, flags);
}

bool BaseDorodConnectClient::QueueEventRecord(CloudServiceEventRecord* record, uint32_t flags)
{
    if (m_Handler != nullptr && ((flags & 1u) != 0 || m_State.load() == kClientRunning))
    {
        m_Handler->QueueEvent(record);
        record->Release();
        return true;
    }
    std::lock_guard<std::mutex> lock(m_PendingMutex);
    m_Pending.push_back(record);
    return true;
}

uint32_t BaseDorodConnectClient::CheckDeviceInfo(DeviceInfoEvent& event, uint32_t stored)
{
    DeviceInfoCache& cache = m_DeviceInfoCache;
    const bool changed = cache.osVersion != event.m_OSVersion || cache.applicationVersion != event.m_ApplicationVersion ||
                         cache.engineVersion != event.m_EngineVersion || cache.debugBuild != event.m_DebugBuild;
    cache.osVersion = event.m_OSVersion;
    cache.applicationVersion = event.m_ApplicationVersion;
    cache.engineVersion = event.m_EngineVersion;
    cache.debugBuild = event.m_DebugBuild;
    if (!changed || event.m_DeviceInfoHash == stored)
        return stored;
    event.FillDetails();
    return event.m_DeviceInfoHash;
}

void BaseDorodConnectClient::SendDeviceInfoAndUpdates(bool installedBefore)
{
    DeviceInfoEvent event;
    const uint32_t stored = m_PersistentValues.m_DeviceInfoHash;
    const uint32_t hash = CheckDeviceInfo(event, stored);
    if (hash == stored)
        return;
    m_PersistentValues.m_DeviceInfoHash = hash;
    const core::string& applicationVersion = event.m_ApplicationVersion;
    bool changed = false;
    if (installedBefore)
    {
        AppUpdateEvent update;
        if (std::strcmp(m_PersistentValues.m_EngineVersion.c_str(), kAnalyticsEngineVersion) != 0)
        {
            update.m_EngineVersion = kAnalyticsEngineVersion;
            changed = true;
        }
        if (std::strcmp(m_PersistentValues.m_ApplicationVersion.c_str(), applicationVersion.c_str()) != 0)
        {
            update.m_ApplicationVersion = applicationVersion;
            SendEvent(update, 1);
            changed = true;
        }
        else if (changed)
            SendEvent(update, 1);
    }
    SendEvent(event, 1);
    if (changed || !installedBefore)
    {
        m_PersistentValues.m_EngineVersion = kAnalyticsEngineVersion;
        m_PersistentValues.m_ApplicationVersion = applicationVersion;
    }
    if (!event.m_VRDevices.empty())
    {
        XRDeviceInfoEvent xr;
        SendEvent(xr, 1);
    }
}
} // namespace DorodEngine::Connect
