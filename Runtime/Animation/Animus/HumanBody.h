// Computations on an avatar's human description and a global pose of its
// human skeleton: the body root (centre of mass and body orientation), the
// muscles of optional bones the avatar lacks folded onto their neighbours,
// a human pose's muscles as local rotations of the skeleton's nodes, the
// knee and elbow hints, and the goal rotation offsets of target matching.
//
// Bones are numbered as the human bone names (0 Hips ... 24 Jaw). Nothing
// allocates; any thread, on poses the caller owns.
#pragma once

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/HumanPose.h"

namespace animus
{
// The three muscles of a bone, first, second, third (-1 where the bone has
// none).
struct BoneMuscles
{
    int32_t first, second, third;
};
BoneMuscles GetBoneMuscles(int32_t bone);

// The goals' bones: the goal bone, then the limb's top, middle and end.
struct GoalBones
{
    int32_t goal, top, middle, end;
};
GoalBones GetGoalBones(uint32_t goal);

// The mass-weighted centre of the present bones with the body
// orientation, scale 1. With a total mass of 0 the centre is the hips'.
xform HumanComputeRootXform(const Human& human, const SkeletonPose& global);
// The point that stands for bone in the centre of mass.
float3 HumanBodyPartPosition(const Human& human, const SkeletonPose& global, int32_t bone);
// The body's rotation from the upper legs and upper arms, times the
// conjugate of m_RootX's rotation.
float4 HumanComputeBodyOrientation(const Human& human, const SkeletonPose& global);

// The muscles of an absent neck, upper chest, chest and shoulders moved
// onto the head, chest, spine and upper arms, in that order.
void HumanFoldMissingBoneMuscles(const Human& human, HumanPose& pose);
// The bone's node rotation from its muscles; nothing for an absent bone.
void HumanSetBoneRotation(const Human& human, const HumanPose& pose, SkeletonPose& local, int32_t bone);
// Bones 1 to 24, then the fingers of each hand the avatar has.
void HumanSetSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& local);
void HandSetFingerRotations(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local);

// The knee (pushed back along the foot) or elbow position of a goal.
float3 HumanGetGoalHintPosition(const Human& human, const SkeletonPose& global, uint32_t goal);
// The constant rotation offset of goal index 0 to 3 (the identity above).
float4 GetGoalRotationOffset(uint32_t index);
} // namespace animus
