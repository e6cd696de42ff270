// Change collection of the transform change dispatch against a serial flat
// loop that tests and clears the same nodes, on 2,000 hierarchies of 64 nodes
// with 1% and 10% of the nodes changed, at 1, 2 and 8 workers. The goal is
// that collection scales with the workers (nodes per second of the dispatch
// lines grow with the worker count and pass the serial loop), and that
// HasChanges with nothing changed costs next to nothing (a few nanoseconds).
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr uint32_t kHierarchies = 2000;
constexpr uint32_t kNodesPerHierarchy = 64;

// One block per tree: a root with a chain of children, every node watched by
// system 0. Only the fields the dispatch reads are filled.
struct BenchHierarchy
{
    explicit BenchHierarchy(TransformChangeDispatch& dispatch) : m_Dispatch(dispatch)
    {
        subtree.resize_initialized(kNodesPerHierarchy, 0);
        next.resize_initialized(kNodesPerHierarchy, -1);
        changed.resize_initialized(kNodesPerHierarchy, 0);
        watching.resize_initialized(kNodesPerHierarchy, 1);
        for (uint32_t i = 0; i < kNodesPerHierarchy; ++i)
        {
            subtree[i] = kNodesPerHierarchy - i;
            next[i] = i + 1 < kNodesPerHierarchy ? static_cast<int32_t>(i + 1) : -1;
        }
        block = TransformHierarchy{};
        block.capacity = kNodesPerHierarchy;
        block.freeHead = -1;
        block.subtreeSize = subtree.data();
        block.nextNode = next.data();
        block.changedSystems = changed.data();
        block.watchingSystems = watching.data();
        block.queueSlot = -1;
        dispatch.RegisterHierarchy(block);
    }
    ~BenchHierarchy() { m_Dispatch.UnregisterHierarchy(block); }

    TransformChangeDispatch& m_Dispatch;
    TransformHierarchy block;
    dynamic_array<uint32_t> subtree;
    dynamic_array<int32_t> next;
    dynamic_array<uint64_t> changed;
    dynamic_array<uint64_t> watching;
};

struct Scene
{
    explicit Scene(uint32_t percentChanged)
    {
        system = dispatch.RegisterSystem(1);
        for (uint32_t i = 0; i < kHierarchies; ++i)
            hierarchies.push_back(std::make_unique<BenchHierarchy>(dispatch));
        std::mt19937 random(7);
        const uint32_t total = kHierarchies * kNodesPerHierarchy;
        for (uint32_t i = 0; i < total * percentChanged / 100; ++i)
            marks.push_back(random() % total);
    }

    // What the setters do for the chosen nodes.
    void Mark()
    {
        for (uint32_t mark : marks)
        {
            TransformHierarchy& block = hierarchies[mark / kNodesPerHierarchy]->block;
            block.changedSystems[mark % kNodesPerHierarchy] |= 1;
            block.changedAny |= 1;
            dispatch.QueueHierarchy(block);
        }
    }

    TransformChangeDispatch dispatch;
    TransformChangeSystemHandle system;
    std::vector<std::unique_ptr<BenchHierarchy>> hierarchies;
    std::vector<uint32_t> marks;
};

class JobSystemScope
{
public:
    explicit JobSystemScope(int32_t workers) { InitializeJobSystem(workers); }
    ~JobSystemScope()
    {
        ShutdownJobSystem();
        DestroyJobSystem();
    }
};

void Collect_Dispatch(benchmark::State& state)
{
    JobSystemScope jobs(static_cast<int32_t>(state.range(0)));
    Scene scene(static_cast<uint32_t>(state.range(1)));
    dynamic_array<TransformNodeRef> output;
    uint64_t collected = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Mark();
        state.ResumeTiming();
        collected += scene.dispatch.GetChangedTransforms(scene.system, output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(collected));
}

// The same test-and-clear over every node of the listed hierarchies, on one
// thread, appending to a reserved array.
void Collect_SerialLoop(benchmark::State& state)
{
    Scene scene(static_cast<uint32_t>(state.range(1)));
    dynamic_array<TransformNodeRef> output;
    uint64_t collected = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Mark();
        state.ResumeTiming();
        const dynamic_array<TransformHierarchy*>& list = scene.dispatch.GetChangedHierarchies();
        output.resize_uninitialized(list.size() * kNodesPerHierarchy);
        size_t count = 0;
        for (TransformHierarchy* block : list)
        {
            for (uint32_t node = 0; node < kNodesPerHierarchy; ++node)
            {
                if ((block->changedSystems[node] & 1) != 0)
                {
                    block->changedSystems[node] = 0;
                    output[count++] = TransformNodeRef{block, node};
                }
            }
            block->changedAny = 0;
        }
        output.resize_uninitialized(count);
        collected += count;
        benchmark::DoNotOptimize(output.data());
        state.PauseTiming();
        // Empty the list the way a pass would, outside the measured time.
        scene.dispatch.HasChanges(1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(collected));
}

void HasChanges_NothingChanged(benchmark::State& state)
{
    JobSystemScope jobs(2);
    Scene scene(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.dispatch.HasChanges(uint64_t(1) << scene.system));
}

// The baseline: one load and compare of a mask.
void HasChanges_MaskTest(benchmark::State& state)
{
    uint64_t mask = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(mask);
        benchmark::DoNotOptimize((mask & 1) != 0);
    }
}
} // namespace

BENCHMARK(Collect_Dispatch)->ArgsProduct({{1, 2, 8}, {1, 10}})->UseRealTime();
BENCHMARK(Collect_SerialLoop)->ArgsProduct({{1}, {1, 10}})->UseRealTime();
BENCHMARK(HasChanges_NothingChanged);
BENCHMARK(HasChanges_MaskTest);

DOROD_ENGINE_BENCHMARK_MAIN()
