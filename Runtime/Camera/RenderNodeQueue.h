// The render node queue: the nodes of one culling result's visible renderers,
// prepared by worker jobs over the visible lists. Each renderer type's row of
// the callback table fills its runs of entries; what needs the main thread is
// deferred and filled after the jobs, in job and deferral order, and the
// array is left dense. A type without a row is filled on the main thread by
// the renderer's own FillRenderNode.
//
// The table is filled at start-up. A queue is filled by one preparation pass
// and destroyed on the main thread; destroying it drops every reference its
// nodes took.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class CullResults;
class GfxDevice;
struct SceneNode;
struct RenderNodePrepareJob;
struct RenderNodeQueuePrepareContext;
struct LightProbeData;
struct LODDataArray;

constexpr int kRenderNodeCallbackRowCount = 16;
constexpr int kRenderNodeVisibleListCount = 5;
// Entries of the visible lists per preparation job, at least.
constexpr int kRenderNodeMinimumEntriesPerJob = 128;

// Bits of the preparation flags.
enum RenderNodePrepareFlags : uint32_t
{
    kRenderNodePrepareAppendProjectors = 1u << 0,
    kRenderNodePrepareLightProbes = 1u << 1,
};

// The shared page allocator of a queue: at most maxPages pages, each 64-byte
// aligned, taken through an atomic counter from any job and freed with the
// queue.
class RenderNodePageAllocator
{
public:
    static constexpr int32_t kDefaultMaxPages = 8192;

    RenderNodePageAllocator(const char* name, MemLabel label, int32_t maxPages = kDefaultMaxPages);
    ~RenderNodePageAllocator();
    RenderNodePageAllocator(const RenderNodePageAllocator&) = delete;
    RenderNodePageAllocator& operator=(const RenderNodePageAllocator&) = delete;

    // A page of bytes; null after "%s Page Allocator out of memory. Maximum
    // allowed memory: %s" once the table is full, or when memory runs out.
    // Any thread once the table exists (EnsureTable, main thread).
    uint8_t* AllocatePage(size_t bytes);
    void EnsureTable();
    void FreeAll();
    int32_t GetPageCount() const;
    MemLabel GetLabel() const { return m_Label; }

private:
    const char* m_Name;
    MemLabel m_Label;
    int32_t m_MaxPages;
    uint8_t** m_Table;
    std::atomic<int32_t> m_Count;
};

class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemLabel label);
    // Runs every node's cleanup, drops its property sheet and material
    // references, frees the nodes and then the pages.
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    size_t size() const { return m_Nodes.size(); }
    BaseRendererNode& operator[](size_t index) { return m_Nodes[index]; }
    const BaseRendererNode& operator[](size_t index) const { return m_Nodes[index]; }
    dynamic_array<BaseRendererNode>& GetNodes() { return m_Nodes; }
    RenderNodePageAllocator& GetPages() { return m_Pages; }

    // Nodes filled by the jobs and the main-thread pass, and the projector
    // nodes appended after them.
    int32_t nodeCount = 0;
    int32_t appendedNodeCount = 0;

private:
    dynamic_array<BaseRendererNode> m_Nodes;
    RenderNodePageAllocator m_Pages;
};

// Fills nodes for a run of visible entries of one type (see the contract in
// RenderNodeQueue.cpp).
typedef void RenderNodePrepareFunc(RenderNodePrepareJob& job);
typedef void* RenderNodeBeginPrepareFunc();
typedef void RenderNodeEndPrepareFunc(void* scratch);

struct RenderNodeCallbacks
{
    RenderNodePrepareFunc* prepareOnMainThread = nullptr;
    RenderNodePrepareFunc* prepareInJob = nullptr;
    RenderNodeBeginPrepareFunc* beginPrepare = nullptr;
    RenderNodeEndPrepareFunc* endPrepare = nullptr;
};

// Stores the row of type (0..15; others are ignored). Start-up only.
void RegisterRenderNodeCallbacks(uint32_t type, RenderNodePrepareFunc* prepareOnMainThread,
                                 RenderNodePrepareFunc* prepareInJob, RenderNodeBeginPrepareFunc* beginPrepare,
                                 RenderNodeEndPrepareFunc* endPrepare);
const RenderNodeCallbacks& GetRenderNodeCallbacks(uint32_t type);

// One visible list: indices into its scene-node array, with that array and
// its LOD data: the culling result's LOD data sets, which a scene node's
// lodDataSet indexes (none: every entry is drawn unfaded).
struct RenderNodeVisibleList
{
    const int32_t* indices = nullptr;
    int32_t count = 0;
    const SceneNode* sceneNodes = nullptr;
    const LODDataArray* lodData = nullptr;
    int32_t lodDataCount = 0;
};

struct RenderNodeDeferredEntry
{
    int32_t listIndex;
    int32_t position;
};

// What every prepare function receives: its output slots and its current
// run of visible entries. Each record fills cache lines of its own: a job
// advances its position and output index with every entry, and a neighbour
// whose record shared a line with them would miss on its own fields each
// time.
struct alignas(64) RenderNodePrepareJob
{
    BaseRendererNode* nodes = nullptr;
    int32_t outputIndex = 0;
    int32_t listIndex = 0;
    int32_t position = 0;
    int32_t endPosition = 0;
    const int32_t* visibleIndices = nullptr;
    const SceneNode* sceneNodes = nullptr;
    const LODDataArray* lodData = nullptr;
    int32_t lodDataCount = 0;
    RenderNodePageBuffer* pageBuffer = nullptr;
    dynamic_array<RenderNodeDeferredEntry>* deferred = nullptr;
    RenderNodeQueuePrepareContext* context = nullptr;

    const SceneNode& CurrentSceneNode() const;
    RenderNodeQueue& GetQueue() const;
    uint32_t GetFlags() const;
    void* GetScratch(uint32_t type) const;
    // The scene's light probes the nodes sample (see the prepare flags).
    const LightProbeData& GetLightProbes() const;
};

// Leaves the job's current entry for the main-thread pass.
void DeferRenderNodeToMainThread(RenderNodePrepareJob& job);

// The type of a visible entry's renderer, or kRenderNodeNoEntryType for an
// entry pending removal (its renderer may be gone) or an emptied slot: a run
// of one type ends there, and the pass steps over it.
constexpr uint32_t kRenderNodeNoEntryType = 0xFFFFFFFFu;
uint32_t GetRenderNodeEntryType(const SceneNode& node);

// Where projector nodes come from (the render manager's projectors): how
// many there are, and a function that may append the node of projector
// index at nodeIndex and answers how many it appended.
struct RenderNodeProjectorSource
{
    int32_t (*count)() = nullptr;
    int32_t (*append)(int32_t index, int32_t nodeIndex, RenderNodeQueue& queue, RenderNodePageBuffer& pages) = nullptr;
};
void SetRenderNodeProjectorSource(const RenderNodeProjectorSource& source);

// The default functions of a type without a row: the job one defers every
// entry of the run not pending removal, the main-thread one fills each
// through BaseRenderer::FillRenderNode.
void DefaultPrepareRenderNodesInJob(RenderNodePrepareJob& job);
void DefaultPrepareRenderNodesOnMainThread(RenderNodePrepareJob& job);

// The LOD fade of the job's current entry: 0 outside a LOD group, else the
// shader's fade value of the entry's levels within its group's mask and fade
// for this camera (LODFadeValue).
float GetRenderNodeLODFade(const RenderNodePrepareJob& job);

// Schedules the preparation jobs (after dependency when it is valid);
// null when the lists hold nothing.
RenderNodeQueuePrepareContext* BeginPrepareRenderNodeQueue(RenderNodeQueue& queue,
                                                           const RenderNodeVisibleList lists[kRenderNodeVisibleListCount],
                                                           uint32_t flags, const JobGroupHandle* dependency = nullptr);
// Waits for the jobs, fills the deferred entries, appends projector nodes,
// makes the array dense and frees the context. True when the node count
// changed; false for a null context.
bool EndPrepareRenderNodeQueue(RenderNodeQueuePrepareContext* context);
// Both, with the visible lists of a culling result over the renderer scene.
bool PrepareRenderNodeQueue(CullResults& cullResults, uint32_t flags, RenderNodeQueue& queue);
bool PrepareRenderNodeQueue(const RenderNodeVisibleList lists[kRenderNodeVisibleListCount], uint32_t flags,
                            RenderNodeQueue& queue);

// Draws the nodes appended after the prepared ones (projector nodes) through
// their draw callbacks, in order. The forward loop runs it after its opaque
// objects.
void DrawAppendedRenderNodes(GfxDevice& device, const RenderNodeQueue& queue);

// Sets the device's world matrix for drawing a node.
void SetObjectMatrix(const BaseRendererNode& node, uint32_t transformType);
