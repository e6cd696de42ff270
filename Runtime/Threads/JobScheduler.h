// The job scheduler: worker threads that run job groups.
//
// Work that can run in parallel is cut into jobs, gathered into job groups and
// handed to a scheduler; the caller keeps a JobGroupHandle and later waits on
// it, running queued jobs itself while it waits. A group may depend on another
// group (it starts only after that one completed, completion function
// included), may carry a completion function (called once, after its last
// job), and is recycled through lock-free pools once it completed: handles
// carry a version, so a kept handle of a recycled group reads as completed.
//
// A scheduler with zero workers is the single-threaded mode: nothing runs in
// the background, and jobs run on the threads that wait for them (or call
// ExecuteOneJob), with the same results.
#pragma once

#include "Runtime/Threads/CappedSemaphore.h"
#include "Runtime/Threads/JobGroupHandle.h"

#include <atomic>
#include <cstdint>

class AtomicQueue;
class AtomicStack;
class Thread;
struct JobNode;
class JobBatchDispatcher;

// Quit states of a scheduler.
enum JobSchedulerQuitState : int32_t
{
    kJobSchedulerRunning = 0,
    // The workers stop at once; jobs not yet started are dropped.
    kJobSchedulerQuitNow = 1,
    // The workers first run every job of the scheduler still outstanding.
    kJobSchedulerQuitWhenIdle = 2
};

// Scheduler flags: bit 0 marks the engine's main scheduler, bit 1 the
// background worker's. They are kept for diagnostics; no behaviour depends on
// them.
enum JobSchedulerFlags : int32_t
{
    kJobSchedulerFlagMain = 1,
    kJobSchedulerFlagBackground = 2
};

// The bit mask of processors a worker may run on: -1 (any) when processor is
// below 0, else the one bit of processor + workerIndex (worker 0 on the
// processor itself), wrapped to the 32 bits of the mask. Processor choices
// have no effect on this platform.
int32_t ComputeWorkerAffinityMask(int32_t processor, int32_t workerIndex);

class JobScheduler
{
public:
    static constexpr int kMaxWorkerCount = 128;

    // Creates the root group and the queues and starts workerCount workers
    // (0: the single-threaded mode; above 128 is taken as 128), each a Thread
    // named threadName with a temporary allocator of tempAllocatorSize bytes.
    // name and threadName are copied (cut to 63 bytes). A worker that cannot
    // start is logged and left out. When the pools or queues cannot be
    // allocated (the memory manager reports it) the scheduler has no workers
    // and runs every job on the scheduling thread. Any thread; the object is
    // usually allocated under label 43 (JobScheduler).
    JobScheduler(int32_t workerCount, uint64_t tempAllocatorSize, int32_t processor, int32_t flags, const char* name,
                 const char* threadName);
    // Shuts down with kJobSchedulerQuitNow unless Shutdown already ran.
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // Stops the scheduler once: sets the quit state (1 or 2; other values are
    // taken as 1), wakes and joins every worker and returns the pools. With
    // quit state 2 every outstanding job still runs first (on the calling
    // thread in the single-threaded mode). No job of this scheduler may be
    // scheduled or waited for afterwards. Owner's thread; not from a job.
    void Shutdown(int32_t quitState);

    int32_t GetWorkerCount() const { return m_WorkerCount; }
    const char* GetName() const { return m_Name; }
    const char* GetThreadName() const { return m_ThreadName; }
    int32_t GetFlags() const { return m_Flags; }
    // Applies a Thread priority (0 to 5) to every worker. Owner's thread.
    void SetThreadPriority(int32_t priority);

    // The scheduling calls. Each first waits for the group still held by
    // handle and clears it, then writes the new group's handle into it (a clear
    // handle when there were no jobs). dependency: the group that must
    // complete first; a clear handle means none. flags: JobScheduleFlags.
    // When the pools cannot give a group, the jobs run at once on the calling
    // thread and the handle stays clear. Any thread, jobs included.
    void ScheduleJob(JobGroupHandle& handle, JobFunc* function, void* userData, int32_t flags = 0);
    void ScheduleJobAfter(JobGroupHandle& handle, JobFunc* function, void* userData, const JobGroupHandle& dependency,
                          int32_t flags = 0);
    // Calls function(userData, i) for i in 0 .. count - 1, then completion
    // (may be null) once, after the last one. count 0 schedules nothing and
    // calls completion at once; a count below 0 or above 2^30 - 1 is logged
    // as an error and nothing runs.
    void ScheduleParallelJob(JobGroupHandle& handle, JobForEachFunc* function, void* userData, int32_t count,
                             JobCompletionFunc* completion, int32_t flags = 0);
    void ScheduleParallelJobAfter(JobGroupHandle& handle, JobForEachFunc* function, void* userData, int32_t count,
                                  const JobGroupHandle& dependency, JobCompletionFunc* completion, int32_t flags = 0);
    // Job i calls jobs[i].function(jobs[i].userData), all in one group. A
    // null array with a count above 0, or a count out of range, is logged as
    // an error and nothing runs.
    void ScheduleDifferentJobs(JobGroupHandle& handle, const JobFuncPair* jobs, int32_t count, int32_t flags = 0);

    // Runs one ready job or releases one pending group; false when there was
    // nothing to do. Any thread.
    bool ExecuteOneJob();

    // Waits until the handle's group completed, running ready jobs
    // meanwhile, and clears the handle; a clear or stale handle returns at
    // once. The main thread sleeps when nothing is left to run, other threads
    // yield. Any thread, jobs included (never on a group of the job itself).
    static void WaitForJobGroup(JobGroupHandle& handle);
    // True for a clear handle or a completed group; never blocks. Any thread.
    static bool IsJobGroupCompleted(const JobGroupHandle& handle);

    // The pending job count and the number of workers awake, for diagnostics.
    int32_t GetPendingJobCount() const { return m_PendingJobCount.load(std::memory_order_relaxed); }
    int32_t GetActiveWorkerCount() const { return m_ActiveWorkerCount.load(std::memory_order_relaxed); }

private:
    friend class JobBatchDispatcher;

    // What the jobs of a group call: a parallel function with indices, one
    // function, or an array of different ones.
    struct JobSource
    {
        JobForEachFunc* forEach;
        JobFunc* single;
        const JobFuncPair* different;
        void* userData;
    };

    struct Chain
    {
        JobNode* first;
        JobNode* last;
        uint32_t count;
    };

    static void* WorkerEntry(void* scheduler);
    void WorkerLoop();

    bool IsUsable() const { return m_PoolsAcquired; }
    // A filled group with count jobs of source, or null when the pools are
    // out of memory. The group's count has the completion's one added; the
    // completion gets the source's user data.
    JobGroup* CreateGroup(uint32_t count, const JobSource& source, const JobGroupHandle& dependency,
                          JobCompletionFunc* completion);
    // Publishes a filled group by its mode; returns its handle.
    JobGroupHandle ScheduleGroup(JobGroup* group, int32_t flags);
    // Runs the jobs of a group that could not be created, on this thread.
    static void RunInline(const JobGroupHandle& dependency, const JobSource& source, uint32_t count,
                          JobCompletionFunc* completion);

    // Takes a pending group's chain (state {chain, even tag} to {null, tag + 1})
    // when its tag is expectedTag (or any pending tag for ~0); false when it
    // was not pending in that version any more.
    static bool TryReleaseGroup(JobGroup* group, uint64_t expectedTag, Chain& chain);
    // Places a released group's chain: parked on its dependency, or ready.
    static void PlaceChain(JobGroup* group, Chain chain);
    static void PushReady(JobScheduler* scheduler, JobNode* first, JobNode* last, uint32_t count);
    // PushReady for chains parked on a group of completing that a completion
    // hands on; chains of another scheduler keep that one from finishing its
    // shutdown until they are pushed and its workers woken.
    static void PushParkedChains(JobScheduler* completing, JobScheduler* scheduler, JobNode* first, JobNode* last,
                                 uint32_t count);
    void WakeWorkers(uint32_t jobs);
    // Releases a group still pending in the handle's version (by a waiter)
    // and runs its first job at once; true when that completed the group.
    static bool ReleaseGroupAndRunFirst(JobGroup* group, uint64_t version);
    // Takes one group off the pending queue and releases it; false when the
    // queue read empty.
    bool ReleaseOnePendingGroup();
    // Clears the queued bit of a group that was taken off a pending queue;
    // recycles the group when that was the last thing holding it.
    static void ClearQueuedBit(JobGroup* group);
    bool RunOneReadyJob();
    // Runs one job; true when it completed its group.
    static bool ExecuteJob(JobNode* node, uint32_t decrement);
    static void CompleteGroup(JobGroup* group);
    static void WaitForGroup(JobGroup* group, uint64_t version);
    static void SleepOnGroup(JobGroup* group, uint64_t version);
    // Runs outstanding jobs on the calling thread until none is left.
    void Drain();

    // Read by every thread on every job, written only at start and shutdown:
    // a line of their own, which the counters below never take away.
    alignas(64) AtomicStack* m_ReadyJobs;
    AtomicQueue* m_PendingGroups;
    JobGroup* m_RootGroup;
    uint64_t m_RootVersion;
    int32_t m_WorkerCount;
    Thread* m_Workers;
    std::atomic<int32_t> m_QuitState;
    int32_t m_Flags;
    bool m_PoolsAcquired;
    bool m_ShutDown;
    // Changed by the scheduling thread and by the workers on every job.
    alignas(64) std::atomic<int32_t> m_PendingJobCount;
    // Changed when workers sleep and wake.
    alignas(64) CappedSemaphore m_WorkerSemaphore;
    std::atomic<int32_t> m_ActiveWorkerCount;
    // Threads of other schedulers that are pushing jobs parked on their
    // groups onto this scheduler's queue (see PushParkedChains).
    std::atomic<int32_t> m_ForeignPushes;
    alignas(64) char m_Name[64];
    char m_ThreadName[64];
};
