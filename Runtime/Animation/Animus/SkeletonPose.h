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
#include "Runtime/Animation/Animus/AnimusMath.h"
#include "Runtime/Animation/Animus/AvatarConstant.h"

#include <cstdint>

namespace animus
{
struct ValueArray;
struct MotionOutput;
struct SkeletonMask;
struct SkeletonMaskElement;

// A transform as a matrix: the rotation's x, y and z axes each times the
// matching scale lane, then the translation.
struct alignas(16) AffineX
{
    float4 m_Col[4] = {float4{1.0f, 0.0f, 0.0f, 0.0f}, float4{0.0f, 1.0f, 0.0f, 0.0f}, float4{0.0f, 0.0f, 1.0f, 0.0f},
                       float4{0.0f, 0.0f, 0.0f, 0.0f}};
};

struct SkeletonAffinePose
{
    BlobArray<AffineX> m_X;
};

// A skeleton of nodeCount nodes (parents and axes -1), zero IDs and
// axesCount default axes; arrays of 0 are not made. Null without memory.
Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
// Nodes, IDs and axes into a destination made with at least as many; the
// counts become the source's (no more than the destination holds).
void CopySkeleton(const Skeleton& source, Skeleton& destination);
// The first node whose ID is id, else -1.
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id);
// For each node of to, the node of from that index (from from's nodes to
// to's) maps onto it, -1 for none; a later node of from wins. reverse holds
// to's node count.
void SkeletonBuildReverseIndexArray(int32_t* reverse, const int32_t* index, const Skeleton& from, const Skeleton& to);

SkeletonAffinePose* CreateSkeletonAffinePose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonAffinePose(SkeletonAffinePose* pose, memory::Allocator& allocator);

// The smaller count of transforms.
void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination);
// destination[index[i]] = source[i] for i below count (an index outside
// either pose is passed over).
void SkeletonPoseCopyMapped(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                            const int32_t* index);
// The smaller count of transforms as matrices.
void SkeletonPoseToAffine(const SkeletonPose& pose, SkeletonAffinePose& affine);
AffineX XFormToAffine(const xform& x);
AffineX AffineMul(const AffineX& a, const AffineX& b);
void SkeletonAffineLocalToGlobal(const Skeleton& skeleton, const SkeletonAffinePose& local,
                                 SkeletonAffinePose& global);

// The chain conversions on rotations alone, each product normalized;
// translations and scales untouched.
void SkeletonPoseLocalToGlobalRotationPartial(const Skeleton& skeleton, const SkeletonPose& local,
                                              SkeletonPose& global, int32_t index, int32_t stopIndex);
void SkeletonPoseGlobalToLocalRotationPartial(const Skeleton& skeleton, const SkeletonPose& global,
                                              SkeletonPose& local, int32_t index, int32_t stopIndex);
// The node's global rotation from the local pose, with the rotation
// mirrored by every ancestor whose scale turns an odd number of axes; not
// normalized.
float4 SkeletonNodeGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t index);

// A mask holding a copy of count elements; null without memory.
SkeletonMask* CreateSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator);
void DestroySkeletonMask(SkeletonMask* mask, memory::Allocator& allocator);

// A pose of node count identity transforms (no array for 0); null without
// memory.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);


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
