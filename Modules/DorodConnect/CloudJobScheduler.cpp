/*
 * Runs queued closures on a one-worker JobScheduler that exists only between Start and Stop.
 * ScheduleJob moves each closure into a heap record, which RunCloudJob runs and frees on the
 * worker. One mutex covers creating, using and detaching the scheduler pointer, so a job is either
 * queued before Stop detaches it or refused.
 */
#include "Modules/DorodConnect/CloudJobScheduler.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"

#include <new>

namespace DorodEngine::CloudWebService
{
namespace
{
struct CloudJob
{
    std::function<void()> function;
};

void RunCloudJob(void* userData)
{
    CloudJob* job = static_cast<CloudJob*>(userData);
    job->function();
    // Placement new built the record, so its destructor is called by hand before the memory goes
    // back; this releases the closure's captures on the worker.
    job->~CloudJob();
    MemoryFree(job, kMemCloudService);
}
} // namespace

bool CloudJobScheduler::Start()
{
    ScopedMutexLock lock(m_Lock);
    if (m_Started.load())
        return false;
    void* memory = MemoryAllocate(sizeof(JobScheduler), alignof(JobScheduler), kMemCloudService, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    if (memory == nullptr)
        return false;
    m_Scheduler = new (memory) JobScheduler(1, kQueueSize, -1, kJobSchedulerFlagBackground, "CloudJobScheduler",
                                            "Worker Thread");
    m_Scheduler->SetThreadPriority(kThreadPriorityBelowNormal);
    m_Started.store(true);
    return true;
}

bool CloudJobScheduler::Stop()
{
    JobScheduler* scheduler = nullptr;
    {
        ScopedMutexLock lock(m_Lock);
        if (!m_Started.load())
            return false;
        m_Started.store(false);
        scheduler = m_Scheduler;
        // From here ScheduleJob finds null and refuses, and this call alone holds the scheduler it
        // has to shut down and free.
        m_Scheduler = nullptr;
    }
    // Outside the lock: the queued jobs still run, and they may try to queue.
    scheduler->Shutdown(kJobSchedulerQuitWhenIdle);
    scheduler->~JobScheduler();
    MemoryFree(scheduler, kMemCloudService);
    return true;
}

bool CloudJobScheduler::ScheduleJob(std::function<void()> job)
{
    // Calling an empty std::function would throw on the worker.
    if (!job)
        return false;
    ScopedMutexLock lock(m_Lock);
    if (m_Scheduler == nullptr)
        return false;
    void* memory =
        MemoryAllocate(sizeof(CloudJob), alignof(CloudJob), kMemCloudService, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return false;
    CloudJob* record = new (memory) CloudJob{std::move(job)};
    JobGroupHandle handle;
    m_Scheduler->ScheduleJob(handle, &RunCloudJob, record);
    return true;
}
} // namespace DorodEngine::CloudWebService
