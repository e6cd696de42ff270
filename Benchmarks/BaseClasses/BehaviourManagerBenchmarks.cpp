// The update manager's pass over 10,000 behaviours in 10 queues with an empty
// Update, alone and with 1,000 behaviours switched off or on between passes,
// side by side with a flat loop making the same virtual calls from an array.
// The goal is a pass under 100 microseconds; the ratio to the flat loop shows
// what the lists and the safe walk cost.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <new>
#include <vector>

namespace
{
const int kBehaviourCount = 10000;
const int kQueueCount = 10;
const int kTogglesPerFrame = 1000;

BehaviourManager* g_Manager = nullptr;

class BenchBehaviour : public Behaviour
{
public:
    BenchBehaviour(MemLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}

    void Update() override { benchmark::ClobberMemory(); }
    void AddToManager() override { g_Manager->AddBehaviour(m_Node, m_Queue); }
    void RemoveFromManager() override { g_Manager->RemoveBehaviour(m_Node); }

    int32_t m_Queue = 0;

private:
    BehaviourNode m_Node;
};

struct Population
{
    BehaviourManager manager;
    std::vector<BenchBehaviour*> behaviours;

    Population()
    {
        g_Manager = &manager;
        behaviours.reserve(kBehaviourCount);
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            void* memory = MemoryAllocate(sizeof(BenchBehaviour), 16, kMemTest, 0, __FILE__, __LINE__);
            BenchBehaviour* behaviour = new (memory) BenchBehaviour(kMemTest, kCreateObjectDefault);
            // Queues -5 .. 4, interleaved, as scripts with execution orders
            // would be enabled in no particular order.
            behaviour->m_Queue = i % kQueueCount - kQueueCount / 2;
            behaviour->UpdateEnabledState(true);
            behaviours.push_back(behaviour);
        }
        manager.MergePendingLists();
    }
    ~Population()
    {
        for (BenchBehaviour* behaviour : behaviours)
        {
            behaviour->UpdateEnabledState(false);
            behaviour->~BenchBehaviour();
            MemoryFree(behaviour, kMemTest);
        }
        g_Manager = nullptr;
    }
};

void BM_BehaviourManager_Pass(benchmark::State& state)
{
    Population population;
    for (auto _ : state)
        population.manager.Update();
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_BehaviourManager_Pass)->Unit(benchmark::kMicrosecond);

void BM_BehaviourManager_PassWithToggles(benchmark::State& state)
{
    Population population;
    size_t next = 0;
    for (auto _ : state)
    {
        // A rolling window: each behaviour is switched off in one frame and
        // on again when the window comes round, so half the toggles add and
        // half remove once the run has settled.
        for (int i = 0; i < kTogglesPerFrame; ++i)
        {
            BenchBehaviour* behaviour = population.behaviours[next];
            behaviour->UpdateEnabledState(!behaviour->IsAddedToManager());
            next = (next + 7919) % population.behaviours.size();
        }
        population.manager.Update();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_BehaviourManager_PassWithToggles)->Unit(benchmark::kMicrosecond);

// The baseline: the same virtual calls on the same objects, in queue order,
// from a flat array.
void BM_FlatArrayOfVirtualCalls(benchmark::State& state)
{
    Population population;
    std::vector<Behaviour*> flat;
    for (int queue = -kQueueCount / 2; queue < kQueueCount - kQueueCount / 2; ++queue)
        for (BenchBehaviour* behaviour : population.behaviours)
            if (behaviour->m_Queue == queue)
                flat.push_back(behaviour);
    for (auto _ : state)
        for (Behaviour* behaviour : flat)
            behaviour->Update();
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_FlatArrayOfVirtualCalls)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
