// The notifying local setters on 100,000 transforms, shaped as 1,000 trees of
// 100 and as 10 trees of 10,000 (each a root, a row of children and an even
// share of leaves under them), with one change-dispatch system watching every
// node. Each pass sets a new position on every transform, so every call marks
// its subtree and delivers; the roots' deliveries of the large trees take the
// temporary-allocation path. The baseline stores and compares the same values
// in a flat array of poses, the cost of the data alone.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kTransformCount = 100000;

struct Forest
{
    std::vector<Transform*> transforms;

    // trees of treeSize transforms: a root, branches children and the leaves
    // spread over the branches.
    Forest(int treeSize, int branches)
    {
        StartEngineClassesForTests();
        TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        TransformChangeSystemHandle system = dispatch.RegisterSystem(1u << kTransformChangePosition);
        transforms.reserve(kTransformCount);
        for (int tree = 0; tree < kTransformCount / treeSize; ++tree)
        {
            Transform* root = Produce();
            std::vector<Transform*> branchNodes;
            for (int b = 0; b < branches; ++b)
            {
                branchNodes.push_back(Produce());
                branchNodes.back()->SetParentLink(root);
            }
            for (int leaf = 0; leaf < treeSize - 1 - branches; ++leaf)
                Produce()->SetParentLink(branchNodes[static_cast<size_t>(leaf % branches)]);
            TransformHierarchy& h = *root->GetTransformAccess().hierarchy;
            for (uint32_t n = 0; n < h.subtreeSize[0]; ++n)
                dispatch.SetSystemInterested(h, n, system, true);
        }
    }

    Transform* Produce()
    {
        Transform* t = static_cast<Transform*>(Object::Produce(TypeOf<Transform>(), TypeOf<Transform>(),
                                                               kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        transforms.push_back(t);
        return t;
    }
};

Forest& SmallTrees()
{
    static Forest forest(100, 9);
    return forest;
}

Forest& LargeTrees()
{
    static Forest forest(10000, 99);
    return forest;
}

void RunSetters(benchmark::State& state, Forest& forest)
{
    float value = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        for (Transform* t : forest.transforms)
            t->SetLocalPositionNotify(Vector3f(value, 0.0f, 0.0f));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(forest.transforms.size()));
}

void BM_SetLocalPositionNotify_1000TreesOf100(benchmark::State& state)
{
    RunSetters(state, SmallTrees());
}

void BM_SetLocalPositionNotify_10TreesOf10000(benchmark::State& state)
{
    RunSetters(state, LargeTrees());
}

void BM_FlatPoseStoreBaseline(benchmark::State& state)
{
    std::vector<LocalPose> poses(kTransformCount, LocalPose{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}});
    std::vector<uint64_t> changed(kTransformCount, 0);
    float value = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        for (size_t i = 0; i < poses.size(); ++i)
        {
            LocalPose& pose = poses[i];
            if (pose.position[0] != value || pose.position[1] != 0.0f || pose.position[2] != 0.0f)
            {
                pose.position[0] = value;
                pose.position[1] = 0.0f;
                pose.position[2] = 0.0f;
                changed[i] |= 1;
            }
        }
        benchmark::DoNotOptimize(poses.data());
        benchmark::DoNotOptimize(changed.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(poses.size()));
}

BENCHMARK(BM_FlatPoseStoreBaseline);
BENCHMARK(BM_SetLocalPositionNotify_1000TreesOf100);
BENCHMARK(BM_SetLocalPositionNotify_10TreesOf10000);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
