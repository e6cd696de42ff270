/*
 * Holds the process's main scheduler and background worker, and passes the free scheduling calls
 * on to the main scheduler. While there is no main scheduler, the same calls wait for their
 * dependency and run the jobs on the calling thread, so a caller need not ask whether the system
 * is up. A system that was shut down keeps its objects until DestroyJobSystem, and
 * InitializeJobSystem is refused until then. The range functions at the end are plain arithmetic
 * on a worker count.
 */
#include "Runtime/Threads/JobSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/Log.h"

#include <unistd.h>

#include <algorithm>
#include <new>

namespace
{
constexpr uint64_t kWorkerTempAllocatorSize = 262144;

// Null means that jobs run on the calling thread. The pointers are read without a lock, so
// creation and destruction must not overlap with scheduling on other threads.
JobScheduler* g_JobScheduler = nullptr;
BackgroundWorker* g_BackgroundWorker = nullptr;
bool g_JobSystemShutDown = false;

// Without a scheduler the jobs run at once, here.
void RunAtOnce(const JobGroupHandle& dependency, JobForEachFunc* forEach, JobFunc* single, const JobFuncPair* jobs,
               void* userData, int32_t count, JobCompletionFunc* completion)
{
    // The wait clears the handle it is given and the parameter is const, so a copy is waited on.
    JobGroupHandle dependencyCopy = dependency;
    JobScheduler::WaitForJobGroup(dependencyCopy);
    for (int32_t i = 0; i < count; ++i)
    {
        // Callers set at most one of the three job sources. In an array of pairs, an entry with a
        // null function is skipped.
        if (forEach != nullptr)
            forEach(userData, static_cast<uint32_t>(i));
        else if (single != nullptr)
            single(userData);
        else if (jobs != nullptr && jobs[i].function != nullptr)
            jobs[i].function(jobs[i].userData);
    }
    if (completion != nullptr)
        completion(userData);
}

// Rounds up, for a divisor above 0. The sum is made in 64 bits because it can pass the int32_t
// range; 100 by 8 gives 107 / 8 = 13.
int32_t CeilDivide(int32_t value, int32_t divisor)
{
    return static_cast<int32_t>((static_cast<int64_t>(value) + divisor - 1) / divisor);
}
}

void InitializeJobSystem(int32_t workerCount)
{
    // Either object blocks a new start, also after ShutdownJobSystem, which leaves both in place.
    if (g_JobScheduler != nullptr || g_BackgroundWorker != nullptr)
    {
        LogString("InitializeJobSystem: the job system is already running.", __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (workerCount == kJobSystemDefaultWorkerCount)
        workerCount = GetDefaultJobWorkerThreadCount();
    workerCount = std::clamp(workerCount, 0, static_cast<int32_t>(JobScheduler::kMaxWorkerCount));

    // A failed allocation leaves the pointer null, and the scheduling calls below then run their
    // jobs at once.
    void* memory = MemoryAllocate(sizeof(JobScheduler), alignof(JobScheduler), kMemJobScheduler, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    if (memory != nullptr)
        g_JobScheduler = new (memory) JobScheduler(workerCount, kWorkerTempAllocatorSize, -1, kJobSchedulerFlagMain,
                                                   "Dorod Job System", "Worker Thread");
    memory = MemoryAllocate(sizeof(BackgroundWorker), alignof(BackgroundWorker), kMemThread, kAllocateOptionNone,
                            __FILE__, __LINE__);
    if (memory != nullptr)
        g_BackgroundWorker =
            new (memory) BackgroundWorker(workerCount == 0 ? 0 : BackgroundWorker::kDefaultWorkerCount);
    g_JobSystemShutDown = false;
}

void ShutdownJobSystem()
{
    if (g_JobSystemShutDown)
        return;
    // Set before the schedulers stop; a repeated call, such as the one from DestroyJobSystem, then
    // returns above.
    g_JobSystemShutDown = true;
    // The background scheduler goes first: its jobs may still wait on main
    // jobs, and both share the pools.
    if (g_BackgroundWorker != nullptr && g_BackgroundWorker->GetScheduler() != nullptr)
        g_BackgroundWorker->GetScheduler()->Shutdown(kJobSchedulerQuitWhenIdle);
    if (g_JobScheduler != nullptr)
        g_JobScheduler->Shutdown(kJobSchedulerQuitNow);
}

void DestroyJobSystem()
{
    ShutdownJobSystem();
    if (g_BackgroundWorker != nullptr)
    {
        // The object was built with placement new, so its destructor is called by hand and the
        // memory is freed under the label it was allocated with.
        g_BackgroundWorker->~BackgroundWorker();
        MemoryFree(g_BackgroundWorker, kMemThread);
        g_BackgroundWorker = nullptr;
    }
    if (g_JobScheduler != nullptr)
    {
        g_JobScheduler->~JobScheduler();
        MemoryFree(g_JobScheduler, kMemJobScheduler);
        g_JobScheduler = nullptr;
    }
    g_JobSystemShutDown = false;
}

JobScheduler* GetJobScheduler()
{
    return g_JobScheduler;
}

BackgroundWorker* GetBackgroundWorker()
{
    return g_BackgroundWorker;
}

int32_t GetDefaultJobWorkerThreadCount()
{
    // sysconf gives -1 on failure, which becomes -2, then 0, then 1. Eight processors give 7 and
    // one gives 1, so the default does not select the single-threaded mode.
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    const int32_t workers = static_cast<int32_t>(std::clamp<long>(processors - 1, 0, JobScheduler::kMaxWorkerCount));
    return std::max(workers, 1);
}

int32_t GetJobWorkerThreadCount()
{
    return g_JobScheduler != nullptr ? g_JobScheduler->GetWorkerCount() : 0;
}

void ScheduleJob(JobGroupHandle& handle, JobFunc* function, void* userData, int32_t flags)
{
    ScheduleJobAfter(handle, function, userData, JobGroupHandle(), flags);
}

void ScheduleJobAfter(JobGroupHandle& handle, JobFunc* function, void* userData, const JobGroupHandle& dependency,
                      int32_t flags)
{
    if (g_JobScheduler != nullptr)
    {
        g_JobScheduler->ScheduleJobAfter(handle, function, userData, dependency, flags);
        return;
    }
    // Copied before the wait below, because handle and dependency may be the same object and the
    // wait clears it.
    const JobGroupHandle dependencyCopy = dependency;
    // Comes before the argument check, so the handle is clear on the error path too.
    JobScheduler::WaitForJobGroup(handle);
    if (function == nullptr)
    {
        LogString("ScheduleJob: the job function is null; nothing was scheduled.", __FILE__, __LINE__, kLogModeError);
        return;
    }
    RunAtOnce(dependencyCopy, nullptr, function, nullptr, userData, 1, nullptr);
}

void ScheduleParallelJob(JobGroupHandle& handle, JobForEachFunc* function, void* userData, int32_t count,
                         JobCompletionFunc* completion, int32_t flags)
{
    ScheduleParallelJobAfter(handle, function, userData, count, JobGroupHandle(), completion, flags);
}

void ScheduleParallelJobAfter(JobGroupHandle& handle, JobForEachFunc* function, void* userData, int32_t count,
                              const JobGroupHandle& dependency, JobCompletionFunc* completion, int32_t flags)
{
    if (g_JobScheduler != nullptr)
    {
        g_JobScheduler->ScheduleParallelJobAfter(handle, function, userData, count, dependency, completion, flags);
        return;
    }
    const JobGroupHandle dependencyCopy = dependency;
    JobScheduler::WaitForJobGroup(handle);
    // A null function is accepted with a count of 0: the dependency is still waited for and the
    // completion still runs. On the error path neither happens.
    if (count < 0 || (function == nullptr && count > 0))
    {
        LogString("ScheduleParallelJob: the job function or count is invalid; nothing was scheduled.", __FILE__,
                  __LINE__, kLogModeError);
        return;
    }
    RunAtOnce(dependencyCopy, function, nullptr, nullptr, userData, count, completion);
}

void ScheduleDifferentJobs(JobGroupHandle& handle, const JobFuncPair* jobs, int32_t count, int32_t flags)
{
    if (g_JobScheduler != nullptr)
    {
        g_JobScheduler->ScheduleDifferentJobs(handle, jobs, count, flags);
        return;
    }
    JobScheduler::WaitForJobGroup(handle);
    if (count < 0 || (jobs == nullptr && count > 0))
    {
        LogString("ScheduleDifferentJobs: the job array or count is invalid; nothing was scheduled.", __FILE__,
                  __LINE__, kLogModeError);
        return;
    }
    RunAtOnce(JobGroupHandle(), nullptr, nullptr, jobs, nullptr, count, nullptr);
}

void WaitForJobGroup(JobGroupHandle& handle)
{
    // A static call, so it needs no running scheduler.
    JobScheduler::WaitForJobGroup(handle);
}

bool IsJobGroupCompleted(const JobGroupHandle& handle)
{
    return JobScheduler::IsJobGroupCompleted(handle);
}

bool ExecuteOneJob()
{
    return g_JobScheduler != nullptr && g_JobScheduler->ExecuteOneJob();
}

int32_t ComputeJobCount(int32_t total, int32_t minimumPerJob)
{
    return ComputeJobCountForWorkers(GetJobWorkerThreadCount(), total, minimumPerJob);
}

int32_t ComputeJobCountForWorkers(int32_t workerCount, int32_t total, int32_t minimumPerJob)
{
    if (total <= 0)
        return 0;
    if (workerCount <= 0)
        return 1;
    const int32_t minimum = std::max(minimumPerJob, 1);
    // 64 bits keep a large workerCount from overflowing. 8 workers allow 18 jobs, 17 items with a
    // minimum of 1 want 17, and kMaxJobRanges cuts that to 16.
    const int64_t byWorkers = 2 * static_cast<int64_t>(workerCount) + 2;
    const int64_t jobs = std::min<int64_t>(byWorkers, CeilDivide(total, minimum));
    return static_cast<int32_t>(std::min<int64_t>(jobs, kMaxJobRanges));
}

int32_t SplitJobRanges(JobRange* ranges, int32_t total, int32_t minimumPerJob)
{
    return SplitJobRangesForWorkers(GetJobWorkerThreadCount(), ranges, total, minimumPerJob);
}

int32_t SplitJobRangesForWorkers(int32_t workerCount, JobRange* ranges, int32_t total, int32_t minimumPerJob)
{
    const int32_t jobs = ComputeJobCountForWorkers(workerCount, total, minimumPerJob);
    if (jobs <= 0 || ranges == nullptr)
        return 0;
    const int32_t perRange = CeilDivide(total, jobs);
    // Rounding the range size up can cover the items in fewer ranges than jobs: 17 items in 16
    // jobs make 2 per range, so 9 ranges. The result does not exceed jobs, which keeps the writes
    // within kMaxJobRanges.
    const int32_t numRanges = CeilDivide(total, perRange);
    for (int32_t i = 0; i < numRanges; ++i)
    {
        ranges[i].start = i * perRange;
        // The last range takes the rest, at least one item: 17 - 8 * 2 = 1.
        ranges[i].count = i == numRanges - 1 ? total - i * perRange : perRange;
        ranges[i].numRanges = numRanges;
    }
    return numRanges;
}
