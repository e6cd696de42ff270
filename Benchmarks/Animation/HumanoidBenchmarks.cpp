// The humanoid steps against their floors in the same run: a bone's
// rotation set from three muscles and read back over 1,000 nodes beside an
// Eigen loop composing the same angles into quaternions and reading Euler
// angles back; the retarget and output steps of a 20-bone humanoid beside
// the local-to-global pass of the same skeleton, which any retarget needs.
#include "Runtime/Animation/Animus/HumanIK.h"
#include "Runtime/Animation/Animus/HumanRetarget.h"
#include "Runtime/Animation/Animus/MuscleAxes.h"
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

// The axis is normalized here, so callers may pass one of any nonzero length. The result is stored
// with w last: a turn of 1 radian about z gives (0, 0, sin 0.5, cos 0.5), half the angle as in any
// unit quaternion.
float4 Turn(float angle, float x, float y, float z)
{
    const Eigen::Quaternionf q(Eigen::AngleAxisf(angle, Eigen::Vector3f(x, y, z).normalized()));
    return float4{q.x(), q.y(), q.z(), q.w()};
}

constexpr uint32_t kDoFNodes = 1000;

// Both sides start from the same 1,000 triples. The engine side takes them as muscle values, which
// go through each node's limits and pre and post rotations; the Eigen side takes them directly as
// radians. The two outputs are therefore not meant to be equal, only the amount of work
// comparable.
void BM_MuscleSetGetBesideEigenEuler(benchmark::State& state)
{
    memory::AnimusAllocator allocator{kMemAnimation};
    Skeleton* skeleton = CreateSkeleton(kDoFNodes, kDoFNodes, allocator);
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    // A fixed seed gives every run the same axes and muscle values, so timings of two runs can be
    // compared.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float4> values(kDoFNodes);
    std::vector<Eigen::Vector3f> angles(kDoFNodes), eigenOut(kDoFNodes);
    std::vector<float4> out(kDoFNodes);
    for (uint32_t n = 0; n < kDoFNodes; ++n)
    {
        // The nodes form one long chain: node 0 is the root and node n hangs from node n - 1.
        skeleton->m_Node.Get()[n].m_ParentId = n == 0 ? -1 : int32_t(n - 1);
        // Each node owns the axes entry of its own index, which is why the skeleton is created
        // with as many axes as nodes.
        skeleton->m_Node.Get()[n].m_AxesId = int32_t(n);
        Axes& axes = skeleton->m_AxesArray[n];
        axes.m_PreQ = Turn(unit(random), unit(random), unit(random), 1.0f);
        axes.m_PostQ = Turn(unit(random), 1.0f, unit(random), unit(random));
        axes.m_Limit.m_Min = float3{-0.7f, -0.9f, -1.1f, 0.0f};
        axes.m_Limit.m_Max = float3{0.8f, 1.0f, 1.2f, 0.0f};
        // The type alternates between 1 (even nodes) and 2 (odd nodes), so the loop meets both and
        // not a single one throughout.
        axes.m_Type = 1 + n % 2;
        values[n] = float4{unit(random), unit(random), unit(random), 0.0f};
        angles[n] = Eigen::Vector3f(values[n].x, values[n].y, values[n].z);
    }
    BenchmarkRatio::Run(
        state, kDoFNodes,
        [&] {
            for (uint32_t n = 0; n < kDoFNodes; ++n)
            {
                // Each node is written and read back at once, so the read always sees the rotation
                // this round set.
                SkeletonSetDoF(*skeleton, *pose, values[n], int32_t(n));
                out[n] = SkeletonGetDoF(*skeleton, *pose, int32_t(n));
            }
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            for (uint32_t n = 0; n < kDoFNodes; ++n)
            {
                const Eigen::Vector3f& a = angles[n];
                // The product turns a vector about x first, then y, then z. The axis order 2, 1, 0
                // in the read below matches it, so eigenOut holds the z angle first while angles
                // holds x first.
                const Eigen::Quaternionf q = Eigen::AngleAxisf(a.z(), Eigen::Vector3f::UnitZ()) *
                                             Eigen::AngleAxisf(a.y(), Eigen::Vector3f::UnitY()) *
                                             Eigen::AngleAxisf(a.x(), Eigen::Vector3f::UnitX());
                eigenOut[n] = q.toRotationMatrix().eulerAngles(2, 1, 0);
            }
            benchmark::DoNotOptimize(eigenOut.data());
        });
    DestroySkeletonPose(pose, allocator);
    DestroySkeleton(skeleton, allocator);
}
BENCHMARK(BM_MuscleSetGetBesideEigenEuler);

// Root, hips, spine, chest, upper chest, neck, head, two legs of three and
// two arms of four: 20 bones on 21 nodes, each bone with axes.
struct HumanoidFixture
{
    // One row per node: the parent's node index, the human bone the node stands for (-1 for none)
    // and the offset from the parent.
    struct NodeRow
    {
        int parent, bone;
        float x, y, z;
    };
    memory::AnimusAllocator allocator{kMemAnimation};
    // The avatar and human are wired to each other and to the mapping array by address, all inside
    // this object. The fixture must therefore stay where it was built and not be copied or moved.
    Human human;
    AvatarConstant avatar;
    Skeleton* skeleton = nullptr;
    SkeletonPose* defaults = nullptr;
    int32_t mapping[21];
    AvatarMemory* memory = nullptr;
    AvatarEvaluationInput* input = nullptr;
    AvatarEvaluationOutput* output = nullptr;
    AvatarEvaluationWorkspace* workspace = nullptr;

    HumanoidFixture()
    {
        // The row number is the node index, and each parent stands above its children. Row 2, {1,
        // 7, 0, 0.1f, 0}, is node 2: child of node 1, bone 7, placed 0.1 above its parent.
        static const NodeRow kNodes[] = {
            {-1, -1, 0, 0, 0},     {0, 0, 0, 1, 0},        {1, 7, 0, 0.1f, 0},     {2, 8, 0, 0.15f, 0},
            {3, 9, 0, 0.15f, 0},   {4, 10, 0, 0.15f, 0},   {5, 11, 0, 0.1f, 0},    {1, 1, -0.1f, 0, 0},
            {7, 3, 0, -0.45f, 0},  {8, 5, 0, -0.42f, 0},   {1, 2, 0.1f, 0, 0},     {10, 4, 0, -0.45f, 0},
            {11, 6, 0, -0.42f, 0}, {4, 12, -0.05f, 0.1f, 0}, {13, 14, -0.12f, 0, 0}, {14, 16, -0.3f, 0, 0},
            {15, 18, -0.25f, 0, 0}, {4, 13, 0.05f, 0.1f, 0}, {17, 15, 0.12f, 0, 0}, {18, 17, 0.3f, 0, 0},
            {19, 19, 0.25f, 0, 0},
        };
        skeleton = CreateSkeleton(21, 20, allocator);
        defaults = CreateSkeletonPose(*skeleton, allocator);
        for (uint32_t n = 0; n < 21; ++n)
        {
            const NodeRow& row = kNodes[n];
            skeleton->m_Node.Get()[n].m_ParentId = row.parent;
            defaults->m_X[n].t = float3{row.x, row.y, row.z, 0.0f};
            mapping[n] = int32_t(n);
            // Only node 0 has no bone. It keeps its transform and mapping entry but gets neither a
            // bone index nor axes.
            if (row.bone < 0)
                continue;
            human.m_HumanBoneIndex[row.bone] = int32_t(n);
            // Axes are numbered one behind the nodes because the root has none: node 1 uses axes 0
            // and node 20 uses axes 19, the last of the 20 created.
            skeleton->m_Node.Get()[n].m_AxesId = int32_t(n - 1);
            Axes& axes = skeleton->m_AxesArray[n - 1];
            axes.m_Type = 1;
            axes.m_Limit.m_Min = float3{-0.7f, -0.9f, -1.1f, 0.0f};
            axes.m_Limit.m_Max = float3{0.8f, 1.0f, 1.2f, 0.0f};
        }
        human.m_Skeleton = skeleton;
        human.m_SkeletonPose = defaults;
        avatar.m_AvatarSkeleton = skeleton;
        avatar.m_AvatarSkeletonPose = defaults;
        avatar.m_Human = &human;
        avatar.m_HumanSkeletonIndexArray.count = 21;
        avatar.m_HumanSkeletonIndexArray.data = mapping;
        // The avatar has to be filled in completely before this point, since all four evaluation
        // blocks are created from it.
        memory = CreateAvatarMemory(avatar, allocator);
        input = CreateAvatarEvaluationInput(avatar, allocator);
        output = CreateAvatarEvaluationOutput(avatar, allocator);
        workspace = CreateAvatarEvaluationWorkspace(avatar, true, allocator);
        std::mt19937 random(9);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        HumanPose& pose = *workspace->m_HumanPose;
        // The reset comes first because the loop below overwrites only the muscle array; the rest
        // of the pose keeps its reset values. The muscles end up between -0.5 and 0.5.
        HumanPoseReset(pose);
        for (float& muscle : pose.m_DoFArray)
            muscle = 0.5f * unit(random);
    }
    ~HumanoidFixture()
    {
        DestroyAvatarEvaluationWorkspace(workspace, allocator);
        DestroyAvatarEvaluationOutput(output, allocator);
        DestroyAvatarEvaluationInput(input, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroySkeletonPose(defaults, allocator);
        DestroySkeleton(skeleton, allocator);
    }
};

void BM_HumanoidRetargetBesideLocalToGlobal(benchmark::State& state)
{
    HumanoidFixture f;
    // A copy of the starting muscles is kept outside the workspace. Each engine round restores it
    // first, so every round retargets the same pose whatever the steps before left there.
    HumanPose muscles = *f.workspace->m_HumanPose;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            HumanPoseCopy(*f.workspace->m_HumanPose, muscles);
            AvatarRetargetStep(f.avatar, *f.input, *f.workspace, *f.memory, *f.output, true);
            AvatarWriteSkeletonPose(f.avatar, *f.input, *f.workspace, *f.memory, *f.output);
            benchmark::DoNotOptimize(f.workspace->m_SkeletonPose->m_X.begin());
        },
        [&] {
            // The baseline needs somewhere to write and borrows the output's global pose, which is
            // already sized for this skeleton.
            SkeletonPoseLocalToGlobal(*f.skeleton, *f.defaults, *f.output->m_HumanGlobalPose);
            benchmark::DoNotOptimize(f.output->m_HumanGlobalPose->m_X.begin());
        });
}
BENCHMARK(BM_HumanoidRetargetBesideLocalToGlobal);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
