// Humanoid retargeting: a human pose (muscle space, no skeleton of its own)
// turned into the local and global poses of an avatar's human skeleton, and
// the human skeleton's pose written into the avatar skeleton's pose.
//
// Built so far: the root and goals placed by the avatar's root (scaled by
// the human's scale, the foot goals moved back by their foot's length), the
// human's default local pose with the root at node 0, and the whole output
// step (the human skeleton's chain under the avatar's human root node and
// the mapped copy into the avatar pose). Not yet: the muscles' rotations
// with the missing-bone folding, the body root and hips, the translation
// degrees of freedom, the limb twist and the feet step; until then a human
// skeleton keeps its default local pose under the placed root.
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
// placed by root (goals from goalPose when given), local the human's
// default pose with the placed root at node 0, global the default pose
// made global.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* goalPose, const xform& root,
                             HumanPose& destination, SkeletonPose& local, SkeletonPose& global);

// The output's human local pose into the workspace's avatar skeleton pose:
// the avatar's default pose with m_AvatarX at node 0, the human skeleton's
// root and hips placed under the chain from the avatar's root to the
// avatar node that plays the human root, then every human node copied
// onto its avatar node.
void AvatarWriteSkeletonPose(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                             AvatarEvaluationWorkspace& workspace, AvatarMemory& memory,
                             AvatarEvaluationOutput& output);
} // namespace animus
