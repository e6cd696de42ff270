// The handle of a scheduled job group and the job function types. Light on
// purpose: many engine records keep handles, and they need nothing more.
#pragma once

#include <cstdint>

struct JobGroup;

// A job group and the version it had when it was scheduled. The group is
// recycled after it completes and keeps counting its versions, so a handle
// kept after that simply reads as completed. A clear handle (null group) also
// counts as completed.
struct JobGroupHandle
{
    JobGroup* group = nullptr;
    uint64_t version = 0;

    bool IsValid() const { return group != nullptr; }
    // Forgets the group without waiting for it.
    void Clear()
    {
        group = nullptr;
        version = 0;
    }
};

static_assert(sizeof(JobGroupHandle) == 16, "a job group handle is two words");

// A single job: called once with its user data.
typedef void JobFunc(void* userData);
// A job of a parallel group: called once for every index 0 .. count - 1.
typedef void JobForEachFunc(void* userData, uint32_t index);
// Called once after the last job of a group, before any dependant starts.
typedef void JobCompletionFunc(void* userData);

// One job of ScheduleDifferentJobs.
struct JobFuncPair
{
    JobFunc* function;
    void* userData;
};

// Flags of the scheduling calls. Bit 1 only says that there is no dependency;
// what remains is the mode.
enum JobScheduleFlags : int
{
    // Through the pending-group queue: a worker (or a waiter) releases it.
    kJobScheduleThroughQueue = 0,
    // Released at once: the jobs go onto the ready queue (or wait on their
    // dependency) before the call returns.
    kJobScheduleReleaseNow = 1,
    kJobScheduleNoDependency = 2
};
