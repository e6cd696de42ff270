// Gathers job groups and hands them to a scheduler's pending queue together,
// so that the workers are woken once per batch instead of once per group.
#pragma once

#include "Runtime/Threads/JobGroupHandle.h"

#include <cstdint>

class JobScheduler;
struct AtomicNode;

// Batch sizes with a meaning of their own.
enum JobBatchSize : int32_t
{
    // Released only by Kick or the destructor.
    kJobBatchSizeNever = -1,
    // The scheduler's worker count, at least 1.
    kJobBatchSizeWorkerCount = -2
};

class JobBatchDispatcher
{
public:
    // flags bit 1: jobs without a dependency handle get no default one (the
    // default is the scheduler's root group, which also means none).
    // batchSize: the gathered job count at which the batch is released on its
    // own; other values below 0 count as kJobBatchSizeNever. scheduler: null
    // for the main scheduler; without any scheduler the jobs run at once.
    // The dispatcher lives on its owner's stack and is used by one thread.
    explicit JobBatchDispatcher(int32_t flags = 0, int32_t batchSize = kJobBatchSizeWorkerCount,
                                JobScheduler* scheduler = nullptr);
    // Kicks what is still gathered.
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    // As the scheduler's calls of the same names: each first waits for the
    // group still held by handle, then gathers a group and writes its handle.
    // A gathered group may be waited for before the kick (the waiter then
    // releases it). Bad arguments are logged and nothing is gathered.
    void ScheduleJob(JobGroupHandle& handle, JobFunc* function, void* userData);
    void ScheduleJobDepends(JobGroupHandle& handle, JobFunc* function, void* userData, const JobGroupHandle& dependency);
    void ScheduleParallelJob(JobGroupHandle& handle, JobForEachFunc* function, void* userData, int32_t count,
                             JobCompletionFunc* completion, const JobGroupHandle& dependency = JobGroupHandle());

    // Hands every gathered group to the scheduler's pending queue at once and
    // wakes min(workers, jobs) workers. Nothing gathered: nothing happens.
    void Kick();

    // Jobs gathered since the last kick.
    uint32_t GetGatheredJobCount() const { return m_GatheredJobs; }

private:
    void Gather(JobGroup* group, JobGroupHandle& handle);

    JobScheduler* m_Scheduler;
    AtomicNode* m_FirstNode;
    AtomicNode* m_LastNode;
    JobGroupHandle m_DefaultDependency;
    int32_t m_BatchSize;
    uint32_t m_GatheredJobs;
};
