// Render node preparation: the jobs and the main-thread pass give the same
// nodes for any mix of job-ready, deferred, pending-removal and row-less
// renderers, the array is dense, and destroying the queue drops every
// reference its nodes took.
#include "Runtime/Camera/RenderNodeQueue.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

namespace
{
// Types of the test rows: free rows of the table.
constexpr uint32_t kQueueTestJobType = 13;
// Its row has a null job function, so the jobs leave its entries to the main-thread pass.
// Switching renderers to this type gives a run in which no job fills a node.
constexpr uint32_t kQueueTestMainOnlyType = 14;

// Atomic and shared by all tests. Each queue that is destroyed adds one count per node that
// QueueTestFill filled, so a test compares it only after its queue is gone.
std::atomic<int> g_QueueTestCleanups{0};

// A renderer whose visible values all follow from its id, so a node can be traced back to it
// wherever it lands. Id 33 gives sorting key 231, x position 33 and layer 1.
class QueueTestRenderer : public BaseRenderer
{
public:
    QueueTestRenderer(uint32_t type, int id, bool needsMainThread)
        : BaseRenderer(RendererType(type)), m_Id(id), m_NeedsMainThread(needsMainThread)
    {
        m_SortingKey = uint32_t(id) * 7u;
        m_WorldMatrix.SetTranslate(Vector3f(float(id), 0, 0));
    }
    uint32_t GetLayer() const override { return uint32_t(m_Id % 32); }
    // The renderer reports no materials; the test material reaches a node through m_Material and
    // QueueTestFill instead.
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return InstanceID(0); }

    // Takes a reference for the renderer, separate from those the nodes take later, so a test must
    // read the count after this call to get its baseline.
    void GiveSheet(ShaderPropertySheet* sheet)
    {
        sheet->AddRef();
        m_PropertySheet = sheet;
    }

    int m_Id;
    bool m_NeedsMainThread;
    // Borrowed, without a reference: the test that sets it must keep the material alive until the
    // queue has been filled.
    SharedMaterialData* m_Material = nullptr;
};

void QueueTestCleanup(RenderNodeQueue& queue, int32_t index)
{
    (void)queue;
    (void)index;
    g_QueueTestCleanups.fetch_add(1);
}

// Fills one node for both variants, so a node has the same contents whether a job or the main
// thread made it.
void QueueTestFill(RenderNodePrepareJob& job, const SceneNode& sceneNode)
{
    // The index moves only when a node is really written. A deferred entry uses no slot here, and
    // the job's own nodes stay packed from its first slot on.
    BaseRendererNode& node = job.nodes[job.outputIndex++];
    // This must come first: the common fill clears the callbacks, cleanup among them, and would
    // wipe what is set below.
    BaseRenderer::FillRenderNodeCommon(*sceneNode.renderer, GetRenderNodeLODFade(job), node);
    // Queue slots start uninitialised, so the count and pointer are written even when there is no
    // material; the queue's destructor relies on them to drop references.
    node.materialCount = 0;
    node.materials = nullptr;
    if (SharedMaterialData* material = static_cast<QueueTestRenderer*>(sceneNode.renderer)->m_Material)
    {
        node.materials = static_cast<RenderNodeMaterial*>(job.pageBuffer->Allocate(sizeof(RenderNodeMaterial)));
        // The node's own reference, which the queue's destructor gives back. Without it the
        // material's count would fall below what its other holders expect.
        material->AddRef();
        node.materials[0] = RenderNodeMaterial{material, -1, 0};
        node.materialCount = 1;
    }
    // The kind's data comes from the pages, as the real kinds do.
    int* data = static_cast<int*>(job.pageBuffer->Allocate(sizeof(int)));
    *data = static_cast<QueueTestRenderer*>(sceneNode.renderer)->m_Id;
    // Page memory lasts as long as the queue, so the id can still be read after the job has ended.
    node.rendererData = data;
    node.cleanup = &QueueTestCleanup;
}

// While set, every entry the job variant visits is noted with its job.
struct QueueTestJobRecorder
{
    // Jobs on several workers write to the one map, so each insertion is made under this lock.
    std::mutex mutex;
    // Keyed by the address of the job record, so the number of keys is the number of jobs that
    // visited an entry. Each pair is the list index and the position within that list.
    std::map<const RenderNodePrepareJob*, std::vector<std::pair<int32_t, int32_t>>> visits;
};
// Points to a local of the split test, so it must be set before the jobs are scheduled and cleared
// before that local goes out of scope.
std::atomic<QueueTestJobRecorder*> g_QueueTestRecorder{nullptr};

// One body serves both columns of the row. The job variant may defer an entry; the main-thread
// variant has nobody to pass it to and fills each one.
template <bool InJob>
void QueueTestPrepare(RenderNodePrepareJob& job)
{
    // The run's type is read from its first entry, so the function must be called with position
    // below endPosition and on an entry that has a type.
    const uint32_t type = GetRenderNodeEntryType(job.CurrentSceneNode());
    // The bound is tested first, because at endPosition there is no current entry to read. A
    // pending removal has no type and ends the run, so its renderer pointer is never used. With
    // types 13, 13, 14 the loop stops at the third entry and leaves position there for the caller.
    while (job.position < job.endPosition && GetRenderNodeEntryType(job.CurrentSceneNode()) == type)
    {
        const SceneNode& sceneNode = job.CurrentSceneNode();
        if (QueueTestJobRecorder* recorder = g_QueueTestRecorder.load(); InJob && recorder != nullptr)
        {
            std::lock_guard<std::mutex> lock(recorder->mutex);
            // Noted before the choice below, so deferred entries count as visits too.
            recorder->visits[&job].push_back({job.listIndex, job.position});
        }
        if (InJob && static_cast<QueueTestRenderer*>(sceneNode.renderer)->m_NeedsMainThread)
            DeferRenderNodeToMainThread(job);
        else
            QueueTestFill(job, sceneNode);
        // Advances for filled and deferred entries alike, and only after the deferral, which
        // refers to the job's current entry.
        ++job.position;
    }
}

class RenderNodeQueueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Eight workers: enough for the 16-job limit to bind before the
        // workers' one (2 x 8 + 2).
        if (GetJobScheduler() == nullptr)
        {
            InitializeJobSystem(8);
            // Remembered so that the teardown stops only a job system this suite started, not one
            // that was already running.
            s_StartedJobSystem = true;
        }
        // Both variants are given and no scratch functions, since the fill keeps no state between
        // runs.
        RegisterRenderNodeCallbacks(kQueueTestJobType, &QueueTestPrepare<false>, &QueueTestPrepare<true>, nullptr,
                                    nullptr);
        RegisterRenderNodeCallbacks(kQueueTestMainOnlyType, &QueueTestPrepare<false>, nullptr, nullptr, nullptr);
    }
    static void TearDownTestSuite()
    {
        // Null functions return the two types to being without a row, so nothing registered here
        // outlasts the suite.
        RegisterRenderNodeCallbacks(kQueueTestJobType, nullptr, nullptr, nullptr, nullptr);
        RegisterRenderNodeCallbacks(kQueueTestMainOnlyType, nullptr, nullptr, nullptr, nullptr);
        if (s_StartedJobSystem)
            DestroyJobSystem();
        s_StartedJobSystem = false;
    }

    // The fixture is new for each test but the counter is global, so it has to be reset here.
    void SetUp() override { g_QueueTestCleanups = 0; }

    // Scene nodes in two lists; kinds: 0 job-ready, 1 deferred, 2 pending
    // removal (its renderer pointer is poison), 3 row-less, 4 main-only row.
    void Build(const std::vector<int>& kinds, size_t firstListSize)
    {
        // Destroys the previous scene's renderers. Nodes of a queue prepared before this call then
        // point to dead renderers, so Ids may only be used on queues of the latest scene.
        m_Renderers.clear();
        m_SceneNodes.assign(kinds.size(), SceneNode());
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            // The id is the scene node's index. It is not always the index into m_Renderers, which
            // gets no element for a pending removal.
            const int id = int(i);
            switch (kinds[i])
            {
            case 2:
                // Not null, so a null check would not hide a mistake: any code that follows this
                // pointer instead of testing the flag first should crash.
                m_SceneNodes[i].renderer = reinterpret_cast<BaseRenderer*>(uintptr_t(0x10));
                m_SceneNodes[i].flags = kSceneNodePendingRemoval;
                // Skips the assignment after the switch, which would replace the poison pointer
                // with the previous entry's renderer.
                continue;
            case 3:
                m_Renderers.push_back(std::make_unique<QueueTestRenderer>(kRendererIntermediate, id, false));
                break;
            case 4:
                m_Renderers.push_back(std::make_unique<QueueTestRenderer>(kQueueTestMainOnlyType, id, false));
                break;
            default:
                m_Renderers.push_back(std::make_unique<QueueTestRenderer>(kQueueTestJobType, id, kinds[i] == 1));
            }
            m_SceneNodes[i].renderer = m_Renderers.back().get();
        }
        // The lists index the scene nodes in a shuffled order.
        m_Indices.resize(kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i)
            m_Indices[i] = int32_t(i);
        // Seeded by the size, so a scene of a given size is shuffled the same way on each run and
        // a failure can be repeated.
        std::mt19937 random(uint32_t(kinds.size()));
        std::shuffle(m_Indices.begin(), m_Indices.end(), random);
        // Lists 0 and 3 are consecutive parts of m_Indices, so reading m_Indices from start to end
        // gives the visible order. The lists between and after them stay empty and the pass must
        // step over them. Eight kinds with a first size of 3 give runs of 3 and 5. The first size
        // must not exceed the number of kinds.
        m_Lists[0] = {m_Indices.data(), int32_t(firstListSize), m_SceneNodes.data(), nullptr};
        m_Lists[3] = {m_Indices.data() + firstListSize, int32_t(kinds.size() - firstListSize), m_SceneNodes.data(),
                      nullptr};
    }

    // The renderer ids of the queue's nodes, in node order.
    static std::vector<int> Ids(const RenderNodeQueue& queue)
    {
        // Needs a QueueTestRenderer behind every node, so it cannot be used on a queue with
        // appended projector nodes, whose renderer is null.
        std::vector<int> ids;
        for (size_t i = 0; i < queue.size(); ++i)
            ids.push_back(static_cast<QueueTestRenderer*>(queue[i].renderer)->m_Id);
        return ids;
    }

    static bool s_StartedJobSystem;
    // Owns the renderers. The scene nodes hold plain pointers to them, which stay valid while this
    // vector grows because each renderer is allocated on its own.
    std::vector<std::unique_ptr<QueueTestRenderer>> m_Renderers;
    std::vector<SceneNode> m_SceneNodes;
    // The lists point into this vector and into m_SceneNodes, so neither may be resized between
    // Build and the end of a preparation.
    std::vector<int32_t> m_Indices;
    RenderNodeVisibleList m_Lists[kRenderNodeVisibleListCount];
};
bool RenderNodeQueueTest::s_StartedJobSystem = false;
} // namespace

TEST_F(RenderNodeQueueTest, NothingVisibleGivesNoContextAndAnEmptyQueue)
{
    RenderNodeQueue queue(kMemRenderer);
    // The value 3 sets both preparation flags; even with projectors requested, empty lists
    // schedule no work.
    EXPECT_EQ(BeginPrepareRenderNodeQueue(queue, m_Lists, 3), nullptr);
    EXPECT_FALSE(EndPrepareRenderNodeQueue(nullptr));
    // Only pending removals: a context, but no nodes.
    Build({2, 2, 2}, 2);
    // The result tells whether the node count changed, not whether entries were visited: three
    // visible entries that give no nodes still answer false.
    EXPECT_FALSE(PrepareRenderNodeQueue(m_Lists, 3, queue));
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(queue.nodeCount, 0);
    EXPECT_EQ(queue.appendedNodeCount, 0);
}

// The job pass against the order-preserving main-thread pass (every entry of
// a main-only row is deferred): the same nodes, each once, densely packed,
// and the deferred nodes last in visible order.
TEST_F(RenderNodeQueueTest, JobsGiveTheSameDenseNodesAsTheMainThreadPass)
{
    ASSERT_GT(GetJobWorkerThreadCount(), 0);
    struct Mix
    {
        size_t count;
        // Pending and row-less are shares of all entries, deferred is a share of the rest. In the
        // first mix 10% are pending and 5% row-less; 20% of the other 85% makes about 17%
        // deferred, leaving about 68% job-ready.
        int deferredPercent, pendingPercent, rowlessPercent;
    };
    // The mixes include only job-ready entries, only deferred ones, a count just above one job's
    // 128 entries, and 3000 entries of which about 90 survive, so that many jobs leave large gaps
    // to close.
    const Mix mixes[] = {{1000, 20, 10, 5}, {2047, 0, 0, 0}, {700, 100, 0, 0}, {1500, 5, 60, 30}, {130, 50, 25, 0},
                         {3000, 1, 97, 1}};
    for (const Mix& mix : mixes)
    {
        SCOPED_TRACE(mix.count);
        std::mt19937 random(uint32_t(mix.count * 31 + mix.pendingPercent));
        std::uniform_int_distribution<int> percent(0, 99);
        std::vector<int> kinds(mix.count);
        for (int& kind : kinds)
        {
            // One draw picks pending or row-less, and a second is made only for the rest. In the
            // first mix a draw of 12 is not below 10 but is below 15, so the entry is row-less.
            const int p = percent(random);
            kind = p < mix.pendingPercent                                              ? 2
                   : p < mix.pendingPercent + mix.rowlessPercent                       ? 3
                   : percent(random) < mix.deferredPercent ? 1 : 0;
        }
        Build(kinds, mix.count / 3);

        // The oracle: the same scene with every job-row renderer switched to
        // the main-only row, so that nothing is filled in a job.
        std::vector<int> expectedOrder;
        // A position here is also a renderer id, so this list can be compared directly with the
        // output of Ids.
        for (int32_t position : m_Indices)
            if (kinds[size_t(position)] != 2)
                expectedOrder.push_back(position);

        RenderNodeQueue jobQueue(kMemRenderer);
        const bool anything = expectedOrder.size() != 0;
        EXPECT_EQ(PrepareRenderNodeQueue(m_Lists, 0, jobQueue), anything);
        EXPECT_EQ(jobQueue.size(), expectedOrder.size());
        EXPECT_EQ(size_t(jobQueue.nodeCount), expectedOrder.size());
        const std::vector<int> jobIds = Ids(jobQueue);

        // The deferred and row-less entries come last, in visible order.
        std::vector<int> expectedTail;
        // The tail can be predicted exactly although jobs finish in any order: they cover
        // consecutive ranges, and their deferrals are replayed in job order.
        for (int id : expectedOrder)
            if (kinds[size_t(id)] == 1 || kinds[size_t(id)] == 3)
                expectedTail.push_back(id);
        // Stops the test here if nodes are missing, since the iterator arithmetic below would
        // otherwise start before the vector.
        ASSERT_GE(jobIds.size(), expectedTail.size());
        EXPECT_EQ(std::vector<int>(jobIds.end() - std::ptrdiff_t(expectedTail.size()), jobIds.end()), expectedTail);

        // Done only after the job queue is filled, whose nodes are already written. Row-less
        // renderers keep their type, as they are deferred in either case.
        for (auto& renderer : m_Renderers)
            if (renderer->GetRendererType() == RendererType(kQueueTestJobType))
                renderer->SetFlagField(kRendererTypeMask, 0, kQueueTestMainOnlyType);
        RenderNodeQueue mainQueue(kMemRenderer);
        PrepareRenderNodeQueue(m_Lists, 0, mainQueue);
        // With every entry deferred nothing is filled ahead of the others, so the order must match
        // exactly and not just as a set.
        EXPECT_EQ(Ids(mainQueue), expectedOrder);

        // The job queue has job-filled nodes before deferred ones, so the ids are compared sorted.
        // Equal sorted lists also show that none is lost or doubled.
        std::vector<int> sortedJobIds = jobIds;
        std::sort(sortedJobIds.begin(), sortedJobIds.end());
        std::vector<int> sortedExpected = expectedOrder;
        std::sort(sortedExpected.begin(), sortedExpected.end());
        // Fatal on purpose: the loop below looks ids up in byId, where a missing one would be
        // inserted as a null pointer and then followed.
        ASSERT_EQ(sortedJobIds, sortedExpected);

        // Node contents agree with the renderer, wherever the node sits.
        std::map<int, const BaseRendererNode*> byId;
        const std::vector<int> mainIds = Ids(mainQueue);
        for (size_t i = 0; i < mainQueue.size(); ++i)
            byId[mainIds[i]] = &mainQueue[i];
        for (size_t i = 0; i < jobQueue.size(); ++i)
        {
            const BaseRendererNode& node = jobQueue[i];
            const int id = jobIds[i];
            EXPECT_EQ(node.sortingKey, uint32_t(id) * 7u);
            EXPECT_EQ(node.worldMatrix.GetPosition().x, float(id));
            EXPECT_EQ(node.layer, byId[id]->layer);
            // Only QueueTestFill stores an int here; row-less nodes come from the renderer's own
            // FillRenderNode.
            if (kinds[size_t(id)] != 3)
            {
                EXPECT_EQ(*static_cast<const int*>(node.rendererData), id);
            }
        }
    }
}

TEST_F(RenderNodeQueueTest, SingleJobKeepsVisibleOrderWithDeferralsLast)
{
    // Under 128 entries: one job, so job-ready nodes stay in visible order.
    Build({0, 1, 2, 3, 0, 4, 1, 0}, 3);
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(PrepareRenderNodeQueue(m_Lists, 0, queue));
    // Of the eight entries, ids 0, 4 and 7 are filled in the job, ids 1, 3, 5 and 6 follow from
    // the main thread, and id 2 is pending and absent, which makes seven nodes.
    std::vector<int> ready, later;
    for (int32_t position : m_Indices)
    {
        const int kind = std::vector<int>{0, 1, 2, 3, 0, 4, 1, 0}[size_t(position)];
        if (kind == 0)
            ready.push_back(position);
        else if (kind != 2)
            later.push_back(position);
    }
    ready.insert(ready.end(), later.begin(), later.end());
    EXPECT_EQ(Ids(queue), ready);
}

TEST_F(RenderNodeQueueTest, DestroyingTheQueueDropsEveryReference)
{
    ShaderPropertySheet* sheet = NewSharedObject<ShaderPropertySheet>(kMemShader);
    Build(std::vector<int>(600, 0), 200);
    SharedMaterialData* material = NewSharedObject<SharedMaterialData>(kMemShader);
    // Every second renderer gets the sheet (300 of 600) and every third the material (200), so
    // some nodes hold both, some one and some neither.
    for (size_t i = 0; i < m_Renderers.size(); i += 2)
        m_Renderers[i]->GiveSheet(sheet);
    for (size_t i = 0; i < m_Renderers.size(); i += 3)
        m_Renderers[i]->m_Material = material;
    // Read after the renderers took their references, so what is counted above it belongs to the
    // nodes alone.
    const int32_t held = sheet->GetRefCount();
    {
        RenderNodeQueue queue(kMemRenderer);
        PrepareRenderNodeQueue(m_Lists, 0, queue);
        ASSERT_EQ(queue.size(), 600u);
        EXPECT_EQ(sheet->GetRefCount(), held + 300);
        EXPECT_EQ(material->GetRefCount(), 1 + 200);
        EXPECT_GT(queue.GetPages().GetPageCount(), 0);
        // The hashes must be written as zero even without a sheet; in an uninitialised slot a
        // skipped write would leave a leftover value.
        for (size_t i = 0; i < queue.size(); ++i)
            if (queue[i].propertySheet == nullptr)
            {
                EXPECT_EQ(queue[i].propertySheetLayoutHash, 0u);
                EXPECT_EQ(queue[i].propertySheetHash, 0u);
            }
    }
    // The queue has ended with the block above. The counts are back at their earlier values while
    // the renderers still live, so the nodes released their own references and no others.
    EXPECT_EQ(sheet->GetRefCount(), held);
    EXPECT_EQ(material->GetRefCount(), 1);
    EXPECT_EQ(g_QueueTestCleanups.load(), 600);
    // The renderers still point to the sheet and the material, so they go before the test gives up
    // its own references.
    m_Renderers.clear();
    sheet->Release();
    material->Release();
}

// Queue slots are uninitialised: the common fill must leave no stale word that
// the device's batching or the render loops read (mesh, callbacks, batch flags,
// probe words), and the renderer's sheet is the node's instancing block too.
TEST_F(RenderNodeQueueTest, CommonFillLeavesNoStaleDrawWords)
{
    ShaderPropertySheet* sheet = NewSharedObject<ShaderPropertySheet>(kMemShader);
    QueueTestRenderer renderer(kQueueTestJobType, 5, false);
    renderer.GiveSheet(sheet);
    alignas(RenderNode) unsigned char slot[sizeof(RenderNode)];
    // Imitates an unfilled queue slot. The pattern is not zero, so a field the fill forgets shows
    // up as a non-null pointer or a non-zero word.
    std::memset(slot, 0xCD, sizeof(slot));
    RenderNode& node = *reinterpret_cast<RenderNode*>(slot);
    BaseRenderer::FillRenderNodeCommon(renderer, 0.25f, node);
    EXPECT_EQ(node.meshData, nullptr);
    EXPECT_EQ(node.drawCallback, nullptr);
    EXPECT_EQ(node.drawCustom, nullptr);
    EXPECT_EQ(node.batchCallback, nullptr);
    EXPECT_EQ(node.cleanup, nullptr);
    EXPECT_EQ(node.customProperties, nullptr);
    EXPECT_EQ(node.batchFlags, 0u);
    EXPECT_EQ(node.staticBatchIndex, 0u);
    EXPECT_EQ(node.batchKeys[0], 0u);
    EXPECT_EQ(node.batchKeys[1], 0u);
    EXPECT_EQ(node.nodeKind, 0);
    EXPECT_EQ(node.canvasBatchOrder, 0u);
    // Expected to be -1, so clearing the whole slot to zero would not be enough to pass.
    EXPECT_EQ(node.reflectionProbeIndices[0], -1);
    EXPECT_EQ(node.sortingKey, 35u);
    EXPECT_EQ(node.lodFade, 0.25f);
    EXPECT_EQ(node.propertySheet, sheet);
    EXPECT_EQ(node.propertyBlock, sheet);
    EXPECT_EQ(node.propertyBlockLayoutHash, sheet->ComputeLayoutHash());
    EXPECT_EQ(node.worldMatrix.GetPosition().x, 5.0f);
    // The node lies in a raw byte array with no queue to clean up after it, so the reference taken
    // by the fill is dropped by hand.
    ReleaseRenderNodeReferences(node);
    EXPECT_EQ(node.propertySheet, nullptr);
    sheet->Release();
}

TEST_F(RenderNodeQueueTest, PageAllocatorRefusesPagesPastItsLimit)
{
    LogCapture log;
    RenderNodePageAllocator pages("Test", kMemRenderer, 2);
    EXPECT_NE(pages.AllocatePage(64), nullptr);
    // A page far larger than the usual size still takes just one of the two places: the limit
    // counts pages, not bytes.
    EXPECT_NE(pages.AllocatePage(100000), nullptr);
    EXPECT_EQ(pages.AllocatePage(64), nullptr);
    // The refused request must not show in the count, which stays at the limit.
    EXPECT_EQ(pages.GetPageCount(), 2);
    // The figure is the page limit times 32 KiB, so 2 pages give 64.0 KB whatever the size of the
    // pages handed out. It is checked before the buffer below makes a further request.
    EXPECT_EQ(log.Count(LogType_Error, "Test Page Allocator out of memory. Maximum allowed memory: 64.0 KB"), 1u);

    // A job's buffer over the full allocator gets nothing either.
    RenderNodePageBuffer buffer(pages);
    EXPECT_EQ(buffer.Allocate(8), nullptr);
}

namespace
{
int32_t QueueTestProjectorCount()
{
    return 2;
}
int32_t QueueTestAppendProjector(int32_t index, int32_t nodeIndex, RenderNodeQueue& queue, RenderNodePageBuffer&)
{
    // Fewer nodes may be appended than there are projectors, so the pass has to go by the returned
    // number and not by the projector index.
    if (index == 1)
        return 0; // the second projector sees nothing
    // The slot must already exist: the pass makes room in the array before it calls this function.
    BaseRendererNode& node = queue[size_t(nodeIndex)];
    // The slot is uninitialised, and the queue's destructor looks at every node's cleanup, sheet
    // and materials. Zeroing makes those empty, so nothing is called or released for this node.
    std::memset(static_cast<void*>(&node), 0, sizeof(node));
    node.renderer = nullptr;
    node.typeSpecific = 1;
    return 1;
}
} // namespace

TEST_F(RenderNodeQueueTest, ProjectorNodesAreAppendedAfterTheRenderers)
{
    RenderNodeProjectorSource source;
    source.count = &QueueTestProjectorCount;
    source.append = &QueueTestAppendProjector;
    // The source is global and stays in force for every later preparation until it is replaced.
    SetRenderNodeProjectorSource(source);
    Build({0, 1, 0}, 3);
    {
        RenderNodeQueue queue(kMemRenderer);
        PrepareRenderNodeQueue(m_Lists, kRenderNodePrepareAppendProjectors, queue);
        EXPECT_EQ(queue.nodeCount, 3);
        // Two projectors are offered and the second appends nothing, so one node follows the three
        // renderer nodes, at index 3.
        EXPECT_EQ(queue.appendedNodeCount, 1);
        ASSERT_EQ(queue.size(), 4u);
        EXPECT_EQ(queue[3].typeSpecific, 1u);

        // Without the flag, no projector node.
        RenderNodeQueue plain(kMemRenderer);
        // The source is still set here, so the missing flag alone keeps the projector node out.
        PrepareRenderNodeQueue(m_Lists, 0, plain);
        EXPECT_EQ(plain.size(), 3u);
    }
    // Back to an empty source, as other tests also prepare with the projector flag set and expect
    // no appended nodes.
    SetRenderNodeProjectorSource(RenderNodeProjectorSource());
}

// The split of the visible entries into jobs: min(ceil(total / 128), 2 x
// workers + 2, 16) consecutive ranges of ceil(total / jobs) entries (the
// last takes the rest) over the lists in order, worked out here by hand.
TEST_F(RenderNodeQueueTest, VisibleEntriesAreSplitIntoAtMostSixteenJobs)
{
    const int32_t workers = GetJobWorkerThreadCount();
    ASSERT_GT(workers, 0);
    struct Case
    {
        // The totals sit around the limits: 128 entries make one job, 129 make two of 65 and 64,
        // and 2049 would need 17 jobs but get 16. The first list's size moves the border between
        // the lists, so that some jobs cross it.
        size_t total, firstList;
    } cases[] = {{1, 1}, {127, 100}, {128, 0}, {129, 64}, {300, 299}, {1000, 333}, {2048, 1024},
                 {2049, 2049}, {5000, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.total);
        Build(std::vector<int>(c.total, 0), c.firstList);
        QueueTestJobRecorder recorder;
        g_QueueTestRecorder = &recorder;
        RenderNodeQueue queue(kMemRenderer);
        EXPECT_TRUE(PrepareRenderNodeQueue(m_Lists, 0, queue));
        // The preparation waits for its jobs before it returns, so no job is still writing and the
        // visits can be read without the lock.
        g_QueueTestRecorder = nullptr;
        EXPECT_EQ(queue.size(), c.total);

        const int32_t total = int32_t(c.total);
        // Integer division rounded up: 128 gives 1, 129 gives 2 and 1000 gives 8.
        int32_t expectedJobs = (total + 127) / 128;
        expectedJobs = std::min(expectedJobs, 2 * workers + 2);
        expectedJobs = std::min(expectedJobs, 16);
        // A job that visited no entry would be missing from the map, so this also shows that each
        // expected job had work.
        ASSERT_EQ(int32_t(recorder.visits.size()), expectedJobs);
        if (2 * workers + 2 > 16 && total > 16 * 128)
        {
            EXPECT_EQ(expectedJobs, 16);
        }

        // Each job's entries, as positions in the concatenated lists, form
        // one run; the runs tile [0, total) in job order.
        std::vector<std::pair<int32_t, int32_t>> runs;
        for (const auto& [job, visits] : recorder.visits)
        {
            std::vector<int32_t> positions;
            // Turns a position within a list into one in the joined lists. With a first list of
            // 299 entries, position 0 of the second list becomes 299.
            for (const auto& [list, position] : visits)
                positions.push_back((list == 0 ? 0 : int32_t(c.firstList)) + position);
            std::sort(positions.begin(), positions.end());
            // Neighbours must differ by exactly one, which rules out both gaps and entries visited
            // twice by the same job.
            for (size_t i = 1; i < positions.size(); ++i)
                ASSERT_EQ(positions[i], positions[i - 1] + 1);
            runs.push_back({positions.front(), int32_t(positions.size())});
        }
        // The map is ordered by record address, which need not follow the entries, so the runs are
        // put in order of their first position.
        std::sort(runs.begin(), runs.end());
        const int32_t perJob = (total + expectedJobs - 1) / expectedJobs;
        int32_t next = 0;
        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ(runs[i].first, next);
            // The last run takes what is left: 2049 entries in 16 jobs make 15 runs of 129 and a
            // last one of 114.
            EXPECT_EQ(runs[i].second, i + 1 < runs.size() ? perJob : total - perJob * (expectedJobs - 1));
            next = runs[i].first + runs[i].second;
        }
        EXPECT_EQ(next, total);
    }
}

// With every renderer deferred, the main-thread pass fills the whole queue in
// job order and, within a job, in deferral order: the visible order.
TEST_F(RenderNodeQueueTest, DeferredRenderersAreFilledInJobAndDeferralOrder)
{
    // With at least five workers, 1500 entries make 12 jobs of 125, so the order checked below
    // also depends on how the deferrals of different jobs are joined.
    Build(std::vector<int>(1500, 1), 700);
    RenderNodeQueue queue(kMemRenderer);
    EXPECT_TRUE(PrepareRenderNodeQueue(m_Lists, 0, queue));
    EXPECT_EQ(Ids(queue), std::vector<int>(m_Indices.begin(), m_Indices.end()));
    EXPECT_EQ(queue.nodeCount, 1500);
    EXPECT_EQ(queue.appendedNodeCount, 0);
}

TEST_F(RenderNodeQueueTest, QueuePagesStopAtTheirLimitWithTheMessage)
{
    LogCapture log;
    RenderNodeQueue queue(kMemRenderer);
    RenderNodePageAllocator& pages = queue.GetPages();
    // The limit is written out and not taken from the constant, so a change to the default has to
    // be made here as well. Each 64-byte request uses up a whole place in the table.
    for (int32_t i = 0; i < 8192; ++i)
        ASSERT_NE(pages.AllocatePage(64), nullptr);
    EXPECT_EQ(pages.AllocatePage(64), nullptr);
    EXPECT_EQ(pages.GetPageCount(), 8192);
    // 8192 pages of 32 KiB: 268435456 bytes.
    EXPECT_EQ(log.Count(LogType_Error, "RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: 256.0 MB"),
              1u);
}
