// The humanoid retarget, IK and output steps on a small rig: a human
// skeleton of root, hips and left foot played by the last three nodes of a
// four-node avatar skeleton. Transforms are checked against Eigen's affine
// products in double (uniform scales, where the two compose alike).
#include "Runtime/Animation/Animus/HumanIK.h"
#include "Runtime/Animation/Animus/HumanRetarget.h"

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/HumanBody.h"
#include "Runtime/Animation/Animus/MuscleAxes.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using namespace animus;

xform MakeX(double tx, double ty, double tz, double angle, double ax, double ay, double az, double scale)
{
    const Eigen::Quaterniond q(Eigen::AngleAxisd(angle, Eigen::Vector3d(ax, ay, az).normalized()));
    xform x;
    x.t = float3{float(tx), float(ty), float(tz), 0.0f};
    x.q = float4{float(q.x()), float(q.y()), float(q.z()), float(q.w())};
    x.s = float3{float(scale), float(scale), float(scale), 0.0f};
    return x;
}

Eigen::Affine3d ToEigen(const xform& x)
{
    const Eigen::Quaterniond q(x.q.w, x.q.x, x.q.y, x.q.z);
    return Eigen::Translation3d(x.t.x, x.t.y, x.t.z) * q.normalized() * Eigen::Scaling(double(x.s.x));
}

void ExpectX(const xform& got, const Eigen::Affine3d& want, const char* what)
{
    SCOPED_TRACE(what);
    const Eigen::Affine3d g = ToEigen(got);
    EXPECT_LT((g.matrix() - want.matrix()).cwiseAbs().maxCoeff(), 2e-5) << "\n" << g.matrix() << "\nwant\n"
                                                                         << want.matrix();
}

bool SameBytes(const xform& a, const xform& b)
{
    return std::memcmp(&a, &b, sizeof(xform)) == 0;
}

class HumanRetargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Human: 0 root, 1 hips, 2 left foot (axes of length 0.2).
        humanSkeleton = CreateSkeleton(3, 1, allocator);
        humanDefaults = CreateSkeletonPose(*humanSkeleton, allocator);
        humanSkeleton->m_Node.Get()[1].m_ParentId = 0;
        humanSkeleton->m_Node.Get()[2].m_ParentId = 1;
        humanSkeleton->m_Node.Get()[2].m_AxesId = 0;
        humanSkeleton->m_AxesArray[0].m_Length = 0.2f;
        humanDefaults->m_X[1] = MakeX(0.0, 1.0, 0.0, 0.3, 0, 0, 1, 1.0);
        humanDefaults->m_X[2] = MakeX(0.1, -0.9, 0.0, -0.2, 1, 0, 0, 1.0);
        // The foot's axes frame its rest rotation: zero muscles keep it.
        humanSkeleton->m_AxesArray[0].m_PreQ = humanDefaults->m_X[2].q;
        human.m_Skeleton = humanSkeleton;
        human.m_SkeletonPose = humanDefaults;
        human.m_HumanBoneIndex[0] = 1;
        human.m_HumanBoneIndex[kHumanBoneLeftFoot] = 2;
        human.m_Scale = 1.5f;
        // Avatar: 0 the object, 1 the armature (the human root), 2 hips, 3
        // foot.
        avatarSkeleton = CreateSkeleton(4, 0, allocator);
        avatarDefaults = CreateSkeletonPose(*avatarSkeleton, allocator);
        for (int n = 1; n < 4; ++n)
            avatarSkeleton->m_Node.Get()[n].m_ParentId = n - 1;
        avatarDefaults->m_X[1] = MakeX(0.0, 0.5, 0.25, 0.5, 0, 1, 0, 2.0);
        avatarDefaults->m_X[2] = MakeX(0.0, 0.4, 0.0, 0.0, 0, 0, 1, 1.0);
        avatarDefaults->m_X[3] = MakeX(0.0, -0.4, 0.0, 0.0, 0, 0, 1, 1.0);
        avatar.m_AvatarSkeleton = avatarSkeleton;
        avatar.m_AvatarSkeletonPose = avatarDefaults;
        avatar.m_Human = &human;
        avatar.m_HumanSkeletonIndexArray.count = 3;
        avatar.m_HumanSkeletonIndexArray.data = mapping;

        memory = CreateAvatarMemory(avatar, allocator);
        input = CreateAvatarEvaluationInput(avatar, allocator);
        output = CreateAvatarEvaluationOutput(avatar, allocator);
        workspace = CreateAvatarEvaluationWorkspace(avatar, true, allocator);
        ASSERT_TRUE(memory && input && output && workspace);
        ASSERT_NE(output->m_HumanLocalPose, nullptr);
        ASSERT_NE(workspace->m_SkeletonPose, nullptr);
        ASSERT_NE(workspace->m_HumanPose, nullptr);
        memory->m_AvatarX = MakeX(3.0, -1.0, 2.0, 1.5707963, 0, 0, 1, 2.0);
    }
    void TearDown() override
    {
        DestroyAvatarEvaluationWorkspace(workspace, allocator);
        DestroyAvatarEvaluationOutput(output, allocator);
        DestroyAvatarEvaluationInput(input, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroySkeletonPose(avatarDefaults, allocator);
        DestroySkeleton(avatarSkeleton, allocator);
        DestroySkeletonPose(humanDefaults, allocator);
        DestroySkeleton(humanSkeleton, allocator);
    }

    memory::AnimusAllocator allocator{kMemAnimation};
    Human human;
    Skeleton* humanSkeleton = nullptr;
    SkeletonPose* humanDefaults = nullptr;
    Skeleton* avatarSkeleton = nullptr;
    SkeletonPose* avatarDefaults = nullptr;
    int32_t mapping[3] = {1, 2, 3};
    AvatarConstant avatar;
    AvatarMemory* memory = nullptr;
    AvatarEvaluationInput* input = nullptr;
    AvatarEvaluationOutput* output = nullptr;
    AvatarEvaluationWorkspace* workspace = nullptr;
};

// Without a human, or with a human skeleton of no nodes, the three steps
// leave every record as it was.
TEST_F(HumanRetargetTest, AvatarsWithoutAHumanSkeletonAreLeftAlone)
{
    Skeleton empty;
    Human noNodes;
    noNodes.m_Skeleton = &empty;
    Human* humans[] = {nullptr, &noNodes};
    for (Human* h : humans)
    {
        avatar.m_Human = h;
        const AvatarConstant& other = avatar;
        workspace->m_HumanPose->m_GoalArray[0].m_WeightT = 1.0f;
        workspace->m_HumanPose->m_RootX = MakeX(1, 2, 3, 0.4, 0, 1, 0, 1);
        output->m_HumanLocalPose->m_X[1] = MakeX(5, 5, 5, 0, 0, 0, 1, 1);
        workspace->m_SkeletonPose->m_X[2] = MakeX(7, 7, 7, 0, 0, 0, 1, 1);
        const HumanPose before = *workspace->m_HumanPose;
        const xform local1 = output->m_HumanLocalPose->m_X[1];
        const xform avatar2 = workspace->m_SkeletonPose->m_X[2];
        const xform leftFoot = memory->m_LeftFootX;
        AvatarRetargetStep(other, *input, *workspace, *memory, *output, true);
        AvatarIKStep(other, *input, *workspace, *memory, *output, true);
        AvatarWriteSkeletonPose(other, *input, *workspace, *memory, *output);
        EXPECT_EQ(std::memcmp(&before, workspace->m_HumanPose, sizeof(HumanPose)), 0);
        EXPECT_TRUE(SameBytes(local1, output->m_HumanLocalPose->m_X[1]));
        EXPECT_TRUE(SameBytes(avatar2, workspace->m_SkeletonPose->m_X[2]));
        EXPECT_TRUE(SameBytes(leftFoot, memory->m_LeftFootX));
    }
}

// The root and goals are scaled by the human's scale and placed by the
// avatar's root; the left foot goal then moves back along its own x axis by
// the foot's length times the root's and goal's scales. The goals come from
// the output pose when the pose is not whole, the root always from the base
// pose; the weights are cleared; the local pose is the human's default with
// the placed root at node 0, the global pose that default made global.
TEST_F(HumanRetargetTest, TheRootAndGoalsArePlacedByTheAvatarRoot)
{
    const xform sourceRoot = MakeX(1.0, 0.0, -0.5, 0.7, 1, 1, 0, 1.0);
    const xform baseGoal = MakeX(0.0, 1.0, 0.0, 0.0, 0, 0, 1, 1.0);
    const xform outputGoal = MakeX(0.5, 0.0, 1.0, -0.6, 0, 1, 0, 0.5);
    const double k = 1.5;
    const Eigen::Affine3d r = ToEigen(memory->m_AvatarX);
    for (const bool full : {true, false})
    {
        SCOPED_TRACE(full ? "whole pose" : "goals of the output pose");
        HumanPose& base = *workspace->m_BaseHumanPose;
        HumanPose& pose = *workspace->m_HumanPose;
        HumanPoseReset(base);
        HumanPoseReset(pose);
        base.m_RootX = sourceRoot;
        base.m_GoalArray[0].m_X = baseGoal;
        pose.m_RootX = full ? sourceRoot : MakeX(9, 9, 9, 0, 0, 0, 1, 1);
        pose.m_GoalArray[0].m_X = full ? baseGoal : outputGoal;
        pose.m_GoalArray[2].m_WeightT = 1.0f;
        pose.m_LookAtWeight = float4{1.0f, 1.0f, 1.0f, 1.0f};
        AvatarRetargetStep(avatar, *input, *workspace, *memory, *output, full);

        const xform& goal = full ? baseGoal : outputGoal;
        Eigen::Affine3d wantRoot = ToEigen(sourceRoot);
        wantRoot.translation() *= k;
        wantRoot = r * wantRoot;
        ExpectX(pose.m_RootX, wantRoot, "root");
        Eigen::Affine3d wantGoal = ToEigen(goal);
        wantGoal.translation() *= k;
        wantGoal = r * wantGoal;
        // Back along the goal's x by 0.2 times the scales (2 and the goal's).
        const Eigen::Matrix3d rotation = r.rotation() * ToEigen(goal).rotation();
        wantGoal.pretranslate(rotation * Eigen::Vector3d(-0.2 * 2.0 * goal.s.x, 0, 0));
        ExpectX(pose.m_GoalArray[0].m_X, wantGoal, "left foot goal");
        EXPECT_EQ(pose.m_GoalArray[2].m_WeightT, 0.0f);
        EXPECT_EQ(pose.m_LookAtWeight.y, 0.0f);

        ExpectX(output->m_HumanLocalPose->m_X[0], wantRoot, "local root");
        ExpectX(output->m_HumanLocalPose->m_X[2], ToEigen(humanDefaults->m_X[2]), "local foot");
        ExpectX(output->m_HumanGlobalPose->m_X[2],
                ToEigen(humanDefaults->m_X[0]) * ToEigen(humanDefaults->m_X[1]) * ToEigen(humanDefaults->m_X[2]),
                "global foot");
    }
}

// The output step: the avatar pose is its default with m_AvatarX at node 0;
// the avatar node that plays the human root keeps its default, the hips
// take their world transform (root times hips) relative to that node's
// world transform, and the foot its local one.
TEST_F(HumanRetargetTest, TheHumanPoseGoesUnderTheAvatarNodeOfTheHumanRoot)
{
    SkeletonPose& local = *output->m_HumanLocalPose;
    local.m_X[0] = MakeX(0.5, 0.0, 1.0, 0.9, 0, 1, 0, 1.0);
    local.m_X[1] = MakeX(0.0, 0.8, 0.1, 0.4, 1, 0, 0, 1.0);
    local.m_X[2] = MakeX(0.0, -0.7, 0.2, 0.3, 0, 0, 1, 1.0);
    AvatarWriteSkeletonPose(avatar, *input, *workspace, *memory, *output);
    const SkeletonPose& a = *workspace->m_SkeletonPose;
    ExpectX(a.m_X[0], ToEigen(memory->m_AvatarX), "avatar root");
    ExpectX(a.m_X[1], ToEigen(avatarDefaults->m_X[1]), "human root node");
    const Eigen::Affine3d rootNodeWorld = ToEigen(memory->m_AvatarX) * ToEigen(avatarDefaults->m_X[1]);
    ExpectX(a.m_X[2], rootNodeWorld.inverse() * ToEigen(local.m_X[0]) * ToEigen(local.m_X[1]), "hips");
    ExpectX(a.m_X[3], ToEigen(local.m_X[2]), "foot");
}

// The IK step with no weight set: the root goes to node 0 of the local pose
// and nothing else moves (the global pose neither); with a weight, the
// global pose is made from the local one. Either way the foot goals are
// remembered and every weight is cleared.
TEST_F(HumanRetargetTest, TheIKStepRemembersTheFeetAndClearsTheWeights)
{
    SkeletonPose& local = *output->m_HumanLocalPose;
    SkeletonPose& global = *output->m_HumanGlobalPose;
    HumanPose& pose = *workspace->m_HumanPose;
    for (const bool active : {false, true})
    {
        SCOPED_TRACE(active ? "a hand goal weighted" : "no weight");
        HumanPoseReset(pose);
        pose.m_RootX = MakeX(1.0, 2.0, 3.0, 0.5, 0, 0, 1, 1.0);
        pose.m_GoalArray[0].m_X = MakeX(0.1, 0.0, 0.0, 0.0, 0, 0, 1, 1.0);
        pose.m_GoalArray[1].m_X = MakeX(-0.1, 0.0, 0.0, 0.0, 0, 0, 1, 1.0);
        pose.m_GoalArray[3].m_WeightT = active ? 0.5f : 0.0f;
        local.m_X[1] = MakeX(0.0, 0.8, 0.0, 0.2, 1, 0, 0, 1.0);
        local.m_X[2] = MakeX(0.0, -0.6, 0.0, 0.0, 0, 0, 1, 1.0);
        global.m_X[2] = MakeX(8, 8, 8, 0, 0, 0, 1, 1);
        const xform hips = local.m_X[1];
        const xform untouched = global.m_X[2];
        EXPECT_EQ(HumanIKActive(pose), active);
        AvatarIKStep(avatar, *input, *workspace, *memory, *output, false);
        EXPECT_TRUE(SameBytes(local.m_X[0], pose.m_RootX));
        EXPECT_TRUE(SameBytes(local.m_X[1], hips));
        if (active)
        {
            ExpectX(global.m_X[2], ToEigen(pose.m_RootX) * ToEigen(local.m_X[1]) * ToEigen(local.m_X[2]), "foot");
        }
        else
        {
            EXPECT_TRUE(SameBytes(global.m_X[2], untouched));
        }
        EXPECT_TRUE(SameBytes(memory->m_LeftFootX, pose.m_GoalArray[0].m_X));
        EXPECT_TRUE(SameBytes(memory->m_RightFootX, pose.m_GoalArray[1].m_X));
        EXPECT_EQ(pose.m_GoalArray[3].m_WeightT, 0.0f);
        EXPECT_FALSE(HumanIKActive(pose));
    }
    // The hint-refresh flag makes the global pose without any weight.
    AvatarIKStep(avatar, *input, *workspace, *memory, *output, true);
    ExpectX(global.m_X[1], ToEigen(pose.m_RootX) * ToEigen(local.m_X[1]), "hips refreshed");
    // and the hints from it: the left knee (absent here, at the origin)
    // pushed back along the foot's y by a quarter of the human's scale.
    pose.m_GoalArray[0].m_HintT = float3{9.0f, 9.0f, 9.0f, 0.0f};
    AvatarIKStep(avatar, *input, *workspace, *memory, *output, true);
    const float4 foot = global.m_X[2].q;
    const Eigen::Vector3d want = -0.25 * 1.5 * (Eigen::Quaterniond(foot.w, foot.x, foot.y, foot.z) * Eigen::Vector3d::UnitY());
    const float3 hint = pose.m_GoalArray[0].m_HintT;
    EXPECT_LT((Eigen::Vector3d(hint.x, hint.y, hint.z) - want).norm(), 1e-6);
}

// A figure rig without chest, upper chest, neck or shoulders: root, hips,
// legs, spine, head and arms, in a T-pose whose body root is the origin.
// Every bone's axes frame its rest rotation, so zero muscles keep it.
class HumanFigureTest : public ::testing::Test
{
protected:
    struct NodeRow
    {
        int parent, bone;
        double tx, ty, tz, angle, ax, ay, az;
    };
    void SetUp() override
    {
        static const NodeRow kNodes[] = {
            {-1, -1, 0, 0, 0, 0, 0, 0, 1},      {0, 0, 0, 1.0, 0, 0.1, 0, 1, 0},
            {1, 1, -0.1, -0.05, 0, 0.05, 1, 0, 0}, {2, 3, 0, -0.45, 0, -0.1, 1, 0, 0},
            {3, 5, 0, -0.42, 0, 0.2, 0, 0, 1},  {1, 2, 0.1, -0.05, 0, 0.05, 1, 0, 0},
            {5, 4, 0, -0.45, 0, -0.1, 1, 0, 0}, {6, 6, 0, -0.42, 0, -0.2, 0, 0, 1},
            {1, 7, 0, 0.1, 0, 0.02, 0, 0, 1},   {8, 11, 0, 0.55, 0, 0.1, 0, 1, 0},
            {8, 14, -0.18, 0.4, 0, 0.3, 0, 0, 1}, {10, 16, -0.3, 0, 0, -0.3, 0, 0, 1},
            {11, 18, -0.25, 0, 0, 0.1, 1, 0, 0}, {8, 15, 0.18, 0.4, 0, -0.3, 0, 0, 1},
            {13, 17, 0.3, 0, 0, 0.3, 0, 0, 1},  {14, 19, 0.25, 0, 0, -0.1, 1, 0, 0},
        };
        const uint32_t count = sizeof(kNodes) / sizeof(kNodes[0]);
        skeleton = CreateSkeleton(count, count - 1, allocator);
        defaults = CreateSkeletonPose(*skeleton, allocator);
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        ASSERT_TRUE(skeleton && defaults && local && global);
        for (uint32_t n = 0; n < count; ++n)
        {
            const NodeRow& node = kNodes[n];
            skeleton->m_Node.Get()[n].m_ParentId = node.parent;
            defaults->m_X[n] = MakeX(node.tx, node.ty, node.tz, node.angle, node.ax, node.ay, node.az, 1.0);
            if (node.bone < 0)
                continue;
            human.m_HumanBoneIndex[node.bone] = int32_t(n);
            skeleton->m_Node.Get()[n].m_AxesId = int32_t(n - 1);
            Axes& axes = skeleton->m_AxesArray[n - 1];
            axes.m_PostQ = MakeX(0, 0, 0, 0.25 * double(n), 0, 1, 0, 1).q;
            axes.m_PreQ = QuatMul(defaults->m_X[n].q, axes.m_PostQ);
            axes.m_Sgn = float3{1.0f, -1.0f, 1.0f, 1.0f};
            axes.m_Limit.m_Min = float3{-0.5f, -0.7f, -0.9f, 0.0f};
            axes.m_Limit.m_Max = float3{0.6f, 0.8f, 1.1f, 0.0f};
            axes.m_Type = 1;
            axes.m_Length = 0.12f;
        }
        human.m_Skeleton = skeleton;
        human.m_SkeletonPose = defaults;
        // The hips placed relative to the body root, which then is the
        // identity.
        SkeletonPoseLocalToGlobal(*skeleton, *defaults, *global);
        const xform body = HumanComputeRootXform(human, *global);
        const float4 inverse = QuatConjugate(body.q);
        defaults->m_X[1].t = QuatRotate(inverse, Sub3(defaults->m_X[1].t, body.t));
        defaults->m_X[1].q = QuatNormalize(QuatMul(inverse, defaults->m_X[1].q));
        HumanPoseReset(source);
    }
    void TearDown() override
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroySkeletonPose(defaults, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    void Retarget() { HumanPoseToSkeletonPose(human, source, nullptr, XFormIdentity(), destination, *local, *global); }

    memory::AnimusAllocator allocator{kMemAnimation};
    Human human;
    Skeleton* skeleton = nullptr;
    SkeletonPose* defaults = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    HumanPose source, destination;
};

TEST_F(HumanFigureTest, ZeroMusclesReproduceTheDefaultPose)
{
    Retarget();
    for (uint32_t n = 0; n < skeleton->m_NodeCount; ++n)
    {
        SCOPED_TRACE(n);
        ExpectX(local->m_X[n], ToEigen(defaults->m_X[n]), "node");
    }
}

TEST_F(HumanFigureTest, AnArmMuscleTurnsOnlyTheUpperArmByItsLimit)
{
    // Left Arm Down-Up is the upper arm's first muscle, its third lane (z,
    // positive sign); the absent shoulder's Down-Up reaches it by 0.15.
    struct Case
    {
        int muscle;
        float value;
        double angle;
    };
    const Case cases[] = {{39, 1.0f, 1.1}, {39, -1.0f, -0.9}, {39, 0.5f, 0.55}, {37, 1.0f, 0.15 * 1.1}};
    const int upperArm = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "muscle " << c.muscle << " value " << c.value);
        HumanPoseReset(source);
        source.m_DoFArray[c.muscle] = c.value;
        Retarget();
        const Axes& axes = skeleton->m_AxesArray[uint32_t(upperArm - 1)];
        const Eigen::Quaterniond pre(axes.m_PreQ.w, axes.m_PreQ.x, axes.m_PreQ.y, axes.m_PreQ.z);
        const Eigen::Quaterniond post(axes.m_PostQ.w, axes.m_PostQ.x, axes.m_PostQ.y, axes.m_PostQ.z);
        const Eigen::Quaterniond want = pre * Eigen::AngleAxisd(c.angle, Eigen::Vector3d::UnitZ()) * post.conjugate();
        const float4 got = local->m_X[upperArm].q;
        EXPECT_LT(Eigen::Quaterniond(got.w, got.x, got.y, got.z).angularDistance(want), 2e-6);
        for (uint32_t n = 2; n < skeleton->m_NodeCount; ++n)
            if (n != uint32_t(upperArm))
            {
                const float4 q = local->m_X[n].q, d = defaults->m_X[n].q;
                EXPECT_LT(Eigen::Quaterniond(q.w, q.x, q.y, q.z).angularDistance(Eigen::Quaterniond(d.w, d.x, d.y, d.z)),
                          2e-6)
                    << "node " << n;
            }
    }
}

TEST_F(HumanFigureTest, TranslationsMoveTheirBonesInTheReferenceFrame)
{
    human.m_HasTDoF = true;
    human.m_Scale = 1.5f;
    // The left upper leg's translation (index 4) is measured in the hips'
    // axes frame; the spine's (index 0) likewise.
    source.m_TDoFArray[4] = float3{0.02f, -0.01f, 0.03f, 0.0f};
    source.m_TDoFArray[0] = float3{0.0f, 0.04f, 0.0f, 0.0f};
    Retarget();
    const float4 post = skeleton->m_AxesArray[0].m_PostQ;
    const Eigen::Quaterniond frame(post.w, post.x, post.y, post.z);
    for (const auto& [node, index] : {std::pair<uint32_t, int>{2, 4}, std::pair<uint32_t, int>{8, 0}})
    {
        SCOPED_TRACE(node);
        const float3 t = source.m_TDoFArray[index];
        const Eigen::Vector3d want = ToEigen(defaults->m_X[node]).translation() + frame * (1.5 * Eigen::Vector3d(t.x, t.y, t.z));
        const float3 got = local->m_X[node].t;
        EXPECT_LT((Eigen::Vector3d(got.x, got.y, got.z) - want).norm(), 1e-6);
    }
}

// The limb solve on the figure's left arm (upper arm 10, lower arm 11,
// hand 12), with the law of cosines as the oracle of reach.
class HumanLimbTest : public HumanFigureTest
{
protected:
    void SetUp() override
    {
        HumanFigureTest::SetUp();
        // The arm bones' axes along the bone towards the child (-x here),
        // as a rig's are, so that twisting a bone keeps its child in place.
        for (uint32_t n : {10u, 11u})
        {
            Axes& axes = skeleton->m_AxesArray[n - 1];
            axes.m_PostQ = MakeX(0, 0, 0, M_PI, 0, 0, 1, 1).q;
            axes.m_PreQ = QuatMul(defaults->m_X[n].q, axes.m_PostQ);
        }
        scratch = CreateSkeletonPose(*skeleton, allocator);
        ASSERT_NE(scratch, nullptr);
        Retarget();
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        HumanPoseReset(goals);
    }
    void TearDown() override
    {
        DestroySkeletonPose(scratch, allocator);
        HumanFigureTest::TearDown();
    }
    Eigen::Vector3d At(uint32_t node) const
    {
        const float3& t = global->m_X[node].t;
        return Eigen::Vector3d(t.x, t.y, t.z);
    }
    void Solve()
    {
        HumanIKSolve(human, goals, *local, *global, *scratch);
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    }
    SkeletonPose* scratch = nullptr;
    HumanPose goals;
};

TEST_F(HumanLimbTest, ReachableTargetsAreReachedWithTheLimbsLengths)
{
    const Eigen::Vector3d shoulder = At(10);
    const double a = (At(11) - At(10)).norm(), b = (At(12) - At(11)).norm();
    std::vector<xform> rest;
    for (uint32_t n = 0; n < skeleton->m_NodeCount; ++n)
        rest.push_back(local->m_X[n]);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double h = human.m_ArmStretch;
    for (int trial = 0; trial < 20; ++trial)
    {
        SCOPED_TRACE(trial);
        for (uint32_t n = 0; n < skeleton->m_NodeCount; ++n)
            local->m_X[n] = rest[n];
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        Eigen::Vector3d direction(unit(random), unit(random), unit(random));
        direction.normalize();
        const double reach = std::fabs(a - b) + 0.05 + (0.5 + 0.5 * unit(random)) * ((1 - h) * (a + b) - std::fabs(a - b) - 0.07);
        const Eigen::Vector3d target = shoulder + direction * reach;
        HumanGoal& goal = goals.m_GoalArray[2];
        goal.m_X.t = float3{float(target.x()), float(target.y()), float(target.z()), 0.0f};
        const Eigen::Quaterniond wanted(Eigen::AngleAxisd(3.0 * unit(random), Eigen::Vector3d(unit(random), unit(random), 1).normalized()));
        goal.m_X.q = float4{float(wanted.x()), float(wanted.y()), float(wanted.z()), float(wanted.w())};
        goal.m_WeightT = 1.0f;
        goal.m_WeightR = 1.0f;
        Solve();
        EXPECT_LT((At(12) - target).norm(), 1e-4);
        EXPECT_NEAR((At(11) - At(10)).norm(), a, 1e-5);
        EXPECT_NEAR((At(12) - At(11)).norm(), b, 1e-5);
        // The hand's axes frame takes the goal's rotation.
        const float4 post = skeleton->m_AxesArray[11].m_PostQ;
        const float4 q = global->m_X[12].q;
        const Eigen::Quaterniond frame = Eigen::Quaterniond(q.w, q.x, q.y, q.z) * Eigen::Quaterniond(post.w, post.x, post.y, post.z);
        EXPECT_LT(frame.angularDistance(wanted), 1e-4);
        for (float x : {local->m_X[10].q.x, local->m_X[11].q.w, local->m_X[12].q.y})
            EXPECT_FALSE(std::isnan(x));
    }
}

TEST_F(HumanLimbTest, UnreachableTargetsStretchTheLimbByAtMostItsStretch)
{
    const double a = (At(11) - At(10)).norm(), b = (At(12) - At(11)).norm();
    const double h = human.m_ArmStretch;
    for (double far : {0.97, 1.0, 1.03, 2.0})
    {
        SCOPED_TRACE(far);
        // A fresh figure each distance: the one set up before the test body
        // (or the last case's) goes first.
        TearDown();
        SetUp();
        const Eigen::Vector3d target = At(10) + Eigen::Vector3d(-1, 0.2, 0.1).normalized() * (far * (a + b));
        HumanGoal& goal = goals.m_GoalArray[2];
        goal.m_X.t = float3{float(target.x()), float(target.y()), float(target.z()), 0.0f};
        goal.m_WeightT = 1.0f;
        Solve();
        const double grown = ((At(11) - At(10)).norm() + (At(12) - At(11)).norm()) / (a + b);
        EXPECT_LE(grown, 1.0 + h + 1e-6);
        EXPECT_GT(grown, 1.0);
        // The stretch follows k = clamp((u - (1 - h)) / 2h), 1 + h k^2.
        const double k = std::fmin(1.0, (far - (1 - h)) / (2 * h));
        EXPECT_NEAR(grown, 1.0 + h * k * k, 1e-5);
    }
}

TEST(HumanLimbWeights, TopBoneWeightIsTheFourthPowerOfTheRest)
{
    EXPECT_EQ(HumanLimbTopWeight(0.5f), 0.0625f);
    EXPECT_EQ(HumanLimbTopWeight(1.0f), 0.0f);
    EXPECT_EQ(HumanLimbTopWeight(0.0f), 1.0f);
    for (float w : {0.1f, 0.3f, 0.7f, 0.9f, 0.99f})
        EXPECT_NEAR(HumanLimbTopWeight(w), std::pow(1.0 - w, 4.0), 0.01 * std::pow(1.0 - w, 4.0)) << w;
}

TEST(HumanLimbHints, HintIsIgnoredBelowFivePercentBendAndFadesInToTen)
{
    memory::AnimusAllocator allocator{kMemAnimation};
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    ASSERT_TRUE(skeleton && local && global);
    skeleton->m_Node.Get()[1].m_ParentId = 0;
    skeleton->m_Node.Get()[2].m_ParentId = 1;
    // The limb along x, bent by m towards +y; the hint lies along +z, a
    // quarter turn about x away.
    for (const auto& [bend, turn] : {std::pair<double, double>{0.04, 0.0}, {0.075, 2 * std::atan(0.5)}, {0.2, M_PI / 2}})
    {
        SCOPED_TRACE(bend);
        // The middle's distance from the axis as that fraction of the limb's
        // length 2 sqrt(0.25 + m^2).
        const double m = bend / std::sqrt(1.0 - 4.0 * bend * bend);
        local->m_X[0] = XFormIdentity();
        local->m_X[1] = MakeX(0.5, m, 0, 0, 0, 0, 1, 1);
        local->m_X[2] = MakeX(0.5, -m, 0, 0, 0, 0, 1, 1);
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        const double length = 2.0 * std::hypot(0.5, m);
        const double fraction = m / length;
        HumanLimbHint(*skeleton, 0, 1, 2, float3{0.5f, 0.0f, 1.0f, 0.0f}, *local, *global, 1.0f, 0.05f);
        const float4 q = local->m_X[0].q;
        const double angle = 2.0 * std::atan2(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), q.w);
        const double expected = fraction <= 0.05 ? 0.0
                                : fraction >= 0.1 ? M_PI / 2
                                                  : 2 * std::atan((fraction - 0.05) / 0.05);
        EXPECT_NEAR(angle, expected, 1e-4) << fraction;
        EXPECT_NEAR(angle, turn, 1e-4);
    }
    DestroySkeletonPose(global, allocator);
    DestroySkeletonPose(local, allocator);
    DestroySkeleton(skeleton, allocator);
}

TEST_F(HumanLimbTest, EndTwistMovesIntoTheMiddleBoneFromAThreshold)
{
    for (double degrees : {0.04, 30.0})
    {
        SCOPED_TRACE(degrees);
        TearDown();
        SetUp();
        // The hand twisted about its own bone axis.
        SkeletonSetDoF(*skeleton, *local, float4{float(degrees * M_PI / 180.0), 0.0f, 0.0f, 0.0f}, 12);
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        const xform hand = local->m_X[12], lower = local->m_X[11];
        const float twistBefore = SkeletonGetDoF(*skeleton, *local, 12).x;
        const Eigen::Quaterniond handGlobal = Eigen::Quaterniond(global->m_X[12].q.w, global->m_X[12].q.x,
                                                                 global->m_X[12].q.y, global->m_X[12].q.z);
        HumanFixEndTwist(human, *local, *scratch, 16, 18, 1, 0.05f);
        SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        if (degrees < 0.05)
        {
            EXPECT_TRUE(SameBytes(local->m_X[12], hand));
            EXPECT_TRUE(SameBytes(local->m_X[11], lower));
        }
        else
        {
            const float4 q = global->m_X[12].q;
            EXPECT_LT(Eigen::Quaterniond(q.w, q.x, q.y, q.z).angularDistance(handGlobal), 1e-5);
            // Nearly all of the hand's twist now sits in the lower arm.
            EXPECT_LT(std::fabs(SkeletonGetDoF(*skeleton, *local, 12).x), 0.05f * std::fabs(twistBefore));
        }
    }
}

TEST_F(HumanLimbTest, DegenerateLimbIsLeftUnsolved)
{
    local->m_X[11].t = float3{0.0f, 0.0f, 0.0f, 0.0f}; // the hand on the elbow
    SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    const xform upper = local->m_X[10];
    goals.m_GoalArray[2].m_X.t = float3{-0.5f, 1.0f, 0.3f, 0.0f};
    goals.m_GoalArray[2].m_WeightT = 1.0f;
    goals.m_GoalArray[2].m_HintWeightT = 1.0f;
    Solve();
    for (uint32_t n = 0; n < skeleton->m_NodeCount; ++n)
        EXPECT_FALSE(std::isnan(local->m_X[n].q.x) || std::isnan(local->m_X[n].t.x)) << n;
    EXPECT_TRUE(SameBytes(local->m_X[10], upper));
}

// The head (node 9) looks along -y of its axes frame.
TEST_F(HumanLimbTest, HeadTurnsTowardsTheLookTargetInThreeSteps)
{
    const auto lookLine = [&]() {
        const float4 q = global->m_X[9].q, post = skeleton->m_AxesArray[8].m_PostQ;
        const Eigen::Quaterniond frame =
            Eigen::Quaterniond(q.w, q.x, q.y, q.z) * Eigen::Quaterniond(post.w, post.x, post.y, post.z);
        return Eigen::Vector3d(frame.normalized() * Eigen::Vector3d(0, -1, 0));
    };
    struct Case
    {
        float clamp, head;
        double offAngle; // the target's angle off the current look line
        bool clamped;
    };
    const Case cases[] = {{0.0f, 1.0f, 1.2, false}, {0.0f, 0.5f, 1.2, false}, {0.5f, 1.0f, 0.5, false},
                          {0.5f, 1.0f, 2.9, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clamp " << c.clamp << " head " << c.head << " off " << c.offAngle);
        TearDown();
        SetUp();
        const Eigen::Vector3d headAt = At(9), look = lookLine();
        const Eigen::Vector3d side = look.unitOrthogonal();
        const Eigen::Vector3d toTarget = Eigen::AngleAxisd(c.offAngle, side) * look;
        const Eigen::Vector3d target = headAt + 2.0 * toTarget;
        goals.m_LookAtPosition = float3{float(target.x()), float(target.y()), float(target.z()), 0.0f};
        goals.m_LookAtWeight = float4{c.clamp, 0.0f, c.head, 0.0f};
        Solve();
        const double left = std::acos(std::fmin(1.0, lookLine().dot(toTarget)));
        if (c.clamped)
        {
            // Clamped into the cone: the head turns, but well short.
            EXPECT_GT(left, 1.0);
            EXPECT_LT(left, c.offAngle - 0.05);
        }
        else
        {
            // Each step turns by 2 atan(w tan(angle / 2)) with w = head^2.
            double angle = c.offAngle;
            const double w = double(c.head) * c.head;
            for (int i = 0; i < 3; ++i)
                angle -= 2.0 * std::atan(w * std::tan(angle / 2.0));
            EXPECT_NEAR(left, angle, 1e-4);
        }
        EXPECT_LT((At(9) - headAt).norm(), 1e-6); // the head turns in place
    }
}

} // namespace
