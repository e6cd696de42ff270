// The lock-free queue against a mutex-guarded std::deque, on 1, 2 and 8
// threads: every thread enqueues one item and dequeues one, over and over, on
// one shared queue; and the lock-free stack against a mutex-guarded vector
// the same way (push one, pop one). Each pair has separate lines and a
// side-by-side line whose ratio counter is lock-free time / mutex time at
// the same thread count (below 1: the lock-free one is faster).
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/AtomicStack.h"
#include "Runtime/Threads/Mutex.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <barrier>
#include <deque>
#include <new>
#include <vector>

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

const int kRound = 2000;

// One barrier per thread count, made before any thread of a benchmark can
// reach it (the containers are made by thread 0 and used only inside the
// timed loop, which every thread enters together).
std::barrier<>& BarrierFor(int threads)
{
    static std::barrier<> one(1);
    static std::barrier<> two(2);
    static std::barrier<> eight(8);
    return threads == 1 ? one : threads == 2 ? two : eight;
}

void QueueOverMutexDeque(benchmark::State& state)
{
    if (state.thread_index() == 0)
    {
        s_Queue = CreateAtomicQueue(kMemThread);
        s_Deque = new std::deque<void*>();
    }
    void* memory = MemoryAllocate(sizeof(AtomicNode), 16, kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    AtomicNode* node = new (memory) AtomicNode();
    void* item = &state;
    BenchmarkRatio::RunThreaded(
        state, BarrierFor(state.threads()), kRound,
        [&] {
            for (int i = 0; i < kRound; ++i)
            {
                node->SetData(0, node);
                s_Queue->Enqueue(node);
                while ((node = s_Queue->Dequeue()) == nullptr)
                {
                }
                benchmark::DoNotOptimize(node->GetData(0));
            }
        },
        [&] {
            for (int i = 0; i < kRound; ++i)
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
        });
    MemoryFree(node, kMemThread);
    BarrierFor(state.threads()).arrive_and_wait();
    if (state.thread_index() == 0)
    {
        DestroyAtomicQueue(s_Queue);
        s_Queue = nullptr;
        delete s_Deque;
        s_Deque = nullptr;
    }
}
BENCHMARK(QueueOverMutexDeque)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();

AtomicStack* s_Stack = nullptr;
Mutex s_VectorMutex;
std::vector<void*>* s_Vector = nullptr;

void StackOverMutexVector(benchmark::State& state)
{
    if (state.thread_index() == 0)
    {
        s_Stack = CreateAtomicStack();
        s_Vector = new std::vector<void*>();
        s_Vector->reserve(64);
    }
    void* memory = MemoryAllocate(sizeof(AtomicNode), 16, kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    AtomicNode* node = new (memory) AtomicNode();
    void* item = &state;
    BenchmarkRatio::RunThreaded(
        state, BarrierFor(state.threads()), kRound,
        [&] {
            for (int i = 0; i < kRound; ++i)
            {
                s_Stack->Push(node);
                // Another thread may have taken it; some node is always there
                // for each thread once every push is in.
                while ((node = s_Stack->Pop()) == nullptr)
                {
                }
                benchmark::DoNotOptimize(node);
            }
        },
        [&] {
            for (int i = 0; i < kRound; ++i)
            {
                {
                    ScopedMutexLock lock(s_VectorMutex);
                    s_Vector->push_back(item);
                }
                for (;;)
                {
                    ScopedMutexLock lock(s_VectorMutex);
                    if (!s_Vector->empty())
                    {
                        item = s_Vector->back();
                        s_Vector->pop_back();
                        break;
                    }
                }
                benchmark::DoNotOptimize(item);
            }
        });
    MemoryFree(node, kMemThread);
    BarrierFor(state.threads()).arrive_and_wait();
    if (state.thread_index() == 0)
    {
        DestroyAtomicStack(s_Stack);
        s_Stack = nullptr;
        delete s_Vector;
        s_Vector = nullptr;
    }
}
BENCHMARK(StackOverMutexVector)->Threads(1)->Threads(2)->Threads(8)->UseRealTime();
}

BENCHMARK_MAIN();
