/*
 * Keeps the handles of parallel jobs in one memory block and turns them into a single handle on
 * closing. Create lays out the record and its handle array, ScheduleParallelJob fills the array in
 * order, and Close hands the list to a job that waits for every handle and then frees the block.
 * Ownership passes to that job, so appending must be finished before Close.
 */
#include "Runtime/Threads/JobDependencyList.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <new>

namespace
{
// The handles follow the record in the same block, 16-byte aligned.
constexpr size_t kHandlesOffset = 32;
}

JobDependencyList* JobDependencyList::Create(uint32_t capacity, JobScheduler* scheduler)
{
    static_assert(sizeof(JobDependencyList) <= kHandlesOffset, "the handles follow the record");
    if (capacity > kMaxCapacity)
    {
        char message[128];
        snprintf(message, sizeof(message), "JobDependencyList: capacity %u is above the limit of %u.", capacity,
                 kMaxCapacity);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    const size_t size = kHandlesOffset + sizeof(JobGroupHandle) * capacity;
    void* memory = MemoryAllocate(size, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    JobDependencyList* list = new (memory) JobDependencyList();
    list->m_Capacity = capacity;
    list->m_Count = 0;
    list->m_Scheduler = scheduler;
    list->m_Handles = reinterpret_cast<JobGroupHandle*>(static_cast<char*>(memory) + kHandlesOffset);
    for (uint32_t i = 0; i < capacity; ++i)
        new (&list->m_Handles[i]) JobGroupHandle();
    return list;
}

void JobDependencyList::ScheduleParallelJob(JobForEachFunc* function, void* userData, int32_t count,
                                            JobCompletionFunc* completion, const JobGroupHandle& dependency)
{
    JobGroupHandle handle;
    if (m_Scheduler != nullptr)
        m_Scheduler->ScheduleParallelJobAfter(handle, function, userData, count, dependency, completion);
    else
        ::ScheduleParallelJobAfter(handle, function, userData, count, dependency, completion);
    // An invalid handle names no group to wait for, so it takes up no slot.
    if (!handle.IsValid())
        return;
    // The job is already scheduled at this point, so with no slot left for its handle, waiting
    // here is what keeps it from being lost.
    if (m_Count >= m_Capacity)
    {
        char message[128];
        snprintf(message, sizeof(message), "JobDependencyList is full (%u handles); the job was waited for at once.",
                 m_Capacity);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        JobScheduler::WaitForJobGroup(handle);
        return;
    }
    m_Handles[m_Count++] = handle;
}

void JobDependencyList::Close(JobDependencyList* list, JobGroupHandle& handle)
{
    JobScheduler::WaitForJobGroup(handle);
    if (list == nullptr)
        return;
    // With nothing to wait for no job is scheduled, and handle stays clear from the wait above.
    if (list->m_Count == 0)
    {
        list->~JobDependencyList();
        MemoryFree(list, kMemTempJobAlloc);
        return;
    }
    // The first handle is the job's dependency; it waits for the others.
    const JobGroupHandle first = list->m_Handles[0];
    // From here on the job owns the list and may free it before the call returns, which is why the
    // dependency is a copy and not a reference into the list's array.
    if (list->m_Scheduler != nullptr)
        list->m_Scheduler->ScheduleJobAfter(handle, &JobDependencyList::WaitForAllAndFree, list, first);
    else
        ::ScheduleJobAfter(handle, &JobDependencyList::WaitForAllAndFree, list, first);
}

void JobDependencyList::WaitForAllAndFree(void* userData)
{
    JobDependencyList* list = static_cast<JobDependencyList*>(userData);
    // The first handle was this job's dependency and is complete by now, so its wait does not
    // block; the later ones may still be running.
    for (uint32_t i = 0; i < list->m_Count; ++i)
        JobScheduler::WaitForJobGroup(list->m_Handles[i]);
    list->~JobDependencyList();
    MemoryFree(list, kMemTempJobAlloc);
}
