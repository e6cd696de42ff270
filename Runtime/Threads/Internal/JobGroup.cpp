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
// The dummies of stopped schedulers' pending queues, linked through their
// first payload word. Guarded by PoolsMutex.
AtomicNode* s_KeptQueueNodes = nullptr;

// Advances whenever the pools are freed, so that a thread's cached wait record
// from an earlier generation is never used again.
std::atomic<uint64_t> s_PoolGeneration{1};
thread_local WaitRecord* t_WaitRecord = nullptr;
thread_local uint64_t t_WaitRecordGeneration = 0;

// Each thread keeps a few free groups and job nodes of its own in front of the
// shared pools: a thread that schedules takes from its own, a worker that
// completes jobs gives back to its own, and the shared stacks' cache lines move
// between cores once per batch instead of twice per job. A cache that reaches
// kLocalCacheLimit entries hands all of them to its pool as one batch, and an
// empty cache takes one batch back, so the entries a thread keeps stay few
// against any warm pool.
//
// The pools hold batches: each entry of a pool's stack is the first node of a
// batch, whose nodes are linked through their second payload word, with the
// batch's size in the first node's third payload word. (Job nodes leave their
// payload words unused; a group's pool node keeps its group in the first.)
// Only the thread that holds a batch follows these links, so a stale read of
// a node that another thread took meanwhile never happens on them.
constexpr uint32_t kLocalCacheLimit = 16;
constexpr int kBatchLink = 1;
constexpr int kBatchSize = 2;

struct LocalCache
{
    AtomicNode* top = nullptr;
    uintptr_t count = 0;
    // The pools' generation the entries belong to; entries of an earlier
    // one were freed with their pools and are forgotten.
    uint64_t generation = 0;

    void Forget()
    {
        top = nullptr;
        count = 0;
    }

    AtomicNode* Take()
    {
        AtomicNode* node = top;
        top = static_cast<AtomicNode*>(node->GetData(kBatchLink));
        --count;
        return node;
    }

    void Put(AtomicNode* node)
    {
        node->SetData(kBatchLink, top);
        top = node;
        ++count;
    }

    // Hands the whole cache to pool as one batch.
    void Flush(AtomicStack* pool)
    {
        top->SetData(kBatchSize, reinterpret_cast<void*>(count));
        pool->Push(top);
        Forget();
    }
};

struct LocalCaches
{
    LocalCache groups;
    LocalCache jobNodes;
    // A thread that ends hands what it keeps back to the pools, when they
    // still are the ones its entries came from.
    ~LocalCaches();
};

thread_local LocalCaches t_LocalCaches;

// The cache, emptied first when the pools have been freed and made again
// since it was filled.
LocalCache& CurrentCache(LocalCache& cache)
{
    const uint64_t generation = s_PoolGeneration.load(std::memory_order_relaxed);
    if (cache.generation != generation)
    {
        cache.Forget();
        cache.generation = generation;
    }
    return cache;
}

AtomicNode* TakeFromCache(LocalCache& cache, AtomicStack* pool)
{
    if (cache.count == 0)
    {
        AtomicNode* batch = pool->Pop();
        if (batch == nullptr)
            return nullptr;
        cache.top = batch;
        cache.count = reinterpret_cast<uintptr_t>(batch->GetData(kBatchSize));
    }
    return cache.Take();
}

void GiveToCache(LocalCache& cache, AtomicStack* pool, AtomicNode* node)
{
    cache.Put(node);
    if (cache.count >= kLocalCacheLimit)
        cache.Flush(pool);
}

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
    for (AtomicNode* node = s_KeptQueueNodes; node != nullptr;)
    {
        AtomicNode* next = static_cast<AtomicNode*>(node->GetData(0));
        MemoryFree(node, kMemThread);
        node = next;
    }
    s_KeptQueueNodes = nullptr;
    DestroyAtomicStack(s_FreeGroups.exchange(nullptr));
    DestroyAtomicStack(s_FreeJobNodes.exchange(nullptr));
    s_PoolGeneration.fetch_add(1);
}
LocalCaches::~LocalCaches()
{
    ScopedMutexLock lock(PoolsMutex());
    const uint64_t generation = s_PoolGeneration.load();
    if (s_PoolUsers > 0 && groups.count != 0 && groups.generation == generation)
        groups.Flush(s_FreeGroups.load());
    if (s_PoolUsers > 0 && jobNodes.count != 0 && jobNodes.generation == generation)
        jobNodes.Flush(s_FreeJobNodes.load());
    groups.Forget();
    jobNodes.Forget();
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

AtomicNode* TakeQueueNode()
{
    ScopedMutexLock lock(PoolsMutex());
    AtomicNode* node = s_KeptQueueNodes;
    if (node != nullptr)
        s_KeptQueueNodes = static_cast<AtomicNode*>(node->GetData(0));
    return node;
}

void KeepQueueNode(AtomicNode* node)
{
    if (node == nullptr)
        return;
    ScopedMutexLock lock(PoolsMutex());
    // Payload words are written atomically: a stale reader may still load them.
    node->SetData(0, s_KeptQueueNodes);
    s_KeptQueueNodes = node;
}

JobGroup* AcquireGroup()
{
    if (AtomicNode* node = TakeFromCache(CurrentCache(t_LocalCaches.groups), s_FreeGroups.load(std::memory_order_acquire)))
    {
        JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
        StoreIfChanged(group->poolNode, node);
        return group;
    }

    // The pool node is a block of its own: a pending queue may keep it as
    // its dummy and free it on its own.
    void* groupMemory = MemoryAllocate(sizeof(JobGroup), alignof(JobGroup), kMemThread, kAllocateOptionNone, __FILE__,
                                       __LINE__);
    void* nodeMemory = MemoryAllocate(sizeof(AtomicNode), 64, kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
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
    if (node->GetData(0) != group)
        node->SetData(0, group);
    GiveToCache(CurrentCache(t_LocalCaches.groups), s_FreeGroups.load(std::memory_order_acquire), node);
}

JobNode* AcquireJobNode()
{
    if (AtomicNode* node =
            TakeFromCache(CurrentCache(t_LocalCaches.jobNodes), s_FreeJobNodes.load(std::memory_order_acquire)))
        return static_cast<JobNode*>(node);

    void* memory = MemoryAllocate(sizeof(JobNode), alignof(JobNode), kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    JobNode* node = new (memory) JobNode();
    node->SetNext(nullptr);
    PushToAllList(s_AllJobNodes, node);
    return node;
}

void RecycleJobNode(JobNode* node)
{
    GiveToCache(CurrentCache(t_LocalCaches.jobNodes), s_FreeJobNodes.load(std::memory_order_acquire), node);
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
