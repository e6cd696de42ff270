// The records the job system is made of: job nodes, job groups, the wait
// records of sleeping threads and the process-wide pools that recycle them.
// Only the job system's own sources use this header.
#pragma once

#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/Internal/AtomicDoubleWord.h"
#include "Runtime/Threads/JobGroupHandle.h"

#include <atomic>
#include <cstdint>

class JobScheduler;
class Semaphore;

// Job flags: bits 0-29 the index of a parallel job, bit 30 "call with the
// index", bit 31 marks a wait record parked on a group's list (never a job).
enum JobNodeFlags : uint32_t
{
    kJobNodeIndexMask = 0x3FFFFFFFu,
    kJobNodeHasIndex = 0x40000000u,
    kJobNodeWaiter = 0x80000000u
};

// The largest parallel job count: every index must fit in the flags.
constexpr uint32_t kMaxJobsPerGroup = kJobNodeIndexMask;

// Group count: outstanding jobs, plus one for a completion function; bit 31
// set while the group's pool node sits in a pending-group queue.
constexpr uint32_t kJobGroupQueuedBit = 0x80000000u;
constexpr uint32_t kJobGroupCountMask = 0x7FFFFFFFu;

// A job, linked through the AtomicNode's next in a group's chain, on a ready
// queue or on a dependency's parked list. The payload words of the AtomicNode
// are not used: the typed fields below are written before the node is
// published and read by whoever takes it off a queue. Every node starts a
// cache line of its own, and the fields a job's run reads fill exactly that
// line: the thread that fills a node and the one that runs it move one line,
// and nodes in use on different cores never share one.
struct alignas(64) JobNode : AtomicNode
{
    union
    {
        JobFunc* single;
        JobForEachFunc* forEach;
    } function;
    void* userData;
    uint32_t flags;
    JobGroup* group;
    // Every job node ever allocated, so that the pools can free all of them.
    JobNode* allNext;
};

// A job group. The state pair comes first: it is 16-byte aligned and changed
// as a whole by the 128-bit compare-and-swap. Before release it holds the
// group's job chain; after release the list of waiters and job chains parked
// on it. Its tag is even while the group is filled or pending, odd while its
// jobs run, and even again once it completed; it never goes back. The tag is
// the low word: waiters read it alone, at the address the swap changes, so
// that what the swap publishes is ordered before what the reader does next
// (and the thread sanitizer sees the two meet). Groups start cache lines of
// their own (64 bytes, which keeps the swap's 16-byte alignment), so that
// groups in use on different cores never share one.
struct alignas(64) JobGroup
{
    uint64_t stateTag;
    JobNode* stateNode;

    std::atomic<uint32_t> count;
    // Fixed when the group is filled: its jobs (without the completion).
    uint32_t jobCount;
    JobNode* lastJob;
    JobCompletionFunc* completion;
    void* completionUserData;
    JobGroup* dependency;
    // Read by waiters and schedulers that may hold a stale handle while the
    // group is refilled, hence atomic.
    std::atomic<JobScheduler*> scheduler;
    // Everything above is what filling, running and completing the group
    // touch: one cache line. The fields below rarely change from one use of
    // the group to the next, and are written only when they do, so that
    // their line stays shared between the cores instead of moving.
    uint64_t dependencyVersion;
    // The node through which the group is recycled and queued; the pending
    // queue hands back another node than it was given, which then becomes
    // the group's. Its first payload word points back at the group.
    AtomicNode* poolNode;
    uint32_t mode;
    // A scheduler's root group: as a dependency it means none.
    std::atomic<bool> isRoot;
    // Every group ever allocated, so that the pools can free all of them.
    JobGroup* allNext;
};

// Stores value into field unless it holds it already (see JobGroup).
template <class T>
inline void StoreIfChanged(T& field, T value)
{
    if (field != value)
        field = value;
}

inline uint64_t LoadGroupTag(const JobGroup* group)
{
    return __atomic_load_n(&group->stateTag, __ATOMIC_ACQUIRE);
}

inline JobNode* LoadGroupStateNode(const JobGroup* group)
{
    return __atomic_load_n(&group->stateNode, __ATOMIC_ACQUIRE);
}

inline AtomicDoubleWord MakeGroupState(JobNode* node, uint64_t tag)
{
    return static_cast<AtomicDoubleWord>(tag) |
           (static_cast<AtomicDoubleWord>(reinterpret_cast<uintptr_t>(node)) << 64);
}

// Swaps the state pair from {expectedNode, expectedTag} to {node, tag}.
inline bool CompareExchangeGroupState(JobGroup* group, JobNode* expectedNode, uint64_t expectedTag, JobNode* node,
                                      uint64_t tag)
{
    return AtomicCompareExchangeDoubleWord(reinterpret_cast<AtomicDoubleWord*>(&group->stateTag),
                                           MakeGroupState(expectedNode, expectedTag), MakeGroupState(node, tag));
}

// A stored dependency is never a root group (those are stored as none).
inline bool IsNoDependency(const JobGroup* group)
{
    return group == nullptr;
}

// The process-wide pools, shared by every scheduler. The first scheduler
// creates them and the last one to shut down frees them, with every group,
// job node and wait record ever allocated, so that one scheduler's shutdown
// never pulls the pools from under another.
namespace JobPools
{
// Registers a user of the pools, creating them on the first; false when they
// cannot be allocated (the memory manager has reported it). Any thread.
bool Acquire();
// Unregisters a user; the last one frees everything (label 11). No job may
// run or wait any more by then.
void Release();

// A free group (its count, callbacks and chain are the caller's to set), or a
// new one under label 11; null when the allocation fails.
JobGroup* AcquireGroup();
// Puts a group whose count reached 0 back into the free pool.
void RecycleGroup(JobGroup* group);
// A free job node or a new one under label 11; null when the allocation fails.
JobNode* AcquireJobNode();
void RecycleJobNode(JobNode* node);

// The calling thread's wait record, created under label 11 on its first
// sleeping wait; null when that allocation fails.
Semaphore* GetThreadWaitSemaphore();

// The pending queues' nodes travel through the pools, so the dummy a queue
// holds when its scheduler stops may be a node that another scheduler's
// workers still read as their queue's head. The stopping scheduler keeps it
// here instead of freeing it; the next pending queue takes it back as its
// dummy, and the last user of the pools frees what is left (label 11).
// A kept node, or null when there is none. Any thread.
AtomicNode* TakeQueueNode();
void KeepQueueNode(AtomicNode* node);
}
