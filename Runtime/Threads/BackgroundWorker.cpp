/*
 * Runs jobs on a background scheduler and brings callbacks back to the thread that calls
 * RunMainThreadCallbacks. Callback nodes circulate: they are popped from the free stack or
 * allocated, filled, queued, dequeued and pushed back for reuse. The scheduler and the callback
 * containers can each be absent after a failed allocation, so the methods check for them before
 * use. At the end the scheduler stops first, and the nodes are freed after it.
 */
#include "Runtime/Threads/BackgroundWorker.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

#include <new>

namespace
{
// A callback node carries its function and user data in the first two payload
// words; the queue moves payloads from node to node, so they travel with it.
void SetCallback(AtomicNode* node, BackgroundCallbackFunc* function, void* userData)
{
    node->SetData(0, reinterpret_cast<void*>(function));
    node->SetData(1, userData);
    node->SetData(2, nullptr);
}

BackgroundCallbackFunc* GetCallbackFunction(const AtomicNode* node)
{
    return reinterpret_cast<BackgroundCallbackFunc*>(node->GetData(0));
}
}

BackgroundWorker::BackgroundWorker(int32_t workerCount)
    : m_Scheduler(nullptr)
    , m_MainThreadCallbacks(CreateAtomicQueue(kMemThread))
    , m_FreeCallbackNodes(CreateAtomicStack())
    , m_Label(kMemThread)
{
    void* memory = MemoryAllocate(sizeof(JobScheduler), alignof(JobScheduler), kMemJobScheduler, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    if (memory != nullptr)
    {
        m_Scheduler = new (memory)
            JobScheduler(workerCount, kTempAllocatorSize, -1, kJobSchedulerFlagBackground, "BackgroundWorker",
                         "BackgroundWorker");
        m_Scheduler->SetThreadPriority(kThreadPriorityBackground);
    }
}

BackgroundWorker::~BackgroundWorker()
{
    if (m_Scheduler != nullptr)
    {
        // Must come before the callback queue is emptied, because the jobs that still run here may
        // queue callbacks.
        m_Scheduler->Shutdown(kJobSchedulerQuitWhenIdle);
        m_Scheduler->~JobScheduler();
        MemoryFree(m_Scheduler, kMemJobScheduler);
        m_Scheduler = nullptr;
    }
    // If either container is missing, no callback was ever accepted, so there is nothing to drain.
    if (m_MainThreadCallbacks != nullptr && m_FreeCallbackNodes != nullptr)
    {
        while (AtomicNode* node = m_MainThreadCallbacks->Dequeue())
            m_FreeCallbackNodes->Push(node);
    }
    if (m_FreeCallbackNodes != nullptr)
    {
        while (AtomicNode* node = m_FreeCallbackNodes->Pop())
            MemoryFree(node, m_Label);
    }
    // The queue still holds one node, its current dummy, and frees that itself.
    DestroyAtomicQueue(m_MainThreadCallbacks);
    DestroyAtomicStack(m_FreeCallbackNodes);
}

JobGroupHandle BackgroundWorker::ScheduleJob(JobFunc* function, void* userData, const JobGroupHandle& dependency)
{
    JobGroupHandle handle;
    if (function == nullptr)
    {
        LogString("BackgroundWorker::ScheduleJob: the job function is null; nothing was scheduled.", __FILE__, __LINE__,
                  kLogModeError);
        return handle;
    }
    // Without a scheduler the job runs right here on the calling thread, after its dependency is
    // done. The clear handle returned is correct, as nothing is left to wait for.
    if (m_Scheduler == nullptr)
    {
        JobGroupHandle dependencyCopy = dependency;
        JobScheduler::WaitForJobGroup(dependencyCopy);
        function(userData);
        return handle;
    }
    // Through the pending queue, so that the workers take jobs in order.
    m_Scheduler->ScheduleJobAfter(handle, function, userData, dependency, kJobScheduleThroughQueue);
    return handle;
}

void BackgroundWorker::QueueMainThreadCallback(BackgroundCallbackFunc* function, void* userData)
{
    if (function == nullptr)
    {
        LogString("BackgroundWorker::QueueMainThreadCallback: the callback is null; it was ignored.", __FILE__, __LINE__,
                  kLogModeError);
        return;
    }
    if (m_MainThreadCallbacks == nullptr || m_FreeCallbackNodes == nullptr)
    {
        LogString("BackgroundWorker::QueueMainThreadCallback: the callback queue does not exist; the callback was "
                  "dropped.",
                  __FILE__, __LINE__, kLogModeError);
        return;
    }
    // Reuse keeps allocations down to the largest number of callbacks waiting at once. The first
    // callback allocates a node N; delivering it returns the old dummy D to the free stack and
    // leaves N as dummy, so the next callback takes D and allocates nothing.
    AtomicNode* node = m_FreeCallbackNodes->Pop();
    if (node == nullptr)
    {
        // Each node is a block of its own: the queue may keep any of them
        // as its dummy and free it.
        void* memory = MemoryAllocate(sizeof(AtomicNode), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory == nullptr)
        {
            LogString("BackgroundWorker::QueueMainThreadCallback: out of memory; the callback was dropped.", __FILE__,
                      __LINE__, kLogModeError);
            return;
        }
        node = new (memory) AtomicNode();
    }
    // The payload must be complete before Enqueue, since the main thread may take it immediately
    // afterwards.
    SetCallback(node, function, userData);
    m_MainThreadCallbacks->Enqueue(node);
}

void BackgroundWorker::RunMainThreadCallbacks()
{
    // With no workers, jobs queued on the scheduler are run here. Running them before the
    // callbacks lets the callbacks they queue be delivered in this same call.
    if (m_Scheduler != nullptr && m_Scheduler->GetWorkerCount() == 0)
    {
        while (m_Scheduler->ExecuteOneJob())
        {
        }
    }
    if (m_MainThreadCallbacks == nullptr || m_FreeCallbackNodes == nullptr)
        return;
    // Runs until the queue is empty, so a callback queued by another callback is also called in
    // this pass.
    while (AtomicNode* node = m_MainThreadCallbacks->Dequeue())
    {
        // Both words are read before the push, because any thread may then pop the node and
        // overwrite them. Pushing before the call lets the callback reuse this node if it queues
        // another one.
        BackgroundCallbackFunc* function = GetCallbackFunction(node);
        void* userData = node->GetData(1);
        m_FreeCallbackNodes->Push(node);
        function(userData);
    }
}
