#include "Runtime/Threads/JobScheduler.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Internal/JobGroup.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// The first job of a group taken off the pending queue also clears the
// group's queued bit.
constexpr uint32_t kFirstJobOfQueuedGroupDecrement = 0x80000001u;
// How often an idle worker yields and looks again before it sleeps, while
// work comes in a stream: its last sleep ended within kShortWorkerSleep. (A
// worker that spins on the queue heads instead takes their lines away from
// the scheduling thread on every look: slower for every job handed over.)
// After a longer sleep (a frame's jobs come in bursts with gaps between
// them) it sleeps at once: the yields, a system call each on every worker a
// group woke, would cost more than the wake-ups they save.
constexpr int kIdleSpinsWhileBusy = 8;
constexpr std::chrono::microseconds kShortWorkerSleep(20);
// TryReleaseGroup: release whatever pending version the group holds.
constexpr uint64_t kAnyPendingTag = ~uint64_t(0);

// Destroys a pending queue (null does nothing) but keeps its dummy in the
// pools: it may be a node another scheduler's workers still read.
void DestroyPendingGroupQueue(AtomicQueue* queue)
{
    if (queue == nullptr)
        return;
    JobPools::KeepQueueNode(queue->DetachDummy());
    DestroyAtomicQueue(queue);
}

void CopyName(char (&target)[64], const char* source)
{
    if (source == nullptr)
        source = "";
    const size_t length = strnlen(source, sizeof(target) - 1);
    memcpy(target, source, length);
    target[length] = '\0';
}

void CallJob(const JobNode* node)
{
    if ((node->flags & kJobNodeHasIndex) != 0)
        node->function.forEach(node->userData, node->flags & kJobNodeIndexMask);
    else
        node->function.single(node->userData);
}

void LogSchedulingError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

bool CheckJobCount(const char* operation, int32_t count)
{
    if (count >= 0 && static_cast<uint32_t>(count) <= kMaxJobsPerGroup)
        return true;
    char message[160];
    snprintf(message, sizeof(message), "%s: job count %d is out of range (0 to %u); nothing was scheduled.", operation,
             count, kMaxJobsPerGroup);
    LogSchedulingError(message);
    return false;
}
}

int32_t ComputeWorkerAffinityMask(int32_t processor, int32_t workerIndex)
{
    if (processor < 0)
        return -1;
    // Worker i runs next to the processor's own thread on processor + i; the
    // sum is taken in 64 bits and wrapped, so no shift is ever negative or
    // wider than the mask.
    const uint32_t bit = static_cast<uint32_t>((static_cast<int64_t>(processor) + std::max(workerIndex, 0)) % 32);
    return static_cast<int32_t>(uint32_t(1) << bit);
}

JobScheduler::JobScheduler(int32_t workerCount, uint64_t tempAllocatorSize, int32_t processor, int32_t flags,
                           const char* name, const char* threadName)
    : m_ReadyJobs(nullptr)
    , m_PendingGroups(nullptr)
    , m_RootGroup(nullptr)
    , m_RootVersion(0)
    , m_WorkerCount(std::clamp(workerCount, 0, kMaxWorkerCount))
    , m_Workers(nullptr)
    , m_QuitState(kJobSchedulerRunning)
    , m_Flags(flags)
    , m_PoolsAcquired(false)
    , m_ShutDown(false)
    , m_PendingJobCount(0)
    , m_WorkerSemaphore(m_WorkerCount)
    , m_ActiveWorkerCount(0)
    , m_ForeignPushes(0)
{
    CopyName(m_Name, name);
    CopyName(m_ThreadName, threadName);

    char message[192];
    if (!JobPools::Acquire())
    {
        m_WorkerCount = 0;
        snprintf(message, sizeof(message),
                 "JobScheduler '%s' could not allocate its pools; its jobs run on the scheduling thread.", m_Name);
        LogSchedulingError(message);
        return;
    }
    m_ReadyJobs = CreateAtomicStack();
    // The pending queue starts from a node a stopped scheduler kept, when
    // there is one (see JobPools::KeepQueueNode).
    AtomicNode* keptNode = JobPools::TakeQueueNode();
    m_PendingGroups = CreateAtomicQueue(kMemThread, keptNode);
    if (m_PendingGroups == nullptr)
        JobPools::KeepQueueNode(keptNode);
    m_RootGroup = m_ReadyJobs != nullptr && m_PendingGroups != nullptr ? JobPools::AcquireGroup() : nullptr;
    if (m_RootGroup == nullptr)
    {
        DestroyPendingGroupQueue(m_PendingGroups);
        DestroyAtomicStack(m_ReadyJobs);
        m_PendingGroups = nullptr;
        m_ReadyJobs = nullptr;
        JobPools::Release();
        m_WorkerCount = 0;
        snprintf(message, sizeof(message),
                 "JobScheduler '%s' could not allocate its queues; its jobs run on the scheduling thread.", m_Name);
        LogSchedulingError(message);
        return;
    }
    // The root group is never released: its tag stays at version - 2, and
    // as a dependency it means none.
    m_RootGroup->count.store(0, std::memory_order_relaxed);
    m_RootGroup->jobCount = 0;
    m_RootGroup->lastJob = nullptr;
    m_RootGroup->completion = nullptr;
    m_RootGroup->completionUserData = nullptr;
    m_RootGroup->dependency = nullptr;
    m_RootGroup->dependencyVersion = 0;
    m_RootGroup->mode = 0;
    m_RootGroup->isRoot.store(true, std::memory_order_relaxed);
    m_RootGroup->scheduler.store(this, std::memory_order_relaxed);
    m_RootVersion = LoadGroupTag(m_RootGroup) + 2;
    m_PoolsAcquired = true;

    if (m_WorkerCount == 0)
        return;
    void* memory = MemoryAllocate(sizeof(Thread) * static_cast<size_t>(m_WorkerCount), alignof(Thread), kMemThread,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        m_WorkerCount = 0;
        snprintf(message, sizeof(message),
                 "JobScheduler '%s' could not allocate its workers; its jobs run on the waiting threads.", m_Name);
        LogSchedulingError(message);
        return;
    }
    m_Workers = static_cast<Thread*>(memory);
    for (int32_t i = 0; i < m_WorkerCount; ++i)
    {
        Thread* worker = new (&m_Workers[i]) Thread();
        worker->SetName(m_ThreadName);
        worker->SetTempAllocatorSize(tempAllocatorSize);
        // A worker that cannot start is logged by Thread and simply missing:
        // waiting threads run its share.
        worker->Run(&JobScheduler::WorkerEntry, this, 0, ComputeWorkerAffinityMask(processor, i));
    }
}

JobScheduler::~JobScheduler()
{
    Shutdown(kJobSchedulerQuitNow);
}

void JobScheduler::Shutdown(int32_t quitState)
{
    if (m_ShutDown)
        return;
    m_ShutDown = true;
    if (quitState != kJobSchedulerQuitWhenIdle)
        quitState = kJobSchedulerQuitNow;
    if (!IsUsable())
        return;

    if (quitState == kJobSchedulerQuitWhenIdle && m_Workers == nullptr)
        Drain();
    m_QuitState.store(quitState);
    if (m_Workers != nullptr)
    {
        // Every worker sleeps at most once more after it saw the quit state
        // was not set; these signals cover all of them.
        m_WorkerSemaphore.Signal(m_WorkerCount);
        for (int32_t i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].WaitForExit(true);
        // A thread of another scheduler that has just handed this one its
        // last jobs may still be waking the workers.
        while (m_ForeignPushes.load(std::memory_order_acquire) != 0)
            Thread::Sleep(0);
        for (int32_t i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].~Thread();
        MemoryFree(m_Workers, kMemThread);
        m_Workers = nullptr;
    }

    m_RootGroup->isRoot.store(false, std::memory_order_relaxed);
    m_RootGroup->scheduler.store(nullptr, std::memory_order_relaxed);
    JobPools::RecycleGroup(m_RootGroup);
    m_RootGroup = nullptr;
    DestroyPendingGroupQueue(m_PendingGroups);
    DestroyAtomicStack(m_ReadyJobs);
    m_PendingGroups = nullptr;
    m_ReadyJobs = nullptr;
    m_PoolsAcquired = false;
    // The last scheduler to go frees the shared pools with every group and
    // job node in them.
    JobPools::Release();
}

void JobScheduler::SetThreadPriority(int32_t priority)
{
    if (m_Workers == nullptr)
        return;
    for (int32_t i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].SetPriority(priority);
}

void JobScheduler::ScheduleJob(JobGroupHandle& handle, JobFunc* function, void* userData, int32_t flags)
{
    ScheduleJobAfter(handle, function, userData, JobGroupHandle(), flags);
}

void JobScheduler::ScheduleJobAfter(JobGroupHandle& handle, JobFunc* function, void* userData,
                                    const JobGroupHandle& dependency, int32_t flags)
{
    // The dependency may be the output handle itself, which the wait clears.
    const JobGroupHandle dependencyCopy = dependency;
    WaitForJobGroup(handle);
    if (function == nullptr)
    {
        LogSchedulingError("ScheduleJob: the job function is null; nothing was scheduled.");
        return;
    }
    const JobSource source = {nullptr, function, nullptr, userData};
    JobGroup* group = IsUsable() ? CreateGroup(1, source, dependencyCopy, nullptr) : nullptr;
    if (group == nullptr)
    {
        RunInline(dependencyCopy, source, 1, nullptr);
        return;
    }
    handle = ScheduleGroup(group, flags);
}

void JobScheduler::ScheduleParallelJob(JobGroupHandle& handle, JobForEachFunc* function, void* userData, int32_t count,
                                       JobCompletionFunc* completion, int32_t flags)
{
    ScheduleParallelJobAfter(handle, function, userData, count, JobGroupHandle(), completion, flags);
}

void JobScheduler::ScheduleParallelJobAfter(JobGroupHandle& handle, JobForEachFunc* function, void* userData,
                                            int32_t count, const JobGroupHandle& dependency,
                                            JobCompletionFunc* completion, int32_t flags)
{
    const JobGroupHandle dependencyCopy = dependency;
    WaitForJobGroup(handle);
    if (!CheckJobCount("ScheduleParallelJob", count))
        return;
    if (function == nullptr && count > 0)
    {
        LogSchedulingError("ScheduleParallelJob: the job function is null; nothing was scheduled.");
        return;
    }
    // Without jobs there is no group (the handle stays clear), but the
    // completion still runs, after the dependency, as it would after a last
    // job: callers free their data in it.
    const JobSource source = {function, nullptr, nullptr, userData};
    if (count == 0)
    {
        if (completion != nullptr)
            RunInline(dependencyCopy, source, 0, completion);
        return;
    }
    JobGroup* group =
        IsUsable() ? CreateGroup(static_cast<uint32_t>(count), source, dependencyCopy, completion) : nullptr;
    if (group == nullptr)
    {
        RunInline(dependencyCopy, source, static_cast<uint32_t>(count), completion);
        return;
    }
    handle = ScheduleGroup(group, flags);
}

void JobScheduler::ScheduleDifferentJobs(JobGroupHandle& handle, const JobFuncPair* jobs, int32_t count, int32_t flags)
{
    WaitForJobGroup(handle);
    if (!CheckJobCount("ScheduleDifferentJobs", count) || count == 0)
        return;
    if (jobs == nullptr)
    {
        LogSchedulingError("ScheduleDifferentJobs: the job array is null; nothing was scheduled.");
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (jobs[i].function == nullptr)
        {
            LogSchedulingError("ScheduleDifferentJobs: a job function is null; nothing was scheduled.");
            return;
        }
    }
    const JobSource source = {nullptr, nullptr, jobs, nullptr};
    JobGroup* group =
        IsUsable() ? CreateGroup(static_cast<uint32_t>(count), source, JobGroupHandle(), nullptr) : nullptr;
    if (group == nullptr)
    {
        RunInline(JobGroupHandle(), source, static_cast<uint32_t>(count), nullptr);
        return;
    }
    handle = ScheduleGroup(group, flags);
}

JobGroup* JobScheduler::CreateGroup(uint32_t count, const JobSource& source, const JobGroupHandle& dependency,
                                    JobCompletionFunc* completion)
{
    JobGroup* group = JobPools::AcquireGroup();
    if (group == nullptr)
        return nullptr;
    JobNode* first = nullptr;
    JobNode* last = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        JobNode* node = JobPools::AcquireJobNode();
        if (node == nullptr)
        {
            while (first != nullptr)
            {
                JobNode* next = static_cast<JobNode*>(first->Next());
                JobPools::RecycleJobNode(first);
                first = next;
            }
            JobPools::RecycleGroup(group);
            return nullptr;
        }
        node->group = group;
        if (source.forEach != nullptr)
        {
            // Each job of a parallel group gets its index; a single job none.
            node->function.forEach = source.forEach;
            node->userData = source.userData;
            node->flags = i | kJobNodeHasIndex;
        }
        else if (source.single != nullptr)
        {
            node->function.single = source.single;
            node->userData = source.userData;
            node->flags = 0;
        }
        else
        {
            node->function.single = source.different[i].function;
            node->userData = source.different[i].userData;
            node->flags = 0;
        }
        node->SetNext(nullptr);
        if (last != nullptr)
            last->SetNext(node);
        else
            first = node;
        last = node;
    }

    group->count.store(count + (completion != nullptr ? 1 : 0), std::memory_order_relaxed);
    group->jobCount = count;
    group->lastJob = last;
    group->completion = completion;
    group->completionUserData = source.userData;
    // A dependency that already completed is none: its jobs need no check.
    const bool hasDependency = dependency.IsValid() && !dependency.group->isRoot.load(std::memory_order_relaxed) &&
                               !IsJobGroupCompleted(dependency);
    group->dependency = hasDependency ? dependency.group : nullptr;
    StoreIfChanged(group->dependencyVersion, hasDependency ? dependency.version : uint64_t(0));
    StoreIfChanged(group->mode, uint32_t(0));
    if (group->isRoot.load(std::memory_order_relaxed))
        group->isRoot.store(false, std::memory_order_relaxed);
    group->scheduler.store(this, std::memory_order_relaxed);
    // Nobody else changes the state pair of a group taken from the pool:
    // old handles only read its tag, which stays the same even value, and
    // the group reaches other threads only through a later swap or queue,
    // which publishes the chain with it. A plain release store will do.
    __atomic_store_n(&group->stateNode, first, __ATOMIC_RELEASE);
    return group;
}

JobGroupHandle JobScheduler::ScheduleGroup(JobGroup* group, int32_t flags)
{
    const int32_t mode = flags & ~kJobScheduleNoDependency;
    StoreIfChanged(group->mode, static_cast<uint32_t>(mode));
    const uint32_t jobs = group->jobCount;
    const JobGroupHandle handle = {group, LoadGroupTag(group) + 2};
    m_PendingJobCount.fetch_add(static_cast<int32_t>(jobs));

    // With no workers nobody would take groups off the pending queue, so every
    // group is released at once and runs when someone waits for it.
    if (mode == kJobScheduleReleaseNow || m_Workers == nullptr)
    {
        // Released before anyone else can see it: {chain, tag} becomes
        // {null, tag + 1} without a swap (see CreateGroup), and the tag's
        // release store publishes the change to waiters that read it.
        const Chain chain = {LoadGroupStateNode(group), group->lastJob, jobs};
        __atomic_store_n(&group->stateNode, static_cast<JobNode*>(nullptr), __ATOMIC_RELAXED);
        __atomic_store_n(&group->stateTag, handle.version - 1, __ATOMIC_RELEASE);
        PlaceChain(group, chain);
    }
    else
    {
        group->count.fetch_or(kJobGroupQueuedBit);
        m_PendingGroups->Enqueue(group->poolNode);
        WakeWorkers(jobs);
    }
    return handle;
}

void JobScheduler::RunInline(const JobGroupHandle& dependency, const JobSource& source, uint32_t count,
                             JobCompletionFunc* completion)
{
    JobGroupHandle dependencyCopy = dependency;
    WaitForJobGroup(dependencyCopy);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (source.forEach != nullptr)
            source.forEach(source.userData, i);
        else if (source.single != nullptr)
            source.single(source.userData);
        else
            source.different[i].function(source.different[i].userData);
    }
    if (completion != nullptr)
        completion(source.userData);
}

bool JobScheduler::TryReleaseGroup(JobGroup* group, uint64_t expectedTag, Chain& chain)
{
    for (;;)
    {
        const uint64_t tag = LoadGroupTag(group);
        JobNode* first = LoadGroupStateNode(group);
        if ((tag & 1) != 0 || first == nullptr || (expectedTag != kAnyPendingTag && tag != expectedTag))
            return false;
        if (CompareExchangeGroupState(group, first, tag, nullptr, tag + 1))
        {
            // Holding the chain, this thread owns the group until its jobs
            // ran: its fields cannot change.
            chain.first = first;
            chain.last = group->lastJob;
            chain.count = group->jobCount;
            return true;
        }
    }
}

void JobScheduler::PlaceChain(JobGroup* group, Chain chain)
{
    JobGroup* holder = group;
    JobGroup* dependency = group->dependency;
    uint64_t version = group->dependencyVersion;
    for (;;)
    {
        if (IsNoDependency(dependency))
            break;
        const uint64_t tag = LoadGroupTag(dependency);
        if (tag == version - 1)
        {
            JobNode* top = LoadGroupStateNode(dependency);
            chain.last->SetNext(top);
            if (CompareExchangeGroupState(dependency, top, tag, chain.first, tag))
                return;
            continue;
        }
        if (tag != version - 2)
            break;

        // Still pending: release it here and park on it, then place its own
        // chain in turn, on its own dependency.
        Chain dependencyChain;
        if (!TryReleaseGroup(dependency, version - 2, dependencyChain))
            continue;
        for (;;)
        {
            JobNode* top = LoadGroupStateNode(dependency);
            chain.last->SetNext(top);
            if (CompareExchangeGroupState(dependency, top, version - 1, chain.first, version - 1))
                break;
        }
        holder = dependency;
        chain = dependencyChain;
        version = dependency->dependencyVersion;
        dependency = dependency->dependency;
    }
    PushReady(holder->scheduler.load(std::memory_order_relaxed), chain.first, chain.last, chain.count);
}

void JobScheduler::PushReady(JobScheduler* scheduler, JobNode* first, JobNode* last, uint32_t count)
{
    scheduler->m_ReadyJobs->PushAll(first, last);
    scheduler->WakeWorkers(count);
}

void JobScheduler::PushParkedChains(JobScheduler* completing, JobScheduler* scheduler, JobNode* first, JobNode* last,
                                    uint32_t count)
{
    if (scheduler == completing)
    {
        PushReady(scheduler, first, last, count);
        return;
    }
    // Another scheduler's jobs, parked on a group of this one: once they are
    // on its queue, its workers may run them and that scheduler may finish
    // shutting down while this thread still wakes its workers. Its shutdown
    // waits for this count to drop.
    scheduler->m_ForeignPushes.fetch_add(1);
    PushReady(scheduler, first, last, count);
    scheduler->m_ForeignPushes.fetch_sub(1, std::memory_order_release);
}

void JobScheduler::WakeWorkers(uint32_t jobs)
{
    if (m_Workers == nullptr || jobs == 0)
        return;
    m_WorkerSemaphore.Signal(static_cast<int32_t>(std::min<uint32_t>(jobs, static_cast<uint32_t>(m_WorkerCount))));
}

bool JobScheduler::ReleaseGroupAndRunFirst(JobGroup* group, uint64_t version)
{
    Chain chain;
    if (!TryReleaseGroup(group, version - 2, chain))
        return false;
    if (!IsNoDependency(group->dependency))
    {
        PlaceChain(group, chain);
        return false;
    }
    if (chain.count > 1)
        PushReady(group->scheduler.load(std::memory_order_relaxed), static_cast<JobNode*>(chain.first->Next()),
                  chain.last, chain.count - 1);
    // The group's pool node may still sit in a pending queue: its queued bit
    // stays for whoever takes it off, so this job counts as one.
    return ExecuteJob(chain.first, 1);
}

bool JobScheduler::ReleaseOnePendingGroup()
{
    AtomicNode* poolNode = m_PendingGroups->Dequeue();
    if (poolNode == nullptr)
        return false;
    // The queue hands back another node carrying the group: it becomes the
    // group's pool node.
    JobGroup* group = static_cast<JobGroup*>(poolNode->GetData(0));
    StoreIfChanged(group->poolNode, poolNode);
    // A waiter or a dependant may have released the group already; then only
    // the queued bit is left to clear.
    Chain chain;
    if (TryReleaseGroup(group, kAnyPendingTag, chain))
    {
        if (!IsNoDependency(group->dependency))
        {
            PlaceChain(group, chain);
            ClearQueuedBit(group);
        }
        else
        {
            if (chain.count > 1)
                PushReady(this, static_cast<JobNode*>(chain.first->Next()), chain.last, chain.count - 1);
            ExecuteJob(chain.first, kFirstJobOfQueuedGroupDecrement);
        }
    }
    else
    {
        ClearQueuedBit(group);
    }
    return true;
}

void JobScheduler::ClearQueuedBit(JobGroup* group)
{
    const uint32_t before = group->count.fetch_and(~kJobGroupQueuedBit);
    if ((before & kJobGroupCountMask) != 0)
        return;
    // Every job ran: the thread that ran the last one may still be swapping
    // the state pair; the group is recycled once its tag is even.
    while ((LoadGroupTag(group) & 1) != 0)
        Thread::Sleep(0);
    JobPools::RecycleGroup(group);
}

bool JobScheduler::RunOneReadyJob()
{
    AtomicNode* node = m_ReadyJobs->Pop();
    if (node == nullptr)
        return false;
    ExecuteJob(static_cast<JobNode*>(node), 1);
    return true;
}

bool JobScheduler::ExecuteJob(JobNode* node, uint32_t decrement)
{
    JobGroup* group = node->group;
    group->scheduler.load(std::memory_order_relaxed)->m_PendingJobCount.fetch_sub(1);
    if (!IsNoDependency(group->dependency))
        WaitForGroup(group->dependency, group->dependencyVersion);

    CallJob(node);

    // Read before the count drops: once it does, another thread may complete
    // and recycle the group.
    JobCompletionFunc* const completion = group->completion;
    void* const completionUserData = group->completionUserData;
    uint32_t remaining = group->count.fetch_sub(decrement) - decrement;
    if (completion != nullptr && (remaining & kJobGroupCountMask) == 1)
    {
        completion(completionUserData);
        remaining = group->count.fetch_sub(1) - 1;
    }
    if ((remaining & kJobGroupCountMask) != 0)
    {
        JobPools::RecycleJobNode(node);
        return false;
    }
    CompleteGroup(group);
    // A group still in a pending queue is recycled by whoever takes it off.
    if (remaining == 0)
        JobPools::RecycleGroup(group);
    JobPools::RecycleJobNode(node);
    return true;
}

void JobScheduler::CompleteGroup(JobGroup* group)
{
    // Read while the group is surely still this one: once its state pair has
    // been swapped, whoever holds it next may recycle it.
    JobScheduler* const ownScheduler = group->scheduler.load(std::memory_order_relaxed);
    JobNode* list;
    for (;;)
    {
        const uint64_t tag = LoadGroupTag(group);
        JobNode* top = LoadGroupStateNode(group);
        if (CompareExchangeGroupState(group, top, tag, nullptr, tag + 1))
        {
            list = top;
            break;
        }
    }

    // Waiters are woken; the parked job chains (each of one group, so of one
    // scheduler) go onto their ready queues, consecutive nodes of the same
    // scheduler together.
    JobScheduler* runScheduler = nullptr;
    JobNode* runFirst = nullptr;
    JobNode* runLast = nullptr;
    uint32_t runCount = 0;
    while (list != nullptr)
    {
        JobNode* node = list;
        list = static_cast<JobNode*>(node->Next());
        if ((node->flags & kJobNodeWaiter) != 0)
        {
            Semaphore* semaphore = static_cast<Semaphore*>(node->userData);
            JobPools::RecycleJobNode(node);
            semaphore->Signal();
            continue;
        }
        JobScheduler* scheduler = node->group->scheduler.load(std::memory_order_relaxed);
        if (runFirst != nullptr && scheduler != runScheduler)
        {
            PushParkedChains(ownScheduler, runScheduler, runFirst, runLast, runCount);
            runFirst = nullptr;
            runCount = 0;
        }
        runScheduler = scheduler;
        if (runFirst == nullptr)
            runFirst = node;
        else
            runLast->SetNext(node);
        runLast = node;
        ++runCount;
    }
    if (runFirst != nullptr)
        PushParkedChains(ownScheduler, runScheduler, runFirst, runLast, runCount);
}

void JobScheduler::WaitForGroup(JobGroup* group, uint64_t version)
{
    if (group == nullptr)
        return;
    if (LoadGroupTag(group) == version - 2 && ReleaseGroupAndRunFirst(group, version))
        return;
    while (LoadGroupTag(group) == version - 1)
    {
        JobScheduler* scheduler = group->scheduler.load(std::memory_order_relaxed);
        if (scheduler != nullptr && scheduler->m_ReadyJobs != nullptr && scheduler->RunOneReadyJob())
            continue;
        // Only the main thread sleeps: other threads keep looking for jobs
        // that the awaited group may be waiting for. Without workers nobody
        // would run the jobs that another thread makes ready meanwhile, so
        // the main thread keeps looking too.
        if (Thread::CurrentThreadIsMainThread() && scheduler != nullptr && scheduler->m_Workers != nullptr)
            SleepOnGroup(group, version);
        else
            Thread::Sleep(0);
    }
}

void JobScheduler::SleepOnGroup(JobGroup* group, uint64_t version)
{
    Semaphore* semaphore = JobPools::GetThreadWaitSemaphore();
    JobNode* node = semaphore != nullptr ? JobPools::AcquireJobNode() : nullptr;
    if (node == nullptr)
    {
        Thread::Sleep(0);
        return;
    }
    node->flags = kJobNodeWaiter;
    node->userData = semaphore;
    node->group = nullptr;
    for (;;)
    {
        const uint64_t tag = LoadGroupTag(group);
        if (tag != version - 1)
        {
            JobPools::RecycleJobNode(node);
            return;
        }
        JobNode* top = LoadGroupStateNode(group);
        node->SetNext(top);
        if (CompareExchangeGroupState(group, top, tag, node, tag))
            break;
    }
    // The completion of the group signals exactly once for this record.
    semaphore->WaitForSignal();
}

void JobScheduler::WaitForJobGroup(JobGroupHandle& handle)
{
    WaitForGroup(handle.group, handle.version);
    handle.Clear();
}

bool JobScheduler::IsJobGroupCompleted(const JobGroupHandle& handle)
{
    if (handle.group == nullptr)
        return true;
    const uint64_t tag = LoadGroupTag(handle.group);
    return tag != handle.version - 2 && tag != handle.version - 1;
}

bool JobScheduler::ExecuteOneJob()
{
    if (!IsUsable())
        return false;
    return RunOneReadyJob() || ReleaseOnePendingGroup();
}

void JobScheduler::Drain()
{
    while (m_PendingJobCount.load() > 0)
    {
        if (!ExecuteOneJob())
            Thread::Sleep(0);
    }
}

void* JobScheduler::WorkerEntry(void* scheduler)
{
    static_cast<JobScheduler*>(scheduler)->WorkerLoop();
    return nullptr;
}

void JobScheduler::WorkerLoop()
{
    m_ActiveWorkerCount.fetch_add(1);
    bool justWoke = false;
    int idleSpins = 0;
    int idleSpinLimit = 0;
    for (;;)
    {
        const int32_t quitState = m_QuitState.load();
        if (quitState == kJobSchedulerQuitNow)
            break;
        if (RunOneReadyJob() || ReleaseOnePendingGroup())
        {
            justWoke = false;
            idleSpins = 0;
            continue;
        }
        if (quitState == kJobSchedulerQuitWhenIdle)
        {
            // Jobs parked on a dependency count as outstanding: leave only
            // when none is left, so that nothing scheduled is dropped.
            if (m_PendingJobCount.load() <= 0)
                break;
            Thread::Sleep(0);
            continue;
        }
        // A queue can read empty while a producer is between its two steps:
        // look again once more before sleeping on the wake-up just used. And
        // while work comes in a stream, a worker that just ran out looks a
        // little longer before it pays for a sleep and a wake-up.
        if (justWoke || idleSpins < idleSpinLimit)
        {
            justWoke = false;
            ++idleSpins;
            Thread::Sleep(0);
            continue;
        }
        if (m_PendingJobCount.load() < m_ActiveWorkerCount.load())
        {
            m_ActiveWorkerCount.fetch_sub(1);
            const auto asleep = std::chrono::steady_clock::now();
            m_WorkerSemaphore.WaitForSignal();
            idleSpinLimit =
                std::chrono::steady_clock::now() - asleep < kShortWorkerSleep ? kIdleSpinsWhileBusy : 0;
            m_ActiveWorkerCount.fetch_add(1);
            justWoke = true;
            idleSpins = 0;
        }
        else
        {
            Thread::Sleep(0);
        }
    }
    m_ActiveWorkerCount.fetch_sub(1);
}
