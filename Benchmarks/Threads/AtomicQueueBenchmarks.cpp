// The lock-free queue against a mutex-guarded std::deque, on 1, 2 and 8
// threads: every thread enqueues one item and dequeues one, over and over, on
// one shared queue. The figure that matters is items per second of the two
// lines at the same thread count.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/Mutex.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <new>

namespace
{
AtomicQueue* s_Queue = nullptr;

void AtomicQueue_EnqueueDequeue(benchmark::State& state)
{
    if (state.thread_index() == 0)
        s_Queue = CreateAtomicQueue(kMemThread);
    void* memory = MemoryAllocate(sizeof(AtomicNode), 16, kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    AtomicNode* node = new (memory) AtomicNode();
    for (auto _ : state)
    {
        node->SetData(0, node);
        s_Queue->Enqueue(node);
        // An item being linked by another thread may not be visible yet.
        while ((node = s_Queue->Dequeue()) == nullptr)
        {
        }
        benchmark::DoNotOptimize(node->GetData(0));
    }
    // Every thread ends holding one node; the queue keeps its dummy.
    MemoryFree(node, kMemThread);
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
    {
        DestroyAtomicQueue(s_Queue);
        s_Queue = nullptr;
    }
}
BENCHMARK(AtomicQueue_EnqueueDequeue)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();

Mutex s_DequeMutex;
std::deque<void*>* s_Deque = nullptr;

void MutexDeque_EnqueueDequeue(benchmark::State& state)
{
    if (state.thread_index() == 0)
        s_Deque = new std::deque<void*>();
    void* item = &state;
    for (auto _ : state)
    {
        {
            ScopedMutexLock lock(s_DequeMutex);
            s_Deque->push_back(item);
        }
        for (;;)
        {
            ScopedMutexLock lock(s_DequeMutex);
            if (!s_Deque->empty())
            {
                item = s_Deque->front();
                s_Deque->pop_front();
                break;
            }
        }
        benchmark::DoNotOptimize(item);
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
    {
        delete s_Deque;
        s_Deque = nullptr;
    }
}
BENCHMARK(MutexDeque_EnqueueDequeue)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();
}

BENCHMARK_MAIN();
