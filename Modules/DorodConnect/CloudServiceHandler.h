// One cloud service's back end: its folders (the service folder
// "<root>/Dorod/<id>/<kind name>" and its "ArchivedEvents"), its cloud job
// thread, the producer that groups queued events into blocks, the
// dispatcher that posts them through the handler's REST client, the read
// buffer lent to the dispatcher, a queue of file downloads (only the first
// runs) and plain file saves and reads in the service folder.
//
// Created by CloudWebServicesManager::GetOrCreateHandler (one reference, the
// manager's); the last Release shuts the handler down and frees it.
// Everything is called on the main thread except ReadFileAsync's job and the
// producer's and dispatcher's jobs, which run on the cloud job thread.
#pragma once

#include "Modules/DorodConnect/CloudJobScheduler.h"
#include "Modules/DorodConnect/DataDispatcher.h"
#include "Modules/DorodConnect/DataProducer.h"
#include "Modules/DorodConnect/WebRequestRestClient.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>

class CloudWebServicesManager;

namespace DorodEngine::CloudWebService
{
enum CloudServiceKind : int32_t
{
    kCloudServiceUnknownType = 0,
    kCloudServiceAnalytics = 1,
    kCloudServiceEditor = 2,
    kCloudServiceKindCount = 3
};
// "UnknownType", "Analytics", "Editor"; "" for anything else.
const char* GetCloudServiceKindName(int32_t kind);

// Folder flags of Initialize.
enum CloudServiceFolderFlags : uint32_t
{
    // The archive folder is emptied.
    kCloudServiceDeleteArchive = 1u << 0,
    // The whole service folder is emptied.
    kCloudServiceDeleteServiceFolder = 1u << 1
};

class ICloudServiceHandlerListener
{
public:
    // Main thread, when a queued download ended.
    virtual void OnFileDownloaded(const core::string& name, const core::string& etag, bool modified,
                                  uint32_t responseCode) = 0;
    // Cloud job thread, after ReadFileAsync.
    virtual void OnFileRead(const core::string& name, const core::string& text, bool result) = 0;
    virtual ~ICloudServiceHandlerListener() = default;
};

class CloudServiceHandler
{
public:
    static constexpr size_t kReadBufferSize = 2048;

    // A handler of kind with one reference, or null when out of memory.
    static CloudServiceHandler* Create(CloudWebServicesManager* manager, int32_t kind);

    bool Initialize(const core::string& id, uint32_t folderFlags);
    bool Shutdown();
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Not owned; read on the cloud job thread too.
    void SetListener(ICloudServiceHandlerListener* listener) { m_Listener.store(listener); }

    bool StartEventHandler(const core::string& sessionHeader, int32_t maxEventsPerBlock, int32_t blockTimeoutSeconds);
    bool PauseEventHandler(bool flush);
    bool StopEventHandler();
    bool QueueEvent(CloudServiceEventRecord* record);
    bool StartEventDispatcher(const DispatchConfig& config, const WebRequestRestHeaderMap& headers);
    bool StopEventDispatcher();
    void ResetDispatchRetry();
    bool Flush();

    bool DownloadFile(const core::string& name, const core::string& url, const WebRequestRestHeaderMap& headers,
                      const core::string& body);
    bool SaveFile(const core::string& name, const void* bytes, size_t length);
    bool SaveFile(const core::string& name, const core::string& text)
    {
        return SaveFile(name, text.c_str(), text.size());
    }
    // Any thread (ReadFileAsync's job calls it on the cloud job thread).
    bool ReadFile(const core::string& name, core::string& text);
    bool ReadFileAsync(const core::string& name);

    // Every frame; true asks the manager to drop the handler from its list.
    bool Update();

    int32_t GetKind() const { return m_Kind; }
    const core::string& GetId() const { return m_Id; }
    const core::string& GetKindName() const { return m_KindName; }
    const core::string& GetServiceFolder() const { return m_ServiceFolder; }
    const core::string& GetArchiveFolder() const { return m_ArchiveFolder; }
    bool IsInitialized() const { return m_Initialized.load(); }
    size_t GetDownloadCount() const { return m_Downloads.size(); }
    DataProducer& GetProducer() { return m_Producer; }
    DataDispatcher& GetDispatcher() { return m_Dispatcher; }
    WebRequestRestClient& GetRestClient() { return m_RestClient; }
    CloudJobScheduler& GetScheduler() { return m_Scheduler; }

    // The manager forgets the handler (the manager is going away).
    void DetachFromManager();

private:
    CloudServiceHandler(CloudWebServicesManager* manager, int32_t kind);
    ~CloudServiceHandler();
    CloudServiceHandler(const CloudServiceHandler&) = delete;
    CloudServiceHandler& operator=(const CloudServiceHandler&) = delete;

    void BuildFolders(uint32_t flags);
    void StartDownload(WebFileDownloader* downloader);
    void PollDownloads();
    void CheckETag(WebFileDownloader* downloader);
    void DestroyDownloader(WebFileDownloader* downloader);

    int32_t m_Kind = kCloudServiceUnknownType;
    core::string m_Id;
    core::string m_KindName;
    core::string m_ServiceFolder;
    core::string m_ArchiveFolder;
    DispatchConfig m_DispatchConfig;
    CloudJobScheduler m_Scheduler;
    DataProducer m_Producer;
    DataDispatcher m_Dispatcher;
    WebRequestRestClient m_RestClient;
    char* m_ReadBuffer = nullptr;
    std::atomic<bool> m_Initialized{false};
    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<WebFileDownloader*> m_Downloads;
    std::atomic<ICloudServiceHandlerListener*> m_Listener{nullptr};
    CloudWebServicesManager* m_Manager;
};

// The user id an older version of the analytics folders left in "values"
// under "<persistent>/Dorod/<cloud project id>/Analytics" (else
// ".../Cloud/Analytics"); empty when there is none.
core::string ReadLegacyCloudUserId();
// The same reading over the given persistent folder and project id (tests).
core::string ReadLegacyCloudUserId(const core::string& persistentFolder, const core::string& projectId);
// The text between `"userid":"` and the next double quote of values; empty
// when either is missing.
core::string FindLegacyCloudUserId(const char* values, size_t length);
// An id safe as one folder level: not empty, without "/", "\" or "..";
// anything else is refused with an error and "local." followed by the
// product GUID's text takes its place.
core::string MakeSafeServiceId(const core::string& id);
} // namespace DorodEngine::CloudWebService
