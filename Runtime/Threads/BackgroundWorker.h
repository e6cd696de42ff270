// The background worker: a low-priority scheduler for long tasks (web
// requests, file conversions) and a queue of callbacks that carry their
// results back to the main thread, which a player-loop step delivers.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Threads/JobGroupHandle.h"

#include <cstdint>

class AtomicQueue;
class AtomicStack;
class JobScheduler;

typedef void BackgroundCallbackFunc(void* userData);

class BackgroundWorker
{
public:
    static constexpr int32_t kDefaultWorkerCount = 16;
    static constexpr uint64_t kTempAllocatorSize = 32768;

    // Starts a scheduler named "BackgroundWorker" with workerCount workers of
    // that name at background priority (0: jobs run in
    // RunMainThreadCallbacks instead). The scheduler is allocated under
    // label 43, the queue and the stack under label 11; when they cannot be
    // allocated (the memory manager reports it) callbacks are refused with an
    // error. Main thread; the object itself is usually allocated under label 11.
    explicit BackgroundWorker(int32_t workerCount = kDefaultWorkerCount);
    // Stops the scheduler letting its queued jobs run, then drops (without
    // calling them) the callbacks still queued and frees every node. Main
    // thread.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Queues function(userData) on a background thread, after dependency
    // (clear: none); the returned handle may be waited for or dropped. A
    // null function is logged as an error and gives a clear handle. Any thread.
    JobGroupHandle ScheduleJob(JobFunc* function, void* userData, const JobGroupHandle& dependency = JobGroupHandle());
    // Queues function(userData) for the main thread's next
    // RunMainThreadCallbacks. A null function is logged and ignored. Any thread.
    void QueueMainThreadCallback(BackgroundCallbackFunc* function, void* userData);
    // Calls every queued callback in the order queued (first running the
    // queued jobs when there are no workers). Main thread, once a frame.
    void RunMainThreadCallbacks();

    // Null only when the scheduler could not be allocated.
    JobScheduler* GetScheduler() { return m_Scheduler; }

private:
    JobScheduler* m_Scheduler;
    AtomicQueue* m_MainThreadCallbacks;
    AtomicStack* m_FreeCallbackNodes;
    MemLabel m_Label;
};
