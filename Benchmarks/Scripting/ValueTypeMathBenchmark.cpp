// Vector3 and Quaternion arithmetic through the managed value types' members
// (calls into the core module, as compiled managed code makes them) against
// the same formulas on an inline C++ struct in this file.

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector3.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace DorodEngine;

namespace
{
const int64_t kOperations = 1024;

struct InlineVector3
{
    float x, y, z;
};
struct InlineQuaternion
{
    float x, y, z, w;
};

// These helpers take and return plain structs by value and can be inlined, so the baseline is
// arithmetic with no calls into the core module.
inline InlineVector3 Add(InlineVector3 a, InlineVector3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline InlineVector3 Mul(InlineVector3 a, float d)
{
    return {a.x * d, a.y * d, a.z * d};
}
inline float Dot(InlineVector3 a, InlineVector3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline InlineVector3 Normalize(InlineVector3 v)
{
    float m = std::sqrt(Dot(v, v));
    // Vectors at or below this length give zero instead of being divided by a tiny number, and a
    // NaN length fails the test too. For example, (3, 4, 0) has length 5 and becomes (0.6, 0.8,
    // 0).
    if (m > 9.99999975e-06f)
        return {v.x / m, v.y / m, v.z / m};
    return {0, 0, 0};
}
inline InlineVector3 Lerp(InlineVector3 a, InlineVector3 b, float t)
{
    // Clamps t to 0..1, so the result never runs past either end: 1.5 acts as 1. From 2 to 6, a t
    // of 0.25 gives 3.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// The order of the operands matters: the product l * r turns a point by r first and then by l.
inline InlineQuaternion Mul(InlineQuaternion l, InlineQuaternion r)
{
    return {l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
            l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z};
}
// Applies the rotation matrix built from the doubled products of q, which is a pure rotation only
// for a q of length 1. A quarter turn about z, (0, 0, 0.7071, 0.7071), takes (1, 0, 0) to about
// (0, 1, 0).
inline InlineVector3 Rotate(InlineQuaternion q, InlineVector3 p)
{
    float x = q.x + q.x, y = q.y + q.y, z = q.z + q.z;
    float xx = q.x * x, yy = q.y * y, zz = q.z * z, xy = q.x * y, xz = q.x * z, yz = q.y * z;
    float wx = q.w * x, wy = q.w * y, wz = q.w * z;
    return {p.x * (1.0f - (yy + zz)) + p.y * (xy - wz) + p.z * (xz + wy),
            p.x * (xy + wz) + p.y * (1.0f - (xx + zz)) + p.z * (yz - wx),
            p.x * (xz - wy) + p.y * (yz + wx) + p.z * (1.0f - (xx + yy))};
}

// The same seed gives the same numbers for whichever V is asked for, so the managed and inline
// sides work on equal data. Braces evaluate left to right, which fixes the draws to x, y, z order.
template <class V> std::vector<V> Vectors(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    std::vector<V> out(kOperations);
    for (V& v : out)
        v = V{u(rng), u(rng), u(rng)};
    return out;
}

// The components are drawn independently and not normalized, so these are not unit quaternions.
// Both sides get the same ones, and the amount of arithmetic does not depend on it.
template <class Q> std::vector<Q> Rotations(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Q> out(kOperations);
    for (Q& q : out)
        q = Q{u(rng), u(rng), u(rng), u(rng)};
    return out;
}

// r = Normalize(a * 0.5 + b), summed dot products of r with a.
void BM_Vector3NormalizeSum(benchmark::State& state)
{
    std::vector<Vector3_v> a = Vectors<Vector3_v>(1), b = Vectors<Vector3_v>(2);
    std::vector<InlineVector3> ia = Vectors<InlineVector3>(1), ib = Vectors<InlineVector3>(2);
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            float sum = 0;
            for (int64_t i = 0; i < kOperations; ++i)
            {
                // The inner calls run first: scale, add, normalize. The baseline below must keep
                // the same formula for the ratio to mean anything.
                Vector3_v r = Vector3_v::Normalize(Vector3_v::op_Addition(Vector3_v::op_Multiply(a[i], 0.5f), b[i]));
                sum += Vector3_v::Dot(r, a[i]);
            }
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            float sum = 0;
            for (int64_t i = 0; i < kOperations; ++i)
            {
                InlineVector3 r = Normalize(Add(Mul(ia[i], 0.5f), ib[i]));
                sum += Dot(r, ia[i]);
            }
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(BM_Vector3NormalizeSum);

// Lerp a quarter of the way and compare with the approximate ==.
void BM_Vector3LerpCompare(benchmark::State& state)
{
    std::vector<Vector3_v> a = Vectors<Vector3_v>(3), b = Vectors<Vector3_v>(4);
    std::vector<InlineVector3> ia = Vectors<InlineVector3>(3), ib = Vectors<InlineVector3>(4);
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            int equal = 0;
            for (int64_t i = 0; i < kOperations; ++i)
                equal += Vector3_v::op_Equality(Vector3_v::Lerp(a[i], b[i], 0.25f), b[i]) ? 1 : 0;
            benchmark::DoNotOptimize(equal);
        },
        [&] {
            int equal = 0;
            for (int64_t i = 0; i < kOperations; ++i)
            {
                InlineVector3 l = Lerp(ia[i], ib[i], 0.25f);
                InlineVector3 d = {l.x - ib[i].x, l.y - ib[i].y, l.z - ib[i].z};
                // The approximate equality as a squared distance, which avoids a square root; the
                // limit corresponds to a distance of about 1e-5. A quarter step leaves three
                // quarters of the gap, so with a at 0 and b at 1 on one axis the square is 0.5625
                // and the pair does not count.
                equal += Dot(d, d) < 9.99999944e-11f ? 1 : 0;
            }
            benchmark::DoNotOptimize(equal);
        });
}
BENCHMARK(BM_Vector3LerpCompare);

// A chain of rotations, each turning a point.
void BM_QuaternionMultiplyRotate(benchmark::State& state)
{
    std::vector<Quaternion_v> q = Rotations<Quaternion_v>(5);
    std::vector<InlineQuaternion> iq = Rotations<InlineQuaternion>(5);
    std::vector<Vector3_v> p = Vectors<Vector3_v>(6);
    std::vector<InlineVector3> ip = Vectors<InlineVector3>(6);
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            // Starts again from q[0] in each round, so every round does the same work on the same
            // values.
            Quaternion_v acc = q[0];
            float sum = 0;
            for (int64_t i = 0; i < kOperations; ++i)
            {
                // Each product needs the one before it, so these multiplications form a chain that
                // cannot overlap. The point is turned by q[i] itself, not by the accumulated
                // product.
                acc = Quaternion_v::op_Multiply(acc, q[i]);
                sum += Quaternion_v::op_Multiply(q[i], p[i]).x;
            }
            benchmark::DoNotOptimize(acc);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            InlineQuaternion acc = iq[0];
            float sum = 0;
            for (int64_t i = 0; i < kOperations; ++i)
            {
                acc = Mul(acc, iq[i]);
                sum += Rotate(iq[i], ip[i]).x;
            }
            benchmark::DoNotOptimize(acc);
            benchmark::DoNotOptimize(sum);
        });
}
BENCHMARK(BM_QuaternionMultiplyRotate);
} // namespace

// Used in place of BENCHMARK_MAIN because the core module needs a setup step. The runtime is
// initialized before the classes are registered with it.
int main(int argc, char** argv)
{
    // The constants (Vector3.zero, Quaternion.identity) live in class statics.
    return RunEngineBenchmarks(argc, argv, [] {
        vo::Initialize();
        RegisterCoreModuleClasses();
    });
}
