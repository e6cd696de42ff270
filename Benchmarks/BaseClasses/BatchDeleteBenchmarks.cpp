// Batched deletion of 100,000 objects, each owning a 256-byte payload, side by
// side with destroying the same objects one by one on the main thread
// (DestroySingleObject) and with a flat loop of their destructors and frees.
// "MainThread" times only what the main thread pays (unregistering and
// clean-up; the deletion thread frees in the background); "EndToEnd" also
// waits until the deletion thread has freed everything, its throughput.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <new>
#include <vector>

namespace
{
const int kObjectCount = 100000;
const size_t kPayloadSize = 256;

class PayloadObject : public Object
{
public:
    PayloadObject() : Object(kMemTest, kCreateObjectDefault)
    {
        m_Payload = MemoryAllocate(kPayloadSize, 16, kMemTest, kAllocateOptionNone, __FILE__, __LINE__);
    }
    ~PayloadObject() override { MemoryFree(m_Payload, kMemTest); }

private:
    void* m_Payload;
};

void MakeObjects(std::vector<Object*>& objects, std::vector<InstanceID>& ids)
{
    objects.clear();
    ids.clear();
    for (int i = 0; i < kObjectCount; ++i)
    {
        void* memory = MemoryAllocate(sizeof(PayloadObject), 16, kMemTest, kAllocateOptionNone, __FILE__, __LINE__);
        Object* object = new (memory) PayloadObject();
        Object::AllocateInstanceIDAndRegister(object);
        objects.push_back(object);
        ids.push_back(object->GetInstanceID());
    }
}

// What the main thread pays per object for a batched deletion.
void BM_BatchDelete_MainThread(benchmark::State& state)
{
    std::vector<Object*> objects;
    std::vector<InstanceID> ids;
    StartBatchDeleteThread();
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeObjects(objects, ids);
        state.ResumeTiming();
        BatchDeleteObjects(ids.data(), ids.size());
        state.PauseTiming();
        // Drains the ring, so that the next round starts with an idle thread.
        StopBatchDeleteThread();
        StartBatchDeleteThread();
        state.ResumeTiming();
    }
    StopBatchDeleteThread();
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_BatchDelete_MainThread)->Unit(benchmark::kMillisecond);

// Until every object is freed: the deletion thread's throughput.
void BM_BatchDelete_EndToEnd(benchmark::State& state)
{
    std::vector<Object*> objects;
    std::vector<InstanceID> ids;
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeObjects(objects, ids);
        StartBatchDeleteThread();
        state.ResumeTiming();
        BatchDeleteObjects(ids.data(), ids.size());
        StopBatchDeleteThread();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_BatchDelete_EndToEnd)->Unit(benchmark::kMillisecond);

// Baseline: the same objects destroyed one by one on the main thread.
void BM_DestroySingleObject(benchmark::State& state)
{
    std::vector<Object*> objects;
    std::vector<InstanceID> ids;
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeObjects(objects, ids);
        state.ResumeTiming();
        for (Object* object : objects)
            DestroySingleObject(object);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_DestroySingleObject)->Unit(benchmark::kMillisecond);

// Baseline: the deletion thread's work alone, as a flat loop (the objects
// are unregistered first, outside the timing).
void BM_FlatDestructAndFree(benchmark::State& state)
{
    std::vector<Object*> objects;
    std::vector<InstanceID> ids;
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeObjects(objects, ids);
        for (Object* object : objects)
            PrepareObjectForDestruction(object);
        state.ResumeTiming();
        for (Object* object : objects)
            DeleteObjectMemory(object);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_FlatDestructAndFree)->Unit(benchmark::kMillisecond);
}

DOROD_ENGINE_BENCHMARK_MAIN()
