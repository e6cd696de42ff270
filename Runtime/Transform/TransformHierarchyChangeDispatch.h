// The hierarchy-change dispatch: tells up to 31 systems at once, by callback,
// about structural changes of the transform trees they watch (nodes moved to
// another block, children changed, reparenting, destruction), since node
// indices are not stable across those changes.
//
// Interest is per node: bit i of a node's structureWatchers stands for
// system i.
#pragma once

#include "Runtime/Transform/TransformHierarchy.h"

#include <cstdint>

// The hierarchy-change kinds; a system receives a dispatch when its kinds
// mask and the dispatched kind share a bit.
enum TransformHierarchyChangeKind : uint32_t
{
    // The nodes now live in another block (rebuilt or reallocated hierarchy).
    kHierarchyChangeBlockMoved = 1,
    // The children of a node changed; sent for the node and its ancestors.
    kHierarchyChangeChildren = 2,
    // Reparented within the same block.
    kHierarchyChangeReparented = 4,
    // Reparented into another block.
    kHierarchyChangeReparentedToOtherBlock = 5,
    // About to be destroyed.
    kHierarchyChangeWillDestroy = 8,
};

// A hierarchy-change system handle: an entry index 0-30, -1 for none.
typedef int32_t TransformHierarchyChangeSystemHandle;
constexpr TransformHierarchyChangeSystemHandle kInvalidHierarchyChangeSystem = -1;

class TransformHierarchyChangeDispatch
{
public:
    static constexpr int kMaxSystems = 31;
    // Lists of up to this many nodes are built on the stack; longer ones in a
    // TempAlloc block.
    static constexpr uint32_t kStackNodeCount = 124;

    // The nodes of one dispatch, in chain order (subtree) or from the node up
    // to the root (ancestors). The list lives only during the call.
    typedef void Callback(const TransformNodeRef* nodes, uint32_t count);

    // All entries free.
    TransformHierarchyChangeDispatch();
    TransformHierarchyChangeDispatch(const TransformHierarchyChangeDispatch&) = delete;
    TransformHierarchyChangeDispatch& operator=(const TransformHierarchyChangeDispatch&) = delete;

    // The first free entry takes kinds and callback; returns its index. When
    // all 31 are taken it logs "TransformHierarchyChangeDispatch only supports
    // up to 31 systems" and returns -1; a null callback is logged and refused
    // with -1. Main thread.
    TransformHierarchyChangeSystemHandle RegisterSystem(uint64_t kinds, Callback* callback);
    // Frees the entry, clears its bit from every node of every live hierarchy
    // (so the next system given the entry starts with no interests) and sets
    // handle to -1. -1 is ignored; other handles outside 0..30 are logged and
    // ignored. Main thread.
    void UnregisterSystem(TransformHierarchyChangeSystemHandle& handle);

    // Set, clear or test bit handle of the node's structureWatchers. A bad
    // handle or node is logged and ignored (false). Main thread.
    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t node, TransformHierarchyChangeSystemHandle handle,
                             bool interested);
    bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t node,
                            TransformHierarchyChangeSystemHandle handle) const;

    // For every system whose kinds share a bit with kind, calls its callback
    // once with the watched nodes of node's subtree in chain order, when there
    // is at least one. node -1 dispatches nothing; a node past the capacity is
    // logged and ignored. Main thread.
    void DispatchToSubtree(TransformHierarchy& hierarchy, int32_t node, uint32_t kind);
    // The same over node, its parent, ..., the root, in that order.
    void DispatchToAncestors(TransformHierarchy& hierarchy, int32_t node, uint32_t kind);

    uint32_t GetRegisteredSystems() const { return registeredSystems; }

private:
    struct Entry
    {
        uint64_t kinds;
        Callback* callback;
    };

    // Calls every interested system with its watched nodes among the count
    // nodes of chain (all of hierarchy), using scratch (room for count).
    void DispatchNodes(TransformHierarchy& hierarchy, const int32_t* chain, uint32_t count, uint32_t kind,
                       TransformNodeRef* scratch);

    uint32_t registeredSystems;
    Entry entries[kMaxSystems];
};

// The engine-wide instance, created at run-time initialisation (order -2)
// and destroyed by the matching clean-up; made on first use when asked for
// before that. Main thread.
TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch();
