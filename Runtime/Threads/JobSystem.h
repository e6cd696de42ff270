// The engine's job system: the main scheduler ("Dorod Job System", its
// "Worker Thread"s) and the background worker, with the calls through which
// engine code schedules and waits for jobs on the main scheduler.
#pragma once

#include "Runtime/Threads/JobGroupHandle.h"

#include <cstdint>

class BackgroundWorker;
class JobScheduler;

// InitializeJobSystem's worker count: the processor count minus one.
constexpr int32_t kJobSystemDefaultWorkerCount = -1;
// The most ranges SplitJobRanges makes.
constexpr int32_t kMaxJobRanges = 16;

// One range of a parallel loop: items start .. start + count - 1, and the
// number of ranges the loop was split into.
struct JobRange
{
    int32_t start;
    int32_t count;
    int32_t numRanges;
};

// Creates the main scheduler and then the background worker. workerCount
// kJobSystemDefaultWorkerCount takes the processor count minus one, clamped to
// 0..128 and then at least 1; 0 chooses the single-threaded mode (no worker
// threads in either scheduler; jobs run on the waiting thread and background
// jobs in RunMainThreadCallbacks); other values are clamped to 0..128. Each
// worker has a 262,144-byte temporary allocator. A second call is logged as an
// error and changes nothing. Main thread, when the graphics part of the
// engine starts.
void InitializeJobSystem(int32_t workerCount = kJobSystemDefaultWorkerCount);
// Stops the background worker's scheduler first, letting its queued jobs run
// (they may wait on main jobs), then the main scheduler at once. Main thread.
void ShutdownJobSystem();
// Destroys both (after ShutdownJobSystem; it shuts down itself otherwise).
// Main thread.
void DestroyJobSystem();

// The main scheduler and the background worker; null outside
// InitializeJobSystem .. DestroyJobSystem.
JobScheduler* GetJobScheduler();
BackgroundWorker* GetBackgroundWorker();

// The processor count minus one, clamped to 0..128, then at least 1.
int32_t GetDefaultJobWorkerThreadCount();
// The main scheduler's worker count; 0 without a job system.
int32_t GetJobWorkerThreadCount();

// Scheduling on the main scheduler (JobScheduler's calls of the same names).
// Without a job system the jobs run at once on the calling thread, the
// completion after them, and the handle stays clear. Any thread.
void ScheduleJob(JobGroupHandle& handle, JobFunc* function, void* userData, int32_t flags = 0);
void ScheduleJobAfter(JobGroupHandle& handle, JobFunc* function, void* userData, const JobGroupHandle& dependency,
                      int32_t flags = 0);
void ScheduleParallelJob(JobGroupHandle& handle, JobForEachFunc* function, void* userData, int32_t count,
                         JobCompletionFunc* completion, int32_t flags = 0);
void ScheduleParallelJobAfter(JobGroupHandle& handle, JobForEachFunc* function, void* userData, int32_t count,
                              const JobGroupHandle& dependency, JobCompletionFunc* completion, int32_t flags = 0);
void ScheduleDifferentJobs(JobGroupHandle& handle, const JobFuncPair* jobs, int32_t count, int32_t flags = 0);

// Waits (running jobs meanwhile) and clears the handle. Any thread.
void WaitForJobGroup(JobGroupHandle& handle);
// True for a clear handle or a completed group. Any thread.
bool IsJobGroupCompleted(const JobGroupHandle& handle);
// Runs one ready job or releases one pending group of the main scheduler;
// false when there was nothing or no job system. Any thread.
bool ExecuteOneJob();

// The number of jobs for a parallel loop over total items with at least
// minimumPerJob items each (0 or less is taken as 1): 1 with no workers, else
// min(2 x workers + 2, ceil(total / minimumPerJob)), at most 16; 0 when total
// is 0 or less. The first form uses the main scheduler's workers.
int32_t ComputeJobCount(int32_t total, int32_t minimumPerJob);
int32_t ComputeJobCountForWorkers(int32_t workerCount, int32_t total, int32_t minimumPerJob);
// Splits total items into ComputeJobCount ranges of ceil(total / jobs) items
// (the last one takes what remains), written to ranges (room for
// kMaxJobRanges); returns their number, 0 (nothing written) when total is 0
// or less or ranges is null.
int32_t SplitJobRanges(JobRange* ranges, int32_t total, int32_t minimumPerJob);
int32_t SplitJobRangesForWorkers(int32_t workerCount, JobRange* ranges, int32_t total, int32_t minimumPerJob);
