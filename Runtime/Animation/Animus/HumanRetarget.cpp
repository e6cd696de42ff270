/*
 * Turns a human pose into skeleton poses in two stages that share the workspace and output
 * records. AvatarRetargetStep places the body root and goals under the avatar's root and fills the
 * human local pose; AvatarWriteSkeletonPose later reads that local pose, so it has to run second.
 * The second stage also reuses the human global pose as its working copy, so the global transforms
 * left by the first do not outlive it. When a required record is null or a pose too small, the
 * steps return without reporting it.
 */
#include "Runtime/Animation/Animus/HumanRetarget.h"

#include "Runtime/Animation/Animus/AnimusMath.h"
#include "Runtime/Animation/Animus/HumanBody.h"
#include "Runtime/Animation/Animus/HumanRootMotion.h"
#include "Runtime/Animation/Animus/MuscleAxes.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

namespace animus
{
namespace
{
// A pose may hold more nodes than asked for. Null data passes only when no nodes are needed, so
// callers can index m_X below nodes after this check.
bool PoseHolds(const SkeletonPose* pose, uint32_t nodes)
{
    return pose != nullptr && pose->m_X.count >= nodes && (nodes == 0 || !pose->m_X.data.IsNull());
}

// The length of the foot bone's axes; 0 when the bone or its axes are
// missing.
float FootLength(const Human& human, const Skeleton& skeleton, int32_t bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    // An absent bone gives length 0, which leaves the foot goal where the root placed it.
    if (node < 0 || uint32_t(node) >= skeleton.m_NodeCount || skeleton.m_Node.IsNull())
        return 0.0f;
    const int32_t axes = skeleton.m_Node.Get()[node].m_AxesId;
    if (axes < 0 || uint32_t(axes) >= skeleton.m_AxesArray.count)
        return 0.0f;
    return skeleton.m_AxesArray[uint32_t(axes)].m_Length;
}

// Only weights are zeroed; the goals' transforms and hint positions stay readable for later steps.
void ClearGoalWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4{0.0f, 0.0f, 0.0f, 0.0f};
}
} // namespace

const Skeleton* HumanSkeletonWithNodes(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    const Skeleton* skeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    return skeleton != nullptr && skeleton->m_NodeCount > 0 ? skeleton : nullptr;
}

void HumanPoseToSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* goalPose, const xform& root,
                             HumanPose& destination, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_NodeCount == 0)
        return;
    const float k = human.m_Scale;
    HumanPoseCopy(destination, source);
    // The human's scale applies to the translation before root is multiplied in, so root's own
    // position is not scaled by it. With scale 1.5 and a root scale of 2, an x of 1 ends up 3
    // units from root's position.
    destination.m_RootX.t = Scale3(source.m_RootX.t, k);
    destination.m_RootX = XFormMul(root, destination.m_RootX);
    for (uint32_t i = 0; i < HumanPose::kGoalCount; ++i)
    {
        xform goal = (goalPose != nullptr ? goalPose->m_GoalArray[i] : source.m_GoalArray[i]).m_X;
        goal.t = Scale3(goal.t, k);
        goal = XFormMul(root, goal);
        // A foot goal stands for the ankle: back along the foot by its
        // length, in the goal's scale.
        if (i < 2)
        {
            const float length = FootLength(human, *skeleton, i == 0 ? kHumanBoneLeftFoot : kHumanBoneRightFoot);
            // The scale is read from the unplaced goal and multiplied by root's. A foot length of
            // 0.2 under a root scale of 2 and a goal scale of 0.5 moves the goal back 0.2; the
            // human's scale k does not enter the length.
            const float sx = root.s.x * (goalPose != nullptr ? goalPose->m_GoalArray[i] : source.m_GoalArray[i]).m_X.s.x;
            goal.t = Add3(goal.t, QuatRotate(goal.q, float3{-length * sx, 0.0f, 0.0f, 0.0f}));
            goal.t.unused = 0.0f;
        }
        destination.m_GoalArray[i].m_X = goal;
    }
    const SkeletonPose* defaults = human.m_SkeletonPose.Get();
    const uint32_t nodes = skeleton->m_NodeCount;
    // From here on the node poses are needed. Returning now leaves destination with its placed
    // root and goals while local and global keep their former contents.
    if (defaults == nullptr || !PoseHolds(defaults, nodes) || !PoseHolds(&local, nodes) || !PoseHolds(&global, nodes))
        return;
    SkeletonPoseCopy(*defaults, local);
    HumanFoldMissingBoneMuscles(human, destination);
    HumanSetSkeletonRotations(human, destination, local);
    // Node 0 still holds the default root here, so global, and the body root measured from it, are
    // in the unplaced pose.
    SkeletonPoseLocalToGlobal(*skeleton, local, global);
    // The hips relative to the body root.
    const xform body = HumanComputeRootXform(human, global);
    const int32_t hips = human.m_HumanBoneIndex[0];
    if (hips >= 0 && uint32_t(hips) < nodes)
    {
        // The hips are re-expressed with the body root as origin: subtract its position, then undo
        // its rotation. Node 0 later receives the placed body root, which puts the hips back at
        // the right offset from it. The scale is taken over unchanged.
        const float4 inverse = QuatConjugate(body.q);
        const xform& w = global.m_X[uint32_t(hips)];
        xform& l = local.m_X[uint32_t(hips)];
        l.t = QuatRotate(inverse, Sub3(w.t, body.t));
        l.t.unused = 0.0f;
        l.q = QuatMul(inverse, w.q);
        l.s = w.s;
    }
    // The hips above came from source's muscles. The rotations are now set again from goalPose's,
    // which need the same folding first.
    if (goalPose != nullptr)
    {
        HumanPoseCopy(destination, *goalPose, true);
        HumanFoldMissingBoneMuscles(human, destination);
        HumanSetSkeletonRotations(human, destination, local);
    }
    // This overwrites entries of global, so it must follow the hips placement that reads them.
    if (human.m_HasTDoF)
        HumanApplyTDoF(human, destination, local, global);
    local.m_X[0] = destination.m_RootX;
}

void HumanApplyTDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    // The reference bone each translation is measured in: Hips, Spine,
    // Chest, UpperChest, Hips, Hips, UpperChest, UpperChest.
    static const int32_t kReferenceBones[HumanPose::kTDoFCount] = {0, 7, 8, 9, 0, 0, 9, 9};
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_NodeCount == 0 || skeleton->m_Node.Get() == nullptr)
        return;
    const uint32_t nodes = skeleton->m_NodeCount;
    if (!PoseHolds(&local, nodes) || !PoseHolds(&global, nodes))
        return;
    for (uint32_t i = 0; i < HumanPose::kTDoFCount; ++i)
    {
        const int32_t a = human.m_HumanBoneIndex[GetTDoFBone(i)];
        const int32_t b = human.m_HumanBoneIndex[kReferenceBones[i]];
        // A translation is dropped when either bone is absent: without bone 9, entries 3, 6 and 7
        // move nothing. The moved bone must also have a higher index than its reference, since the
        // chain is walked from a up to b.
        if (a < 0 || b < 0 || uint32_t(a) >= nodes || uint32_t(b) >= nodes || a <= b)
            continue;
        // With the parent at identity, the reference bone's global transform equals its local one,
        // so the chain is built in the parent's space and nothing above b matters.
        const int32_t p = skeleton->m_Node.Get()[b].m_ParentId;
        if (p >= 0)
            global.m_X[uint32_t(p)] = XFormIdentity();
        global.m_X[uint32_t(b)] = local.m_X[uint32_t(b)];
        SkeletonPoseLocalToGlobalPartial(*skeleton, local, global, a, b);
        const int32_t axesId = skeleton->m_Node.Get()[b].m_AxesId;
        const float4 postQ = axesId >= 0 && uint32_t(axesId) < skeleton->m_AxesArray.count
                                 ? skeleton->m_AxesArray[uint32_t(axesId)].m_PostQ
                                 : float4{0.0f, 0.0f, 0.0f, 1.0f};
        const xform& frame = global.m_X[uint32_t(b)];
        // The offset grows with the reference bone's scale and the human's: 0.04 at unit bone
        // scale and human scale 1.5 moves the bone 0.06.
        const float3 offset = Scale3(Mul3(frame.s, pose.m_TDoFArray[i]), human.m_Scale);
        const float4 f = QuatNormalize(QuatMul(frame.q, postQ));
        float3& t = global.m_X[uint32_t(a)].t;
        t = Add3(t, QuatRotate(f, offset));
        t.unused = 0.0f;
        // Only bone a is converted back, against the parent transform the chain walk has just
        // produced.
        SkeletonPoseGlobalToLocalPartial(*skeleton, global, local, a, a);
    }
}

void AvatarRetargetStep(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                        AvatarEvaluationWorkspace& workspace, AvatarMemory& memory, AvatarEvaluationOutput& output,
                        bool fullPose)
{
    if (HumanSkeletonWithNodes(avatar) == nullptr || workspace.m_BaseHumanPose == nullptr ||
        workspace.m_HumanPose == nullptr || output.m_HumanLocalPose == nullptr || output.m_HumanGlobalPose == nullptr)
        return;
    const Human& human = *avatar.m_Human.Get();
    const xform root = memory.m_AvatarX;
    HumanPose& base = *workspace.m_BaseHumanPose;
    HumanPose& pose = *workspace.m_HumanPose;
    if (fullPose)
    {
        HumanPoseCopy(base, pose);
        HumanPoseToSkeletonPose(human, base, nullptr, root, pose, *output.m_HumanLocalPose, *output.m_HumanGlobalPose);
    }
    else
    {
        // The goals need their own copy because pose is also the destination, and it is
        // overwritten with base before the goals are read.
        const HumanPose goals = pose;
        HumanPoseToSkeletonPose(human, base, &goals, root, pose, *output.m_HumanLocalPose, *output.m_HumanGlobalPose);
    }
    // Clearing comes before the feet step, so whatever that step leaves in the weights is kept.
    ClearGoalWeights(pose);
    if (input.m_FeetStep != 0)
    {
        HumanStabilizeFoot(true, avatar, input, memory, output, workspace);
        HumanStabilizeFoot(false, avatar, input, memory, output, workspace);
    }
}

void AvatarWriteSkeletonPose(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                             AvatarEvaluationWorkspace& workspace, AvatarMemory& memory,
                             AvatarEvaluationOutput& output)
{
    (void)input;
    const Skeleton* humanSkeleton = HumanSkeletonWithNodes(avatar);
    const Skeleton* avatarSkeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* avatarDefaults = avatar.m_AvatarSkeletonPose.Get();
    if (humanSkeleton == nullptr || avatarSkeleton == nullptr || avatarSkeleton->m_NodeCount == 0 ||
        avatarDefaults == nullptr)
        return;
    SkeletonPose* local = output.m_HumanLocalPose;
    SkeletonPose* global = output.m_HumanGlobalPose;
    SkeletonPose* pose = workspace.m_SkeletonPose;
    const uint32_t humanNodes = humanSkeleton->m_NodeCount;
    const uint32_t avatarNodes = avatarSkeleton->m_NodeCount;
    if (!PoseHolds(local, humanNodes) || !PoseHolds(global, humanNodes) || !PoseHolds(pose, avatarNodes) ||
        !PoseHolds(avatarDefaults, avatarNodes))
        return;
    SkeletonPose& w = *global;
    SkeletonPose& a = *pose;
    // Twist is shared out on this copy, so the human local pose stays as the retarget left it.
    // Without a large enough scratch pose the twist is skipped.
    SkeletonPoseCopy(*local, w);
    if (PoseHolds(output.m_HumanScratchPose, humanNodes))
        HumanTwist(*avatar.m_Human.Get(), w, *output.m_HumanScratchPose);
    SkeletonPoseCopy(*avatarDefaults, a);
    // Must follow the copy of the defaults, which would overwrite it, and precede the chain walk
    // to d, which starts from it.
    a.m_X[0] = memory.m_AvatarX;
    // The human root stands for avatar node d: the hips go under it, and it
    // takes d's transform relative to d's parent.
    const int32_t d = avatar.m_HumanSkeletonIndexArray.count > 0 ? avatar.m_HumanSkeletonIndexArray[0] : -1;
    if (d >= 0 && uint32_t(d) < avatarNodes)
    {
        // The order matters: the hips go global under the human root, node 0 is replaced by d's
        // global transform, and the hips return to local against that. With unit scales and no
        // rotation, hips at height 1.0 over a d at 0.5 get a local height of 0.5.
        if (humanNodes > 1)
            SkeletonPoseLocalToGlobalPartial(*humanSkeleton, w, w, 1, 1);
        SkeletonPoseLocalToGlobalPartial(*avatarSkeleton, a, a, d, 0);
        w.m_X[0] = a.m_X[uint32_t(d)];
        SkeletonPoseGlobalToLocalPartial(*avatarSkeleton, a, a, d, 0);
        if (humanNodes > 1)
            SkeletonPoseGlobalToLocalPartial(*humanSkeleton, w, w, 1, 1);
        // Node 0 now takes d's local transform, so the mapped copy writes d's own value back to
        // it.
        w.m_X[0] = a.m_X[uint32_t(d)];
    }
    // The smaller count bounds the copy, so neither the index array nor the human pose is read
    // past its end.
    const uint32_t mapped = avatar.m_HumanSkeletonIndexArray.count < humanNodes ? avatar.m_HumanSkeletonIndexArray.count
                                                                                 : humanNodes;
    if (mapped > 0)
        SkeletonPoseCopyMapped(w, a, mapped, avatar.m_HumanSkeletonIndexArray.begin());
}
} // namespace animus
