// The transform change dispatch: lets up to 64 systems (renderers, physics,
// the canvas, particles, animation, audio) learn which transforms changed
// since they last asked, instead of polling every transform each frame.
//
// Every node of a hierarchy carries two 64-bit masks: watchingSystems (the
// systems interested in it) and changedSystems (the systems for which it
// changed since they last asked). The transform setters mark the nodes and
// queue the hierarchy here; a system asks for its changes, usually once a
// frame, and asking consumes the marks. The gathering runs as parallel jobs
// over the hierarchies that have changes, while the calling thread waits.
//
// The dispatch also keeps the set of live hierarchies (fed by
// TransformHierarchy::Create and Destroy through RegisterHierarchy and
// UnregisterHierarchy), so that a system that unregisters leaves no bits
// behind for the next system that is given the same bit.
#pragma once

#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

// The change kinds: bit k of a kinds mask stands for kind k.
enum TransformChangeKind : uint32_t
{
    // The node's world position may have changed.
    kTransformChangePosition = 0,
    // The node's world rotation may have changed.
    kTransformChangeRotation = 1,
    // The node's world scale may have changed.
    kTransformChangeScale = 2,
    // Meaning left to the renderers; marked only through callers' extra masks.
    kTransformChangeRendererDefined = 3,
    kTransformChangeParent = 4,
    kTransformChangeSiblingOrder = 5,
    // Changed by animation in its physics update mode.
    kTransformChangeAnimatePhysics = 6,
    kTransformChangeKindCount = 7
};

// A change-dispatch system handle: a bit index 0-63, -1 for none.
typedef int32_t TransformChangeSystemHandle;
constexpr TransformChangeSystemHandle kInvalidTransformChangeSystem = -1;

class TransformChangeDispatch
{
public:
    static constexpr int kMaxSystems = 64;
    // Entries handed to a batch callback at once, at most.
    static constexpr uint32_t kBatchSize = 32;

    // Called from worker threads, several at once: count (1..32) changed
    // nodes and, per node, the bits of the processed systems that changed on
    // it. The arrays live only during the call.
    typedef void BatchCallback(void* userData, uint32_t jobIndex, const TransformNodeRef* nodes,
                               const uint64_t* changeMasks, uint32_t count);
    typedef void CompletionCallback(void* userData);

    // All masks 0, an empty list and no live hierarchies. The engine-wide
    // instance is made by the runtime initialisation (or by the first
    // GetTransformChangeDispatch); tests may make their own.
    TransformChangeDispatch();
    // Frees the lists; every hierarchy still listed gets queueSlot -1, since
    // it is no longer in any list.
    ~TransformChangeDispatch();
    TransformChangeDispatch(const TransformChangeDispatch&) = delete;
    TransformChangeDispatch& operator=(const TransformChangeDispatch&) = delete;

    // Takes the lowest free bit for a system interested in the change kinds
    // of kindsMask (bits 0-6; higher bits are ignored). When all 64 are taken
    // it logs "Only up to 64 systems are supported in TransformChangeDispatch"
    // and returns -1. Hierarchies created later copy the kind masks; existing
    // ones see the system after the next SetSystemInterested on one of their
    // nodes. Main thread, never during a pass.
    TransformChangeSystemHandle RegisterSystem(uint64_t kindsMask);
    // Frees the system's bit, clears it from every live hierarchy (interest,
    // pending changes and cached kind masks) and sets handle to -1. -1 is
    // ignored; a handle outside 0..63 is logged and ignored. Main thread.
    void UnregisterSystem(TransformChangeSystemHandle& handle);

    // Refreshes the hierarchy's cached kind masks, then sets the system's bit
    // in the node's watchingSystems, or clears it there and in the node's
    // changedSystems. A handle outside 0..63 or a node past the capacity is
    // logged and ignored. Main thread.
    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t node, TransformChangeSystemHandle handle,
                             bool interested);
    // Whether the system's bit is set in the node's watchingSystems; false
    // (logged) for a bad handle or node. Main thread (or a job of a pass).
    bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t node,
                            TransformChangeSystemHandle handle) const;
    // The union of the systems registered for the kinds in kindsMask.
    uint64_t GetCombinedMask(uint64_t kindsMask) const;
    // The systems registered for one kind (0 for a kind past 6).
    uint64_t GetKindSystems(uint32_t kind) const { return kind < kTransformChangeKindCount ? kindSystems[kind] : 0; }
    uint64_t GetRegisteredSystems() const { return registeredSystems; }

    // Takes the hierarchy's pending changes into account: changedAny gains
    // them, and a hierarchy with changes that is not listed yet is appended
    // to the list of changed hierarchies (its queueSlot set). Main thread,
    // never during a pass.
    void QueueHierarchy(TransformHierarchy& hierarchy);

    // Consumes every pending change of the systems in systemsMask, handing the
    // changed nodes to batchCallback (user data, job index, up to 32 nodes and
    // masks) from worker threads, then calls completion (may be null) on this
    // thread, also when there was nothing to do. batchCallback must be
    // thread-safe. Hierarchies left with changes of other systems stay listed;
    // the others leave the list. The pass record lives under TempJobAlloc.
    // Main thread, which waits for the jobs.
    void ProcessChanges(uint64_t systemsMask, BatchCallback* batchCallback, void* userData,
                        CompletionCallback* completion);
    // True when some node had a change for one of the systems; consumes those
    // changes. Next to free when nothing is pending. Main thread.
    bool HasChanges(uint64_t systemsMask);
    // The nodes with a change for one system, consumed, written to output
    // (resized to the count); returns the count. Order is the walk's within
    // one job and undefined between jobs. When output cannot be grown to the
    // upper bound the memory manager reports it and nothing is consumed (0).
    // A bad handle is logged and gives 0. Main thread.
    uint32_t GetChangedTransforms(TransformChangeSystemHandle handle, dynamic_array<TransformNodeRef>& output);
    // The same for several systems at once; masks receives, per entry, the
    // bits of systemsMask that changed on it.
    uint32_t GetChangedTransformsAndMasks(uint64_t systemsMask, dynamic_array<TransformNodeRef>& output,
                                          dynamic_array<uint64_t>& masks);

    // Called by TransformHierarchy::Create: copies the kind masks of kinds 0,
    // 1 and 2 into the hierarchy and adds it to the live set. A hierarchy
    // already in the set is left as it is. Main thread.
    void RegisterHierarchy(TransformHierarchy& hierarchy);
    // Called by TransformHierarchy::Destroy before the block is freed: a
    // listed hierarchy leaves the list (the last entry takes its slot), and
    // it leaves the live set. Unknown hierarchies are ignored. Main thread.
    void UnregisterHierarchy(TransformHierarchy& hierarchy);
    // Calls function for every live hierarchy, in no particular order. The
    // function may not create or destroy hierarchies. Main thread.
    void ForEachLiveHierarchy(void (*function)(TransformHierarchy& hierarchy, void* userData), void* userData) const;
    uint32_t GetLiveHierarchyCount() const { return m_LiveCount; }

    // Passes that walk fewer nodes than this (the used nodes of the listed
    // hierarchies with a change for the processed systems) run their ranges
    // one after the other on the calling thread: below it, waking workers and
    // moving the nodes' cache lines to them costs more than they save.
    static constexpr size_t kDefaultMinimumNodesForJobs = 65536;
    // Changes the size above; 0 sends every pass to the workers (tests of the
    // parallel pass). Main thread, never during a pass.
    void SetMinimumNodesForJobs(size_t nodes) { m_MinimumNodesForJobs = nodes; }

    // The pending-changes union and the list, for inspection.
    uint64_t GetChangedAny() const { return changedAny; }
    const dynamic_array<TransformHierarchy*>& GetChangedHierarchies() const { return changedHierarchies; }

private:
    struct PassRecord;
    static void ProcessRangeJob(void* argument);
    static void ProcessRange(PassRecord& record, uint32_t jobIndex);
    // ProcessChanges once the nodes the pass walks are known (see
    // CountUpperBound).
    void ProcessChangesOfSize(uint64_t systemsMask, BatchCallback* batchCallback, void* userData,
                              CompletionCallback* completion, size_t walkedNodes);
    // The sum of subtreeSize[0] over the listed hierarchies with a change for
    // systemsMask: room enough for every node a pass can report.
    size_t CountUpperBound(uint64_t systemsMask) const;
    bool GrowLiveTable();
    uint32_t FindLiveSlot(const TransformHierarchy* hierarchy) const;

    uint64_t changedAny;
    dynamic_array<TransformHierarchy*> changedHierarchies;
    uint64_t kindSystems[kTransformChangeKindCount];
    uint64_t registeredSystems;

    // The live set: open addressing with linear probing, a power-of-two
    // capacity (0 until the first hierarchy), at most half full.
    TransformHierarchy** m_LiveTable;
    uint32_t m_LiveCapacity;
    uint32_t m_LiveCount;
    size_t m_MinimumNodesForJobs;
};

// The engine-wide instance, created at run-time initialisation (order -2)
// and destroyed by the matching clean-up. Made on first use when asked for
// before the initialisation ran (programs and tests that do not run it), so
// it is always there. Main thread.
TransformChangeDispatch& GetTransformChangeDispatch();
