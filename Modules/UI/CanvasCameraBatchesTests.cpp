// Camera and world canvases reach their cameras' culling and drawing as
// canvas batch renderers: each enabled camera draws every world canvas (in
// the canvases' sorting order) and its own camera canvas from the canvas'
// buffers; a disabled camera draws none.
#include "Modules/UI/CanvasCameraBatches.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace UI;

class CanvasCameraBatchesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        InitializeJobSystem(1);
        SetScreenManager(&m_Screen);
        // The canvases build on the plain device (its geometry jobs and
        // fences); draws are recorded by the recording one around it.
        SetGfxDevice(&m_Null);
        m_PreviousSink = GetCanvasBatchSink();
        SetCanvasBatchSink(&QueueCanvasBatchForCamera);
    }

    void TearDown() override
    {
        GetRendererScene().ClearIntermediateRenderers(0);
        for (InstanceID id : m_Roots)
            if (Object* object = FindObjectInRegistry(id))
                DestroyGameObjectHierarchy(static_cast<GameObject*>(object));
        for (InstanceID id : m_Assets)
            if (Object* object = FindObjectInRegistry(id))
                DestroyObjectHighLevel(object);
        ClearCanvasBatchMaterialVariants();
        SetCanvasBatchSink(m_PreviousSink);
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
        DestroyJobSystem();
    }

    GameObject& Root(const char* name, const char* component)
    {
        GameObject& go = CreateGameObject(name, component == std::string("Camera") ? "Transform" : "RectTransform",
                                          component, nullptr);
        m_Roots.push_back(go.GetInstanceID());
        return go;
    }

    // A canvas of mode with one quad element drawing m_Material.
    Canvas* QuadCanvas(const char* name, int mode, int16_t order)
    {
        Canvas* canvas = Root(name, "Canvas").QueryComponent<Canvas>();
        canvas->SetRenderMode(mode);
        canvas->SetSortingOrder(order);
        GameObject& element = CreateGameObject("element", "RectTransform", "CanvasRenderer", nullptr);
        element.QueryTransform()->SetParent(canvas->GetGameObject().QueryTransform());
        CanvasRenderer* renderer = element.QueryComponent<CanvasRenderer>();
        renderer->SetMesh(m_Quad);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(m_Material, 0);
        return canvas;
    }

    void MakeAssets()
    {
        m_Material = static_cast<Material*>(
            Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Quad = static_cast<Mesh*>(
            Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Assets = {m_Material->GetInstanceID(), m_Quad->GetInstanceID()};
        m_Quad->Reset();
        m_Quad->AwakeAfterLoad(4);
        m_Quad->ResizeVertices(4, 1, 0);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_Quad->SetIndices(0, indices, 6, kPrimitiveTriangles);
        m_Quad->SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 0)));
    }

    // The canvases whose batch nodes the camera prepares, by sorting key;
    // each node drawn on the recording device reads its canvas' buffers.
    std::vector<std::string> DrawnBy(Camera& camera, const std::map<const GfxBuffer*, std::string>& canvases)
    {
        CullResults results;
        camera.Cull(results, 0);
        results.WaitForJobs();
        SharedRenderData* shared = results.GetSharedRenderData();
        std::vector<const RenderNode*> nodes;
        for (int32_t i = 0; shared != nullptr && i < shared->nodeQueue.nodeCount; ++i)
            if (shared->nodeQueue[size_t(i)].drawCallback == &CanvasBatchIntermediateRenderer::DrawNode)
                nodes.push_back(&shared->nodeQueue[size_t(i)]);
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const RenderNode* a, const RenderNode* b) { return a->sortingKey < b->sortingKey; });
        std::vector<std::string> drawn;
        for (const RenderNode* node : nodes)
        {
            const auto* data = static_cast<const CanvasBatchNodeData*>(node->rendererData);
            auto found = canvases.find(data->indexBuffer);
            drawn.push_back(found != canvases.end() ? found->second : "?");
            m_Device.ClearLog();
            node->drawCallback(m_Device, *node, 0);
            size_t draws = 0;
            for (const std::string& line : m_Device.GetLog())
                draws += line.rfind("DrawBuffers(", 0) == 0 ? 1 : 0;
            EXPECT_EQ(draws, size_t(data->entryCount));
        }
        return drawn;
    }

    ScreenManager m_Screen{800, 600};
    GfxDeviceNull m_Null;
    GfxDeviceRecording m_Device{m_Null};
    CanvasBatchSink m_PreviousSink = nullptr;
    Material* m_Material = nullptr;
    Mesh* m_Quad = nullptr;
    std::vector<InstanceID> m_Roots;
    std::vector<InstanceID> m_Assets;
};

TEST_F(CanvasCameraBatchesTest, EachEnabledCameraDrawsTheWorldCanvasesInTheirOrderAndItsOwnCanvas)
{
    MakeAssets();
    std::vector<Camera*> cameras;
    for (const char* name : {"first", "second", "disabled"})
    {
        GameObject& go = Root(name, "Camera");
        go.QueryTransform()->SetPosition(Vector3f(0, 0, -10));
        cameras.push_back(go.QueryComponent<Camera>());
    }
    cameras[2]->SetEnabled(false);
    Canvas* front = QuadCanvas("front", kWorldSpace, 5);
    Canvas* back = QuadCanvas("back", kWorldSpace, -3);
    Canvas* own = QuadCanvas("own", kScreenSpaceCamera, 0);
    own->SetCamera(cameras[1]->GetInstanceID());

    GetCanvasManager().WillRenderCanvases();
    GetCanvasManager().EmitToCameras(cameras);

    const std::map<const GfxBuffer*, std::string> names = {{front->GetBatchData().indexBuffer, "front"},
                                                           {back->GetBatchData().indexBuffer, "back"},
                                                           {own->GetBatchData().indexBuffer, "own"}};
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(DrawnBy(*cameras[0], names), (std::vector<std::string>{"back", "front"}));
    const std::vector<std::string> second = DrawnBy(*cameras[1], names);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_NE(std::find(second.begin(), second.end(), "own"), second.end());
    EXPECT_LT(std::find(second.begin(), second.end(), "back"), std::find(second.begin(), second.end(), "front"));
    EXPECT_TRUE(DrawnBy(*cameras[2], names).empty());

    // The frame ends: nothing is left for the next one.
    GetRendererScene().ClearIntermediateRenderers(0);
    GetRendererScene().SetCameraIntermediateRenderers(nullptr);
    EXPECT_EQ(GetRendererScene().GetIntermediateCount(), 0u);
}
} // namespace
