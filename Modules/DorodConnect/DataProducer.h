// Collects queued analytics events into the four blocks of a service, on
// the cloud job thread: a block closes when full, when an event asks for it
// (flag bit 0), when it has been open for the block timeout, or on flush
// and stop; a closed block is saved to its folder and offered to the
// listener (the dispatcher), which may keep it.
//
// Start, Pause, Stop, QueueEvent and UpdateTimer run on the main thread;
// adding, flushing and the timed close run as jobs on the scheduler's one
// worker. The open block, the pending adds, the timer and its armed key are
// atomics; the header is copied into a block under the header lock.
#pragma once

#include "Modules/DorodConnect/CloudJobScheduler.h"
#include "Modules/DorodConnect/DataBlock.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstdint>

namespace DorodEngine::CloudWebService
{
class IDataProducerListener
{
public:
    // A block saved because of its first event's flag bit 1.
    virtual void OnBlockOpened(DataBlock* block) = 0;
    // A closed and saved block; the listener keeps it by setting retained.
    virtual void OnBlockReady(DataBlock* block) = 0;
    virtual ~IDataProducerListener() = default;
};

class DataProducer
{
public:
    enum State : int32_t
    {
        kStateNotInitialized = 0,
        kStateRunning = 1,
        kStatePaused = 2,
        kStateStopped = 3
    };
    static constexpr int32_t kNoOpenBlock = 4;
    static constexpr int kBlockCount = 4;

    DataProducer() = default;
    DataProducer(const DataProducer&) = delete;
    DataProducer& operator=(const DataProducer&) = delete;

    bool Initialize(const core::string& archiveFolder, ICloudJobScheduler* scheduler);
    bool Shutdown();
    bool Start(const core::string& header, int32_t maxEventsPerBlock, int32_t blockTimeoutSeconds);
    bool Pause(bool flush);
    bool Stop();
    // Takes a reference on record for the add job.
    bool QueueEvent(CloudServiceEventRecord* record);
    bool Flush();
    // Every frame on the main thread: closes a block open for the timeout.
    void UpdateTimer();

    void SetListener(IDataProducerListener* listener) { m_Listener = listener; }
    int32_t GetState() const { return m_State.load(); }
    DataBlock& GetBlock(int index) { return m_Blocks[index]; }
    int32_t GetOpenBlock() const { return m_OpenBlock.load(); }
    int32_t GetPendingAdds() const { return m_PendingAdds.load(); }

    // Worker side (public for the jobs and the dispatcher).
    bool AddEvent(CloudServiceEventRecord* record);
    void CloseBlock(DataBlock& block);
    void FlushOpenBlock();

private:
    bool PickFreeBlock();
    bool IsActive() const
    {
        const int32_t state = m_State.load();
        return state == kStateRunning || state == kStatePaused;
    }

    std::atomic<int32_t> m_State{kStateNotInitialized};
    // Set by Start on the main thread (also while paused), read by the jobs.
    std::atomic<int32_t> m_MaxEventsPerBlock{0};
    std::atomic<int32_t> m_BlockTimeout{0};
    core::string m_Header;
    Mutex m_HeaderLock;
    ICloudJobScheduler* m_Scheduler = nullptr;
    IDataProducerListener* m_Listener = nullptr;
    DataBlock m_Blocks[kBlockCount];
    std::atomic<int32_t> m_OpenBlock{kNoOpenBlock};
    std::atomic<int32_t> m_PendingAdds{0};
    std::atomic<int32_t> m_TimerActive{0};
    std::atomic<uint64_t> m_ArmedKey{0};
    // Main thread only.
    uint64_t m_TimerKey = 0;
    uint32_t m_TimerStart = 0;
};
} // namespace DorodEngine::CloudWebService
