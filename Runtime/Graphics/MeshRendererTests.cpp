/*
 * Exercises a mesh renderer from mesh assignment to drawing and checks bounds, reference counts
 * and drawn ranges against numbers worked out by hand. The fixture builds one game object with a
 * filter and a renderer, and each test feeds it small meshes whose vertices lie on a line, so that
 * expected boxes follow from vertex indices. Meshes mostly reach the renderer through the filter,
 * then tests read its cached state, ask it for a render node or run the whole queue. Tests that
 * fill a node themselves must also give its references back, whereas the queue test leaves that to
 * the queue. The last test writes a filter in an older layout and reads it back through its type
 * tree.
 */
#include "Runtime/Graphics/MeshRenderer.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/Graphics/GraphicsMessages.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Global because the message callback is a plain function that gets no fixture. It keeps its value
// from test to test, so a test that counts has to zero it first.
int g_MeshFilterChangedCount = 0;

void CountMeshFilterChanged(Object*, int, MessageData*)
{
    ++g_MeshFilterChangedCount;
}

// Owns the device, the game object and the meshes made by RowMesh. The filter and renderer
// pointers are borrowed from the game object and dangle once it is destroyed.
class MeshRendererComponentTest : public testing::Test
{
protected:
    MeshRendererComponentTest()
    {
        StartEngineClassesForTests();
        SetGfxDevice(&m_Device);
        static bool installed = false;
        // The callback is registered for the class, not for one object, while the constructor runs
        // again for each test. The static flag keeps the registration to one per process.
        if (!installed)
        {
            installed = true;
            GetMessageHandler().SetMessageCallback(TypeOf<MeshRenderer>(), kOnMeshFilterChanged,
                                                   &CountMeshFilterChanged, nullptr);
            GetMessageHandler().ResolveCallbacks();
        }
        GameObject& gameObject = CreateGameObject("rock", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_GameObject = &gameObject;
        filter = gameObject.QueryComponent<MeshFilter>();
        renderer = gameObject.QueryComponent<MeshRenderer>();
    }
    ~MeshRendererComponentTest() override
    {
        // The game object goes first, so the renderer is gone before the meshes it is linked to.
        // Slots that Destroy has nulled are skipped below.
        DestroyObjectHighLevel(m_GameObject);
        for (Mesh* mesh : m_Meshes)
            if (mesh != nullptr)
                DestroyObjectHighLevel(mesh);
        // Unset in the destructor body, while m_Device still exists; members are destroyed only
        // after the body ends.
        SetGfxDevice(nullptr);
    }

    // 3 × subMeshes vertices at i·(1, 2, 3); sub-mesh k is the triangle of
    // vertices 3k .. 3k + 2, with its bounds.
    Mesh* RowMesh(size_t subMeshes)
    {
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // Handing the mesh to the fixture here means a test need not destroy it, and one that does
        // must go through Destroy.
        m_Meshes.push_back(mesh);
        const uint32_t n = uint32_t(3 * subMeshes);
        EXPECT_TRUE(mesh->ResizeVertices(n, 1u << kShaderChannelPosition, 0));
        uint32_t stride = 0;
        uint8_t* p = mesh->GetVertexDataForWriting().GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
        for (uint32_t i = 0; i < n; ++i)
        {
            // All three coordinates grow with i, so the box of a run of vertices is spanned by its
            // first and last one. Sub-mesh k therefore has centre (3k + 1)·(1, 2, 3) and extent
            // (1, 2, 3).
            const float v[3] = {float(i), float(2 * i), float(3 * i)};
            std::memcpy(p + i * stride, v, sizeof(v));
        }
        mesh->SetSubMeshCount(subMeshes);
        for (size_t k = 0; k < subMeshes; ++k)
        {
            // The indices are 16-bit, so the mesh must not have more than 65536 vertices.
            const uint16_t indices[3] = {uint16_t(3 * k), uint16_t(3 * k + 1), uint16_t(3 * k + 2)};
            EXPECT_TRUE(mesh->SetIndices(k, indices, 3, kPrimitiveTriangles, true));
        }
        mesh->RecalculateBounds();
        return mesh;
    }

    void Destroy(Mesh* mesh)
    {
        // Taken by reference so that the slot in the vector itself is cleared. Without that the
        // fixture's destructor would destroy the same mesh a second time.
        for (Mesh*& held : m_Meshes)
            if (held == mesh)
                held = nullptr;
        DestroyObjectHighLevel(mesh);
    }

    GfxDeviceNull m_Device;
    GameObject* m_GameObject = nullptr;
    std::vector<Mesh*> m_Meshes;
    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
};

void ExpectBox(const AABB& box, const Vector3f& centre, const Vector3f& extent)
{
    EXPECT_EQ(box.GetCenter(), centre);
    EXPECT_EQ(box.GetExtent(), extent);
}

TEST_F(MeshRendererComponentTest, TheFilterHandsItsMeshOverAndTellsTheObjectEveryTime)
{
    ASSERT_TRUE(filter != nullptr && renderer != nullptr);
    Mesh* mesh = RowMesh(1);
    g_MeshFilterChangedCount = 0;
    filter->SetSharedMesh(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    EXPECT_EQ(renderer->GetSharedMeshID(), mesh->GetInstanceID());
    // Vertices 0..2: (0,0,0) to (2,4,6).
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(1, 2, 3), Vector3f(1, 2, 3));
    EXPECT_EQ(g_MeshFilterChangedCount, 1);
    // The same mesh again: still told.
    filter->SetSharedMesh(mesh);
    filter->AssignMeshToRenderer();
    // One message from the first assignment, one from repeating the same mesh and one from
    // AssignMeshToRenderer called directly.
    EXPECT_EQ(g_MeshFilterChangedCount, 3);
}

TEST_F(MeshRendererComponentTest, BatchedSubMeshesGiveTheUnionOfTheirBoundsAndANewMeshClearsTheBatch)
{
    Mesh* mesh = RowMesh(5);
    filter->SetSharedMesh(mesh);
    EXPECT_EQ(renderer->GetStaticBatchMeshID(), kInstanceIDNone);
    renderer->SetStaticBatchInfo(2, 3);
    // Sub-meshes 2..4 cover vertices 6..14: (6,12,18) to (14,28,42).
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(10, 20, 30), Vector3f(4, 8, 12));
    EXPECT_EQ(renderer->GetStaticBatchMeshID(), mesh->GetInstanceID());
    // A range of one sub-mesh: sub-mesh 1 holds vertices 3..5, so the box runs from (3, 6, 9) to
    // (5, 10, 15).
    renderer->SetStaticBatchInfo(1, 1);
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(4, 8, 12), Vector3f(1, 2, 3));

    Mesh* other = RowMesh(1);
    filter->SetSharedMesh(other);
    // The old range began at sub-mesh 1, which the new mesh with its single sub-mesh does not
    // have. With the count back at 0 the bounds come from the whole mesh.
    EXPECT_EQ(renderer->GetStaticBatchSubMeshCount(), 0);
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(1, 2, 3), Vector3f(1, 2, 3));
}

TEST_F(MeshRendererComponentTest, ADestroyedMeshIsDroppedAloneAndAnotherLinksAgain)
{
    Mesh* mesh = RowMesh(1);
    Mesh* streams = RowMesh(1);
    filter->SetSharedMesh(mesh);
    renderer->SetAdditionalVertexStreams(streams->GetInstanceID());
    ASSERT_EQ(renderer->GetCachedAdditionalMesh(), streams);

    // The additional mesh goes: the main mesh still draws.
    Destroy(streams);
    // Neither the filter nor the renderer is called between the deletion and this check, so the
    // cached pointer can only have been cleared by the mesh's own notification.
    EXPECT_EQ(renderer->GetCachedAdditionalMesh(), nullptr);
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(1, 2, 3), Vector3f(1, 2, 3));

    // The main mesh goes: nothing to draw, zero bounds, no node.
    Destroy(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    RenderNodePageBuffer pages(kMemRenderer);
    RenderNode node;
    RenderNodeRequest request{renderer, 0.0f, 0, &pages, &node};
    // The result -1 means that no node was made, so there are no references to release here.
    EXPECT_EQ(renderer->AddAsRenderNode(request), -1);

    // A new mesh links again: its edits reach the renderer.
    Mesh* next = RowMesh(2);
    filter->SetSharedMesh(next);
    EXPECT_EQ(renderer->GetCachedMesh(), next);
    // Two sub-meshes give vertices 0..5, from (0, 0, 0) to (5, 10, 15), hence a centre and extent
    // of (2.5, 5, 7.5).
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(2.5f, 5, 7.5f), Vector3f(2.5f, 5, 7.5f));
    // Only the mesh is touched. The new box reaches the renderer through the user node that was
    // linked again after the earlier mesh had gone.
    next->SetBounds(AABB(Vector3f(1, 1, 1), Vector3f(3, 3, 3)));
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(1, 1, 1), Vector3f(3, 3, 3));
}

TEST_F(MeshRendererComponentTest, ANodeHoldsTheMeshRecordsUntilItsCleanup)
{
    Mesh* mesh = RowMesh(1);
    filter->SetSharedMesh(mesh);
    // Taken after the assignment, so that whatever the filter and renderer hold is already counted
    // and the difference below belongs to the node alone.
    const int32_t before = mesh->GetSharedData().GetRefCount();
    RenderNodePageBuffer pages(kMemRenderer);
    RenderNode node;
    RenderNodeRequest request{renderer, 0.0f, 0, &pages, &node};
    ASSERT_EQ(renderer->AddAsRenderNode(request), 0);
    const MeshRenderNodeData* data = static_cast<const MeshRenderNodeData*>(node.rendererData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->rendererInstanceID, int32_t(renderer->GetInstanceID()));
    EXPECT_EQ(node.staticBatchMeshID, int32_t(mesh->GetMeshID()));
    EXPECT_EQ(node.drawCallback, &DrawMeshRenderNode);
    EXPECT_EQ(node.cleanup, &CleanupMeshRenderNode);
    EXPECT_EQ(data->additionalSharedData, nullptr);
    // The node's own reference and the one the device's batching reads.
    EXPECT_EQ(mesh->GetSharedData().GetRefCount(), before + 2);
    // Drawn on the null device from the node alone.
    DrawMeshRenderNode(m_Device, node, 7);
    // No queue owns this node, so the test releases by hand: first the references in the renderer
    // data, then the extra one behind meshData, then those the node holds itself. Leaving out
    // either of the first two would keep the count above its starting value.
    static_cast<MeshRenderNodeData*>(node.rendererData)->Release();
    node.meshData->ReleaseThreadSafe();
    ReleaseRenderNodeReferences(node);
    EXPECT_EQ(mesh->GetSharedData().GetRefCount(), before);
}
TEST_F(MeshRendererComponentTest, TheQueueUploadsPendingEditsBeforeFillingAndSkipsRenderersWithoutMesh)
{
    Mesh* mesh = RowMesh(2);
    filter->SetSharedMesh(mesh);
    // Guards the test's premise: if the edits had already been uploaded, the check for cleared
    // bits after the queue is prepared would prove nothing.
    ASSERT_NE(mesh->GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged), 0);
    // Without a MeshFilter nothing assigns a mesh, so this renderer is visible but has nothing to
    // draw.
    GameObject& bare = CreateGameObject("bare", "Transform", "MeshRenderer", nullptr);
    SceneNode scene[2];
    scene[0].renderer = renderer;
    scene[1].renderer = bare.QueryComponent<MeshRenderer>();
    const int32_t indices[2] = {0, 1};
    RenderNodeVisibleList lists[kRenderNodeVisibleListCount];
    // The indices select entries of the scene array, so both renderers are visible in this list;
    // the remaining lists keep their defaults.
    lists[0].indices = indices;
    lists[0].count = 2;
    lists[0].sceneNodes = scene;
    {
        // The inner scope ends the queue, and with it the node's hold on the mesh, before the bare
        // object and the fixture's objects are destroyed.
        RenderNodeQueue queue(kMemTempAlloc);
        PrepareRenderNodeQueue(lists, 0, queue);
        // Two renderers went in and one node came out: the one without a mesh takes no slot, so
        // the other is at index 0.
        ASSERT_EQ(queue.nodeCount, 1);
        const RenderNode& node = queue[0];
        EXPECT_EQ(node.renderer, static_cast<BaseRenderer*>(renderer));
        // Batchable, not statically batched.
        EXPECT_EQ(node.batchKeys[0], 3u);
        EXPECT_EQ(node.batchCallback, nullptr);
        // Filled after the main thread uploaded the edits.
        EXPECT_EQ(mesh->GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged), 0);
        EXPECT_EQ(node.meshData, static_cast<const MeshRenderNodeData*>(node.rendererData)->sharedData);
    }
    DestroyObjectHighLevel(&bare);
}
// A null device whose bound program has the tessellation stages the test
// sets, recording the ranges drawn.
class TessellationTestDevice : public GfxDeviceNull
{
public:
    bool IsShaderActive(ShaderType stage) const override
    {
        // Each stage is switched on separately, so the test can show that either one alone changes
        // which ranges are drawn.
        return (stage == kShaderHull && hull) || (stage == kShaderDomain && domain);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        // The ranges are copied because the array belongs to the caller and may not outlive the
        // call.
        drawn.insert(drawn.end(), ranges, ranges + rangeCount);
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
    }
    bool hull = false;
    bool domain = false;
    std::vector<DrawBuffersRange> drawn;
};

TEST_F(MeshRendererComponentTest, QuadsAndStripsDrawFromTheirConvertedRangesByTheBoundStages)
{
    // Sub-mesh 0: one quad (bytes 0..8); sub-mesh 1: a strip of 5 (bytes
    // 8..18). Uploaded after them: the quad's 6 triangle indices at byte 18,
    // the strip's 3 triangles (9 indices) at byte 30.
    Mesh* mesh = RowMesh(2);
    // Each index takes 2 bytes, which gives the offsets above: 4 indices end at byte 8, 5 more at
    // 18, and the quad's 6 converted ones at 30. The highest index, 4, is within the 6 vertices of
    // the mesh.
    const uint16_t quad[4] = {0, 1, 2, 3};
    const uint16_t strip[5] = {0, 1, 2, 3, 4};
    ASSERT_TRUE(mesh->SetIndices(0, quad, 4, kPrimitiveQuads, true));
    ASSERT_TRUE(mesh->SetIndices(1, strip, 5, kPrimitiveTriangleStrip, true));
    filter->SetSharedMesh(mesh);
    RenderNodePageBuffer pages(kMemRenderer);
    RenderNode node;
    RenderNodeRequest request{renderer, 0.0f, 0, &pages, &node};
    ASSERT_EQ(renderer->AddAsRenderNode(request), 0);

    struct Case
    {
        bool hull, domain;
        int subMesh;
        GfxPrimitiveType topology;
        uint32_t firstIndexByte, indexCount;
    };
    // With neither stage bound, the quad is drawn from its converted triangles and the strip as
    // stored. With hull or domain bound it is the other way round: the quad keeps its 4 stored
    // indices and the strip becomes a list of 9.
    const Case cases[] = {
        {false, false, 0, kPrimitiveTriangles, 18, 6},     {false, false, 1, kPrimitiveTriangleStrip, 8, 5},
        {true, false, 0, kPrimitiveQuads, 0, 4},           {true, false, 1, kPrimitiveTriangles, 30, 9},
        {false, true, 0, kPrimitiveQuads, 0, 4},           {false, true, 1, kPrimitiveTriangles, 30, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hull << c.domain << " sub-mesh " << c.subMesh);
        // A new device for each case starts with an empty record, so the single range found
        // belongs to this draw. The node is shared by all cases and is released once, after the
        // loop.
        TessellationTestDevice device;
        device.hull = c.hull;
        device.domain = c.domain;
        DrawMeshRenderNode(device, node, c.subMesh);
        ASSERT_EQ(device.drawn.size(), 1u);
        EXPECT_EQ(device.drawn[0].topology, c.topology);
        EXPECT_EQ(device.drawn[0].firstIndexByte, c.firstIndexByte);
        EXPECT_EQ(device.drawn[0].indexCount, c.indexCount);
    }
    static_cast<MeshRenderNodeData*>(node.rendererData)->Release();
    node.meshData->ReleaseThreadSafe();
    ReleaseRenderNodeReferences(node);
}

TEST_F(MeshRendererComponentTest, AStaticallyBatchedRendererIsPlacedByItsBatchRoot)
{
    Mesh* mesh = RowMesh(2);
    filter->SetSharedMesh(mesh);
    Transform* own = m_GameObject->QueryComponent<Transform>();
    own->SetPosition(Vector3f(1, 2, 3));
    // Before any batch is set, the renderer is placed by its own transform; this position must no
    // longer count once the root takes over.
    EXPECT_EQ(renderer->GetWorldMatrix().GetPosition(), Vector3f(1, 2, 3));

    GameObject& root = CreateGameObject("batch root", "Transform", nullptr);
    Transform* rootTransform = root.QueryComponent<Transform>();
    rootTransform->SetPosition(Vector3f(10, 0, 0));
    renderer->SetStaticBatchRoot(PPtr<Transform>(rootTransform));
    renderer->SetStaticBatchInfo(1, 1);
    EXPECT_EQ(renderer->GetWorldMatrix().GetPosition(), Vector3f(10, 0, 0));
    // Sub-mesh 1 spans (3, 6, 9)..(5, 10, 15), moved by the root.
    ExpectBox(renderer->GetWorldAABB(), Vector3f(14, 8, 12), Vector3f(1, 2, 3));
    // The root moves after it was bound, so the matrix has to follow the root's current position
    // and not one taken at binding time.
    rootTransform->SetPosition(Vector3f(-4, 5, 0));
    EXPECT_EQ(renderer->GetWorldMatrix().GetPosition(), Vector3f(-4, 5, 0));
    // The fixture destroys only its own game object and the meshes in its list, so the root has to
    // be destroyed here.
    DestroyObjectHighLevel(&root);
}

TEST_F(MeshRendererComponentTest, TheInstantiatedMeshKeepsTheStaticBatchingInfo)
{
    Mesh* mesh = RowMesh(4);
    filter->SetSharedMesh(mesh);
    renderer->SetStaticBatchInfo(1, 2);
    // Asking for the instance makes a copy of the mesh and puts it on the renderer. Unlike
    // assigning another mesh through SetSharedMesh, this must leave the batch range alone, since
    // the copy has the same sub-meshes.
    Mesh* instance = filter->GetInstantiatedMesh();
    ASSERT_NE(instance, nullptr);
    // The copy did not come from RowMesh, so it is added to the list by hand for the fixture to
    // destroy.
    m_Meshes.push_back(instance);
    EXPECT_NE(instance, mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), instance);
    EXPECT_EQ(renderer->GetStaticBatchFirstSubMesh(), 1u);
    EXPECT_EQ(renderer->GetStaticBatchSubMeshCount(), 2u);
    // Sub-meshes 1 and 2 of the copy: (3, 6, 9)..(8, 16, 24).
    ExpectBox(renderer->GetLocalAABB(), Vector3f(5.5f, 11, 16.5f), Vector3f(2.5f, 5, 7.5f));
    // Asked again: the same instance, the info as it is.
    EXPECT_EQ(filter->GetInstantiatedMesh(), instance);
    EXPECT_EQ(renderer->GetStaticBatchSubMeshCount(), 2u);
}

// A filter as older data stored it: its mesh under "m_LodMesh".
struct OldMeshFilterLayout
{
    MeshFilter* filter = nullptr;
    PPtr<Mesh> mesh;
    // Reports the filter's type, so that the layout is described and written as a MeshFilter and
    // not as a type of its own.
    const TypeRecord* GetType() const { return TypeOf<MeshFilter>(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The base part is transferred through a real filter and comes before the mesh. Tree and
        // bytes are both produced by this one function, so they agree on fields and order.
        filter->Dorod::Component::Transfer(transfer);
        transfer.Transfer(mesh, "m_LodMesh");
    }
};

TEST_F(MeshRendererComponentTest, AStoredLodMeshIsReadAsTheFiltersMesh)
{
    Mesh* mesh = RowMesh(1);
    // Makes a filter that belongs to no game object, so each one has to be destroyed by the test
    // itself.
    auto newFilter = [] {
        return static_cast<MeshFilter*>(Object::Produce(TypeOf<MeshFilter>(), TypeOf<MeshFilter>(), kInstanceIDNone,
                                                        kMemBaseObject, kCreateObjectDefault));
    };
    MeshFilter* source = newFilter();
    OldMeshFilterLayout layout;
    layout.filter = source;
    layout.mesh = PPtr<Mesh>(mesh);
    TypeTree tree;
    {
        TypeTreeGenerator generator(0, tree);
        // The tree records the old field name, which is what lets the reader find the mesh
        // although the data was not written by the current filter.
        generator.TransferRoot(layout);
    }
    const std::vector<uint8_t> bytes = WriteStreamed(layout);
    dynamic_array<uint8_t> data(kMemSerialization);
    data.assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader stored(data);
    MeshFilter* read = newFilter();
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, stored, 0, data.size());
    // The target is a real MeshFilter, so its own transfer code runs against the old tree and has
    // to pick up the mesh under the old name.
    reader.TransferRoot(*read);
    reader.End();
    EXPECT_EQ(read->GetSharedMeshID(), mesh->GetInstanceID());
    DestroyObjectHighLevel(read);
    DestroyObjectHighLevel(source);
}
} // namespace
