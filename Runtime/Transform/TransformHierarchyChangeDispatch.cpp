/*
 * Keeps a table of callbacks and a bit mask of the entries in use, and turns a structural change
 * at one node into calls that carry lists of the watching nodes. A handle is at once an entry
 * index, a bit of the registered mask and a bit of a node's watcher word, so one shift serves all
 * three. Both dispatch paths first look for a system that wants the kind, then record the node
 * indices, and only then run callbacks from that record. Interests are stored in the hierarchies
 * rather than here, which is why unregistering has to visit the live hierarchies.
 */
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
bool IsValidHierarchyHandle(TransformHierarchyChangeSystemHandle handle)
{
    // Guards both the entries index and the shift by handle, so callers test it before doing
    // either. The invalid value -1 fails here too.
    return handle >= 0 && handle < TransformHierarchyChangeDispatch::kMaxSystems;
}

void ReportBadHierarchyHandle(const char* operation, TransformHierarchyChangeSystemHandle handle)
{
    core::string message = Format("TransformHierarchyChangeDispatch::%s: %d is not a system handle", operation, handle);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

void ReportBadHierarchyNode(const char* operation, int64_t node, uint32_t capacity)
{
    // The node arrives as int64_t so that unsigned arguments and signed chain indices both print
    // unchanged.
    core::string message = Format("TransformHierarchyChangeDispatch::%s: node %lld is outside the hierarchy (capacity %u)",
                                  operation, static_cast<long long>(node), capacity);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// The node lists of one dispatch: the chain of node indices and the
// references handed to the callbacks. On the stack up to kStackNodeCount
// nodes, else one TempAlloc block for both.
class NodeListScratch
{
public:
    // The count has to be final here: neither list grows later, and the fill loops stop at the
    // same number.
    explicit NodeListScratch(uint32_t count) : m_Block(nullptr)
    {
        if (count <= TransformHierarchyChangeDispatch::kStackNodeCount)
        {
            m_Chain = m_StackChain;
            m_Refs = m_StackRefs;
            return;
        }
        // The references come first because they hold a pointer and need the stricter alignment;
        // the int32 chain can start right where they end. With 8-byte pointers a reference takes
        // 16 bytes, so 200 nodes put the chain at offset 3200 and ask for 4000 bytes in total.
        const size_t refBytes = sizeof(TransformNodeRef) * count;
        m_Block = MemoryAllocate(refBytes + sizeof(int32_t) * count, alignof(TransformNodeRef), kMemTempAlloc,
                                 kAllocateOptionNone, __FILE__, __LINE__);
        m_Refs = static_cast<TransformNodeRef*>(m_Block);
        // The offset is added only to a real block; otherwise a failed allocation would yield a
        // non-null chain, and callers test the chain to detect failure.
        m_Chain = m_Block != nullptr ? reinterpret_cast<int32_t*>(static_cast<char*>(m_Block) + refBytes) : nullptr;
    }
    ~NodeListScratch()
    {
        if (m_Block != nullptr)
            MemoryFree(m_Block, kMemTempAlloc);
    }
    // A copy would point into the other object's stack arrays or free the same block twice.
    NodeListScratch(const NodeListScratch&) = delete;
    NodeListScratch& operator=(const NodeListScratch&) = delete;

    // Null when the temporary block could not be had (the memory manager has
    // reported it).
    int32_t* GetChain() const { return m_Chain; }
    TransformNodeRef* GetRefs() const { return m_Refs; }

private:
    void* m_Block;
    int32_t* m_Chain;
    TransformNodeRef* m_Refs;
    int32_t m_StackChain[TransformHierarchyChangeDispatch::kStackNodeCount];
    TransformNodeRef m_StackRefs[TransformHierarchyChangeDispatch::kStackNodeCount];
};

void ClearWatcherBit(TransformHierarchy& hierarchy, void* userData)
{
    // The mask has every bit set except the departing system's, so the other systems' interests
    // survive the AND.
    const uint32_t keep = *static_cast<const uint32_t*>(userData);
    // Runs over the whole capacity instead of following the links, so nodes on the free chain are
    // cleared as well.
    for (uint32_t node = 0; node < hierarchy.capacity; ++node)
        hierarchy.structureWatchers[node] &= keep;
}
} // namespace

TransformHierarchyChangeDispatch::TransformHierarchyChangeDispatch() : registeredSystems(0)
{
    for (Entry& entry : entries)
        entry = Entry{0, nullptr};
}

TransformHierarchyChangeSystemHandle TransformHierarchyChangeDispatch::RegisterSystem(uint64_t kinds,
                                                                                      Callback* callback)
{
    if (callback == nullptr)
    {
        LogString("TransformHierarchyChangeDispatch::RegisterSystem: a system needs a callback", __FILE__, __LINE__,
                  kLogModeError);
        return kInvalidHierarchyChangeSystem;
    }
    // An entry is taken by its registered bit rather than by non-zero kinds,
    // so that a system registered with no kinds still owns its entry.
    for (int32_t index = 0; index < kMaxSystems; ++index)
    {
        // The lowest free index wins: with systems 0 and 2 registered the mask is 101 in binary,
        // index 1 is taken and the mask becomes 111.
        const uint32_t bit = uint32_t(1) << index;
        if ((registeredSystems & bit) != 0)
            continue;
        entries[index] = Entry{kinds, callback};
        registeredSystems |= bit;
        return index;
    }
    LogString("TransformHierarchyChangeDispatch only supports up to 31 systems", __FILE__, __LINE__, kLogModeError);
    return kInvalidHierarchyChangeSystem;
}

void TransformHierarchyChangeDispatch::UnregisterSystem(TransformHierarchyChangeSystemHandle& handle)
{
    if (handle == kInvalidHierarchyChangeSystem)
        return;
    if (!IsValidHierarchyHandle(handle))
    {
        ReportBadHierarchyHandle("UnregisterSystem", handle);
        return;
    }
    // One mask serves the registered set and the watcher words. Handle 2 gives 0xFFFFFFFB. It is a
    // local passed by address, so it has to live until the walk over the hierarchies returns.
    uint32_t keep = ~(uint32_t(1) << handle);
    registeredSystems &= keep;
    entries[handle] = Entry{0, nullptr};
    // The entry goes to the next system that registers, which must not
    // inherit this one's interests.
    GetTransformChangeDispatch().ForEachLiveHierarchy(&ClearWatcherBit, &keep);
    // The caller's own variable is reset, which turns a second call with it into a silent no-op.
    handle = kInvalidHierarchyChangeSystem;
}

void TransformHierarchyChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t node,
                                                           TransformHierarchyChangeSystemHandle handle,
                                                           bool interested)
{
    if (!IsValidHierarchyHandle(handle))
    {
        ReportBadHierarchyHandle("SetSystemInterested", handle);
        return;
    }
    if (node >= hierarchy.capacity)
    {
        ReportBadHierarchyNode("SetSystemInterested", node, hierarchy.capacity);
        return;
    }
    const uint32_t bit = uint32_t(1) << handle;
    if (interested)
        hierarchy.structureWatchers[node] |= bit;
    else
        hierarchy.structureWatchers[node] &= ~bit;
}

bool TransformHierarchyChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t node,
                                                          TransformHierarchyChangeSystemHandle handle) const
{
    if (!IsValidHierarchyHandle(handle))
    {
        ReportBadHierarchyHandle("IsSystemInterested", handle);
        return false;
    }
    if (node >= hierarchy.capacity)
    {
        ReportBadHierarchyNode("IsSystemInterested", node, hierarchy.capacity);
        return false;
    }
    return (hierarchy.structureWatchers[node] & (uint32_t(1) << handle)) != 0;
}

// The same scratch is refilled for each system, so a callback that needs the references later must
// copy them. The chain was recorded before the first callback, but watcher bits are read again for
// each system, so the block must stay allocated until the last system has been served.
void TransformHierarchyChangeDispatch::DispatchNodes(TransformHierarchy& hierarchy, const int32_t* chain,
                                                     uint32_t count, uint32_t kind, TransformNodeRef* scratch)
{
    for (int32_t index = 0; index < kMaxSystems; ++index)
    {
        // Sharing one bit is enough for a match: kind 5 is 4 | 1, so it reaches systems registered
        // for 1 or for 4 as well as those registered for both.
        const uint32_t bit = uint32_t(1) << index;
        // A callback may unregister systems: read the entry afresh each time.
        if ((registeredSystems & bit) == 0 || (entries[index].kinds & kind) == 0)
            continue;
        uint32_t listed = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            // Chain order is kept while unwatched nodes drop out: for chain 0, 3, 7 with the bit
            // set on 3 and 7, the callback gets 3 then 7 and a count of 2.
            if ((hierarchy.structureWatchers[chain[i]] & bit) != 0)
                scratch[listed++] = TransformNodeRef{&hierarchy, static_cast<uint32_t>(chain[i])};
        }
        if (listed != 0)
            entries[index].callback(scratch, listed);
    }
}

void TransformHierarchyChangeDispatch::DispatchToSubtree(TransformHierarchy& hierarchy, int32_t node, uint32_t kind)
{
    if (node < 0)
        return;
    if (static_cast<uint32_t>(node) >= hierarchy.capacity)
    {
        ReportBadHierarchyNode("DispatchToSubtree", node, hierarchy.capacity);
        return;
    }
    // Nothing is listed unless some system wants this kind.
    bool wanted = false;
    // Stops at the first match and spares the walk and a possible temporary allocation when nobody
    // listens.
    for (int32_t index = 0; index < kMaxSystems && !wanted; ++index)
        wanted = (registeredSystems & (uint32_t(1) << index)) != 0 && (entries[index].kinds & kind) != 0;
    if (!wanted)
        return;

    // The size bounds both the scratch lists and the loop below, so it is capped at the block's
    // capacity before either uses it.
    uint32_t size = hierarchy.subtreeSize[node];
    if (size > hierarchy.capacity)
        size = hierarchy.capacity;
    NodeListScratch scratch(size);
    if (scratch.GetChain() == nullptr)
        return;
    int32_t* chain = scratch.GetChain();
    uint32_t count = 0;
    // Ends at the subtree size, at the -1 that closes the chain, or at an index outside the block,
    // so count may come out below size; the dispatch uses count.
    for (int32_t current = node; count < size && current >= 0 && static_cast<uint32_t>(current) < hierarchy.capacity;
         current = hierarchy.nextNode[current])
        chain[count++] = current;
    DispatchNodes(hierarchy, chain, count, kind, scratch.GetRefs());
}

void TransformHierarchyChangeDispatch::DispatchToAncestors(TransformHierarchy& hierarchy, int32_t node, uint32_t kind)
{
    if (node < 0)
        return;
    if (static_cast<uint32_t>(node) >= hierarchy.capacity)
    {
        ReportBadHierarchyNode("DispatchToAncestors", node, hierarchy.capacity);
        return;
    }
    bool wanted = false;
    for (int32_t index = 0; index < kMaxSystems && !wanted; ++index)
        wanted = (registeredSystems & (uint32_t(1) << index)) != 0 && (entries[index].kinds & kind) != 0;
    if (!wanted)
        return;

    // The depth first, so the list is sized once; a chain is never longer
    // than the block, which also ends the walk on a damaged parent cycle.
    uint32_t depth = 0;
    // Counts the node itself: if node 5 has parent 2 and 2 has the root 0 as parent, depth is 3
    // and the list becomes 5, 2, 0.
    for (int32_t current = node; current >= 0 && static_cast<uint32_t>(current) < hierarchy.capacity &&
                                 depth < hierarchy.capacity;
         current = hierarchy.parentIndex[current])
        ++depth;
    NodeListScratch scratch(depth);
    if (scratch.GetChain() == nullptr)
        return;
    int32_t* chain = scratch.GetChain();
    uint32_t count = 0;
    // Needs no bounds test, because it repeats the steps the counting walk has just checked and no
    // callback runs in between. The parent read after the last stored node is never used as an
    // index, since count has reached depth.
    for (int32_t current = node; count < depth; current = hierarchy.parentIndex[current])
        chain[count++] = current;
    DispatchNodes(hierarchy, chain, count, kind, scratch.GetRefs());
}

namespace
{
RuntimeLifetimeStatic<TransformHierarchyChangeDispatch> s_TransformHierarchyChangeDispatch(
    "Transform", "HierarchyChangeDispatch", kRuntimeLifetimeCreateAtInitialize, -2, kMemDefault, 16);
} // namespace

TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch()
{
    TransformHierarchyChangeDispatch* dispatch = s_TransformHierarchyChangeDispatch.GetOrCreate();
    if (dispatch == nullptr)
    {
        // The function returns a reference, so some object must exist even when the managed
        // instance is unavailable. This one has its own entries and registered mask; a handle
        // obtained from one instance does not stand for the same system in the other.
        static TransformHierarchyChangeDispatch s_Emergency;
        return s_Emergency;
    }
    return *dispatch;
}
