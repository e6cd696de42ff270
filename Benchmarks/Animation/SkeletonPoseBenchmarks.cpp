// Local to global over a skeleton of 100 nodes (random parents below each
// node, random transforms) beside a loop composing the same transforms
// with Eigen's float quaternions and vectors.
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <Eigen/Geometry>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace animus;

constexpr uint32_t kNodes = 100;

// The parts of an xform in Eigen types, with the scale kept per axis, so the baseline composes the
// same data.
struct EigenX
{
    Eigen::Vector3f t;
    Eigen::Quaternionf q;
    Eigen::Vector3f s;
};

struct SkeletonFixture
{
    memory::AnimusAllocator allocator{kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    std::vector<int32_t> parents;
    std::vector<EigenX> eigenLocal, eigenGlobal;

    SkeletonFixture()
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        skeleton = CreateSkeleton(kNodes, 0, allocator);
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        parents.assign(kNodes, -1);
        // A parent is drawn from 0 to i - 1, so it always has a lower index than its child; node 1
        // can only get node 0. The single ascending pass in EigenLocalToGlobal depends on this.
        for (uint32_t i = 1; i < kNodes; ++i)
            parents[i] = skeleton->m_Node.Get()[i].m_ParentId =
                int32_t(std::uniform_int_distribution<uint32_t>(0, i - 1)(random));
        for (uint32_t i = 0; i < kNodes; ++i)
        {
            xform& x = local->m_X[i];
            x.t = float3{unit(random), unit(random), unit(random), 0.0f};
            // Rotations must have unit length, because _transformVector assumes it and would
            // otherwise scale the vector as well.
            x.q = QuatNormalize(float4{unit(random), unit(random), unit(random), unit(random)});
            x.s = float3{1.0f + 0.1f * unit(random), 1.0f, 1.0f + 0.1f * unit(random), 0.0f};
            // Eigen's constructor takes w first, while float4 holds it last.
            eigenLocal.push_back(EigenX{Eigen::Vector3f(x.t.x, x.t.y, x.t.z), Eigen::Quaternionf(x.q.w, x.q.x, x.q.y, x.q.z),
                                        Eigen::Vector3f(x.s.x, x.s.y, x.s.z)});
        }
        // The copy only gives the array its size; each pass overwrites every entry.
        eigenGlobal = eigenLocal;
    }
    ~SkeletonFixture()
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroySkeleton(skeleton, allocator);
    }
};

// Kept out of line so the baseline stays a real call and is not merged into the timing loop.
[[gnu::noinline]] void EigenLocalToGlobal(SkeletonFixture& f)
{
    f.eigenGlobal[0] = f.eigenLocal[0];
    for (uint32_t i = 1; i < kNodes; ++i)
    {
        const EigenX& p = f.eigenGlobal[uint32_t(f.parents[i])];
        const EigenX& l = f.eigenLocal[i];
        // The child's offset is scaled, then rotated, then moved by the parent. With a parent at
        // (1, 0, 0), scale (2, 1, 1) and no rotation, a child at (1, 0, 0) lands at 1 + 2 * 1 = 3
        // on x. Scales multiply axis by axis, without regard to the rotation between them.
        f.eigenGlobal[i] = EigenX{p.t + p.q._transformVector(p.s.cwiseProduct(l.t)), p.q * l.q, p.s.cwiseProduct(l.s)};
    }
}

void BM_SkeletonPoseLocalToGlobalBesideEigen(benchmark::State& state)
{
    SkeletonFixture f;
    BenchmarkRatio::Run(
        state, kNodes,
        [&] {
            // The local pose is only read, so every round of either side repeats the same
            // composition and nothing needs resetting.
            SkeletonPoseLocalToGlobal(*f.skeleton, *f.local, *f.global);
            benchmark::DoNotOptimize(f.global->m_X.begin());
        },
        [&] {
            EigenLocalToGlobal(f);
            benchmark::DoNotOptimize(f.eigenGlobal.data());
        });
}
BENCHMARK(BM_SkeletonPoseLocalToGlobalBesideEigen);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
