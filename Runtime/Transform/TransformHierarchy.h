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
// The header's own fields come in another order than the arrays (the
// pointers first, the scalars of the change dispatch after pendingFlags);
// readers go through the pointers, never through offsets of their own.
// Create zeroes every array but the links; apart from the links, only the
// entries of used nodes mean anything.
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
#include "Runtime/Utilities/Math/Matrix4x4f.h"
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

// The type flags of a node's own local scale (epsilon 0.0001) are
// TransformType (kNoScaleTransform 0, kUniformScaleTransform 1,
// kNonUniformScaleTransform 2, kOddNegativeScaleTransform 4), declared with
// the matrix scale classes that share its values.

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

    // Maintenance of the block. Main thread only; node arguments are node
    // indices of this block, checked against the capacity (a bad one is
    // logged and the call does nothing).

    // Change messages for subtrees of up to this many nodes are gathered on
    // the stack; larger subtrees take one TempAlloc block per delivery.
    static constexpr uint32_t kStackRecordCount = 124;

    enum NodeCopyRule
    {
        // Reparenting and reallocation: the change-dispatch state moves along.
        kMoveNodes,
        // Instantiation: the copy starts without change-dispatch state.
        kCloneNodes,
    };

    // A block of capacity nodes, all free, under label (one batch allocation,
    // freed by Destroy), registered with the change dispatch. A capacity
    // that does not fit the signed node indices is logged and refused; null
    // when refused or when the memory manager could not serve it (it reports
    // that itself).
    static TransformHierarchy* Create(uint32_t capacity, MemLabel label);
    // Takes the block out of the change dispatch and frees it under its
    // label. Null does nothing. The owners keep their stale links: callers
    // point them elsewhere first.
    static void Destroy(TransformHierarchy* hierarchy);
    // Copies count nodes of source's chain from sourceFirst into nodes taken
    // from the head of destination's free chain (by rule; extraSystems only
    // counts for kMoveNodes). The copied nodes form a chain of their own
    // (first prevNode and last nextNode -1) that the caller splices in with
    // SpliceAfter, or that is the whole block when it was empty. Parent
    // indices are left to RelinkOwners. Returns the first copied node, or -1
    // (logged, nothing copied) when the source chain is shorter than count
    // or destination has too few free nodes.
    static int32_t CopyNodes(TransformHierarchy& destination, const TransformHierarchy& source, int32_t sourceFirst,
                             uint32_t count, NodeCopyRule rule, uint64_t extraSystems);
    // For first and the subtreeSize[first] - 1 nodes after it: points the
    // owner at this block and node, and sets the parent index from the
    // owner's parent (-1 for node 0 and for an owner without parent).
    static void RelinkOwners(TransformHierarchy& hierarchy, int32_t first);
    // Links the detached chain first ... last in after node after.
    static void SpliceAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last);
    // Adds delta to the subtree size of node and of every ancestor.
    static void AddToSubtreeSizes(TransformHierarchy& hierarchy, int32_t node, int32_t delta);
    // Merges flags into the pending flags of node's subtree and sends
    // "OnTransformChanged" to the game object of every receiver in it, in
    // chain order, with the flags it gathered; every pending flag of the
    // subtree is cleared. No heap allocation up to kStackRecordCount nodes.
    // The block is not touched once sending starts, so receivers may change
    // it.
    static void DeliverChangeMessages(TransformHierarchy& hierarchy, int32_t node, uint32_t flags);
    // After cloning into this block (parent indices and owners set by the
    // caller): for each node from first along the chain, points the owner at
    // it, sets its parent to the owner of the parent node and rebuilds its
    // children, in order, from sourceTransforms[node]'s children mapped
    // through sourceToNew (indexed by the source node index; mapCount
    // entries). A child that maps outside the map or the block is logged and
    // left out.
    static void RelinkClones(TransformHierarchy& hierarchy, Transform* const* sourceTransforms,
                             const int32_t* sourceToNew, uint32_t mapCount, int32_t first);
    // The node's type flags combined with its ancestors': values 1 and 2 are
    // ORed in, value 4 XORed, and 1 is dropped when 2 is set.
    static uint32_t GetCombinedTransformType(const TransformHierarchy& hierarchy, int32_t node);
    // Whether node's game object handles "OnTransformChanged".
    bool IsChangeReceiver(uint32_t node) const { return (changeReceivers[node >> 5] & (1u << (node & 31))) != 0; }
    void SetChangeReceiver(uint32_t node, bool receives)
    {
        if (receives)
            changeReceivers[node >> 5] |= 1u << (node & 31);
        else
            changeReceivers[node >> 5] &= ~(1u << (node & 31));
    }
};

// A transform as other subsystems read it: its hierarchy and node index.
struct TransformNodeRef
{
    TransformHierarchy* hierarchy;
    uint32_t nodeIndex;
};
