// 1,000 meshes queued for one frame through the draw-mesh path (queued,
// culled, their nodes prepared and drawn, the list cleared) beside 1,000
// mesh renderers in the scene culled, prepared and drawn the same way, on
// the null device, one camera of an 800 x 600 screen (goal: ratio at most
// 1.5).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/ScriptMeshDrawing.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kDrawMeshBenchmarkCount = 1000;

// Where object i stands: a 40 x 25 grid in front of the camera.
Vector3f DrawMeshBenchmarkPosition(int i)
{
    return Vector3f(float(i % 40) - 20.0f, float(i / 40) - 12.0f, 40.0f);
}

Mesh* MakeDrawMeshBenchmarkQuad()
{
    Mesh* mesh = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    mesh->ResizeVertices(4, 1u << kShaderChannelPosition, 0);
    uint32_t stride = 0;
    uint8_t* p = mesh->GetVertexDataForWriting().GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
    const float corners[4][3] = {{-0.4f, -0.4f, 0}, {0.4f, -0.4f, 0}, {0.4f, 0.4f, 0}, {-0.4f, 0.4f, 0}};
    for (uint32_t v = 0; v < 4; ++v)
        std::memcpy(p + v * stride, corners[v], sizeof(corners[v]));
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(0, indices, 6, kPrimitiveTriangles, true);
    mesh->RecalculateBounds();
    mesh->UploadToGPU();
    return mesh;
}

// Culls camera, then draws every node it prepared; the number drawn.
int CullAndDrawDrawMeshBenchmark(Camera& camera, GfxDevice& device)
{
    CullResults results;
    camera.Cull(results, 0);
    results.WaitForJobs();
    SharedRenderData* shared = results.GetSharedRenderData();
    if (shared == nullptr)
        return 0;
    int drawn = 0;
    for (int32_t i = 0; i < shared->nodeQueue.nodeCount; ++i)
    {
        const RenderNode& node = shared->nodeQueue[size_t(i)];
        if (node.drawCallback == nullptr)
            continue;
        device.SetWorldMatrix(node.worldMatrix);
        node.drawCallback(device, node, node.staticBatchFirstSubMesh);
        ++drawn;
    }
    return drawn;
}

void BM_DrawMeshAgainstMeshRenderers(benchmark::State& state)
{
    ScreenManagerIPhone screen(800, 600);
    SetScreenManager(&screen);
    GfxDeviceNull device;
    SetGfxDevice(&device);
    const int workers = GetJobWorkerThreadCount();
    GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    Mesh* mesh = MakeDrawMeshBenchmarkQuad();

    // The scene's renderers: on a layer the camera does not see while the
    // queued meshes are measured, and the other way round.
    const int32_t sceneLayer = 1, queuedLayer = 2;
    std::vector<GameObject*> rocks;
    for (int i = 0; i < kDrawMeshBenchmarkCount; ++i)
    {
        GameObject& rock = CreateGameObject("rock", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        rock.SetLayer(sceneLayer);
        rock.QueryTransform()->SetPosition(DrawMeshBenchmarkPosition(i));
        rock.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
        rocks.push_back(&rock);
    }
    GetRendererScene().UpdateRenderersBeforeCulling();

    Internal_DrawMeshMatrixArguments arguments = {};
    arguments.layer = queuedLayer;
    auto engine = [&] {
        for (int i = 0; i < kDrawMeshBenchmarkCount; ++i)
        {
            arguments.matrix.SetTranslate(DrawMeshBenchmarkPosition(i));
            DrawMeshQueued(arguments, nullptr, nullptr, *mesh, nullptr);
        }
        const int drawn = CullAndDrawDrawMeshBenchmark(camera, device);
        GetRendererScene().ClearIntermediateRenderers(0);
        benchmark::DoNotOptimize(drawn);
    };
    auto baseline = [&] {
        GetRendererScene().UpdateRenderersBeforeCulling();
        const int drawn = CullAndDrawDrawMeshBenchmark(camera, device);
        benchmark::DoNotOptimize(drawn);
    };
    // Each way must draw all of its objects and none of the other's.
    camera.SetCullingMask(1u << queuedLayer);
    for (int i = 0; i < kDrawMeshBenchmarkCount; ++i)
    {
        arguments.matrix.SetTranslate(DrawMeshBenchmarkPosition(i));
        DrawMeshQueued(arguments, nullptr, nullptr, *mesh, nullptr);
    }
    const int queuedDrawn = CullAndDrawDrawMeshBenchmark(camera, device);
    GetRendererScene().ClearIntermediateRenderers(0);
    camera.SetCullingMask(1u << sceneLayer);
    const int sceneDrawn = CullAndDrawDrawMeshBenchmark(camera, device);
    if (queuedDrawn != kDrawMeshBenchmarkCount || sceneDrawn != kDrawMeshBenchmarkCount)
        state.SkipWithError("not every mesh was drawn");
    else
    {
        // The culling mask decides which objects a round sees; both ways
        // cull the same 2,000 candidates of the scene and the shared list.
        auto engineRound = [&] {
            camera.SetCullingMask(1u << queuedLayer);
            engine();
        };
        auto baselineRound = [&] {
            camera.SetCullingMask(1u << sceneLayer);
            baseline();
        };
        BenchmarkRatio::Run(state, kDrawMeshBenchmarkCount, engineRound, baselineRound);
    }
    state.counters["workers"] = workers;
    for (GameObject* rock : rocks)
        DestroyGameObjectHierarchy(rock);
    DestroyGameObjectHierarchy(&cameraObject);
    DestroyObjectHighLevel(mesh);
    SetGfxDevice(nullptr);
    SetScreenManager(nullptr);
}
BENCHMARK(BM_DrawMeshAgainstMeshRenderers)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
