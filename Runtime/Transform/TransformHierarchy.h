// The one memory block of a transform tree, and the reference by which other
// subsystems read a transform directly.
//
// This layout is a public interface of the engine: renderers, physics, the
// canvas, particles, animation and audio read these arrays through a
// TransformNodeRef on the main thread, or from jobs while the main thread
// waits. Change it only together with every reader.
//
// The block is one batch allocation under the label of the root transform's
// object ("Transform" for a hierarchy made for a clone): this header, then
// the per-node arrays in this order, each aligned to its element size
// (localPoses to 16 bytes):
//
//     localPoses[capacity]        LocalPose, 48 bytes each
//     parentIndex[capacity]       int32, -1 for the root
//     subtreeSize[capacity]       uint32, the node itself included
//     changeReceivers[(capacity + 31) / 32]
//                                 uint32 bit set: the node's game object
//                                 handles "OnTransformChanged"
//     owners[capacity]            Transform*
//     pendingFlags[capacity]      uint8, change-message flags not delivered
//     typeFlags[capacity]         uint32, TransformType of the node's own scale
//     changedSystems[capacity]    uint64, change-dispatch systems with a change
//                                 pending on the node
//     watchingSystems[capacity]   uint64, change-dispatch systems interested
//     structureWatchers[capacity] uint32, hierarchy-change systems interested
//                                 (31 bits)
//     nextNode[capacity]          int32, next node in depth-first order, or
//                                 next free node
//     prevNode[capacity]          int32, previous node likewise
//
// Invariants:
// - The root is node 0 (parentIndex[0] == -1).
// - The used nodes form one chain through nextNode/prevNode in depth-first
//   pre-order (a node, then its children's subtrees in sibling order),
//   starting at 0 and ending with -1. The subtree of node i is the
//   subtreeSize[i] consecutive nodes of the chain from i; subtreeSize[0] is
//   the number of used nodes.
// - The free nodes form a second chain through the same links, from freeHead
//   (whose prevNode is -1). A new block of capacity n has nextNode[i] = i + 1,
//   prevNode[i] = i - 1, the ends -1, and freeHead 0; nodes are taken from the
//   head of the free chain.
// - owners[i]->hierarchy is the block and owners[i]->nodeIndex is i;
//   parentIndex[i] is the node index of owners[i]'s parent.
// - Indices are not stable: they change when a subtree moves to another
//   hierarchy, when the block is reallocated or rebuilt. The hierarchy-change
//   dispatch tells the systems that watch a node.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class Transform;

// The local pose of one node: three 16-byte vectors so that each loads as
// one. The fourth float of position and scale is carried but never read.
struct alignas(16) LocalPose
{
    float position[4];
    // x, y, z, w: a unit quaternion.
    float rotation[4];
    float scale[4];

    Vector3f GetPosition() const { return Vector3f(position[0], position[1], position[2]); }
    Quaternionf GetRotation() const { return Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]); }
    Vector3f GetScale() const { return Vector3f(scale[0], scale[1], scale[2]); }
};
static_assert(sizeof(LocalPose) == 48, "LocalPose is three 16-byte vectors");

// The type flags of a node's own local scale (epsilon 0.0001).
enum TransformType : uint32_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,
};

// Change-message flags: pendingFlags keeps the low six bits; the others
// travel only with a delivery.
enum TransformChangeFlags : uint32_t
{
    kPositionChanged = 0x01,
    kRotationChanged = 0x02,
    kScaleChanged = 0x08,
    kParentChangedOnly = 0x10,
    kCanvasRootAnchoredOnly = 0x20,
    kAnimatePhysicsChange = 0x40,
    kParentingChanged = 0x80,
    kLoadedChange = 0x100,
    kSiblingOrderChanged = 0x200,
};

struct TransformHierarchy
{
    uint32_t capacity;
    int32_t freeHead;
    LocalPose* localPoses;
    int32_t* parentIndex;
    uint32_t* subtreeSize;
    uint32_t* changeReceivers;
    Transform** owners;
    uint8_t* pendingFlags;
    // This hierarchy's slot in the change dispatch's list of changed
    // hierarchies; -1 when not listed, -2 while a dispatch pass holds it.
    int32_t queueSlot;
    // The union of changedSystems over all nodes.
    uint64_t changedAny;
    // The dispatch's system masks for change kinds 0 (position), 1 (rotation)
    // and 2 (scale), copied when the hierarchy is created and whenever a
    // system interest is set on one of its nodes.
    uint64_t positionSystems;
    uint64_t rotationSystems;
    uint64_t scaleSystems;
    uint64_t* changedSystems;
    uint64_t* watchingSystems;
    uint32_t* structureWatchers;
    uint32_t* typeFlags;
    int32_t* nextNode;
    int32_t* prevNode;
    MemLabel label;
};

// A transform as other subsystems read it: its hierarchy and node index.
struct TransformNodeRef
{
    TransformHierarchy* hierarchy;
    uint32_t nodeIndex;
};
