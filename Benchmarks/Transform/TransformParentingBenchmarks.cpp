// Reparenting and sibling moves on trees of 1,000 transforms (a root, 10
// branches, the rest as leaves spread over the branches). "Within a block"
// moves a leaf to another branch of its own tree, so the nodes are respliced
// in place; "across blocks" moves it to a branch of another tree and back, so
// its nodes are copied into the other block each time. Sibling moves take a
// leaf from the front of its parent's children to the back. The baseline
// moves a pointer between two child arrays, what the links alone cost.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
const int kTreeSize = 1000;
const int kBranches = 10;
const int kOperations = 10000;

Transform* ProduceTransform()
{
    return static_cast<Transform*>(Object::Produce(TypeOf<Transform>(), TypeOf<Transform>(), kInstanceIDNone,
                                                   kMemBaseObject, kCreateObjectDefault));
}

struct Tree
{
    Transform* root = nullptr;
    std::vector<Transform*> branches;
    std::vector<Transform*> leaves;

    Tree()
    {
        root = ProduceTransform();
        for (int b = 0; b < kBranches; ++b)
        {
            branches.push_back(ProduceTransform());
            branches.back()->SetParent(root, Transform::kLocalPositionStays);
        }
        for (int leaf = 0; leaf < kTreeSize - 1 - kBranches; ++leaf)
        {
            leaves.push_back(ProduceTransform());
            leaves.back()->SetParent(branches[static_cast<size_t>(leaf % kBranches)], Transform::kLocalPositionStays);
        }
    }

};

void DestroyTree(Tree& tree)
{
    // Leaves first, so that no destroy has to rebuild what remains.
    for (Transform* leaf : tree.leaves)
        DestroySingleObject(leaf);
    for (Transform* branch : tree.branches)
        DestroySingleObject(branch);
    DestroySingleObject(tree.root);
    tree.root = nullptr;
}

void BM_ReparentWithinBlock(benchmark::State& state)
{
    StartEngineClassesForTests();
    Tree tree;
    for (auto _ : state)
    {
        for (int i = 0; i < kOperations; ++i)
        {
            Transform* leaf = tree.leaves[static_cast<size_t>(i) % tree.leaves.size()];
            Transform* target = tree.branches[static_cast<size_t>(i + 1) % kBranches];
            benchmark::DoNotOptimize(leaf->SetParent(target, static_cast<uint32_t>(state.range(0))));
        }
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
    DestroyTree(tree);
}

void BM_ReparentAcrossBlocks(benchmark::State& state)
{
    StartEngineClassesForTests();
    Tree first;
    Tree second;
    for (auto _ : state)
    {
        for (int i = 0; i < kOperations; ++i)
        {
            Transform* leaf = first.leaves[static_cast<size_t>(i) % first.leaves.size()];
            const size_t branch = static_cast<size_t>(i) % kBranches;
            benchmark::DoNotOptimize(leaf->SetParent(second.branches[branch], static_cast<uint32_t>(state.range(0))));
            benchmark::DoNotOptimize(leaf->SetParent(first.branches[branch], static_cast<uint32_t>(state.range(0))));
        }
    }
    state.SetItemsProcessed(state.iterations() * kOperations * 2);
    DestroyTree(first);
    DestroyTree(second);
}

void BM_SiblingMoves(benchmark::State& state)
{
    StartEngineClassesForTests();
    Tree tree;
    for (auto _ : state)
    {
        for (int i = 0; i < kOperations; ++i)
        {
            Transform* branch = tree.branches[static_cast<size_t>(i) % kBranches];
            branch->GetChild(0)->SetAsLastSibling();
        }
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
    DestroyTree(tree);
}

void BM_ChildArrayMoveBaseline(benchmark::State& state)
{
    std::vector<std::vector<int*>> children(kBranches);
    std::vector<int> nodes(kTreeSize);
    for (int i = 0; i < kTreeSize; ++i)
        children[static_cast<size_t>(i % kBranches)].push_back(&nodes[static_cast<size_t>(i)]);
    for (auto _ : state)
    {
        for (int i = 0; i < kOperations; ++i)
        {
            std::vector<int*>& from = children[static_cast<size_t>(i) % kBranches];
            std::vector<int*>& to = children[static_cast<size_t>(i + 1) % kBranches];
            if (from.empty())
                continue;
            to.push_back(from.front());
            from.erase(from.begin());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kOperations);
}
}

BENCHMARK(BM_ReparentWithinBlock)->Arg(Transform::kLocalPositionStays)->Arg(Transform::kWorldPositionStays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReparentAcrossBlocks)->Arg(Transform::kLocalPositionStays)->Arg(Transform::kWorldPositionStays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiblingMoves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChildArrayMoveBaseline)->Unit(benchmark::kMillisecond);

DOROD_ENGINE_BENCHMARK_MAIN()
