// Render-node preparation of 10,000 visible renderers of a test kind whose
// row fills every node in the jobs, at 1, 2 and 8 workers, against a loop on
// the main thread filling the same nodes into an array of the same size
// (goal: faster from 2 workers on). Each round makes a queue and prepares
// it; the baseline fills its array. Destroying the queue and freeing the
// array happen between rounds, untimed.
//
// Allocations: every allocation of the preparation pass on any thread (the
// queue's construction and destruction outside it), per pass and per node:
// goal 0 per node, a constant per pass.
#include "Benchmarks/BenchmarkAllocationCount.h"
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Threads/JobSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

DOROD_BENCHMARK_COUNT_ALLOCATIONS()

namespace
{
constexpr int kPrepareBenchNodeCount = 10000;
// A free row of the table.
constexpr uint32_t kPrepareBenchType = 13;

class PrepareBenchRenderer : public BaseRenderer
{
public:
    explicit PrepareBenchRenderer(int id) : BaseRenderer(RendererType(kPrepareBenchType)), m_Id(id)
    {
        m_SortingKey = uint32_t(id) * 7u;
        m_WorldMatrix.SetTranslate(Vector3f(float(id % 100), float(id / 100), 0));
        m_WorldAABB = AABB(Vector3f(float(id % 100), float(id / 100), 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
    uint32_t GetLayer() const override { return uint32_t(m_Id % 32); }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return InstanceID(0); }

    int m_Id;
};

// What the kind puts in a node, in the jobs and in the baseline alike.
inline void FillBenchNode(BaseRenderer& renderer, float lodFade, BaseRendererNode& node)
{
    BaseRenderer::FillRenderNodeCommon(renderer, lodFade, node);
    node.materialCount = 0;
    node.materials = nullptr;
    node.rendererData = &renderer;
}

void PrepareBenchNodes(RenderNodePrepareJob& job)
{
    while (job.position < job.endPosition)
    {
        const SceneNode& sceneNode = job.CurrentSceneNode();
        if (GetRenderNodeEntryType(sceneNode) != kPrepareBenchType)
            break;
        FillBenchNode(*sceneNode.renderer, GetRenderNodeLODFade(job), job.nodes[job.outputIndex++]);
        ++job.position;
    }
}

struct PrepareBenchScene
{
    std::vector<std::unique_ptr<PrepareBenchRenderer>> renderers;
    std::vector<SceneNode> sceneNodes;
    std::vector<int32_t> indices;
    RenderNodeVisibleList lists[kRenderNodeVisibleListCount];

    PrepareBenchScene()
    {
        sceneNodes.assign(kPrepareBenchNodeCount, SceneNode());
        for (int i = 0; i < kPrepareBenchNodeCount; ++i)
        {
            renderers.push_back(std::make_unique<PrepareBenchRenderer>(i));
            sceneNodes[size_t(i)].renderer = renderers.back().get();
            indices.push_back(i);
        }
        lists[0] = {indices.data(), kPrepareBenchNodeCount, sceneNodes.data(), nullptr};
    }

    // The same nodes on this thread.
    void FillFlat(dynamic_array<BaseRendererNode>& nodes) const
    {
        nodes.resize_uninitialized(indices.size(), true);
        for (size_t i = 0; i < indices.size(); ++i)
            FillBenchNode(*sceneNodes[size_t(indices[i])].renderer, 1.0f, nodes[i]);
    }
};

void BM_RenderNodePreparationAgainstMainThreadLoop(benchmark::State& state)
{
    InitializeJobSystem(int32_t(state.range(0)));
    RegisterRenderNodeCallbacks(kPrepareBenchType, &PrepareBenchNodes, &PrepareBenchNodes, nullptr, nullptr);
    {
        const PrepareBenchScene scene;
        int64_t passes = 0;
        int64_t allocations = 0;
        bool agree = false;
        // The queue and the baseline's array of the previous round are
        // destroyed before the next round, untimed: the figure is the
        // preparation alone.
        std::optional<RenderNodeQueue> queue;
        dynamic_array<BaseRendererNode> flat(kMemRenderer);
        auto reset = [&] {
            queue.reset();
            flat.clear_dealloc();
        };
        auto engine = [&] {
            queue.emplace(kMemRenderer);
            const int64_t before = BenchmarkAllocationCount::Now();
            PrepareRenderNodeQueue(scene.lists, 0, *queue);
            allocations += BenchmarkAllocationCount::Now() - before;
            ++passes;
            agree = (passes == 1 || agree) && queue->size() == size_t(kPrepareBenchNodeCount) &&
                    (*queue)[size_t(kPrepareBenchNodeCount - 1)].rendererData ==
                        scene.renderers[size_t(kPrepareBenchNodeCount - 1)].get();
            benchmark::DoNotOptimize(queue->GetNodes().data());
        };
        auto baseline = [&] {
            scene.FillFlat(flat);
            benchmark::DoNotOptimize(flat.data());
        };
        BenchmarkRatio::Internal::Alternate(state, kPrepareBenchNodeCount, benchmark::Counter::kDefaults, reset,
                                            engine, baseline);
        queue.reset();
        if (!agree)
            state.SkipWithError("the jobs did not fill every node");
        const double nodes = double(passes) * kPrepareBenchNodeCount;
        state.counters["allocs_per_node"] = passes > 0 ? double(allocations) / nodes : 0;
        state.counters["allocs_per_pass"] = passes > 0 ? double(allocations) / double(passes) : 0;
    }
    RegisterRenderNodeCallbacks(kPrepareBenchType, nullptr, nullptr, nullptr, nullptr);
    ShutdownJobSystem();
    DestroyJobSystem();
}
BENCHMARK(BM_RenderNodePreparationAgainstMainThreadLoop)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
