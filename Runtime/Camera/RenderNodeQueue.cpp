/*
 * Turns the visible lists of culling into one dense array of render nodes. Begin sizes the queue's
 * array for the worst case, splits the lists into ranges and starts one job per range; each job
 * fills nodes in its own part of the array through the per-type callback table, or defers entries.
 * When the jobs are done a combine step closes the gaps. End waits for that, handles the deferred
 * entries on the calling thread, appends projector nodes and frees the shared context, so each
 * context from Begin has to be handed to End once. Node data lives in pages that the queue owns
 * and frees after its nodes.
 */
#include "Runtime/Camera/RenderNodeQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <new>

// Contract of a prepare function: starting at job.position, take each visible
// entry whose renderer has the function's type and stop at the first entry of
// another type or at endPosition, leaving position there. Entries pending
// removal and renderers with nothing to draw are skipped; the job variant
// defers what needs the main thread (DeferRenderNodeToMainThread). A filled
// node goes to nodes[outputIndex], which then advances.

namespace
{
// One row per renderer type. The jobs read it without a lock, so rows must not be registered while
// a prepare is running.
RenderNodeCallbacks g_RenderNodeRows[kRenderNodeCallbackRowCount];
RenderNodeProjectorSource g_RenderNodeProjectors;
} // namespace

// Everything one prepare shares between Begin, the jobs and End. The jobs and the combine step
// keep pointers to it, so it stays at one address until End destroys it.
struct RenderNodeQueuePrepareContext
{
    RenderNodeQueue* queue = nullptr;
    // The queue's node count before this prepare. The slots of all ranges are counted from here,
    // so nodes already in the queue are left alone.
    int32_t startNodeCount = 0;
    // Copies of the caller's list records. The index and scene-node arrays they point to are not
    // copied and must stay valid until End returns.
    RenderNodeVisibleList lists[kRenderNodeVisibleListCount];
    uint32_t flags = 0;
    int32_t jobCount = 0;
    // Ranges over all lists laid end to end, not over a single list; a range can start in one list
    // and finish in another.
    JobRange ranges[kMaxJobRanges];
    RenderNodePrepareJob jobs[kMaxJobRanges];
    // In-place storage for the jobs' page buffers and deferred lists. A job
    // writes its page buffer for every node, so each buffer has its own
    // cache lines, as the job records have.
    struct alignas(64) PageBufferSlot
    {
        alignas(RenderNodePageBuffer) unsigned char bytes[sizeof(RenderNodePageBuffer)];
    };
    // Raw storage: only the first jobCount slots hold constructed objects, and End destroys
    // exactly those.
    PageBufferSlot pageStorage[kMaxJobRanges];
    alignas(dynamic_array<RenderNodeDeferredEntry>) unsigned char
        deferredStorage[kMaxJobRanges][sizeof(dynamic_array<RenderNodeDeferredEntry>)];
    JobGroupHandle jobGroup;
    // What each row's beginPrepare returned, handed to its endPrepare at the end. Jobs working on
    // the same type get the same pointer.
    void* perTypeScratch[kRenderNodeCallbackRowCount] = {};
    // The scene's light probes the nodes sample, taken on the main thread
    // when the jobs are scheduled (none without kRenderNodePrepareLightProbes).
    LightProbeData lightProbes;
};

// ---- Pages ------------------------------------------------------------------

RenderNodePageAllocator::RenderNodePageAllocator(const char* name, MemLabel label, int32_t maxPages)
    : m_Name(name), m_Label(label), m_MaxPages(maxPages > 0 ? maxPages : 1), m_Table(nullptr), m_Count(0)
{
}

RenderNodePageAllocator::~RenderNodePageAllocator()
{
    FreeAll();
    if (m_Table != nullptr)
        MemoryFree(m_Table, m_Label);
}

// The test and the allocation are not atomic. Begin therefore calls this before it starts the
// jobs, so that AllocatePage finds the table ready when jobs call it.
void RenderNodePageAllocator::EnsureTable()
{
    if (m_Table != nullptr)
        return;
    m_Table = static_cast<uint8_t**>(MemoryAllocate(sizeof(uint8_t*) * size_t(m_MaxPages), alignof(uint8_t*),
                                                    m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    std::memset(m_Table, 0, sizeof(uint8_t*) * size_t(m_MaxPages));
}

uint8_t* RenderNodePageAllocator::AllocatePage(size_t bytes)
{
    EnsureTable();
    // The atomic add gives each caller a slot of its own, so the table write below needs no lock.
    // With a maximum of 4, the fifth caller gets slot 4, which is refused, and the count goes back
    // to 4.
    const int32_t slot = m_Count.fetch_add(1, std::memory_order_relaxed);
    if (slot >= m_MaxPages)
    {
        m_Count.fetch_sub(1, std::memory_order_relaxed);
        // The limit is a number of pages, and the message converts it at the minimum page size; a
        // page of any size takes one slot.
        const core::string limit =
            FormatBytes(int64_t(m_MaxPages) * int64_t(RenderNodePageBuffer::kMinimumPageSize));
        const core::string message =
            Format("%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name, limit.c_str());
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    // Running out of memory gives the caller null here as well, like a full table does, so callers
    // have to handle null.
    uint8_t* page = static_cast<uint8_t*>(
        MemoryAllocate(bytes, 64, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    // A failed allocation leaves a null slot behind, which FreeAll skips.
    m_Table[slot] = page;
    return page;
}

// Ends the life of every page handed out, so no node may still use page data and no job may be
// allocating. The table itself is kept for the next use; only the destructor frees it.
void RenderNodePageAllocator::FreeAll()
{
    const int32_t count = m_Count.load(std::memory_order_acquire);
    for (int32_t i = 0; i < count && m_Table != nullptr; ++i)
    {
        if (m_Table[i] != nullptr)
            MemoryFree(m_Table[i], m_Label);
        m_Table[i] = nullptr;
    }
    m_Count.store(0, std::memory_order_release);
}

int32_t RenderNodePageAllocator::GetPageCount() const
{
    return m_Count.load(std::memory_order_acquire);
}

// ---- Queue ------------------------------------------------------------------

RenderNodeQueue::RenderNodeQueue(MemLabel label) : m_Nodes(label), m_Pages("RenderNodeQueue", label)
{
}

RenderNodeQueue::~RenderNodeQueue()
{
    // The cleanup callback gets the queue and the node's index, so it runs while the array and the
    // pages are still there. References are released after it, and array and pages go last.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        BaseRendererNode& node = m_Nodes[i];
        if (node.cleanup != nullptr)
            node.cleanup(*this, int32_t(i));
        ReleaseRenderNodeReferences(node);
    }
    m_Nodes.clear_dealloc();
    m_Pages.FreeAll();
}

// ---- Table ------------------------------------------------------------------

void RegisterRenderNodeCallbacks(uint32_t type, RenderNodePrepareFunc* prepareOnMainThread,
                                 RenderNodePrepareFunc* prepareInJob, RenderNodeBeginPrepareFunc* beginPrepare,
                                 RenderNodeEndPrepareFunc* endPrepare)
{
    if (type >= uint32_t(kRenderNodeCallbackRowCount))
        return;
    // Replaces the whole row: a null argument removes the callback registered before.
    g_RenderNodeRows[type] = RenderNodeCallbacks{prepareOnMainThread, prepareInJob, beginPrepare, endPrepare};
}

const RenderNodeCallbacks& GetRenderNodeCallbacks(uint32_t type)
{
    // A type past the table reads row 0 instead of failing.
    return g_RenderNodeRows[type < uint32_t(kRenderNodeCallbackRowCount) ? type : 0];
}

void SetRenderNodeProjectorSource(const RenderNodeProjectorSource& source)
{
    g_RenderNodeProjectors = source;
}

// ---- Jobs -------------------------------------------------------------------

const SceneNode& RenderNodePrepareJob::CurrentSceneNode() const
{
    // Two steps: position picks an entry of the visible list, and that entry is the index of the
    // scene node. With visible indices {4, 7, 9}, position 2 gives scene node 9. The position must
    // be inside the list.
    return sceneNodes[visibleIndices[position]];
}

RenderNodeQueue& RenderNodePrepareJob::GetQueue() const
{
    return *context->queue;
}

uint32_t RenderNodePrepareJob::GetFlags() const
{
    return context->flags;
}

const LightProbeData& RenderNodePrepareJob::GetLightProbes() const
{
    return context->lightProbes;
}

void* RenderNodePrepareJob::GetScratch(uint32_t type) const
{
    return type < uint32_t(kRenderNodeCallbackRowCount) ? context->perTypeScratch[type] : nullptr;
}

void DeferRenderNodeToMainThread(RenderNodePrepareJob& job)
{
    // Records only where the entry is, not the node, and leaves position to the caller. Capacity
    // doubles from 1, so a job that defers nothing allocates nothing for it here.
    dynamic_array<RenderNodeDeferredEntry>& deferred = *job.deferred;
    if (deferred.size() == deferred.capacity())
        deferred.reserve(deferred.capacity() == 0 ? 1 : deferred.capacity() * 2);
    deferred.push_back(RenderNodeDeferredEntry{job.listIndex, job.position});
}

float GetRenderNodeLODFade(const RenderNodePrepareJob& job)
{
    const SceneNode& node = job.CurrentSceneNode();
    // Group 0 means the entry is in no LOD group, so slot 0 of the masks and fades is never read.
    const uint32_t group = node.flags & kSceneNodeLODIndexMask;
    // The same bounds culling checks: a set or slot the data does not hold
    // leaves the entry unfaded.
    if (group == 0 || job.lodData == nullptr || int32_t(node.lodDataSet) >= job.lodDataCount)
        return 0.0f;
    const LODDataArray& data = job.lodData[node.lodDataSet];
    if (group >= data.count || data.masks == nullptr || data.fades == nullptr)
        return 0.0f;
    return LODFadeValue(node.lodMask, data.masks[group], data.fades[group]);
}

uint32_t GetRenderNodeEntryType(const SceneNode& node)
{
    if ((node.flags & kSceneNodePendingRemoval) != 0 || node.renderer == nullptr)
        return kRenderNodeNoEntryType;
    return node.renderer->GetFlags() & kRendererTypeMask;
}

namespace
{
RenderNodePrepareFunc* RenderNodeTableEntry(RenderNodePrepareFunc* const* table, uint32_t type,
                                            RenderNodePrepareFunc* fallback)
{
    return type < uint32_t(kRenderNodeCallbackRowCount) ? table[type] : fallback;
}

// Advances over the run of entries of the current entry's type.
template <class Visit>
void ForEachRenderNodeEntryOfRun(RenderNodePrepareJob& job, Visit&& visit)
{
    // Needs position to be on an entry, as the type is read before the loop tests the end.
    const uint32_t type = GetRenderNodeEntryType(job.CurrentSceneNode());
    while (job.position < job.endPosition)
    {
        const SceneNode& node = job.CurrentSceneNode();
        if (type == kRenderNodeNoEntryType || GetRenderNodeEntryType(node) != type)
            break;
        // The visitor runs before position advances, because deferring and the LOD fade both read
        // the current position.
        visit(node);
        ++job.position;
    }
}

void PrepareRenderNodeJobRange(RenderNodeQueuePrepareContext& context, int32_t jobIndex)
{
    RenderNodePrepareFunc* table[kRenderNodeCallbackRowCount];
    // The job function is used only when the row also has a main-thread function, which is what
    // takes the entries it defers. Rows without both defer their whole run.
    for (int t = 0; t < kRenderNodeCallbackRowCount; ++t)
        table[t] = g_RenderNodeRows[t].prepareOnMainThread != nullptr && g_RenderNodeRows[t].prepareInJob != nullptr
                       ? g_RenderNodeRows[t].prepareInJob
                       : &DefaultPrepareRenderNodesInJob;

    RenderNodePrepareJob& job = context.jobs[jobIndex];
    // Clips the job's range against each list in turn. With lists of 100 and 50 entries, a range
    // starting at 80 with 40 entries becomes positions 80 to 99 of the first list and 0 to 19 of
    // the second.
    const int32_t rangeStart = context.ranges[jobIndex].start;
    const int32_t rangeEnd = rangeStart + context.ranges[jobIndex].count;
    int32_t listStart = 0;
    for (int list = 0; list < kRenderNodeVisibleListCount; ++list)
    {
        const RenderNodeVisibleList& visible = context.lists[list];
        const int32_t listEnd = listStart + visible.count;
        const int32_t from = rangeStart > listStart ? rangeStart : listStart;
        const int32_t to = rangeEnd < listEnd ? rangeEnd : listEnd;
        if (from < to)
        {
            job.listIndex = list;
            job.visibleIndices = visible.indices;
            job.sceneNodes = visible.sceneNodes;
            job.lodData = visible.lodData;
            job.lodDataCount = visible.lodDataCount;
            job.position = from - listStart;
            job.endPosition = to - listStart;
            while (job.position < job.endPosition)
            {
                const uint32_t type = GetRenderNodeEntryType(job.CurrentSceneNode());
                // Skipped here because the run helper stops at once on such an entry.
                if (type == kRenderNodeNoEntryType)
                {
                    ++job.position;
                    continue;
                }
                const int32_t before = job.position;
                RenderNodeTableEntry(table, type, &DefaultPrepareRenderNodesInJob)(job);
                if (job.position == before)
                    ++job.position; // a function that consumed nothing must not stall the pass
            }
        }
        listStart = listEnd;
    }
}

void RenderNodeJobFunction(void* userData, uint32_t index)
{
    PrepareRenderNodeJobRange(*static_cast<RenderNodeQueuePrepareContext*>(userData), int32_t(index));
}

// Makes the node array dense: the holes each range leaves before the next
// range's start are filled with nodes moved from the end of the last range
// that still has nodes.
void CombineRenderNodeJobs(void* userData)
{
    RenderNodeQueuePrepareContext& context = *static_cast<RenderNodeQueuePrepareContext*>(userData);
    BaseRendererNode* nodes = context.queue->GetNodes().data();
    const int32_t base = context.startNodeCount;
    int32_t produced[kMaxJobRanges];
    // Each job fills its part from the front without gaps, so its output index alone tells how
    // many nodes it made.
    for (int32_t i = 0; i < context.jobCount; ++i)
        produced[i] = context.jobs[i].outputIndex - (base + context.ranges[i].start);

    // Becomes -1 when no job produced a node; the queue then keeps its starting count.
    int32_t last = context.jobCount - 1;
    while (last >= 0 && produced[last] == 0)
        --last;
    for (int32_t i = 0; i < last; ++i)
    {
        int32_t slot = base + context.ranges[i].start + produced[i];
        const int32_t holeEnd = base + context.ranges[i + 1].start;
        // Tests last again on each step, since emptying a range moves it down and it can reach i;
        // range i is then the final one and its hole is simply cut off.
        while (slot < holeEnd && i < last)
        {
            --produced[last];
            // A bytewise move: no constructor or destructor runs, and the old slot lies past the
            // new count, so one live copy of the node remains.
            std::memcpy(static_cast<void*>(&nodes[slot]), &nodes[base + context.ranges[last].start + produced[last]],
                        sizeof(BaseRendererNode));
            ++produced[i];
            ++slot;
            while (last > i && produced[last] == 0)
                --last;
        }
    }
    context.queue->nodeCount = last >= 0 ? base + context.ranges[last].start + produced[last] : base;
}
} // namespace

void DefaultPrepareRenderNodesInJob(RenderNodePrepareJob& job)
{
    ForEachRenderNodeEntryOfRun(job, [&job](const SceneNode&) { DeferRenderNodeToMainThread(job); });
}

void DefaultPrepareRenderNodesOnMainThread(RenderNodePrepareJob& job)
{
    ForEachRenderNodeEntryOfRun(job, [&job](const SceneNode& node) {
        RenderNodeRequest request{node.renderer, GetRenderNodeLODFade(job), uint32_t(job.outputIndex),
                                  job.pageBuffer, job.nodes, &job.GetLightProbes()};
        // The renderer returns the slot it filled, or 0xFFFFFFFF when it has nothing to draw. In
        // that case outputIndex stays and the next entry uses the same slot.
        const uint32_t filled = node.renderer->FillRenderNode(request);
        if (filled != 0xFFFFFFFFu)
            job.outputIndex = int32_t(filled) + 1;
    });
}

RenderNodeQueuePrepareContext* BeginPrepareRenderNodeQueue(RenderNodeQueue& queue,
                                                           const RenderNodeVisibleList lists[kRenderNodeVisibleListCount],
                                                           uint32_t flags, const JobGroupHandle* dependency)
{
    // Negative counts are taken as 0, both here and in the context's copies, so the total matches
    // the ranges the jobs walk.
    int32_t total = 0;
    for (int i = 0; i < kRenderNodeVisibleListCount; ++i)
        total += lists[i].count > 0 ? lists[i].count : 0;
    // With nothing visible no callback runs and no projectors are appended; End takes the null and
    // returns false.
    if (total == 0)
        return nullptr;

    void* memory = MemoryAllocate(sizeof(RenderNodeQueuePrepareContext), alignof(RenderNodeQueuePrepareContext),
                                  kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    RenderNodeQueuePrepareContext* context = new (memory) RenderNodeQueuePrepareContext();
    context->queue = &queue;
    context->flags = flags;
    if ((flags & kRenderNodePrepareLightProbes) != 0)
        context->lightProbes = GetSceneLightingData().probes;
    for (int i = 0; i < kRenderNodeVisibleListCount; ++i)
    {
        context->lists[i] = lists[i];
        if (context->lists[i].count < 0)
            context->lists[i].count = 0;
    }
    // Called for every row that has the callback, whether or not the lists hold that type, and
    // before the jobs start, as they may read the scratch pointer.
    for (int t = 0; t < kRenderNodeCallbackRowCount; ++t)
        if (g_RenderNodeRows[t].beginPrepare != nullptr)
            context->perTypeScratch[t] = g_RenderNodeRows[t].beginPrepare();

    // The jobs write into the array: it has its full size before they start
    // and is cut to the dense count at the end.
    int32_t projectorCount = 0;
    if ((flags & kRenderNodePrepareAppendProjectors) != 0 && g_RenderNodeProjectors.count != nullptr)
        projectorCount = g_RenderNodeProjectors.count();
    // Taken now because the combine step overwrites the queue's count.
    context->startNodeCount = queue.nodeCount;
    dynamic_array<BaseRendererNode>& nodes = queue.GetNodes();
    // One slot for each visible entry, the most the jobs and the deferred pass can need. With 10
    // nodes present, 250 entries and 3 projectors the array gets 263.
    const size_t capacity = size_t(queue.nodeCount) + size_t(total) + size_t(projectorCount);
    nodes.resize_uninitialized(capacity, true);
    if (nodes.size() != capacity)
    {
        // No room for the nodes (already reported): nothing is prepared.
        for (int t = 0; t < kRenderNodeCallbackRowCount; ++t)
            if (g_RenderNodeRows[t].endPrepare != nullptr)
                g_RenderNodeRows[t].endPrepare(context->perTypeScratch[t]);
        context->~RenderNodeQueuePrepareContext();
        MemoryFree(context, kMemTempJobAlloc);
        return nullptr;
    }

    context->jobCount = SplitJobRanges(context->ranges, total, kRenderNodeMinimumEntriesPerJob);
    queue.GetPages().EnsureTable();
    for (int32_t i = 0; i < context->jobCount; ++i)
    {
        RenderNodePrepareJob& job = context->jobs[i];
        // A raw pointer into the array, so the array must not be resized until the jobs have
        // finished.
        job.nodes = nodes.data();
        // The output starts at the same offset as the input range. As one entry gives at most one
        // node, two jobs never write the same slot.
        job.outputIndex = queue.nodeCount + context->ranges[i].start;
        job.pageBuffer = new (context->pageStorage[i].bytes) RenderNodePageBuffer(queue.GetPages());
        job.deferred = new (context->deferredStorage[i]) dynamic_array<RenderNodeDeferredEntry>(kMemTempJobAlloc);
        job.context = context;
        // The job's first page.
        job.pageBuffer->Allocate(0);
    }

    if (dependency != nullptr && dependency->IsValid())
        ScheduleParallelJobAfter(context->jobGroup, &RenderNodeJobFunction, context, context->jobCount, *dependency,
                                 &CombineRenderNodeJobs);
    else
        ScheduleParallelJob(context->jobGroup, &RenderNodeJobFunction, context, context->jobCount,
                            &CombineRenderNodeJobs);
    return context;
}

bool EndPrepareRenderNodeQueue(RenderNodeQueuePrepareContext* context)
{
    if (context == nullptr)
        return false;
    // The queue's count is final only after this, as the combine step sets it when the jobs are
    // done.
    WaitForJobGroup(context->jobGroup);
    RenderNodeQueue& queue = *context->queue;

    RenderNodePrepareFunc* table[kRenderNodeCallbackRowCount];
    for (int t = 0; t < kRenderNodeCallbackRowCount; ++t)
        table[t] = g_RenderNodeRows[t].prepareOnMainThread != nullptr ? g_RenderNodeRows[t].prepareOnMainThread
                                                                      : &DefaultPrepareRenderNodesOnMainThread;

    // Deferred nodes go behind the dense ones. They fit because each deferred entry had a slot
    // reserved: of 250 entries with 50 deferred, the jobs leave at most 200 nodes.
    int32_t count = queue.nodeCount;
    for (int32_t i = 0; i < context->jobCount; ++i)
    {
        RenderNodePrepareJob& job = context->jobs[i];
        for (const RenderNodeDeferredEntry& entry : *job.deferred)
        {
            const RenderNodeVisibleList& list = context->lists[entry.listIndex];
            job.listIndex = entry.listIndex;
            job.visibleIndices = list.indices;
            job.sceneNodes = list.sceneNodes;
            job.lodData = list.lodData;
            job.lodDataCount = list.lodDataCount;
            job.position = entry.position;
            // A window of one entry. The main-thread functions take whole runs, and the entries
            // that follow may already have been handled by the job.
            job.endPosition = entry.position + 1;
            job.outputIndex = count;
            const uint32_t type = GetRenderNodeEntryType(job.CurrentSceneNode());
            if (type != kRenderNodeNoEntryType)
                RenderNodeTableEntry(table, type, &DefaultPrepareRenderNodesOnMainThread)(job);
            // Read back because the function may have skipped the entry; the count then stays and
            // the next deferred node takes that slot.
            count = job.outputIndex;
        }
    }
    queue.nodeCount = count;

    if ((context->flags & kRenderNodePrepareAppendProjectors) != 0 && g_RenderNodeProjectors.count != nullptr &&
        g_RenderNodeProjectors.append != nullptr && context->jobCount > 0)
    {
        const int32_t projectors = g_RenderNodeProjectors.count();
        // The source is asked for its count again, and the array was sized with the earlier
        // answer, so the loop also stops when the array is full.
        for (int32_t p = 0; p < projectors && size_t(count) < queue.GetNodes().size(); ++p)
            count += g_RenderNodeProjectors.append(p, count, queue, *context->jobs[0].pageBuffer);
    }
    // Projector nodes follow directly behind nodeCount and are counted apart, which is how
    // DrawAppendedRenderNodes finds them.
    queue.appendedNodeCount = count - queue.nodeCount;
    queue.GetNodes().resize_uninitialized(size_t(queue.nodeCount) + size_t(queue.appendedNodeCount));

    // Only now, since the deferred pass above may still have used the scratch data.
    for (int t = 0; t < kRenderNodeCallbackRowCount; ++t)
        if (g_RenderNodeRows[t].endPrepare != nullptr)
            g_RenderNodeRows[t].endPrepare(context->perTypeScratch[t]);
    for (int32_t i = 0; i < context->jobCount; ++i)
    {
        context->jobs[i].deferred->~dynamic_array<RenderNodeDeferredEntry>();
        // The pages belong to the queue; the buffer only forgets them.
        context->jobs[i].pageBuffer->~RenderNodePageBuffer();
    }
    // Worked out before the context is destroyed, because the starting count is stored in it.
    const bool changed = queue.nodeCount + queue.appendedNodeCount != context->startNodeCount;
    context->~RenderNodeQueuePrepareContext();
    MemoryFree(context, kMemTempJobAlloc);
    return changed;
}

bool PrepareRenderNodeQueue(const RenderNodeVisibleList lists[kRenderNodeVisibleListCount], uint32_t flags,
                            RenderNodeQueue& queue)
{
    // Waits for its own jobs, so the caller's lists need to live only for this call. The null that
    // Begin returns for empty lists is passed straight on.
    return EndPrepareRenderNodeQueue(BeginPrepareRenderNodeQueue(queue, lists, flags, nullptr));
}

bool PrepareRenderNodeQueue(CullResults& cullResults, uint32_t flags, RenderNodeQueue& queue)
{
    // The culling sources in order: the scene's static and dynamic renderers
    // and its intermediate renderers; the two sources of other modules have
    // no renderers here.
    RendererScene& scene = GetRendererScene();
    const SceneNode* sources[kRenderNodeVisibleListCount] = {scene.GetStaticNodes(), scene.GetDynamicNodes(),
                                                             scene.GetIntermediateNodes(), nullptr, nullptr};
    RenderNodeVisibleList lists[kRenderNodeVisibleListCount];
    for (int i = 0; i < kRenderNodeVisibleListCount; ++i)
    {
        // Lists without a source keep their default record and add no entries.
        if (sources[i] == nullptr)
            continue;
        lists[i].indices = cullResults.sceneBuffers[i].data;
        lists[i].count = int32_t(cullResults.sceneBuffers[i].size);
        lists[i].sceneNodes = sources[i];
        // The camera's one LOD data set (nodes carry set 0).
        if (cullResults.lodData.count > 0)
        {
            lists[i].lodData = &cullResults.lodData;
            lists[i].lodDataCount = 1;
        }
    }
    return PrepareRenderNodeQueue(lists, flags, queue);
}

void DrawAppendedRenderNodes(GfxDevice& device, const RenderNodeQueue& queue)
{
    // The clamp matters because a negative count cast to size_t would become a huge start index.
    for (size_t i = size_t(std::max(queue.nodeCount, 0)); i < queue.size(); ++i)
        if (RenderNodeDrawFunc* draw = queue[i].drawCallback)
            draw(device, queue[i], 0);
}

void SetObjectMatrix(const BaseRendererNode& node, uint32_t transformType)
{
    // Without a device there is nothing to set and the call does nothing.
    if (GfxDevice* device = GetGfxDevice())
        device->SetWorldMatrixAndType(node.worldMatrix, transformType);
}
