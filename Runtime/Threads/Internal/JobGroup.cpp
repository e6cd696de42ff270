#include "Runtime/Threads/Internal/JobGroup.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

#include <new>

namespace
{
struct WaitRecord
{
    Semaphore semaphore;
    WaitRecord* allNext;
};

Mutex& PoolsMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

// Guarded by PoolsMutex.
int s_PoolUsers = 0;

std::atomic<AtomicStack*> s_FreeGroups{nullptr};
std::atomic<AtomicStack*> s_FreeJobNodes{nullptr};

// Everything ever allocated, pushed once and taken only when the pools go.
std::atomic<JobGroup*> s_AllGroups{nullptr};
std::atomic<JobNode*> s_AllJobNodes{nullptr};
std::atomic<WaitRecord*> s_AllWaitRecords{nullptr};

// Advances whenever the pools are freed, so that a thread's cached wait record
// from an earlier generation is never used again.
std::atomic<uint64_t> s_PoolGeneration{1};
thread_local WaitRecord* t_WaitRecord = nullptr;
thread_local uint64_t t_WaitRecordGeneration = 0;

template <class T>
void PushToAllList(std::atomic<T*>& head, T* item)
{
    item->allNext = head.load(std::memory_order_relaxed);
    while (!head.compare_exchange_weak(item->allNext, item, std::memory_order_release, std::memory_order_relaxed))
    {
    }
}

void FreeEverything()
{
    for (JobGroup* group = s_AllGroups.exchange(nullptr); group != nullptr;)
    {
        JobGroup* next = group->allNext;
        MemoryFree(group->poolNode, kMemThread);
        group->~JobGroup();
        MemoryFree(group, kMemThread);
        group = next;
    }
    for (JobNode* node = s_AllJobNodes.exchange(nullptr); node != nullptr;)
    {
        JobNode* next = node->allNext;
        node->~JobNode();
        MemoryFree(node, kMemThread);
        node = next;
    }
    for (WaitRecord* record = s_AllWaitRecords.exchange(nullptr); record != nullptr;)
    {
        WaitRecord* next = record->allNext;
        record->~WaitRecord();
        MemoryFree(record, kMemThread);
        record = next;
    }
    DestroyAtomicStack(s_FreeGroups.exchange(nullptr));
    DestroyAtomicStack(s_FreeJobNodes.exchange(nullptr));
    s_PoolGeneration.fetch_add(1);
}
}

namespace JobPools
{
bool Acquire()
{
    ScopedMutexLock lock(PoolsMutex());
    if (s_PoolUsers == 0)
    {
        AtomicStack* groups = CreateAtomicStack();
        AtomicStack* nodes = CreateAtomicStack();
        if (groups == nullptr || nodes == nullptr)
        {
            DestroyAtomicStack(groups);
            DestroyAtomicStack(nodes);
            return false;
        }
        s_FreeGroups.store(groups);
        s_FreeJobNodes.store(nodes);
    }
    ++s_PoolUsers;
    return true;
}

void Release()
{
    ScopedMutexLock lock(PoolsMutex());
    if (s_PoolUsers <= 0)
        return;
    if (--s_PoolUsers == 0)
        FreeEverything();
}

JobGroup* AcquireGroup()
{
    if (AtomicNode* node = s_FreeGroups.load(std::memory_order_acquire)->Pop())
    {
        JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
        group->poolNode = node;
        return group;
    }

    // The pool node is a block of its own: a pending queue may keep it as
    // its dummy and free it on its own.
    void* groupMemory = MemoryAllocate(sizeof(JobGroup), alignof(JobGroup), kMemThread, kAllocateOptionNone, __FILE__,
                                       __LINE__);
    void* nodeMemory = MemoryAllocate(sizeof(AtomicNode), 16, kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    if (groupMemory == nullptr || nodeMemory == nullptr)
    {
        MemoryFree(groupMemory, kMemThread);
        MemoryFree(nodeMemory, kMemThread);
        return nullptr;
    }
    JobGroup* group = new (groupMemory) JobGroup();
    group->stateTag = 0;
    group->stateNode = nullptr;
    group->count.store(0, std::memory_order_relaxed);
    group->jobCount = 0;
    group->lastJob = nullptr;
    group->completion = nullptr;
    group->completionUserData = nullptr;
    group->dependency = nullptr;
    group->dependencyVersion = 0;
    group->mode = 0;
    group->scheduler.store(nullptr, std::memory_order_relaxed);
    group->isRoot.store(false, std::memory_order_relaxed);
    AtomicNode* node = new (nodeMemory) AtomicNode();
    node->SetNext(nullptr);
    node->SetData(0, group);
    node->SetData(1, nullptr);
    node->SetData(2, nullptr);
    group->poolNode = node;
    PushToAllList(s_AllGroups, group);
    return group;
}

void RecycleGroup(JobGroup* group)
{
    AtomicNode* node = group->poolNode;
    node->SetData(0, group);
    s_FreeGroups.load(std::memory_order_acquire)->Push(node);
}

JobNode* AcquireJobNode()
{
    if (AtomicNode* node = s_FreeJobNodes.load(std::memory_order_acquire)->Pop())
        return static_cast<JobNode*>(node);

    void* memory = MemoryAllocate(sizeof(JobNode), 16, kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    JobNode* node = new (memory) JobNode();
    node->SetNext(nullptr);
    PushToAllList(s_AllJobNodes, node);
    return node;
}

void RecycleJobNode(JobNode* node)
{
    s_FreeJobNodes.load(std::memory_order_acquire)->Push(node);
}

Semaphore* GetThreadWaitSemaphore()
{
    const uint64_t generation = s_PoolGeneration.load();
    if (t_WaitRecord != nullptr && t_WaitRecordGeneration == generation)
        return &t_WaitRecord->semaphore;

    void* memory = MemoryAllocate(sizeof(WaitRecord), 16, kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    WaitRecord* record = new (memory) WaitRecord();
    PushToAllList(s_AllWaitRecords, record);
    t_WaitRecord = record;
    t_WaitRecordGeneration = generation;
    return &record->semaphore;
}
}
