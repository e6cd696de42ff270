// Instantiating a prefab of 100 game objects (a tree of depth 4) with 5
// components each (a transform and four others), beside building the same
// tree object by object through the ordinary creation and parenting calls.
// Each iteration makes one copy; the copies are destroyed outside the
// timing. The counter live_allocs_per_node is the growth of the memory
// manager's live allocation count per copied node (the allocators count
// live blocks, not every request, so temporary blocks do not show).
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kNodes = 100;
constexpr int kExtraComponents = 4;

template<class T>
T* Produce()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// Node i's parent is (i - 1) / 3: a tree of depth 4.
Transform* BuildTree(std::vector<Transform*>* nodesOut)
{
    std::vector<Transform*> nodes;
    for (int i = 0; i < kNodes; ++i)
    {
        GameObject* go = Produce<GameObject>();
        Transform* t = Produce<Transform>();
        go->AddComponentInternal(t);
        for (int c = 0; c < kExtraComponents; ++c)
            go->AddComponentInternal(Produce<ParticleAnimator>());
        if (i > 0)
            t->SetParent(nodes[(i - 1) / 3], Transform::kLocalPositionStays);
        go->Activate();
        nodes.push_back(t);
    }
    if (nodesOut != nullptr)
        *nodesOut = nodes;
    return nodes[0];
}

void DestroyTree(Transform* root)
{
    std::vector<Transform*> order{root};
    for (size_t i = 0; i < order.size(); ++i)
        for (int c = 0; c < order[i]->GetChildrenCount(); ++c)
            order.push_back(order[i]->GetChild(c));
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        GameObject* go = &(*it)->GetGameObject();
        while (go->GetComponentCount() > 0)
            DestroySingleObject(go->GetComponentAtIndex(go->GetComponentCount() - 1));
        DestroySingleObject(go);
    }
}

uint64_t LiveAllocations()
{
    MemoryManager& manager = GetMemoryManager();
    uint64_t total = 0;
    for (int i = 0; i < manager.GetNumAllocators(); ++i)
        if (BaseAllocator* allocator = manager.GetAllocatorAt(i))
            total += allocator->GetNumberOfAllocations();
    return total;
}

void BM_InstantiatePrefab(benchmark::State& state)
{
    StartEngineClassesForTests();
    Transform* prefab = BuildTree(nullptr);
    double allocationsPerNode = 0;
    for (auto _ : state)
    {
        const uint64_t before = LiveAllocations();
        Object* clone = InstantiateObject(&prefab->GetGameObject(), Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1));
        benchmark::DoNotOptimize(clone);
        state.PauseTiming();
        allocationsPerNode = double(LiveAllocations() - before) / kNodes;
        DestroyTree(static_cast<GameObject*>(clone)->QueryTransform());
        state.ResumeTiming();
    }
    state.counters["live_allocs_per_node"] = allocationsPerNode;
    state.SetItemsProcessed(state.iterations() * kNodes);
    DestroyTree(prefab);
}
BENCHMARK(BM_InstantiatePrefab)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The baseline: the same tree built object by object.
void BM_BuildTreeByHand(benchmark::State& state)
{
    StartEngineClassesForTests();
    for (auto _ : state)
    {
        Transform* root = BuildTree(nullptr);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        DestroyTree(root);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_BuildTreeByHand)->Iterations(1000)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
