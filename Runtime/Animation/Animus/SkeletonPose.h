// Skeleton poses (one transform per node, in node order) and the generic
// root-motion step that works on them: a pose made for a skeleton, local
// transforms to global ones (the whole skeleton, or one chain of nodes) and
// back, and the removal of a clip's root motion from the avatar's
// root-motion node. The transforms compose as A * B = (A.t + A.q (A.s B.t),
// A.q B.q, A.s B.s); the inverse step takes a safe reciprocal of the
// parent's scale (0 for a lane below 1e-9).
//
// Poses are made and freed through an allocator; the conversions allocate
// nothing and run wherever the evaluation runs.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/AvatarConstant.h"

#include <cstdint>

namespace animus
{
struct ValueArray;
struct MotionOutput;

// A pose of node count identity transforms (no array for 0); null without
// memory.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);

xform XFormMul(const xform& a, const xform& b);
// a^-1 * b with the safe reciprocal of a's scale.
xform XFormInvMul(const xform& a, const xform& b);

// global[0] = local[0], then each node under its parent's global.
void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// Node index from its parent's global transform, climbing first to the stop
// node (not recomputed unless it is index) or the root.
void SkeletonPoseLocalToGlobalPartial(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                      int32_t index, int32_t stopIndex);
// From node index towards the root: each node's local from its parent's
// global, ending after the stop node (a root takes its global).
void SkeletonPoseGlobalToLocalPartial(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                      int32_t index, int32_t stopIndex);

// Takes a generic clip's root motion off the avatar's root-motion node in
// values: the root-motion skeleton's local pose from the avatar's pose and
// the values its nodes are bound to (nodeValueMap: per avatar node its
// position, rotation and scale slots, -1 for none), made global; the root
// put at motion; the chain down to the node's parent recomputed; the node
// turned local again with the root at identity, and its values written
// back. Nothing when the avatar has no root-motion node or its records do
// not hold it.
void RemoveGenericRootMotion(const AvatarConstant& avatar, const int32_t* nodeValueMap, uint32_t mappedNodeCount,
                             const xform& motion, ValueArray& values, memory::Allocator& scratch);
} // namespace animus
