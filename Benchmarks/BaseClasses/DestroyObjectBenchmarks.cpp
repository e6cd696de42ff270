// Destroying a tree of 1,000 game objects (each with a transform) as one
// hierarchy, side by side with destroying the same objects one by one on the
// main thread (DestroySingleObject, leaves first). Both time only the main
// thread: the hierarchy's destructors and frees run on the deletion thread.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kNodes = 1000;

template<class T>
T* Produce()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// Node i hangs below (i - 1) / 4; the nodes are returned in creation order.
std::vector<GameObject*> MakeTree()
{
    std::vector<GameObject*> nodes;
    for (int i = 0; i < kNodes; ++i)
    {
        GameObject* go = Produce<GameObject>();
        go->AddComponentInternal(Produce<Transform>());
        go->Activate();
        if (i > 0)
            go->QueryTransform()->SetParent(nodes[(i - 1) / 4]->QueryTransform(), Transform::kLocalPositionStays);
        nodes.push_back(go);
    }
    return nodes;
}

void BM_DestroyHierarchy(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> nodes = MakeTree();
        state.ResumeTiming();
        Object::DestroyImmediateChecked(nodes[0]);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_DestroyHierarchy)->Unit(benchmark::kMicrosecond);

// The baseline: every object destroyed on the main thread, children before
// their parents, so that no transform is rebuilt on the way.
void BM_DestroyOneByOne(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<GameObject*> nodes = MakeTree();
        state.ResumeTiming();
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        {
            GameObject* go = *it;
            go->MarkBeingDestroyed();
            DestroySingleObject(go->GetComponentAtIndex(0));
            DestroySingleObject(go);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_DestroyOneByOne)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
