// A list of job handles that is waited for as one: parallel jobs are appended
// and keep their handles; closing the list schedules one job that waits for
// all of them and frees the list, and that job's handle stands for the list.
#pragma once

#include "Runtime/Threads/JobGroupHandle.h"

#include <cstdint>

class JobScheduler;

class JobDependencyList
{
public:
    // The most handles a list may hold.
    static constexpr uint32_t kMaxCapacity = 1u << 20;

    // A list with room for capacity handles, in one block under label 2
    // (TempJobAlloc), so it must be closed within four frames. scheduler: null
    // for the main scheduler. A capacity above kMaxCapacity is logged as an
    // error; that, or a failed allocation, gives null. Any thread.
    static JobDependencyList* Create(uint32_t capacity, JobScheduler* scheduler = nullptr);

    // Schedules function(userData, i) for i in 0 .. count - 1 (and completion
    // after them) after dependency, and keeps the handle. A full list logs an
    // error and waits for the new jobs at once, so nothing is lost. The
    // list's owner thread.
    void ScheduleParallelJob(JobForEachFunc* function, void* userData, int32_t count, JobCompletionFunc* completion,
                             const JobGroupHandle& dependency = JobGroupHandle());

    // Closes list: schedules, after its first handle, a job that waits for
    // every kept handle and then frees the list; handle receives that job's
    // handle (clear, and the list freed at once, when it kept none). list
    // must not be used afterwards; null only clears handle. Owner thread.
    static void Close(JobDependencyList* list, JobGroupHandle& handle);

    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetCount() const { return m_Count; }

private:
    JobDependencyList() = default;
    static void WaitForAllAndFree(void* list);

    uint32_t m_Capacity;
    uint32_t m_Count;
    JobScheduler* m_Scheduler;
    JobGroupHandle* m_Handles;
};
