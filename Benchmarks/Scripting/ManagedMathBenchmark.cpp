// The managed value types' arithmetic (Matrix4x4, Vector3, Bounds, Mathf) and
// the matrix inverse through its internal call, each beside the engine's
// native math on the same data in alternating rounds. Goal: ratio at most 1.5.

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Runtime/Mono/MathBindings.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/MatrixKernels.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

using namespace DorodEngine;

namespace
{
// Length of each working array. Loops that combine element i with i + 1 do kCount - 1 = 1023
// operations and pass that number to BenchmarkRatio::Run; the others do and pass 1024. A change to
// a loop's bound needs the same change in the count passed with it.
const size_t kCount = 1024;

// The generator is seeded with a constant on each call, so every benchmark that calls this gets
// the same matrices and runs stay comparable.
std::vector<Matrix4x4f> MakeMatrices()
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Matrix4x4f> matrices(kCount);
    for (Matrix4x4f& m : matrices)
    {
        // The draws lie between -1 and 1, so adding 2 to the last component keeps it at about 1 to
        // 3. The quaternion can then never have zero length, which Normalize could not turn into a
        // rotation.
        Quaternionf q = Normalize(Quaternionf(u(rng), u(rng), u(rng), u(rng) + 2.0f));
        // Scale is 0.5 to 2.5 on each axis and never reaches zero, so each matrix has an inverse.
        // The inverse benchmark depends on this.
        m.SetTRS(Vector3f(u(rng) * 10, u(rng) * 10, u(rng) * 10), q,
                 Vector3f(1.5f + u(rng), 1.5f + u(rng), 1.5f + u(rng)));
    }
    return matrices;
}

std::vector<Vector3f> MakePoints()
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    std::vector<Vector3f> points(kCount);
    for (Vector3f& p : points)
        p = Vector3f(u(rng), u(rng), u(rng));
    return points;
}

// Copies the raw bytes into a vector of the other side's type, so both sides start from
// bit-identical input. Only the element size is checked at compile time; the members must also lie
// in the same order, or the two sides would compute on different values.
template <class To, class From> std::vector<To> Same(const std::vector<From>& from)
{
    static_assert(sizeof(To) == sizeof(From), "same layout");
    std::vector<To> to(from.size());
    std::memcpy(static_cast<void*>(to.data()), from.data(), sizeof(From) * from.size());
    return to;
}

void BM_MatrixProductManagedVsNative(benchmark::State& state)
{
    std::vector<Matrix4x4f> native = MakeMatrices(), nativeOut(kCount);
    std::vector<Matrix4x4_v> managed = Same<Matrix4x4_v>(native), managedOut(kCount);
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(kCount - 1),
        [&] {
            // The bound i + 1 < kCount keeps the read of managed[i + 1] inside the array. The last
            // output slot is never written.
            for (size_t i = 0; i + 1 < kCount; ++i)
                managedOut[i] = Matrix4x4_v::op_Multiply(managed[i], managed[i + 1]);
            // Handing the output pointer to DoNotOptimize and then clobbering memory makes the
            // compiler treat the results as read. Without the pair it could drop the stores and
            // the loop with them.
            benchmark::DoNotOptimize(managedOut.data());
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i + 1 < kCount; ++i)
                MultiplyMatrices4x4(&native[i], &native[i + 1], &nativeOut[i]);
            benchmark::DoNotOptimize(nativeOut.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_MatrixProductManagedVsNative);

void BM_MultiplyPoint3x4ManagedVsNative(benchmark::State& state)
{
    std::vector<Matrix4x4f> native = MakeMatrices();
    std::vector<Vector3f> points = MakePoints(), nativeOut(kCount);
    std::vector<Matrix4x4_v> managed = Same<Matrix4x4_v>(native);
    std::vector<Vector3_v> managedPoints = Same<Vector3_v>(points), managedOut(kCount);
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(kCount),
        [&] {
            for (size_t i = 0; i < kCount; ++i)
                managedOut[i] = managed[i].MultiplyPoint3x4(managedPoints[i]);
            benchmark::DoNotOptimize(managedOut.data());
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i < kCount; ++i)
                nativeOut[i] = native[i].MultiplyPoint3(points[i]);
            benchmark::DoNotOptimize(nativeOut.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_MultiplyPoint3x4ManagedVsNative);

// The managed inverse goes through its resolved internal call.
void BM_MatrixInverseManagedVsNative(benchmark::State& state)
{
    std::vector<Matrix4x4f> native = MakeMatrices(), nativeOut(kCount);
    std::vector<Matrix4x4_v> managed = Same<Matrix4x4_v>(native), managedOut(kCount);
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(kCount),
        [&] {
            for (size_t i = 0; i < kCount; ++i)
                managedOut[i] = Matrix4x4_v::Inverse(managed[i]);
            benchmark::DoNotOptimize(managedOut.data());
            benchmark::ClobberMemory();
        },
        [&] {
            // Here the value returned by each inversion is consumed as well, inside the loop, so
            // no call's result counts as unused.
            for (size_t i = 0; i < kCount; ++i)
                benchmark::DoNotOptimize(InvertMatrix4x4_Full(native[i], nativeOut[i]));
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_MatrixInverseManagedVsNative);

// Vector arithmetic and box growth: v' = (a + b) * 0.5, then the box grown by it.
void BM_VectorAndBoundsManagedVsNative(benchmark::State& state)
{
    std::vector<Vector3f> a = MakePoints(), nativeOut(kCount);
    std::vector<Vector3_v> ma = Same<Vector3_v>(a), managedOut(kCount);
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(kCount - 1),
        [&] {
            // The box is rebuilt every round as a point of zero size at the first element, so each
            // round repeats the same growth instead of starting from a box that already holds all
            // the points.
            Bounds_v box;
            box.Constructor(ma[0], Vector3_v{});
            for (size_t i = 0; i + 1 < kCount; ++i)
            {
                // Midpoint of two neighbours: x values 2 and 6 give (2 + 6) * 0.5 = 4. The box
                // then grows by this stored result, which ties the two steps together.
                managedOut[i] = Vector3_v::op_Multiply(Vector3_v::op_Addition(ma[i], ma[i + 1]), 0.5f);
                box.Encapsulate(managedOut[i]);
            }
            benchmark::DoNotOptimize(box);
            benchmark::DoNotOptimize(managedOut.data());
            benchmark::ClobberMemory();
        },
        [&] {
            AABB box(a[0], Vector3f(0.0f, 0.0f, 0.0f));
            for (size_t i = 0; i + 1 < kCount; ++i)
            {
                nativeOut[i] = (a[i] + a[i + 1]) * 0.5f;
                box.Encapsulate(nativeOut[i]);
            }
            benchmark::DoNotOptimize(box);
            benchmark::DoNotOptimize(nativeOut.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_VectorAndBoundsManagedVsNative);

// The runtime is initialized before the core module classes and the math internal calls are
// registered. main passes this function by pointer to RunEngineBenchmarks instead of calling it.
void SetUp()
{
    InitializeScriptingRuntime();
    RegisterCoreModuleClasses();
    RegisterInternalCalls_MathBindings();
}
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &SetUp);
}
