// Posts the event blocks of one service to the events endpoint: closed
// blocks straight from the producer while idle, else blocks found by
// scanning the archive folder (left by an earlier run or a network failure).
// A block goes out request by request (at most the configured number of
// events each); a request taken by the server (or refused with a 4xx)
// removes its events from the block in memory, a failed one is posted again
// after the next retry delay; an empty block's folder is deleted, a block
// older than the archived expiry is dropped unsent, and long runs of
// requests pause for the continuous pause.
//
// Threads: the scan, the sends and the block work run as jobs on the
// scheduler's one worker; OnDownloadDone runs where the web request ends
// (the background worker) and only sets the wait and schedules a job;
// Update runs on the main thread and only schedules jobs. The wait and its
// start share one 64-bit atomic so that Update never reads a torn pair.
#pragma once

#include "Modules/DorodConnect/CloudJobScheduler.h"
#include "Modules/DorodConnect/DataBlock.h"
#include "Modules/DorodConnect/DataProducer.h"
#include "Modules/DorodConnect/WebRequestRestClient.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>
#include <map>

namespace DorodEngine::CloudWebService
{
struct DispatchConfig
{
    // Dispatch format of blocks without a group key: 1 or 2.
    uint32_t format = 1;
    // 0: no limit.
    uint32_t maxEventsPerRequest = 1;
    // Seconds; 0: never.
    uint32_t archivedExpiry = 2592000;
    // 0: no limit.
    uint32_t maxContinuousRequests = 20;
    // Seconds; 0: no pause.
    uint32_t continuousPause = 60;
    core::string headerKey{"header"};
    core::string commonKey{"common"};
    core::string eventsKey{"events"};
    core::string format1Url;
    core::string format2Url;
    // Seconds; empty until the client fills it.
    dynamic_array<uint32_t> retryDelays;
};

class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    enum State : int32_t
    {
        kStateNotInitialized = 0,
        kStateRunning = 1,
        kStateStopped = 3
    };
    // The wait when the retry delays are empty.
    static constexpr uint32_t kDefaultRetryDelay = 60;

    explicit DataDispatcher(IRestClient* client);
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;
    ~DataDispatcher() override;

    bool Initialize(const core::string& archiveFolder, char* readBuffer, uint64_t bufferSize,
                    ICloudJobScheduler* scheduler);
    bool Shutdown();
    // configuration must outlive the dispatcher's use of it; null is
    // refused.
    bool Start(const DispatchConfig* configuration);
    bool Stop();
    // Schedules a dispatch pass (any state but 0).
    void Flush();
    void ResetRetry();
    // Every frame on the main thread: polls the client and fires the wait.
    void Update();

    void OnBlockOpened(DataBlock* block) override;
    void OnBlockReady(DataBlock* block) override;
    void OnDownloadDone(RestDownloader* downloader) override;

    // Worker side (jobs).
    void DispatchNext();
    DataBlock* ScanArchive();
    void TakeBlock(DataBlock* block);
    uint64_t SendNext(DataBlock* block);
    void OnPostSucceeded();
    void RetryPost();

    int32_t GetState() const { return m_State.load(); }
    bool IsIdle() const { return m_Idle.load(); }
    // A delete-failure report is on its way.
    bool IsReporting() const { return m_Reporting.load(); }
    DataBlock* GetInFlightBlock() const { return m_InFlight.load(); }
    // The pending wait in seconds (0: none) and when it started.
    uint32_t GetWait() const { return static_cast<uint32_t>(m_WaitPair.load()); }
    uint32_t GetWaitStart() const { return static_cast<uint32_t>(m_WaitPair.load() >> 32); }
    uint64_t GetRetryIndex() const { return m_RetryIndex.load(); }
    const core::string& GetBody() const { return m_Body; }
    // Worker side, or once the worker is idle.
    const std::map<core::string, int32_t>& GetUndeletableNames() const { return m_Undeletable; }
    uint32_t GetExpiredDropped() const { return m_ExpiredDropped; }

private:
    uint32_t BlockFormat(const DataBlock& block) const;
    bool IsExpired(uint32_t creationTime, uint32_t now) const;
    void DeleteArchivedFolder(const core::string& name);
    void PrepareRequest();
    void PostRequest();
    bool FinishBlock(DataBlock* block, bool report);
    void ReportDeleteFailure(DataBlock* block);
    void StopWithBlock(DataBlock* block);
    bool IsReportInFlight();
    void SetWait(uint32_t start, uint32_t wait);
    void Schedule(void (DataDispatcher::*job)());

    std::atomic<int32_t> m_State{kStateNotInitialized};
    std::atomic<const DispatchConfig*> m_Config{nullptr};
    core::string m_ArchiveFolder;
    std::atomic<ICloudJobScheduler*> m_Scheduler{nullptr};
    core::string m_OpenBlockName;
    std::atomic<bool> m_Idle{true};
    char* m_ReadBuffer = nullptr;
    uint64_t m_BufferSize = 0;
    uint64_t m_EventsInRequest = 0;
    uint64_t m_InvalidEvents = 0;
    uint64_t m_Attempts = 0;
    std::atomic<uint64_t> m_RetryIndex{0};
    // Start (seconds since start-up) in the upper 32 bits, the wait below.
    std::atomic<uint64_t> m_WaitPair{0};
    uint32_t m_ContinuousRequests = 0;
    uint32_t m_ExpiredDropped = 0;
    IRestClient* m_Client;
    RestDownloader m_Receiver;
    core::string m_Body;
    std::atomic<DataBlock*> m_InFlight{nullptr};
    DataBlock m_OwnBlock;
    std::map<core::string, int32_t> m_Undeletable;
    // A delete-failure report is being posted (set and cleared by the worker).
    std::atomic<bool> m_Reporting{false};
};
} // namespace DorodEngine::CloudWebService
