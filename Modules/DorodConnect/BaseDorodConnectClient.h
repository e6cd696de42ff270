// The analytics client's state machine: it follows the session tracker's
// announcements, fetches and applies the remote configuration, drives the
// analytics cloud service handler (its producer and dispatcher) and sends
// the standard events, holding back those sent before it runs.
//
// States: 0 none, 1 started, 2 configuring, 3 running, 4 paused, 5 stopped.
// A transition runs the entry operation of its target; one transition at a
// time (a request made during another is refused).
//
// Threads: everything runs on the main thread. The handler reads the
// "config" file on its cloud job thread; OnFileRead only hands the text to
// the main thread's queue, where the configuration readers, the first load
// of the persistent values and the configuration request run. The state is
// atomic, the pending list has its own mutex.
#pragma once

#include "Modules/DorodConnect/AnalyticsEvents.h"
#include "Modules/DorodConnect/CloudServiceHandler.h"
#include "Modules/DorodConnect/PersistentValues.h"
#include "Modules/DorodConnect/RemoteConfig.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace DorodEngine::Connect
{
enum ConnectClientState : int32_t
{
    kClientNone = 0,
    kClientStarted = 1,
    kClientConfiguring = 2,
    kClientRunning = 3,
    kClientPaused = 4,
    kClientStopped = 5
};

// The device-information inputs last seen this run.
struct DeviceInfoCache
{
    core::string osVersion;
    core::string applicationVersion;
    core::string engineVersion;
    bool debugBuild = false;
};

class BaseDorodConnectClient : public CloudWebService::ICloudServiceHandlerListener
{
public:
    // The main thread's queue the client hands work to (the background
    // worker's unless given); false when the call cannot be queued.
    typedef bool (*MainThreadPost)(void (*function)(void*), void* userData);

    explicit BaseDorodConnectClient(BasePersistentValues& values);
    ~BaseDorodConnectClient() override;
    BaseDorodConnectClient(const BaseDorodConnectClient&) = delete;
    BaseDorodConnectClient& operator=(const BaseDorodConnectClient&) = delete;

    // Main thread: a download ended. A non-empty ETag is kept; the "config"
    // file is read again.
    void OnFileDownloaded(const core::string& name, const core::string& etag, bool modified,
                          uint32_t responseCode) override;
    // Cloud job thread: hands the text to the main thread.
    void OnFileRead(const core::string& name, const core::string& text, bool result) override;

    // Stops the client and drops the handler; false (nothing done) in state
    // 0, without a handler or during a transition.
    virtual bool Shutdown();
    // Queues record at once (flag bit 0, or while running), else keeps it
    // back; consumes the caller's reference.
    virtual bool QueueEventRecord(CloudWebService::CloudServiceEventRecord* record, uint32_t flags);
    // Stamps event with the wall clock, serialises it into a new record and
    // queues it.
    virtual bool SendEvent(CloudWebService::CloudServiceEvent& event, uint32_t flags);
    virtual CloudWebService::CloudServiceHandler* CreateServiceHandler() = 0;
    virtual void OnStarted();
    virtual void OnConfiguring();
    virtual void OnRunning();
    virtual void ReportRunning();
    virtual void OnPaused();
    virtual void OnStopped();
    virtual void SendAppRunningEvent() = 0;

    // The transition table; false when refused.
    bool RequestState(int32_t requested);
    void PostConfigRequest();
    void ApplyConfig();
    // What reading the configuration text (result true) or its absence does
    // on the main thread.
    void OnConfigRead(const core::string& text, bool result);

    uint32_t CheckDeviceInfo(DeviceInfoEvent& event, uint32_t stored);
    void SendDeviceInfoAndUpdates(bool installedBefore);

    void SetMainThreadPost(MainThreadPost post) { m_Post = post; }

    int32_t GetState() const { return m_State.load(); }
    bool IsInTransition() const { return m_InTransition; }
    int32_t GetProtocolVersion() const { return m_ProtocolVersion; }
    const core::string& GetIdentifier() const { return m_Identifier; }
    ConnectHeader& GetHeader() { return m_Header; }
    const ConfigValue& GetRemoteConfig() const { return m_RemoteConfig; }
    RemoteConfigRegistry* GetRegistry() { return m_Registry; }
    CloudWebService::CloudServiceHandler* GetHandler() { return m_Handler; }
    BasePersistentValues& GetPersistentValues() { return m_PersistentValues; }
    const CloudWebService::DispatchConfig& GetDispatchConfig() const { return m_DispatchConfig; }
    size_t GetPendingCount();
    bool IsConfigApplied() const { return m_ConfigApplied; }
    bool IsCachedConfigRead() const { return m_CachedConfigRead; }
    bool IsNewSession() const { return m_NewSession; }
    int32_t GetFolderFlags() const { return m_FolderFlags; }

protected:
    // Stores state with a compare-and-swap loop.
    void StoreState(int32_t state);
    void DropPendingEvents();
    void UnregisterConnectReader();

    std::atomic<int32_t> m_State{kClientNone};
    bool m_InTransition = false;
    int32_t m_ProtocolVersion = 1;
    const char* m_ServicePrefix = "analytics";
    core::string m_Identifier;
    core::string m_CloudProjectId;
    core::string m_ProductGUIDText;
    core::string m_ConfigUrlOverride;
    core::string m_EventsUrlOverride[2];
    CloudWebService::DispatchConfig m_DispatchConfig;
    CloudWebService::CloudServiceHandler* m_Handler = nullptr;
    std::mutex m_PendingMutex;
    dynamic_array<CloudWebService::CloudServiceEventRecord*> m_Pending;
    ConnectHeader m_Header;
    DeviceInfoCache m_DeviceInfoCache;
    int32_t m_FolderFlags = 0;
    ConfigValue m_RemoteConfig;
    RemoteConfigRegistry* m_Registry;
    BasePersistentValues& m_PersistentValues;
    bool m_FilesAvailable = false;
    bool m_CachedConfigRead = false;
    bool m_ConfigUpdated = false;
    bool m_ConfigApplied = false;
    bool m_RemoteEnabled = true;
    bool m_NewSession = false;

private:
    struct Life
    {
        BaseDorodConnectClient* client;
    };
    bool m_ConnectReaderRegistered = false;
    MainThreadPost m_Post = nullptr;
    // Work handed to the main thread finds the client through it; the
    // destructor clears it (both on the main thread).
    std::shared_ptr<Life> m_Life;
};
} // namespace DorodEngine::Connect
