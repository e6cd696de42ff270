/*
 * Collects job groups in a chain linked through their pool nodes and passes the whole chain to the
 * scheduler in one step. The scheduling calls fix the dependency, wait for the handle's previous
 * group, have the scheduler create a group and give it to Gather, which appends it and kicks once
 * enough jobs are collected. When no group can be created the jobs run inline and the handle stays
 * clear. The chain has no lock, so one thread must make the calls.
 */
#include "Runtime/Threads/JobBatchDispatcher.h"

#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/Internal/JobGroup.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>

JobBatchDispatcher::JobBatchDispatcher(int32_t flags, int32_t batchSize, JobScheduler* scheduler)
    : m_Scheduler(scheduler != nullptr ? scheduler : GetJobScheduler())
    , m_FirstNode(nullptr)
    , m_LastNode(nullptr)
    , m_BatchSize(batchSize)
    , m_GatheredJobs(0)
{
    if (m_Scheduler != nullptr && m_Scheduler->IsUsable() && (flags & kJobScheduleNoDependency) == 0)
        m_DefaultDependency = {m_Scheduler->m_RootGroup, m_Scheduler->m_RootVersion};
    // With 2 workers the batch size becomes 2; with no workers or no scheduler it becomes 1, so a
    // group is kicked as soon as it is gathered. Another negative size, say -7, ends up as -1.
    if (m_BatchSize == kJobBatchSizeWorkerCount)
        m_BatchSize = std::max(m_Scheduler != nullptr ? m_Scheduler->GetWorkerCount() : 0, 1);
    else if (m_BatchSize < 0)
        m_BatchSize = kJobBatchSizeNever;
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    Kick();
}

void JobBatchDispatcher::ScheduleJob(JobGroupHandle& handle, JobFunc* function, void* userData)
{
    ScheduleJobDepends(handle, function, userData, JobGroupHandle());
}

void JobBatchDispatcher::ScheduleJobDepends(JobGroupHandle& handle, JobFunc* function, void* userData,
                                            const JobGroupHandle& dependency)
{
    // Copied before the wait below, which clears handle: a caller may pass one object as both
    // handle and dependency, and the reference would then read as no dependency.
    const JobGroupHandle dependencyCopy = dependency.IsValid() ? dependency : m_DefaultDependency;
    JobScheduler::WaitForJobGroup(handle);
    if (function == nullptr)
    {
        LogString("JobBatchDispatcher::ScheduleJob: the job function is null; nothing was scheduled.", __FILE__,
                  __LINE__, kLogModeError);
        return;
    }
    const JobScheduler::JobSource source = {nullptr, function, nullptr, userData};
    JobGroup* group = m_Scheduler != nullptr && m_Scheduler->IsUsable()
                          ? m_Scheduler->CreateGroup(1, source, dependencyCopy, nullptr)
                          : nullptr;
    if (group == nullptr)
    {
        JobScheduler::RunInline(dependencyCopy, source, 1, nullptr);
        return;
    }
    Gather(group, handle);
}

void JobBatchDispatcher::ScheduleParallelJob(JobGroupHandle& handle, JobForEachFunc* function, void* userData,
                                             int32_t count, JobCompletionFunc* completion,
                                             const JobGroupHandle& dependency)
{
    const JobGroupHandle dependencyCopy = dependency.IsValid() ? dependency : m_DefaultDependency;
    JobScheduler::WaitForJobGroup(handle);
    if (count < 0 || static_cast<uint32_t>(count) > kMaxJobsPerGroup || (function == nullptr && count > 0))
    {
        char message[160];
        snprintf(message, sizeof(message),
                 "JobBatchDispatcher::ScheduleParallelJob: job count %d or its function is invalid; nothing was "
                 "scheduled.",
                 count);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return;
    }
    const JobScheduler::JobSource source = {function, nullptr, nullptr, userData};
    // No group is made for zero jobs: the completion, if there is one, runs here with the
    // dependency passed along, and handle stays clear.
    if (count == 0)
    {
        if (completion != nullptr)
            JobScheduler::RunInline(dependencyCopy, source, 0, completion);
        return;
    }
    JobGroup* group = m_Scheduler != nullptr && m_Scheduler->IsUsable()
                          ? m_Scheduler->CreateGroup(static_cast<uint32_t>(count), source, dependencyCopy, completion)
                          : nullptr;
    if (group == nullptr)
    {
        JobScheduler::RunInline(dependencyCopy, source, static_cast<uint32_t>(count), completion);
        return;
    }
    Gather(group, handle);
}

void JobBatchDispatcher::Gather(JobGroup* group, JobGroupHandle& handle)
{
    // Queued from now on: whoever releases or completes the group leaves it
    // to the pending queue's consumer to recycle, so its pool node stays
    // ours to link.
    group->mode = kJobScheduleThroughQueue;
    // The bit leaves the count below it intact: 3 outstanding jobs read 0x80000003, so the word
    // cannot reach 0 until the bit is cleared as well.
    group->count.fetch_or(kJobGroupQueuedBit);
    // Release makes the even tag odd and completion makes it even again, so a group filled at tag
    // 6 is complete at 8. The tag must be read before the kick, after which a worker may move it
    // on.
    handle = {group, LoadGroupTag(group) + 2};
    AtomicNode* node = group->poolNode;
    if (m_LastNode != nullptr)
        m_LastNode->SetNext(node);
    else
        m_FirstNode = node;
    m_LastNode = node;
    m_GatheredJobs += group->jobCount;
    // A completion function is not counted. With a batch size of 3, a single job and then a
    // parallel job of 2 give 1 and 3, so the second call kicks.
    if (m_BatchSize >= 0 && m_GatheredJobs >= static_cast<uint32_t>(m_BatchSize))
        Kick();
}

void JobBatchDispatcher::Kick()
{
    if (m_FirstNode == nullptr)
        return;
    // The chain is detached first: once handed over, its nodes may be recycled and reused, so the
    // dispatcher must keep no pointer to them.
    AtomicNode* first = m_FirstNode;
    AtomicNode* last = m_LastNode;
    const uint32_t jobs = m_GatheredJobs;
    m_FirstNode = nullptr;
    m_LastNode = nullptr;
    m_GatheredJobs = 0;

    m_Scheduler->m_PendingJobCount.fetch_add(static_cast<int32_t>(jobs));
    if (m_Scheduler->m_Workers != nullptr)
    {
        m_Scheduler->m_PendingGroups->EnqueueAll(first, last);
        m_Scheduler->WakeWorkers(jobs);
        return;
    }
    // No workers would take them off a queue: release each group here; its
    // jobs run when someone waits for them.
    for (AtomicNode* node = first; node != nullptr;)
    {
        // Read first: clearing the queued bit may recycle the group and reuse
        // its node.
        AtomicNode* next = node == last ? nullptr : node->Next();
        JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
        JobScheduler::Chain chain;
        if (JobScheduler::TryReleaseGroup(group, ~uint64_t(0), chain))
            JobScheduler::PlaceChain(group, chain);
        // Needed even when a waiter released the group earlier and there was no chain to place:
        // the queued bit still holds the group back from recycling.
        JobScheduler::ClearQueuedBit(group);
        node = next;
    }
}
