// World-space queries on a chain of the given depth, beside the baseline of
// multiplying the chain's precomputed local matrices directly. The ratio is
// the cost of composing from local poses (and, for the position, the saving
// of composing vectors instead of matrices).
#include "Runtime/Transform/TransformWorldMath.h"

#include "Runtime/Transform/Testing/TestHierarchyBlock.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// A chain of depth nodes with random poses (scales near 1 so that deep chains
// stay finite).
struct BenchmarkChain
{
    explicit BenchmarkChain(int depth) : block(TestHierarchyBlock::ChainParents(depth)), locals(static_cast<size_t>(depth))
    {
        std::mt19937 rng(static_cast<unsigned>(depth));
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::uniform_real_distribution<float> s(0.9f, 1.1f);
        for (int i = 0; i < depth; ++i)
        {
            Quaternionf q = NormalizeSafe(Quaternionf(u(rng), u(rng), u(rng), u(rng)));
            Vector3f position(u(rng), u(rng), u(rng));
            Vector3f scale(s(rng), s(rng), s(rng));
            block.SetPose(i, position, q, scale);
            locals[static_cast<size_t>(i)].SetTRS(position, q, scale);
        }
    }

    TestHierarchyBlock block;
    std::vector<Matrix4x4f> locals;
};

void BM_GetPosition(benchmark::State& state)
{
    BenchmarkChain chain(static_cast<int>(state.range(0)));
    const uint32_t leaf = chain.block.Count() - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(TransformWorldMath::GetPosition(chain.block.Get(), leaf));
}

void BM_GetLocalToWorldMatrix(benchmark::State& state)
{
    BenchmarkChain chain(static_cast<int>(state.range(0)));
    const uint32_t leaf = chain.block.Count() - 1;
    Matrix4x4f m;
    for (auto _ : state)
    {
        TransformWorldMath::GetLocalToWorldMatrix(chain.block.Get(), leaf, m);
        benchmark::DoNotOptimize(m);
    }
}

void BM_GetWorldToLocalMatrix(benchmark::State& state)
{
    BenchmarkChain chain(static_cast<int>(state.range(0)));
    const uint32_t leaf = chain.block.Count() - 1;
    Matrix4x4f m;
    for (auto _ : state)
    {
        TransformWorldMath::GetWorldToLocalMatrix(chain.block.Get(), leaf, m);
        benchmark::DoNotOptimize(m);
    }
}

void BM_InverseTransformPoint(benchmark::State& state)
{
    BenchmarkChain chain(static_cast<int>(state.range(0)));
    const uint32_t leaf = chain.block.Count() - 1;
    Vector3f p(1, 2, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(TransformWorldMath::InverseTransformPoint(chain.block.Get(), leaf, p));
}

// Baseline: the chain's local matrices already built, multiplied leaf to root.
void BM_MultiplyChainMatrices(benchmark::State& state)
{
    BenchmarkChain chain(static_cast<int>(state.range(0)));
    const std::vector<Matrix4x4f>& locals = chain.locals;
    Matrix4x4f m;
    for (auto _ : state)
    {
        m = locals.back();
        for (size_t i = locals.size() - 1; i-- > 0;)
            MultiplyMatrices3x4(locals[i], m, m);
        benchmark::DoNotOptimize(m);
    }
}
} // namespace

BENCHMARK(BM_GetPosition)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_GetLocalToWorldMatrix)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_GetWorldToLocalMatrix)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_InverseTransformPoint)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_MultiplyChainMatrices)->Arg(1)->Arg(8)->Arg(32);

BENCHMARK_MAIN();
