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

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
int g_MeshFilterChangedCount = 0;

void CountMeshFilterChanged(Object*, int, MessageData*)
{
    ++g_MeshFilterChangedCount;
}

class MeshRendererComponentTest : public testing::Test
{
protected:
    MeshRendererComponentTest()
    {
        StartEngineClassesForTests();
        SetGfxDevice(&m_Device);
        static bool installed = false;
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
        DestroyObjectHighLevel(m_GameObject);
        for (Mesh* mesh : m_Meshes)
            if (mesh != nullptr)
                DestroyObjectHighLevel(mesh);
        SetGfxDevice(nullptr);
    }

    // 3 × subMeshes vertices at i·(1, 2, 3); sub-mesh k is the triangle of
    // vertices 3k .. 3k + 2, with its bounds.
    Mesh* RowMesh(size_t subMeshes)
    {
        Mesh* mesh = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        const uint32_t n = uint32_t(3 * subMeshes);
        EXPECT_TRUE(mesh->ResizeVertices(n, 1u << kShaderChannelPosition, 0));
        uint32_t stride = 0;
        uint8_t* p = mesh->GetVertexDataForWriting().GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
        for (uint32_t i = 0; i < n; ++i)
        {
            const float v[3] = {float(i), float(2 * i), float(3 * i)};
            std::memcpy(p + i * stride, v, sizeof(v));
        }
        mesh->SetSubMeshCount(subMeshes);
        for (size_t k = 0; k < subMeshes; ++k)
        {
            const uint16_t indices[3] = {uint16_t(3 * k), uint16_t(3 * k + 1), uint16_t(3 * k + 2)};
            EXPECT_TRUE(mesh->SetIndices(k, indices, 3, kPrimitiveTriangles, true));
        }
        mesh->RecalculateBounds();
        return mesh;
    }

    void Destroy(Mesh* mesh)
    {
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
    renderer->SetStaticBatchInfo(1, 1);
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(4, 8, 12), Vector3f(1, 2, 3));

    Mesh* other = RowMesh(1);
    filter->SetSharedMesh(other);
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
    EXPECT_EQ(renderer->AddAsRenderNode(request), -1);

    // A new mesh links again: its edits reach the renderer.
    Mesh* next = RowMesh(2);
    filter->SetSharedMesh(next);
    EXPECT_EQ(renderer->GetCachedMesh(), next);
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(2.5f, 5, 7.5f), Vector3f(2.5f, 5, 7.5f));
    next->SetBounds(AABB(Vector3f(1, 1, 1), Vector3f(3, 3, 3)));
    ExpectBox(renderer->GetCachedLocalAABB(), Vector3f(1, 1, 1), Vector3f(3, 3, 3));
}

TEST_F(MeshRendererComponentTest, ANodeHoldsTheMeshRecordsUntilItsCleanup)
{
    Mesh* mesh = RowMesh(1);
    filter->SetSharedMesh(mesh);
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
    static_cast<MeshRenderNodeData*>(node.rendererData)->Release();
    node.meshData->ReleaseThreadSafe();
    ReleaseRenderNodeReferences(node);
    EXPECT_EQ(mesh->GetSharedData().GetRefCount(), before);
}
TEST_F(MeshRendererComponentTest, TheQueueUploadsPendingEditsBeforeFillingAndSkipsRenderersWithoutMesh)
{
    Mesh* mesh = RowMesh(2);
    filter->SetSharedMesh(mesh);
    ASSERT_NE(mesh->GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged), 0);
    GameObject& bare = CreateGameObject("bare", "Transform", "MeshRenderer", nullptr);
    SceneNode scene[2];
    scene[0].renderer = renderer;
    scene[1].renderer = bare.QueryComponent<MeshRenderer>();
    const int32_t indices[2] = {0, 1};
    RenderNodeVisibleList lists[kRenderNodeVisibleListCount];
    lists[0].indices = indices;
    lists[0].count = 2;
    lists[0].sceneNodes = scene;
    {
        RenderNodeQueue queue(kMemTempAlloc);
        PrepareRenderNodeQueue(lists, 0, queue);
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
} // namespace
