// The value types' C++ operators and members against the function form they
// forward to, on the same data: the same calls, so the goal is a ratio of
// 1.0 (engine = the operator form, baseline = the function form).

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector3.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace DorodEngine;

namespace
{
// One constant sizes the input arrays, bounds both loops and is handed to BenchmarkRatio::Run, so
// the three stay in step when it changes.
const int64_t kOperatorRounds = 1024;

// The seed fixes the sequence, so repeated runs time the same values. Each component lies in [-2,
// 2).
std::vector<Vector3_v> OperatorVectors(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    std::vector<Vector3_v> out(kOperatorRounds);
    // C++ leaves the order of the three draws in one call open, so which draw lands in x can
    // differ between compilers. The ratio does not depend on it, since both sides read the same
    // arrays.
    for (Vector3_v& v : out)
        v = MakeVector3(u(rng), u(rng), u(rng));
    return out;
}

// r = (a * 0.5 + b - a / 3).normalized, summed Dot(r, Cross(a, b)) and
// distances: the operators against the same functions by name.
void BM_Vector3OperatorsAgainstFunctions(benchmark::State& state)
{
    // Two seeds give unrelated vectors. With a equal to b the cross product would vanish and every
    // equality test would hold.
    std::vector<Vector3_v> a = OperatorVectors(1), b = OperatorVectors(2);
    BenchmarkRatio::Run(
        state, kOperatorRounds,
        [&] {
            float sum = 0;
            for (int64_t i = 0; i < kOperatorRounds; ++i)
            {
                // For one component with a = 1.5 and b = 1 this is 0.75 + 1 - 0.5 = 1.25 before
                // normalizing.
                Vector3 r = (a[i] * 0.5f + b[i] - a[i] / 3.0f).normalized();
                // r is a combination of a and b, so its dot product with their cross product is
                // near zero, and the magnitude of -r is near 1 for any r long enough to normalize.
                sum += Vector3::Dot(r, Vector3::Cross(a[i], b[i])) + (-r).magnitude();
                sum += a[i] == b[i] ? 1.0f : 0.0f;
            }
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            float sum = 0;
            for (int64_t i = 0; i < kOperatorRounds; ++i)
            {
                // The nesting repeats the precedence of the operator expression: multiply, add,
                // divide, then subtract. Another grouping would be different float work and the
                // ratio would no longer compare like with like.
                Vector3_v s = Vector3_v::op_Subtraction(Vector3_v::op_Addition(Vector3_v::op_Multiply(a[i], 0.5f), b[i]),
                                                     Vector3_v::op_Division(a[i], 3.0f));
                Vector3_v r = s.normalized();
                Vector3_v n = Vector3_v::op_UnaryNegation(r);
                sum += Vector3_v::Dot(r, Vector3_v::Cross(a[i], b[i])) + n.magnitude();
                sum += Vector3_v::op_Equality(a[i], b[i]) ? 1.0f : 0.0f;
            }
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(BM_Vector3OperatorsAgainstFunctions);

// A chain of rotations turning points, and a matrix product per step.
void BM_QuaternionAndMatrixOperatorsAgainstFunctions(benchmark::State& state)
{
    std::vector<Vector3_v> p = OperatorVectors(3);
    std::vector<Quaternion_v> q(kOperatorRounds);
    std::vector<Matrix4x4_v> m(kOperatorRounds);
    for (int64_t i = 0; i < kOperatorRounds; ++i)
    {
        // The components go in as drawn, with w fixed at 0.5 and no normalizing step here.
        q[i] = MakeQuaternion(p[i].x, p[i].y, p[i].z, 0.5f);
        m[i] = Matrix4x4_v::Scale(p[i]);
    }
    BenchmarkRatio::Run(
        state, kOperatorRounds,
        [&] {
            // Both sides start from element 0 and also loop from index 0, so the first step
            // multiplies q[0] by itself. A change to the start has to be made in both lambdas.
            Quaternion acc = q[0];
            Matrix4x4 product = m[0];
            float sum = 0;
            for (int64_t i = 0; i < kOperatorRounds; ++i)
            {
                // Each product needs the one before it, so the steps form a dependent chain and
                // cannot be computed independently of each other.
                acc = acc * q[i];
                sum += (q[i] * p[i]).x + Mathf::Clamp01(p[i].y);
                product = product * m[i];
            }
            benchmark::DoNotOptimize(acc);
            benchmark::DoNotOptimize(product);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            Quaternion_v acc = q[0];
            Matrix4x4_v product = m[0];
            float sum = 0;
            for (int64_t i = 0; i < kOperatorRounds; ++i)
            {
                acc = Quaternion_v::op_Multiply(acc, q[i]);
                sum += Quaternion_v::op_Multiply(q[i], p[i]).x + Mathf_v::Clamp01(p[i].y);
                product = Matrix4x4_v::op_Multiply(product, m[i]);
            }
            benchmark::DoNotOptimize(acc);
            benchmark::DoNotOptimize(product);
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(BM_QuaternionAndMatrixOperatorsAgainstFunctions);
} // namespace

int main(int argc, char** argv)
{
    // The hook initializes the runtime before it registers the core module's classes.
    return RunEngineBenchmarks(argc, argv, [] {
        vo::Initialize();
        RegisterCoreModuleClasses();
    });
}
