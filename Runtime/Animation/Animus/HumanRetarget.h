// Humanoid retargeting: a human pose (muscle space, no skeleton of its own)
// turned into the local and global poses of an avatar's human skeleton, and
// the human skeleton's pose written into the avatar skeleton's pose.
//
// The muscles become node rotations through each bone's axes (absent
// optional bones' muscles folded onto their neighbours), the hips are
// placed relative to the body root, and the translation degrees of freedom
// move their bones when the human has them; under the input's feet-step
// flag both foot goals are stabilised. The output step shares the limbs'
// twist out before writing the avatar pose.
//
// Every operation does nothing for an avatar without a human or whose
// human skeleton has no nodes. They run inside one animator's evaluation
// jobs; the avatar constant is read only.
#pragma once

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"

namespace animus
{
// The human bones of the two foot goals.
constexpr int32_t kHumanBoneLeftFoot = 5;
constexpr int32_t kHumanBoneRightFoot = 6;

// The human skeleton of avatar when it has nodes, else null.
const Skeleton* HumanSkeletonWithNodes(const AvatarConstant& avatar);

// The workspace's output human pose onto the output's human local and
// global poses, with m_AvatarX as the root; the goal and look-at weights
// of the output pose are cleared. fullPose: the whole output pose is first
// copied over the base pose and retargeted alone; otherwise the base pose
// is retargeted with the output pose's goals and muscles.
void AvatarRetargetStep(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                        AvatarEvaluationWorkspace& workspace, AvatarMemory& memory, AvatarEvaluationOutput& output,
                        bool fullPose);

// The retargeting proper: destination takes source, its root and goals
// placed by root (goals and muscles from goalPose when given); local gets
// the muscles' rotations over the human's default pose, the hips relative
// to the body root and the placed root at node 0; global is the pose made
// global before the hips were placed.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* goalPose, const xform& root,
                             HumanPose& destination, SkeletonPose& local, SkeletonPose& global);

// The translation degrees of freedom of pose moved onto their bones in
// local, each in its reference bone's frame; global is scratch.
void HumanApplyTDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global);

// The output's human local pose, its limb twist shared out, into the
// workspace's avatar skeleton pose: the avatar's default pose with m_AvatarX at node 0, the human skeleton's
// root and hips placed under the chain from the avatar's root to the
// avatar node that plays the human root, then every human node copied
// onto its avatar node.
void AvatarWriteSkeletonPose(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                             AvatarEvaluationWorkspace& workspace, AvatarMemory& memory,
                             AvatarEvaluationOutput& output);
} // namespace animus
