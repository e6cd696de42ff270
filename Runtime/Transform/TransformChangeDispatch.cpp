/*
 * Tracks which transform nodes changed for which system and hands the changes out in batches, on
 * jobs or on the calling thread. Each system is one bit, and pending bits are kept at three levels
 * (dispatch, hierarchy, node), so a pass can skip whatever has nothing for the systems it serves.
 * QueueHierarchy lists the hierarchies with pending bits; a pass clears the bits it serves and
 * keeps the hierarchies that still hold bits of others. A second table records the registered
 * hierarchies, so that a leaving system's bit can be removed from them. Both hold plain pointers
 * and take no lock: a hierarchy must be unregistered before it is freed, and nothing may be queued
 * or registered while a pass runs.
 */
#include "Runtime/Transform/TransformChangeDispatch.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobBatchDispatcher.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"
#include "Runtime/Utilities/StringFormat.h"

#include <atomic>
#include <cstring>
#include <new>

namespace
{
// One bit per kind. The shift is defined only while there are fewer than 64 kinds.
constexpr uint64_t kAllKindsMask = (uint64_t(1) << kTransformChangeKindCount) - 1;

bool IsValidHandle(TransformChangeSystemHandle handle)
{
    return handle >= 0 && handle < TransformChangeDispatch::kMaxSystems;
}

void ReportBadHandle(const char* operation, TransformChangeSystemHandle handle)
{
    core::string message = Format("TransformChangeDispatch::%s: %d is not a system handle", operation, handle);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

void ReportBadNode(const char* operation, uint32_t node, uint32_t capacity)
{
    core::string message =
        Format("TransformChangeDispatch::%s: node %u is outside the hierarchy (capacity %u)", operation, node, capacity);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// Pointers hash by their address bits above the allocation granule.
uint32_t HashPointer(const void* pointer, uint32_t capacityMask)
{
    uint64_t value = reinterpret_cast<uintptr_t>(pointer) >> 4;
    // The multiplication spreads the address bits upwards, which is why the slot is taken from the
    // upper half of the product. Masking works as a modulo only because table capacities are
    // powers of two.
    value *= 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(value >> 32) & capacityMask;
}
} // namespace

// What one pass hands its jobs. Jobs only read the shared part and write
// their own range of the list and their own keptCount entry.
struct TransformChangeDispatch::PassRecord
{
    struct JobArgument
    {
        PassRecord* record;
        uint32_t jobIndex;
    };

    uint64_t systemsMask;
    // Points straight into the storage of changedHierarchies, so that array must not grow or
    // shrink until all jobs are done.
    TransformHierarchy** list;
    JobRange ranges[kMaxJobRanges];
    int32_t jobCount;
    JobGroupHandle handles[kMaxJobRanges];
    void* userData;
    // With jobs this runs on several threads at once; the job index passed to it lets a callback
    // keep separate state per job.
    BatchCallback* batchCallback;
    CompletionCallback* completion;
    // Jobs receive a pointer to their entry here, so the record has to outlive every job of the
    // pass.
    JobArgument arguments[kMaxJobRanges];
    // How many hierarchies the job left at the start of its range for other systems. The pass
    // reads it only after the job has finished.
    int32_t keptCount[kMaxJobRanges];
};

// Allocates no live table: the first RegisterHierarchy does that, and a capacity of 0 is what the
// lookups test for until then.
TransformChangeDispatch::TransformChangeDispatch()
    : changedAny(0), changedHierarchies(kMemDynamicArray), registeredSystems(0), m_LiveTable(nullptr),
      m_LiveCapacity(0), m_LiveCount(0), m_MinimumNodesForJobs(kDefaultMinimumNodesForJobs)
{
    for (uint64_t& systems : kindSystems)
        systems = 0;
}

TransformChangeDispatch::~TransformChangeDispatch()
{
    // Hierarchies are not owned and may outlive the dispatch, so none may keep an index into the
    // list that goes away here.
    for (TransformHierarchy* hierarchy : changedHierarchies)
        hierarchy->queueSlot = -1;
    changedHierarchies.clear_dealloc();
    if (m_LiveTable != nullptr)
        MemoryFree(m_LiveTable, kMemDefault);
}

TransformChangeSystemHandle TransformChangeDispatch::RegisterSystem(uint64_t kindsMask)
{
    // A full mask has to be caught before the bit search below, because counting the trailing
    // zeros of 0 is undefined.
    if (registeredSystems == ~uint64_t(0))
    {
        core::string message = Format("Only up to %d systems are supported in TransformChangeDispatch", kMaxSystems);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return kInvalidTransformChangeSystem;
    }
    // The lowest free bit becomes the handle, so handles of systems that left are reused. With
    // registeredSystems 0b1011 the lowest zero is bit 2: the handle is 2 and its bit 0b100.
    TransformChangeSystemHandle handle = __builtin_ctzll(~registeredSystems);
    uint64_t bit = uint64_t(1) << handle;
    registeredSystems |= bit;
    kindsMask &= kAllKindsMask;
    // Only the dispatch's own masks per kind learn of the new system. Hierarchies hold copies of
    // three of them, which are refreshed in RegisterHierarchy and SetSystemInterested.
    for (uint32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
    {
        if ((kindsMask & (uint64_t(1) << kind)) != 0)
            kindSystems[kind] |= bit;
    }
    return handle;
}

// Takes the handle by reference and invalidates it at the end, so that a second call with the same
// variable returns quietly at the first test.
void TransformChangeDispatch::UnregisterSystem(TransformChangeSystemHandle& handle)
{
    if (handle == kInvalidTransformChangeSystem)
        return;
    if (!IsValidHandle(handle))
    {
        ReportBadHandle("UnregisterSystem", handle);
        return;
    }
    const uint64_t keep = ~(uint64_t(1) << handle);
    registeredSystems &= keep;
    for (uint64_t& systems : kindSystems)
        systems &= keep;
    // Without this a pending bit of the old system would make the next holder of the same handle
    // start passes for changes that are not its own.
    changedAny &= keep;

    // The bit is handed to the next system that registers: nothing of this
    // one may stay in the nodes, or the newcomer would inherit its interests
    // and receive its changes. Free nodes are cleared too, since a node taken
    // from the free chain need not be reset by every path that fills it.
    for (uint32_t slot = 0; slot < m_LiveCapacity; ++slot)
    {
        TransformHierarchy* hierarchy = m_LiveTable[slot];
        if (hierarchy == nullptr)
            continue;
        for (uint32_t node = 0; node < hierarchy->capacity; ++node)
        {
            hierarchy->watchingSystems[node] &= keep;
            hierarchy->changedSystems[node] &= keep;
        }
        // A hierarchy left with no pending bits stays in the queue for now; the next pass that
        // runs finds nothing remaining and drops it.
        hierarchy->changedAny &= keep;
        hierarchy->positionSystems &= keep;
        hierarchy->rotationSystems &= keep;
        hierarchy->scaleSystems &= keep;
    }
    handle = kInvalidTransformChangeSystem;
}

void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t node,
                                                  TransformChangeSystemHandle handle, bool interested)
{
    if (!IsValidHandle(handle))
    {
        ReportBadHandle("SetSystemInterested", handle);
        return;
    }
    if (node >= hierarchy.capacity)
    {
        ReportBadNode("SetSystemInterested", node, hierarchy.capacity);
        return;
    }
    // The hierarchy's copies date from its registration or the last call here, so a system
    // registered since then is missing from them. They are brought up to date before the system
    // starts to watch a node.
    hierarchy.positionSystems = kindSystems[kTransformChangePosition];
    hierarchy.rotationSystems = kindSystems[kTransformChangeRotation];
    hierarchy.scaleSystems = kindSystems[kTransformChangeScale];
    const uint64_t bit = uint64_t(1) << handle;
    if (interested)
    {
        hierarchy.watchingSystems[node] |= bit;
    }
    else
    {
        hierarchy.watchingSystems[node] &= ~bit;
        // Losing interest also discards a change not yet collected. The hierarchy's changedAny
        // keeps its bit, since other nodes may still hold it; at worst a pass walks the hierarchy
        // and reports nothing.
        hierarchy.changedSystems[node] &= ~bit;
    }
}

bool TransformChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t node,
                                                 TransformChangeSystemHandle handle) const
{
    if (!IsValidHandle(handle))
    {
        ReportBadHandle("IsSystemInterested", handle);
        return false;
    }
    if (node >= hierarchy.capacity)
    {
        ReportBadNode("IsSystemInterested", node, hierarchy.capacity);
        return false;
    }
    return (hierarchy.watchingSystems[node] & (uint64_t(1) << handle)) != 0;
}

// The union of the systems listening to the given kinds; bits beyond the known kinds are ignored.
// If one kind has systems 0 and 2 and another only system 2, asking for both gives 0b101.
uint64_t TransformChangeDispatch::GetCombinedMask(uint64_t kindsMask) const
{
    uint64_t systems = 0;
    for (uint32_t kind = 0; kind < kTransformChangeKindCount; ++kind)
    {
        if ((kindsMask & (uint64_t(1) << kind)) != 0)
            systems |= kindSystems[kind];
    }
    return systems;
}

void TransformChangeDispatch::QueueHierarchy(TransformHierarchy& hierarchy)
{
    // Merged before the early return, because a hierarchy already in the queue may have gained
    // bits of further systems since it was added.
    changedAny |= hierarchy.changedAny;
    // queueSlot doubles as the mark of membership: any value but -1 means the hierarchy is already
    // listed, so it can't be entered twice.
    if (hierarchy.queueSlot != -1 || hierarchy.changedAny == 0)
        return;
    // Growth doubles from 1, as emplace_back does from an empty array.
    if (changedHierarchies.size() == changedHierarchies.capacity() &&
        !changedHierarchies.reserve(changedHierarchies.empty() ? 1 : changedHierarchies.capacity() * 2))
        return;
    // The index is remembered so that UnregisterHierarchy can remove the entry without a search.
    // When the reserve above fails, the slot stays -1 and a later call tries again.
    hierarchy.queueSlot = static_cast<int32_t>(changedHierarchies.size());
    changedHierarchies.push_back(&hierarchy);
}

namespace
{
// Whether the first used steps of the chain from node 0 are the nodes 0 to
// used - 1 in storage order (what a freshly built hierarchy holds). The links
// are compared side by side rather than followed one after the other.
bool IsChainInStorageOrder(const int32_t* nextNode, uint32_t used, uint32_t capacity)
{
    // The comparison below reads links up to index used - 2, so a count beyond the capacity would
    // run past the array.
    if (used > capacity)
        return false;
    // Differences are gathered by xor and or, four links a step, without a
    // branch or a compare per link.
    uint32_t mismatches = 0;
    uint32_t node = 0;
    // With used = 6 this loop runs once and compares links 0 to 3 with 1 to 4; the tail loop then
    // compares link 4 with 5. The link of the last used node is never read, as it leads out of the
    // counted part. For 0 or 1 used nodes neither loop runs and the answer is true.
    for (; node + 4 < used; node += 4)
    {
        mismatches |= (static_cast<uint32_t>(nextNode[node]) ^ (node + 1)) |
                      (static_cast<uint32_t>(nextNode[node + 1]) ^ (node + 2)) |
                      (static_cast<uint32_t>(nextNode[node + 2]) ^ (node + 3)) |
                      (static_cast<uint32_t>(nextNode[node + 3]) ^ (node + 4));
    }
    for (; node + 1 < used; ++node)
        mismatches |= static_cast<uint32_t>(nextNode[node]) ^ (node + 1);
    return mismatches == 0;
}
}

void TransformChangeDispatch::ProcessRangeJob(void* argument)
{
    PassRecord::JobArgument& job = *static_cast<PassRecord::JobArgument*>(argument);
    ProcessRange(*job.record, job.jobIndex);
}

// Walks the hierarchies of one range and reports their changed nodes. A batch may span several
// hierarchies, so the callback must take the hierarchy from each entry.
void TransformChangeDispatch::ProcessRange(PassRecord& record, uint32_t jobIndex)
{
    const uint64_t mask = record.systemsMask;
    const JobRange& range = record.ranges[jobIndex];
    TransformHierarchy** entries = record.list + range.start;
    TransformNodeRef batchNodes[kBatchSize];
    uint64_t batchMasks[kBatchSize];
    uint32_t batchCount = 0;
    int32_t kept = 0;

    auto visit = [&](TransformHierarchy* hierarchy, uint32_t node) {
        const uint64_t changed = hierarchy->changedSystems[node] & mask;
        if (changed != 0)
        {
            // Only the bits of this pass are cleared; the rest wait for their own systems. With
            // changedSystems 0b0110 and mask 0b0010, the node is reported with 0b0010 and keeps
            // 0b0100. Clearing on the visit also means that a node is reported at most once per
            // pass.
            hierarchy->changedSystems[node] &= ~mask;
            batchNodes[batchCount] = TransformNodeRef{hierarchy, node};
            batchMasks[batchCount] = changed;
            if (++batchCount == kBatchSize)
            {
                // The batch arrays live on this stack and are refilled afterwards, so a callback
                // has to copy whatever it wants to keep.
                record.batchCallback(record.userData, jobIndex, batchNodes, batchMasks, batchCount);
                batchCount = 0;
            }
        }
    };

    for (int32_t i = 0; i < range.count; ++i)
    {
        TransformHierarchy* hierarchy = entries[i];
        // Read once, before the walk. What is left after removing the served systems decides
        // whether the hierarchy stays queued.
        const uint64_t rest = hierarchy->changedAny;
        uint64_t remaining = rest;
        if ((rest & mask) != 0)
        {
            // The used nodes are subtreeSize[0] steps of the chain from the
            // root; counting the steps keeps the report within the bound the
            // callers reserved for this hierarchy.
            const uint32_t capacity = hierarchy->capacity;
            // With capacity 0 the node arrays are not touched at all.
            const uint32_t used = capacity != 0 ? hierarchy->subtreeSize[0] : 0;
            if (IsChainInStorageOrder(hierarchy->nextNode, used, capacity))
            {
                // The chain runs 0, 1, 2, ...: the same nodes in the same
                // order as the walk, without waiting for each link to load.
                for (uint32_t node = 0; node < used; ++node)
                    visit(hierarchy, node);
            }
            else
            {
                int32_t node = 0;
                // Three limits end the walk: the number of used nodes, a negative link, and an
                // index outside the arrays.
                for (uint32_t step = 0; step < used && node >= 0 && static_cast<uint32_t>(node) < capacity; ++step)
                {
                    visit(hierarchy, static_cast<uint32_t>(node));
                    node = hierarchy->nextNode[node];
                }
            }
            remaining = rest & ~mask;
            hierarchy->changedAny = remaining;
        }
        if (remaining != 0)
        {
            // Kept entries are packed to the front of the job's own range. As kept never exceeds
            // i, no entry is overwritten before it has been read.
            entries[kept++] = hierarchy;
            // A job can't know the final index, which depends on how many entries the ranges
            // before it keep. Until the pass assigns it, -2 says that the hierarchy is listed but
            // its position is open.
            hierarchy->queueSlot = -2;
        }
        else
        {
            hierarchy->queueSlot = -1;
        }
    }
    // Hands over the last, partly filled batch; without it up to kBatchSize - 1 changes would be
    // lost, since their bits are already cleared.
    if (batchCount != 0)
        record.batchCallback(record.userData, jobIndex, batchNodes, batchMasks, batchCount);
    record.keptCount[jobIndex] = kept;
}

void TransformChangeDispatch::ProcessChanges(uint64_t systemsMask, BatchCallback* batchCallback, void* userData,
                                             CompletionCallback* completion)
{
    const size_t walkedNodes = (changedAny & systemsMask) != 0 ? CountUpperBound(systemsMask) : 0;
    ProcessChangesOfSize(systemsMask, batchCallback, userData, completion, walkedNodes);
}

// The node count serves only to choose between jobs and the calling thread. It is a parameter so
// that callers which already counted for their output storage need not walk the queue twice.
void TransformChangeDispatch::ProcessChangesOfSize(uint64_t systemsMask, BatchCallback* batchCallback,
                                                   void* userData, CompletionCallback* completion,
                                                   size_t walkedNodes)
{
    if ((changedAny & systemsMask) == 0 || changedHierarchies.empty() || batchCallback == nullptr)
    {
        if (batchCallback == nullptr)
            LogString("TransformChangeDispatch::ProcessChanges: no batch callback given", __FILE__, __LINE__,
                      kLogModeError);
        // The completion also runs when there is nothing to do or no batch callback was given, so
        // a caller can count on exactly one call per pass.
        if (completion != nullptr)
            completion(userData);
        return;
    }

    // The calling thread waits for every job, so a record on its stack is a
    // sound fallback when the temporary job memory is exhausted.
    PassRecord fallback;
    PassRecord* record = static_cast<PassRecord*>(
        MemoryAllocate(sizeof(PassRecord), alignof(PassRecord), kMemTempJobAlloc, kAllocateOptionNone, __FILE__,
                       __LINE__));
    const bool allocated = record != nullptr;
    record = allocated ? new (record) PassRecord() : &fallback;

    record->systemsMask = systemsMask;
    record->list = changedHierarchies.data();
    record->userData = userData;
    record->batchCallback = batchCallback;
    record->completion = completion;
    record->jobCount = SplitJobRanges(record->ranges, static_cast<int32_t>(changedHierarchies.size()), 1);

    // Small passes stay on this thread. The list is still cut into the same ranges, so a callback
    // with state per job index behaves alike on both paths.
    if (walkedNodes < m_MinimumNodesForJobs)
    {
        // The same ranges, job indices and kept lists, on this thread.
        for (int32_t job = 0; job < record->jobCount; ++job)
        {
            record->keptCount[job] = 0;
            ProcessRange(*record, static_cast<uint32_t>(job));
        }
        changedAny &= ~systemsMask;
    }
    else
    {
        {
            JobBatchDispatcher dispatcher;
            for (int32_t job = 0; job < record->jobCount; ++job)
            {
                record->keptCount[job] = 0;
                record->arguments[job] = PassRecord::JobArgument{record, static_cast<uint32_t>(job)};
                dispatcher.ScheduleJob(record->handles[job], &ProcessRangeJob, &record->arguments[job]);
            }
            dispatcher.Kick();
        }
        // Jobs write only the masks of hierarchies and nodes; the dispatch's own mask is changed
        // here, by the calling thread alone.
        changedAny &= ~systemsMask;
        // No kept count or callback result may be used before all groups are done, and the record
        // must not be freed earlier.
        for (int32_t job = record->jobCount - 1; job >= 0; --job)
            WaitForJobGroup(record->handles[job]);
    }

    // Every job has moved the hierarchies it kept to the start of its range.
    // Closing the gaps range by range, in order, moves each kept entry at most
    // once and can lose none of them.
    TransformHierarchy** list = changedHierarchies.data();
    size_t length = 0;
    for (int32_t job = 0; job < record->jobCount; ++job)
    {
        const JobRange& range = record->ranges[job];
        // With ranges starting at 0 and 4 that kept 1 and 2 entries, entry 0 stays and entries 4
        // and 5 move to 1 and 2. The target index never passes the source index, so copying
        // forwards is enough. Each entry trades its -2 for its real index here.
        for (int32_t i = 0; i < record->keptCount[job]; ++i)
        {
            TransformHierarchy* hierarchy = list[range.start + i];
            hierarchy->queueSlot = static_cast<int32_t>(length);
            list[length++] = hierarchy;
        }
    }
    changedHierarchies.resize_uninitialized(length);

    if (completion != nullptr)
        completion(userData);
    if (allocated)
    {
        // The record was built by placement new in raw memory, so it is destroyed by hand before
        // the memory goes back. The fallback on the stack needs neither.
        record->~PassRecord();
        MemoryFree(record, kMemTempJobAlloc);
    }
}

namespace
{
void CountBatch(void* userData, uint32_t, const TransformNodeRef*, const uint64_t*, uint32_t)
{
    // Counts batches, not nodes: the caller only asks whether there was at least one, and a batch
    // is never empty.
    static_cast<std::atomic<uint32_t>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}

// Storage reserved to the upper bound before the pass; each batch takes its
// place by one fetch-add and copies its entries there without a lock.
struct GatherContext
{
    TransformNodeRef* nodes;
    // Null when the caller wants the nodes without their masks.
    uint64_t* masks;
    std::atomic<uint32_t> count;
};

void GatherBatch(void* userData, uint32_t, const TransformNodeRef* nodes, const uint64_t* changeMasks, uint32_t count)
{
    GatherContext& context = *static_cast<GatherContext*>(userData);
    // Relaxed order is enough, because the counter only has to give each batch a range of its own;
    // the entries are read after the pass has waited for its jobs. Batches land in the order in
    // which they arrive, so the order between batches can differ from pass to pass.
    const uint32_t position = context.count.fetch_add(count, std::memory_order_relaxed);
    memcpy(context.nodes + position, nodes, count * sizeof(TransformNodeRef));
    if (context.masks != nullptr)
        memcpy(context.masks + position, changeMasks, count * sizeof(uint64_t));
}
} // namespace

// Runs a real pass, because changedAny may be set with no node left that holds the bit. The pass
// consumes what it finds: the bits are cleared, and a second call straight afterwards answers
// false.
bool TransformChangeDispatch::HasChanges(uint64_t systemsMask)
{
    if ((changedAny & systemsMask) == 0)
        return false;
    std::atomic<uint32_t> batches{0};
    ProcessChanges(systemsMask, &CountBatch, &batches, nullptr);
    return batches.load(std::memory_order_relaxed) != 0;
}

size_t TransformChangeDispatch::CountUpperBound(uint64_t systemsMask) const
{
    size_t bound = 0;
    for (const TransformHierarchy* hierarchy : changedHierarchies)
    {
        // Uses the same test as ProcessRange, and every used node counts whether it changed or
        // not. Two matching hierarchies of 10 and 200 nodes give 210, even if a single node
        // changed.
        if ((hierarchy->changedAny & systemsMask) != 0 && hierarchy->capacity != 0)
            bound += hierarchy->subtreeSize[0];
    }
    return bound;
}

uint32_t TransformChangeDispatch::GetChangedTransforms(TransformChangeSystemHandle handle,
                                                       dynamic_array<TransformNodeRef>& output)
{
    if (!IsValidHandle(handle))
    {
        ReportBadHandle("GetChangedTransforms", handle);
        output.resize_uninitialized(0);
        return 0;
    }
    const uint64_t systemsMask = uint64_t(1) << handle;
    const size_t bound = (changedAny & systemsMask) != 0 ? CountUpperBound(systemsMask) : 0;
    // Sized for the worst case up front, because the jobs write into the array at the same time
    // and it can't grow under them. It is cut down to the real count at the end.
    output.resize_uninitialized(bound);
    if (output.size() != bound)
    {
        // The array could not grow (already reported): leave the changes
        // pending for a later call rather than drop them.
        output.resize_uninitialized(0);
        return 0;
    }
    GatherContext context{output.data(), nullptr, {0}};
    if (bound != 0)
        ProcessChangesOfSize(systemsMask, &GatherBatch, &context, nullptr, bound);
    const uint32_t count = context.count.load(std::memory_order_relaxed);
    output.resize_uninitialized(count);
    return count;
}

// Like GetChangedTransforms, but for several systems at once: masks[i] belongs to output[i] and
// holds those of the requested systems that have a change there.
uint32_t TransformChangeDispatch::GetChangedTransformsAndMasks(uint64_t systemsMask,
                                                               dynamic_array<TransformNodeRef>& output,
                                                               dynamic_array<uint64_t>& masks)
{
    const size_t bound = (changedAny & systemsMask) != 0 ? CountUpperBound(systemsMask) : 0;
    output.resize_uninitialized(bound);
    masks.resize_uninitialized(bound);
    // Both arrays must have reached the bound before the pass starts, since the pass clears the
    // pending bits and its entries could not be gathered again.
    if (output.size() != bound || masks.size() != bound)
    {
        output.resize_uninitialized(0);
        masks.resize_uninitialized(0);
        return 0;
    }
    GatherContext context{output.data(), masks.data(), {0}};
    if (bound != 0)
        ProcessChangesOfSize(systemsMask, &GatherBatch, &context, nullptr, bound);
    const uint32_t count = context.count.load(std::memory_order_relaxed);
    output.resize_uninitialized(count);
    masks.resize_uninitialized(count);
    return count;
}

uint32_t TransformChangeDispatch::FindLiveSlot(const TransformHierarchy* hierarchy) const
{
    if (m_LiveCapacity == 0)
        return UINT32_MAX;
    const uint32_t capacityMask = m_LiveCapacity - 1;
    // Linear probing that wraps at the end of the table. It stops because RegisterHierarchy keeps
    // at least half the slots empty, so a null slot is always reached.
    for (uint32_t slot = HashPointer(hierarchy, capacityMask);; slot = (slot + 1) & capacityMask)
    {
        if (m_LiveTable[slot] == hierarchy)
            return slot;
        if (m_LiveTable[slot] == nullptr)
            return UINT32_MAX;
    }
}

bool TransformChangeDispatch::GrowLiveTable()
{
    const uint32_t newCapacity = m_LiveCapacity == 0 ? 64 : m_LiveCapacity * 2;
    // Doubling 0x80000000 wraps to 0, which this catches.
    if (newCapacity < m_LiveCapacity)
        return false;
    TransformHierarchy** table = static_cast<TransformHierarchy**>(
        MemoryAllocate(sizeof(TransformHierarchy*) * newCapacity, alignof(TransformHierarchy*), kMemDefault,
                       kAllocateOptionNone, __FILE__, __LINE__));
    if (table == nullptr)
        return false;
    memset(table, 0, sizeof(TransformHierarchy*) * newCapacity);
    const uint32_t capacityMask = newCapacity - 1;
    // Every entry is placed anew, since its home slot depends on the capacity. The old table is
    // freed only afterwards, so a failed allocation leaves the current one intact.
    for (uint32_t old = 0; old < m_LiveCapacity; ++old)
    {
        TransformHierarchy* hierarchy = m_LiveTable[old];
        if (hierarchy == nullptr)
            continue;
        uint32_t slot = HashPointer(hierarchy, capacityMask);
        while (table[slot] != nullptr)
            slot = (slot + 1) & capacityMask;
        table[slot] = hierarchy;
    }
    if (m_LiveTable != nullptr)
        MemoryFree(m_LiveTable, kMemDefault);
    m_LiveTable = table;
    m_LiveCapacity = newCapacity;
    return true;
}

void TransformChangeDispatch::RegisterHierarchy(TransformHierarchy& hierarchy)
{
    // Done before the lookup, so that registering a known hierarchy again still refreshes its
    // copies of the system masks.
    hierarchy.positionSystems = kindSystems[kTransformChangePosition];
    hierarchy.rotationSystems = kindSystems[kTransformChangeRotation];
    hierarchy.scaleSystems = kindSystems[kTransformChangeScale];
    if (FindLiveSlot(&hierarchy) != UINT32_MAX)
        return;
    // Grows before more than half the slots are used: 32 entries fit into 64 slots, and the 33rd
    // (66 > 64) doubles the table to 128.
    if ((m_LiveCount + 1) * 2 > m_LiveCapacity && !GrowLiveTable())
    {
        LogString("TransformChangeDispatch could not record a new hierarchy: systems that unregister will leave "
                  "their bits in it",
                  __FILE__, __LINE__, kLogModeError);
        return;
    }
    const uint32_t capacityMask = m_LiveCapacity - 1;
    uint32_t slot = HashPointer(&hierarchy, capacityMask);
    while (m_LiveTable[slot] != nullptr)
        slot = (slot + 1) & capacityMask;
    m_LiveTable[slot] = &hierarchy;
    ++m_LiveCount;
}

void TransformChangeDispatch::UnregisterHierarchy(TransformHierarchy& hierarchy)
{
    const int32_t queueSlot = hierarchy.queueSlot;
    // The slot is checked against the list itself, which also covers -1 and the open -2.
    if (queueSlot >= 0 && static_cast<size_t>(queueSlot) < changedHierarchies.size() &&
        changedHierarchies[queueSlot] == &hierarchy)
    {
        // The last entry fills the gap, so removal takes constant time but changes the queue
        // order.
        TransformHierarchy* last = changedHierarchies[changedHierarchies.size() - 1];
        changedHierarchies[queueSlot] = last;
        last->queueSlot = queueSlot;
        changedHierarchies.pop_back();
    }
    // Has to follow the swap: when the hierarchy was itself the last entry, the swap has just
    // written the old index back into it.
    hierarchy.queueSlot = -1;

    uint32_t slot = FindLiveSlot(&hierarchy);
    if (slot == UINT32_MAX)
        return;
    // Backward-shift deletion keeps every probe chain unbroken without
    // tombstones.
    const uint32_t capacityMask = m_LiveCapacity - 1;
    m_LiveTable[slot] = nullptr;
    for (uint32_t next = (slot + 1) & capacityMask; m_LiveTable[next] != nullptr; next = (next + 1) & capacityMask)
    {
        const uint32_t home = HashPointer(m_LiveTable[next], capacityMask);
        // The entry at next may move into the hole when its home does not lie
        // in the cyclic interval (slot, next].
        const bool homeInInterval = slot <= next ? (home > slot && home <= next) : (home > slot || home <= next);
        if (!homeInInterval)
        {
            m_LiveTable[slot] = m_LiveTable[next];
            m_LiveTable[next] = nullptr;
            // The moved entry leaves a new hole behind, and the scan goes on from there until it
            // meets an empty slot.
            slot = next;
        }
    }
    --m_LiveCount;
}

// Visits in table order, which follows the address hashes and not the registration. The function
// must not register or unregister hierarchies: a removal shifts entries and a growth places them
// anew, so some could be missed or visited twice.
void TransformChangeDispatch::ForEachLiveHierarchy(void (*function)(TransformHierarchy& hierarchy, void* userData),
                                                   void* userData) const
{
    for (uint32_t slot = 0; slot < m_LiveCapacity; ++slot)
    {
        if (m_LiveTable[slot] != nullptr)
            function(*m_LiveTable[slot], userData);
    }
}

namespace
{
RuntimeLifetimeStatic<TransformChangeDispatch> s_TransformChangeDispatch("Transform", "TransformChangeDispatch",
                                                                         kRuntimeLifetimeCreateAtInitialize, -2,
                                                                         kMemDefault, 16);
} // namespace

TransformChangeDispatch& GetTransformChangeDispatch()
{
    // GetOrCreate fails only when the memory manager cannot serve one small
    // object, which it reports and treats as fatal for the engine's state.
    TransformChangeDispatch* dispatch = s_TransformChangeDispatch.GetOrCreate();
    if (dispatch == nullptr)
    {
        // A function-local static is built on first use and stays the same object, so systems and
        // hierarchies registered through it are found again by later calls that end up here.
        static TransformChangeDispatch s_Emergency;
        return s_Emergency;
    }
    return *dispatch;
}
