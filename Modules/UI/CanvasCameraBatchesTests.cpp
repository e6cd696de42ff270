// Camera and world canvases reach their cameras' culling and drawing as
// canvas batch renderers: each enabled camera draws every world canvas (in
// the canvases' sorting order) and its own camera canvas from the canvas'
// buffers; a disabled camera draws none. An explicit render of one camera
// updates the canvases itself and culls in those that camera shows.
#include "Modules/UI/CanvasCameraBatches.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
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
        DestroyObjects();
        SetCanvasBatchSink(m_PreviousSink);
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
        DestroyJobSystem();
    }

    // The objects made, with their buffers on the current device.
    void DestroyObjects()
    {
        GetRendererScene().ClearIntermediateRenderers(0);
        for (InstanceID id : m_Roots)
            if (Object* object = FindObjectInRegistry(id))
                DestroyGameObjectHierarchy(static_cast<GameObject*>(object));
        for (InstanceID id : m_Assets)
            if (Object* object = FindObjectInRegistry(id))
                DestroyObjectHighLevel(object);
        m_Roots.clear();
        m_Assets.clear();
        ClearCanvasBatchMaterialVariants();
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

    ScreenManagerIPhone m_Screen{800, 600};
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

// A canvas destroyed between the emission and the cameras' culling: its
// batches, queued for both cameras, let go of its buffers and add no node;
// the other canvas still draws.
TEST_F(CanvasCameraBatchesTest, ACanvasDestroyedWhileItsBatchesAreQueuedDrawsNothing)
{
    MakeAssets();
    std::vector<Camera*> cameras;
    for (const char* name : {"first", "second"})
    {
        GameObject& go = Root(name, "Camera");
        go.QueryTransform()->SetPosition(Vector3f(0, 0, -10));
        cameras.push_back(go.QueryComponent<Camera>());
    }
    Canvas* gone = QuadCanvas("gone", kWorldSpace, 5);
    Canvas* stays = QuadCanvas("stays", kWorldSpace, -3);
    GetCanvasManager().WillRenderCanvases();
    GetCanvasManager().EmitToCameras(cameras);
    EXPECT_FALSE(gone->GetAssetUsers().IsEmpty());
    const std::map<const GfxBuffer*, std::string> names = {{gone->GetBatchData().indexBuffer, "gone"},
                                                           {stays->GetBatchData().indexBuffer, "stays"}};

    DestroyGameObjectHierarchy(&gone->GetGameObject());
    for (Camera* camera : cameras)
        EXPECT_EQ(DrawnBy(*camera, names), (std::vector<std::string>{"stays"}));

    // The cameras' lists go at the end of the frame, and the batches leave
    // the living canvas' list with them.
    ASSERT_NE(GetIntermediateRendererManager(), nullptr);
    GetIntermediateRendererManager()->ClearAllIntermediateRenderers();
    GetRendererScene().SetCameraIntermediateRenderers(nullptr);
    EXPECT_TRUE(stays->GetAssetUsers().IsEmpty());
}

// What an explicit render's culling saw: the index buffers of the canvas
// batch nodes, and whether each drew its entries on the recording device.
struct ExplicitRenderCull
{
    GfxDeviceRecording* device = nullptr;
    std::vector<const GfxBuffer*> canvases;
    size_t draws = 0, entries = 0;
};
ExplicitRenderCull g_ExplicitCull;
int g_ExplicitWillRenderCalls = 0;

void CountExplicitWillRender()
{
    ++g_ExplicitWillRenderCalls;
}

void CullAndDrawTheCanvasNodes(Camera& camera, CullResults& results, InstanceID shader, const char* tag)
{
    camera.StandaloneCull(shader, tag, results);
    results.WaitForJobs();
    SharedRenderData* shared = results.GetSharedRenderData();
    for (int32_t i = 0; shared != nullptr && i < shared->nodeQueue.nodeCount; ++i)
    {
        const RenderNode& node = shared->nodeQueue[size_t(i)];
        if (node.drawCallback != &CanvasBatchIntermediateRenderer::DrawNode)
            continue;
        const auto* data = static_cast<const CanvasBatchNodeData*>(node.rendererData);
        g_ExplicitCull.canvases.push_back(data->indexBuffer);
        g_ExplicitCull.device->ClearLog();
        node.drawCallback(*g_ExplicitCull.device, node, 0);
        for (const std::string& line : g_ExplicitCull.device->GetLog())
            g_ExplicitCull.draws += line.rfind("DrawBuffers(", 0) == 0 ? 1 : 0;
        g_ExplicitCull.entries += size_t(data->entryCount);
    }
}

// A script's render of one camera, with nothing updated before it: the
// render runs the canvas updates (the will-render call once), then hands
// the world canvas and that camera's own canvas to it alone. A camera of
// kind 4 runs none of it.
TEST_F(CanvasCameraBatchesTest, AnExplicitRenderUpdatesTheCanvasesAndCullsInThoseOfItsCamera)
{
    MakeAssets();
    std::vector<Camera*> cameras;
    for (const char* name : {"first", "second"})
    {
        GameObject& go = Root(name, "Camera");
        go.QueryTransform()->SetPosition(Vector3f(0, 0, -10));
        cameras.push_back(go.QueryComponent<Camera>());
    }
    Canvas* world = QuadCanvas("world", kWorldSpace, 0);
    Canvas* own = QuadCanvas("own", kScreenSpaceCamera, 0);
    own->SetCamera(cameras[1]->GetInstanceID());
    ASSERT_EQ(world->GetBatchData().indexBuffer, nullptr);

    const CameraRenderHooks saved = GetCameraRenderHooks();
    CameraRenderHooks hooks = saved;
    hooks.cull = &CullAndDrawTheCanvasNodes;
    SetCameraRenderHooks(&hooks);
    CanvasManager::SetWillRenderCall(&CountExplicitWillRender);
    FastPropertyName zTest;
    zTest.Init("dorod_GUIZTestMode");
    GetGlobalShaderPropertySheet().SetFloat(zTest.index, 0, 8.0f);

    const auto Render = [&](Camera& camera) {
        g_ExplicitCull = ExplicitRenderCull{};
        g_ExplicitCull.device = &m_Device;
        g_ExplicitWillRenderCalls = 0;
        camera.Render(kCameraRenderSetViewport, kInstanceIDNone, "");
        GetRendererScene().ClearIntermediateRenderers(0);
        return g_ExplicitCull.canvases;
    };
    const std::vector<const GfxBuffer*> second = Render(*cameras[1]);
    EXPECT_EQ(g_ExplicitWillRenderCalls, 1);
    ASSERT_NE(world->GetBatchData().indexBuffer, nullptr);
    ASSERT_NE(own->GetBatchData().indexBuffer, nullptr);
    EXPECT_EQ(second.size(), 2u);
    EXPECT_NE(std::find(second.begin(), second.end(), world->GetBatchData().indexBuffer), second.end());
    EXPECT_NE(std::find(second.begin(), second.end(), own->GetBatchData().indexBuffer), second.end());
    EXPECT_EQ(g_ExplicitCull.draws, g_ExplicitCull.entries);
    EXPECT_EQ(g_ExplicitCull.draws, 2u);
    // Canvases that render with a camera test depth with less-or-equal.
    const ShaderPropertySheet& globals = GetGlobalShaderPropertySheet();
    const int zTestAt = globals.FindPropertyIndex(zTest.index, kShaderPropFloat);
    ASSERT_GE(zTestAt, 0);
    EXPECT_EQ(globals.GetFloatAt(zTestAt), 4.0f);

    EXPECT_EQ(Render(*cameras[0]), (std::vector<const GfxBuffer*>{world->GetBatchData().indexBuffer}));
    EXPECT_EQ(g_ExplicitWillRenderCalls, 1);

    cameras[1]->SetCameraKind(Camera::kCameraKindSkipsBeginRenderCallbacks);
    EXPECT_TRUE(Render(*cameras[1]).empty());
    EXPECT_EQ(g_ExplicitWillRenderCalls, 0);

    CanvasManager::SetWillRenderCall(nullptr);
    SetCameraRenderHooks(&saved);
}

// The null device, noting the depth comparison each draw uses.
class DepthFunctionDevice : public GfxDeviceNull
{
public:
    void SetDepthState(const DeviceDepthState* state) override
    {
        m_Function = state != nullptr ? int(state->sourceState.depthFunc) : -1;
        GfxDeviceNull::SetDepthState(state);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        functions.push_back(m_Function);
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
    }

    std::vector<int> functions;

private:
    int m_Function = -1;
};

// The UI shader takes its depth test from the global "dorod_GUIZTestMode":
// a camera canvas drawn in its camera's render compares less-or-equal (4),
// an overlay drawn over the display always passes (8).
TEST_F(CanvasCameraBatchesTest, TheUIShadersDepthTestFollowsTheCanvasDrawing)
{
    DepthFunctionDevice device;
    SetGfxDevice(&device);
    MakeAssets();
    Shader* shader =
        static_cast<Shader*>(Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    m_Assets.push_back(shader->GetInstanceID());
    ASSERT_TRUE(ShaderAssetWriter::LoadShaderFromDescription(
        std::string(DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/UI-Default.shader"), *shader));
    m_Material = Material::CreateMaterial(shader, 0);
    ASSERT_NE(m_Material, nullptr);
    m_Assets.push_back(m_Material->GetInstanceID());

    GameObject& cameraObject = Root("camera", "Camera");
    cameraObject.QueryTransform()->SetPosition(Vector3f(0, 0, -10));
    Camera* camera = cameraObject.QueryComponent<Camera>();
    Canvas* own = QuadCanvas("own", kScreenSpaceCamera, 0);
    own->SetCamera(camera->GetInstanceID());
    QuadCanvas("overlay", kScreenSpaceOverlay, 0);

    camera->Render(kCameraRenderSetViewport, kInstanceIDNone, "");
    EXPECT_EQ(device.functions, std::vector<int>{4});
    GetRendererScene().ClearIntermediateRenderers(0);

    device.functions.clear();
    GetCanvasManager().DrawOverlays(0);
    EXPECT_EQ(device.functions, std::vector<int>{8});
    DestroyObjects();
    SetGfxDevice(&m_Null);
}
} // namespace
