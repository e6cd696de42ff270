// The engine's 4x4 product and inverses beside glm's on the same matrices.

#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/MatrixKernels.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Matrices per pass in every benchmark here. The products pair each matrix with its successor, so
// one pass makes 1023 of them, while the inverses do all 1024.
const size_t kMatrices = 1024;

// Affine matrices with some scale: invertible by every method measured.
std::vector<Matrix4x4f> MakeMatrices()
{
    // The fixed seed makes each call return the same matrices, so separately timed engine and glm
    // benchmarks work on equal input.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Matrix4x4f> matrices(kMatrices);
    for (Matrix4x4f& m : matrices)
    {
        // The fourth component lies in [1, 3), so the quaternion's length is at least 1 and
        // Normalize never meets a near-zero one.
        Quaternionf q = Normalize(Quaternionf(u(rng), u(rng), u(rng), u(rng) + 2.0f));
        // Each scale lies in [0.5, 2.5). A rotation has determinant 1, so the matrix determinant
        // is the product of the three scales, at least 0.5 * 0.5 * 0.5 = 0.125, and no input is
        // singular.
        m.SetTRS(Vector3f(u(rng) * 10, u(rng) * 10, u(rng) * 10), q, Vector3f(1.5f + u(rng), 1.5f + u(rng), 1.5f + u(rng)));
    }
    return matrices;
}

std::vector<glm::mat4> ToGlm(const std::vector<Matrix4x4f>& matrices)
{
    std::vector<glm::mat4> out(matrices.size());
    // Copies the 16 floats in storage order without transposing. glm stores columns one after
    // another, so both sides hold the same transform only while m_Data is laid out that way too.
    for (size_t i = 0; i < matrices.size(); ++i)
        std::memcpy(&out[i], matrices[i].m_Data, 64);
    return out;
}

void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    std::vector<Matrix4x4f> a = MakeMatrices(), r(kMatrices);
    for (auto _ : state)
    {
        // Stopping one short keeps a[i + 1] in range; the last element of r stays unwritten.
        for (size_t i = 0; i + 1 < kMatrices; ++i)
            MultiplyMatrices4x4(&a[i], &a[i + 1], &r[i]);
        // Exposing the pointer makes ClobberMemory count as a possible read of the results, so the
        // compiler can't drop the stores.
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kMatrices - 1));
}
BENCHMARK(BM_MultiplyMatrices4x4);

void BM_GlmMat4Product(benchmark::State& state)
{
    std::vector<glm::mat4> a = ToGlm(MakeMatrices()), r(kMatrices);
    for (auto _ : state)
    {
        for (size_t i = 0; i + 1 < kMatrices; ++i)
            r[i] = a[i] * a[i + 1];
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kMatrices - 1));
}
BENCHMARK(BM_GlmMat4Product);

void BM_InvertMatrix4x4_Full(benchmark::State& state)
{
    std::vector<Matrix4x4f> a = MakeMatrices(), r(kMatrices);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMatrices; ++i)
            benchmark::DoNotOptimize(InvertMatrix4x4_Full(a[i], r[i]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}
BENCHMARK(BM_InvertMatrix4x4_Full);

void BM_InvertMatrix4x4_General3D(benchmark::State& state)
{
    std::vector<Matrix4x4f> a = MakeMatrices(), r(kMatrices);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMatrices; ++i)
            benchmark::DoNotOptimize(InvertMatrix4x4_General3D(a[i], r[i]));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}
BENCHMARK(BM_InvertMatrix4x4_General3D);

void BM_GlmInverse(benchmark::State& state)
{
    std::vector<glm::mat4> a = ToGlm(MakeMatrices()), r(kMatrices);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMatrices; ++i)
            r[i] = glm::inverse(a[i]);
        benchmark::DoNotOptimize(r.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrices);
}
BENCHMARK(BM_GlmInverse);

// The full inverse against glm's in alternating rounds; goal: ratio at most 1.2.
void BM_InvertFullVsGlm(benchmark::State& state)
{
    std::vector<Matrix4x4f> a = MakeMatrices(), r(kMatrices);
    // g is a bitwise copy of a and each side has its own output array, so both lambdas invert the
    // same matrices in every round.
    std::vector<glm::mat4> g = ToGlm(a), gr(kMatrices);
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(kMatrices),
        [&] {
            for (size_t i = 0; i < kMatrices; ++i)
                benchmark::DoNotOptimize(InvertMatrix4x4_Full(a[i], r[i]));
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i < kMatrices; ++i)
                gr[i] = glm::inverse(g[i]);
            benchmark::DoNotOptimize(gr.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_InvertFullVsGlm);
}

BENCHMARK_MAIN();
