/*
 * Keeps the nodes of transform trees in parallel arrays inside one memory block, indexed by node
 * number and threaded by nextNode and prevNode into chains. A used chain lists parents before
 * children, so a subtree is a run of subtreeSize nodes and one forward walk can pass data down it.
 * Unused nodes form a free chain from freeHead. CopyNodes takes nodes off that chain, the relink
 * methods tie them to their Transform objects, and SpliceAfter and AddToSubtreeSizes join them to
 * a tree. Change flags wait in pendingFlags until DeliverChangeMessages sends them.
 */
#include "Runtime/Transform/TransformHierarchy.h"

#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformMessages.h"
#include "Runtime/Utilities/Log.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace
{
void LogHierarchyError(const char* message)
{
    // The file and line logged are those of this helper, so the message text itself has to name
    // the failing operation.
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

// Checks the range only: a node still on the free chain passes too. Index -1, the end mark of the
// chains, is refused and logged.
bool IsNode(const TransformHierarchy& hierarchy, int32_t node, const char* operation)
{
    if (node >= 0 && static_cast<uint32_t>(node) < hierarchy.capacity)
        return true;
    char message[160];
    snprintf(message, sizeof(message), "%s: node %d is outside the hierarchy of %u nodes.", operation,
             static_cast<int>(node), hierarchy.capacity);
    LogHierarchyError(message);
    return false;
}

// One message of a delivery: who receives it and the flags it carries.
struct ChangeRecord
{
    Transform* owner;
    uint32_t flags;
};

// Steps 1-3 of a delivery: merges the flags down node's subtree, gathers the
// receivers' records into records (room for the whole subtree) and clears
// the pending flags. Returns the number of records.
uint32_t GatherChangeRecords(TransformHierarchy& h, int32_t node, uint32_t flags, ChangeRecord* records)
{
    // Relies on subtreeSize and the chain agreeing: the walks take count nodes from node onward,
    // and a stale size would cut the subtree short or run into its neighbours.
    const uint32_t count = h.subtreeSize[node];
    uint8_t* pending = h.pendingFlags;
    const int32_t* parents = h.parentIndex;
    const int32_t* next = h.nextNode;

    // Only the low six bits are stored per node; the full flags are added again to each record
    // below.
    pending[node] = static_cast<uint8_t>(pending[node] | (flags & 0x3F));
    int32_t n = next[node];
    for (uint32_t i = 1; i < count && n >= 0; ++i, n = next[n])
    {
        // Parents come before their children in the chain, so the parent's
        // flags already hold everything inherited from above.
        const uint8_t own = pending[n];
        uint8_t merged = static_cast<uint8_t>(own | pending[parents[n]] | kPositionChanged | kParentChangedOnly);
        // A node with a change of its own loses kParentChangedOnly even if it inherited it, while
        // its unchanged children get the bit again from the line above.
        if (own != 0)
            merged = static_cast<uint8_t>(merged & ~kParentChangedOnly);
        pending[n] = merged;
    }

    uint32_t recordCount = 0;
    n = node;
    // Clearing needs this second pass: in the first one, a node's children still read its flags
    // after the walk has gone past it.
    for (uint32_t i = 0; i < count && n >= 0; ++i, n = next[n])
    {
        // Nodes that are not receivers get no record, but their flags are cleared as well, so
        // nothing is left over for a later delivery.
        if (h.IsChangeReceiver(static_cast<uint32_t>(n)))
            records[recordCount++] = ChangeRecord{h.owners[n], flags | pending[n]};
        pending[n] = 0;
    }
    return recordCount;
}

void SendChangeRecords(const ChangeRecord* records, uint32_t count)
{
    // Works from the records alone and never reads the node arrays, so a handler that changes the
    // hierarchy does not disturb this loop. Messages go out in chain order, a parent's before its
    // children's.
    for (uint32_t i = 0; i < count; ++i)
    {
        GameObject* gameObject = records[i].owner != nullptr ? records[i].owner->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        MessageData data;
        data.SetData<int>(static_cast<int>(records[i].flags), &NonObjectTypes::s_Int);
        gameObject->SendMessageAny(kOnTransformChanged, &data);
    }
}
} // namespace

// Returns a block whose nodes are all on the free chain, or null when the capacity is too large or
// memory cannot be had. The caller releases it with Destroy.
TransformHierarchy* TransformHierarchy::Create(uint32_t capacity, MemLabel label)
{
    // Node indices are int32_t with -1 as the end mark, so a larger capacity could not be indexed.
    if (capacity > 0x7FFFFFFFu)
    {
        char message[160];
        snprintf(message, sizeof(message), "TransformHierarchy::Create: a capacity of %u nodes is too large.",
                 capacity);
        LogHierarchyError(message);
        return nullptr;
    }

    TransformHierarchy* h = nullptr;
    BatchAllocator batch;
    const size_t n = capacity;
    // The order of these requests matters: the clearing below runs from localPoses up to nextNode.
    // An array that must start zeroed belongs between those two, and the links stay last.
    bool recorded = batch.AllocateRoot(h);
    recorded = recorded && batch.AllocateField<LocalPose>(offsetof(TransformHierarchy, localPoses), 0, n, 16);
    recorded = recorded && batch.AllocateField<int32_t>(offsetof(TransformHierarchy, parentIndex), 0, n);
    recorded = recorded && batch.AllocateField<uint32_t>(offsetof(TransformHierarchy, subtreeSize), 0, n);
    // One bit per node, rounded up to whole words: 33 nodes need (33 + 31) / 32 = 2 words.
    recorded = recorded && batch.AllocateField<uint32_t>(offsetof(TransformHierarchy, changeReceivers), 0, (n + 31) / 32);
    recorded = recorded && batch.AllocateField<Transform*>(offsetof(TransformHierarchy, owners), 0, n);
    recorded = recorded && batch.AllocateField<uint8_t>(offsetof(TransformHierarchy, pendingFlags), 0, n);
    recorded = recorded && batch.AllocateField<uint32_t>(offsetof(TransformHierarchy, typeFlags), 0, n);
    recorded = recorded && batch.AllocateField<uint64_t>(offsetof(TransformHierarchy, changedSystems), 0, n);
    recorded = recorded && batch.AllocateField<uint64_t>(offsetof(TransformHierarchy, watchingSystems), 0, n);
    recorded = recorded && batch.AllocateField<uint32_t>(offsetof(TransformHierarchy, structureWatchers), 0, n);
    recorded = recorded && batch.AllocateField<int32_t>(offsetof(TransformHierarchy, nextNode), 0, n);
    recorded = recorded && batch.AllocateField<int32_t>(offsetof(TransformHierarchy, prevNode), 0, n);
    if (!recorded)
        return nullptr;
    void* block = batch.Commit(label);
    if (block == nullptr)
        return nullptr;

    // Everything between the header and the links starts zeroed: no owners,
    // no receivers, no pending flags or change state.
    char* arraysBegin = reinterpret_cast<char*>(h->localPoses);
    // parentIndex becomes 0 here, not -1, so a node's parent means nothing until it has been set
    // after the node is taken into use.
    memset(arraysBegin, 0, static_cast<size_t>(reinterpret_cast<char*>(h->nextNode) - arraysBegin));
    h->capacity = capacity;
    // With capacity 0 the free chain is empty and the link loop below does not run, since last is
    // -1.
    h->freeHead = capacity > 0 ? 0 : -1;
    h->queueSlot = -1;
    h->changedAny = 0;
    h->positionSystems = 0;
    h->rotationSystems = 0;
    h->scaleSystems = 0;
    h->label = label;
    const int32_t last = static_cast<int32_t>(capacity) - 1;
    for (int32_t i = 0; i <= last; ++i)
    {
        // With capacity 3 the chain is 0, 1, 2: nextNode holds 1, 2, -1 and prevNode holds -1, 0,
        // 1.
        h->nextNode[i] = i < last ? i + 1 : -1;
        h->prevNode[i] = i - 1;
    }
    // Copies the kind masks of position, rotation and scale.
    GetTransformChangeDispatch().RegisterHierarchy(*h);
    return h;
}

void TransformHierarchy::Destroy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    // Unregistering comes first because it is handed the hierarchy, which must still exist then.
    // The arrays go with the single block; the owners are not touched and keep their hierarchy
    // pointers.
    GetTransformChangeDispatch().UnregisterHierarchy(*hierarchy);
    MemoryFree(hierarchy, hierarchy->label);
}

// Copies count nodes, in chain order, onto the front of the destination's free chain and returns
// the first new node, or -1 if nothing was copied. The source is left unchanged. parentIndex is
// not copied, since its values are source indices, and the owners still point to their old nodes
// until they are relinked.
int32_t TransformHierarchy::CopyNodes(TransformHierarchy& destination, const TransformHierarchy& source,
                                      int32_t sourceFirst, uint32_t count, NodeCopyRule rule, uint64_t extraSystems)
{
    if (count == 0 || !IsNode(source, sourceFirst, "TransformHierarchy::CopyNodes"))
        return -1;
    // Both chains are walked once before anything is written, so that a
    // refused copy leaves the destination as it was.
    uint32_t sourceLength = 0;
    // Both counts stop at count, so a long chain costs no more than the nodes asked for.
    for (int32_t s = sourceFirst; s >= 0 && sourceLength < count; s = source.nextNode[s])
        ++sourceLength;
    uint32_t freeLength = 0;
    for (int32_t d = destination.freeHead; d >= 0 && freeLength < count; d = destination.nextNode[d])
        ++freeLength;
    if (sourceLength < count || freeLength < count)
    {
        char message[200];
        snprintf(message, sizeof(message),
                 "TransformHierarchy::CopyNodes: %u nodes asked for, the source chain has %u and the destination %u free.",
                 count, sourceLength, freeLength);
        LogHierarchyError(message);
        return -1;
    }

    const int32_t first = destination.freeHead;
    uint64_t watched = 0;
    int32_t s = sourceFirst;
    int32_t d = first;
    int32_t last = -1;
    for (uint32_t i = 0; i < count; ++i)
    {
        destination.localPoses[d] = source.localPoses[s];
        destination.typeFlags[d] = source.typeFlags[s];
        // Sizes are taken over as they are, so they fit the copy only if the copied run holds
        // whole subtrees.
        destination.subtreeSize[d] = source.subtreeSize[s];
        destination.owners[d] = source.owners[s];
        destination.SetChangeReceiver(static_cast<uint32_t>(d), source.IsChangeReceiver(static_cast<uint32_t>(s)));
        destination.pendingFlags[d] = 0;
        if (rule == kMoveNodes)
        {
            // Extra systems are marked only where the node is watched: extraSystems 0110 with
            // watchingSystems 0011 adds just 0010.
            const uint64_t changed = source.changedSystems[s] | (extraSystems & source.watchingSystems[s]);
            destination.changedSystems[d] = changed;
            destination.watchingSystems[d] = source.watchingSystems[s];
            destination.structureWatchers[d] = source.structureWatchers[s];
            // changedAny gathers the change bits of the nodes, so it has to grow with each moved
            // node. Nodes copied under the other rule bring no change bits and leave it alone.
            destination.changedAny |= changed;
            watched |= source.watchingSystems[s];
        }
        else
        {
            destination.changedSystems[d] = 0;
            destination.watchingSystems[d] = 0;
            destination.structureWatchers[d] = 0;
        }
        last = d;
        s = source.nextNode[s];
        d = destination.nextNode[d];
    }

    // Nodes that bring a system's interest bring it to the destination's
    // cached kind masks too, as setting the interest there would: a block
    // whose masks went stale (a system unregistered and registered again
    // while it lived, as across scene loads) would else never mark the moved
    // nodes' changes for that system.
    if (watched != 0)
    {
        const TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        destination.positionSystems = dispatch.GetKindSystems(kTransformChangePosition);
        destination.rotationSystems = dispatch.GetKindSystems(kTransformChangeRotation);
        destination.scaleSystems = dispatch.GetKindSystems(kTransformChangeScale);
    }

    // The copied nodes keep the free chain's order and links among
    // themselves; the chain is cut off at both ends.
    destination.freeHead = d;
    // d is now the first node left over. With a free chain of 0, 1, 2, 3 and count 3, the copy
    // takes 0 to 2, returns 0 and leaves freeHead at 3.
    if (d >= 0)
        destination.prevNode[d] = -1;
    destination.nextNode[last] = -1;
    destination.prevNode[first] = -1;
    return first;
}

// Points the owners of first's subtree at their nodes here and rebuilds parentIndex from each
// owner's m_Father. Nodes without an owner keep the parentIndex they had.
void TransformHierarchy::RelinkOwners(TransformHierarchy& hierarchy, int32_t first)
{
    if (!IsNode(hierarchy, first, "TransformHierarchy::RelinkOwners"))
        return;
    const uint32_t count = hierarchy.subtreeSize[first];
    int32_t n = first;
    for (uint32_t i = 0; i < count && n >= 0; ++i, n = hierarchy.nextNode[n])
    {
        Transform* owner = hierarchy.owners[n];
        if (owner == nullptr)
            continue;
        owner->hierarchy = &hierarchy;
        owner->nodeIndex = static_cast<uint32_t>(n);
        // The father's nodeIndex must already be the new one. Inside the subtree the chain order
        // sees to that; the father of first has to be up to date before the call.
        Transform* father = owner->m_Father;
        // Node 0 is always a root, and so is a node whose father lives in another hierarchy.
        hierarchy.parentIndex[n] =
            (n == 0 || father == nullptr || father->hierarchy != &hierarchy) ? -1 : static_cast<int32_t>(father->nodeIndex);
    }
}

// Inserts the chain first to last behind after; its inner links must already be in place. Splicing
// 5, 6 after 1 in the chain 0, 1, 2 gives 0, 1, 5, 6, 2. Parents and subtree sizes are not changed
// here.
void TransformHierarchy::SpliceAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last)
{
    if (!IsNode(hierarchy, after, "TransformHierarchy::SpliceAfter") ||
        !IsNode(hierarchy, first, "TransformHierarchy::SpliceAfter") ||
        !IsNode(hierarchy, last, "TransformHierarchy::SpliceAfter"))
        return;
    // Read before nextNode[after] is overwritten, or the rest of the chain would be lost. It is -1
    // when the run goes at the end.
    const int32_t following = hierarchy.nextNode[after];
    hierarchy.nextNode[after] = first;
    hierarchy.prevNode[first] = after;
    hierarchy.nextNode[last] = following;
    if (following >= 0)
        hierarchy.prevNode[following] = last;
}

// Adds delta to node and to each of its ancestors, so parentIndex must be valid up to the root.
// After hanging 3 nodes below a parent, pass the parent and 3; a negative delta takes nodes away.
void TransformHierarchy::AddToSubtreeSizes(TransformHierarchy& hierarchy, int32_t node, int32_t delta)
{
    if (!IsNode(hierarchy, node, "TransformHierarchy::AddToSubtreeSizes"))
        return;
    for (int32_t n = node; n >= 0; n = hierarchy.parentIndex[n])
        hierarchy.subtreeSize[n] = static_cast<uint32_t>(static_cast<int64_t>(hierarchy.subtreeSize[n]) + delta);
}

void TransformHierarchy::DeliverChangeMessages(TransformHierarchy& hierarchy, int32_t node, uint32_t flags)
{
    if (!IsNode(hierarchy, node, "TransformHierarchy::DeliverChangeMessages"))
        return;
    const uint32_t count = hierarchy.subtreeSize[node];
    ChangeRecord stackRecords[kStackRecordCount];
    ChangeRecord* records = stackRecords;
    // The subtree size is the upper limit for the records, as each node yields at most one. Small
    // subtrees do without an allocation.
    if (count > kStackRecordCount)
    {
        records = static_cast<ChangeRecord*>(
            MemoryAllocate(sizeof(ChangeRecord) * count, alignof(ChangeRecord), kMemTempAlloc, kAllocateOptionNone,
                           __FILE__, __LINE__));
        // Nothing has been gathered yet, so the pending flags stay set when the allocation fails.
        if (records == nullptr)
            return;
    }
    // Gathering is finished, with the flags cleared, before the first message goes out, so flags
    // set by a handler stay pending for a later delivery.
    const uint32_t recordCount = GatherChangeRecords(hierarchy, node, flags, records);
    SendChangeRecords(records, recordCount);
    if (records != stackRecords)
        MemoryFree(records, kMemTempAlloc);
}

// Ties cloned owners to their nodes and rebuilds their father and child links. Here parentIndex is
// the input and m_Father the result, the reverse of RelinkOwners. sourceTransforms is indexed by
// new node, sourceToNew by source node.
void TransformHierarchy::RelinkClones(TransformHierarchy& hierarchy, Transform* const* sourceTransforms,
                                      const int32_t* sourceToNew, uint32_t mapCount, int32_t first)
{
    if (!IsNode(hierarchy, first, "TransformHierarchy::RelinkClones"))
        return;
    // A broken chain could loop; no chain is longer than the block.
    uint32_t steps = 0;
    for (int32_t n = first; n >= 0 && steps < hierarchy.capacity; n = hierarchy.nextNode[n], ++steps)
    {
        Transform* owner = hierarchy.owners[n];
        if (owner == nullptr)
            continue;
        owner->hierarchy = &hierarchy;
        owner->nodeIndex = static_cast<uint32_t>(n);
        const int32_t parent = hierarchy.parentIndex[n];
        owner->m_Father = parent >= 0 && static_cast<uint32_t>(parent) < hierarchy.capacity ? hierarchy.owners[parent] : nullptr;

        // A clone without a source transform ends up with no children.
        owner->m_Children.clear();
        const Transform* source = sourceTransforms[n];
        if (source == nullptr)
            continue;
        // Walking the source's list keeps its child order. A child at source node 7 with
        // sourceToNew[7] = 2 becomes the owner of new node 2.
        for (const Transform* child : source->m_Children)
        {
            const uint32_t sourceIndex = child != nullptr ? child->nodeIndex : Transform::kNoNode;
            const int32_t mapped = sourceIndex < mapCount ? sourceToNew[sourceIndex] : -1;
            if (mapped < 0 || static_cast<uint32_t>(mapped) >= hierarchy.capacity || hierarchy.owners[mapped] == nullptr)
            {
                LogHierarchyError("TransformHierarchy::RelinkClones: a child of the source has no clone; it is left out.");
                continue;
            }
            owner->m_Children.push_back(hierarchy.owners[mapped]);
        }
    }
}

// Joins a node's own type flags with the scale flags of its ancestors; other flags of the
// ancestors are left out.
uint32_t TransformHierarchy::GetCombinedTransformType(const TransformHierarchy& hierarchy, int32_t node)
{
    if (!IsNode(hierarchy, node, "TransformHierarchy::GetCombinedTransformType"))
        return kNoScaleTransform;
    uint32_t combined = hierarchy.typeFlags[node];
    for (int32_t a = hierarchy.parentIndex[node]; a >= 0; a = hierarchy.parentIndex[a])
    {
        const uint32_t flags = hierarchy.typeFlags[a];
        combined |= flags & (kUniformScaleTransform | kNonUniformScaleTransform);
        // Odd negative scales cancel in pairs, hence the XOR: set on the node and its parent, the
        // bit ends up clear; set on a grandparent as well, it is set again.
        combined ^= flags & kOddNegativeScaleTransform;
    }
    // Both scale bits can be collected on the way up; one non-uniform scale makes the whole result
    // non-uniform.
    if ((combined & kNonUniformScaleTransform) != 0)
        combined &= ~static_cast<uint32_t>(kUniformScaleTransform);
    return combined;
}
