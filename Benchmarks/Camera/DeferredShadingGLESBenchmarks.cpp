// A camera frame of 1,000 opaque meshes on Mesa's OpenGL ES through the
// deferred shading path (geometry buffer, no lights, the final
// composition) beside the same scene through the forward path, CPU time per
// frame. Both draw the same 64 x 64 target with the same surface shader
// (its "DEFERRED" and forward passes); each round ends with glFinish, so
// Mesa's rasterising (on the drawing thread, LP_NUM_THREADS=0) is counted
// alike. Goal: ratio at most 2.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Transform/Transform.h"

#include <GLES3/gl3.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Ten layers of 100; the placement below relies on this for its ten depths.
constexpr int kDeferredBenchmarkMeshes = 1000;

// Creates an object and records it in objects, which the end of the benchmark walks backwards to
// destroy everything.
template<class T>
T* ProduceForDeferredBenchmark(std::vector<Object*>& objects)
{
    T* object = static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    objects.push_back(object);
    return object;
}

// Renders one scene with one camera and switches only the camera's rendering path between the two
// sides. Several globals are replaced for the run, so after the device check every outcome,
// failure included, must reach the restoring code at the end.
void BM_DeferredFrameBesideForward_GLES(benchmark::State& state)
{
    // Declared first, so it is destroyed last: the screen and the buffer pool below go while the
    // device still exists.
    HeadlessGLESTestDevice gles;
    GfxDeviceGLES* device = gles.Get();
    // Returning here is fine, as no global has been replaced yet.
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    ScreenManagerIPhone screen(64, 64);
    SetScreenManager(&screen);
    // A copy of the whole structure, not a reference, since the next line changes the original.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().hasDeferredShading = true;
    RenderBufferPool pool;
    RenderBufferManager* previousPool = GetRenderBufferManagerPtr();
    // The global now points at a local, so the previous manager has to be put back before this
    // function returns.
    SetRenderBufferManager(&pool);
    SetRenderTextureActivator(&ActivateRenderTextureOnDevice);

    std::vector<Object*> objects;
    std::vector<GameObject*> gameObjects;
    // Kept out of objects because it has to outlast them: it is destroyed by itself after the list
    // is emptied.
    GraphicsSettings* settings = static_cast<GraphicsSettings*>(
        ObjectFactoryHelper<GraphicsSettings>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(settings);
    GraphicsSettings* savedSettings = GetGraphicsSettings();
    SetGameManager(kGraphicsSettingsManager, settings);
    Shader* shading = ProduceForDeferredBenchmark<Shader>(objects);
    Shader* surface = ProduceForDeferredBenchmark<Shader>(objects);
    // The loads stop at the first failure, leaving loaded false; the shader objects are already in
    // objects and are still destroyed.
    const bool loaded =
        ShaderAssetWriter::LoadShaderFromDescription(
            DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Internal-DeferredShading.shader", *shading) &&
        ShaderAssetWriter::LoadShaderFromDescription(
            DOROD_SHADERS_SOURCE_ROOT "/Runtime/Camera/TestShaders/DeferredCompare.shader", *surface) &&
        surface->IsSupported();
    BuiltinShaderSettings& slot = settings->GetBuiltinShaderSettingsWritable(kBuiltinShaderDeferred);
    slot.m_Mode = 1;
    // The settings refer to the shader by instance ID, so shading must stay alive until the saved
    // settings are back in place.
    slot.m_Shader = PPtr<Shader>(shading->GetInstanceID());

    RenderTexture* target = ProduceForDeferredBenchmark<RenderTexture>(objects);
    target->SetWidth(64);
    target->SetHeight(64);
    target->SetColorFormat(kRTFormatARGB32);
    target->SetDepthFormat(2);
    // A failure is reported without returning, so that the clean-up below still runs. After a
    // failed load the target is not even created.
    if (!loaded || !target->Create())
        state.SkipWithError("the shaders or the target did not build");
    else
    {
        Mesh* mesh = ProduceForDeferredBenchmark<Mesh>(objects);
        const Vector3f corners[4] = {Vector3f(-0.1f, -0.1f, 0), Vector3f(0.1f, -0.1f, 0), Vector3f(0.1f, 0.1f, 0),
                                     Vector3f(-0.1f, 0.1f, 0)};
        mesh->SetVertices(corners, 4);
        mesh->SetSubMeshCount(1);
        // Two triangles that share the diagonal from corner 0 to corner 2.
        const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(0, indices, 6, kPrimitiveTriangles, true);
        mesh->RecalculateBounds();
        // CreateMaterial bypasses the helper above, so the material is recorded by hand.
        Material* material = Material::CreateMaterial(surface, 0);
        objects.push_back(material);
        // A 10 x 10 grid of meshes at each of ten depths.
        for (int i = 0; i < kDeferredBenchmarkMeshes; ++i)
        {
            // All the objects share one mesh and one material, but each has a transform and a
            // renderer of its own.
            GameObject& object = CreateGameObject("mesh", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            gameObjects.push_back(&object);
            object.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
            object.QueryComponent<MeshRenderer>()->SetMaterialCount(1);
            object.QueryComponent<MeshRenderer>()->SetMaterial(material->GetInstanceID(), 0);
            // Object 347 lands at x = 7 * 0.4 - 1.8 = 1.0, y = 4 * 0.4 - 1.8 = -0.2 and z = 4 + 3
            // = 7. The quads are 0.2 wide and 0.4 apart, so those of one depth do not overlap.
            object.QueryTransform()->SetPosition(
                Vector3f(float(i % 10) * 0.4f - 1.8f, float((i / 10) % 10) * 0.4f - 1.8f, 4.0f + float(i / 100)));
        }
        GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        gameObjects.push_back(&cameraObject);
        Camera* camera = cameraObject.QueryComponent<Camera>();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetHDR(false);
        camera->SetTargetTexture(target->GetInstanceID());

        // Path 3 is the deferred side and path 1 the forward side. The camera is rendered
        // directly, so the renderers are updated here first, and glFinish keeps the drawing of one
        // path from being charged to the other's next turn.
        auto frame = [&](int path) {
            camera->SetRenderingPath(path);
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->UpdateAllRenderers();
            camera->Render(kCameraRenderSetViewport, kInstanceIDNone, nullptr);
            glFinish();
        };
        // The drivers compile their programs and the pool makes its
        // temporaries on first use: one untimed frame of each path.
        frame(3);
        frame(1);
        // One operation is one frame, so engine_ns is a whole deferred frame and baseline_ns a
        // whole forward one.
        BenchmarkRatio::Run(
            state, 1, [&] { frame(3); }, [&] { frame(1); });
    }

    // The scene goes before the mesh, the material and the target it uses; the camera, added last,
    // goes first.
    for (auto it = gameObjects.rbegin(); it != gameObjects.rend(); ++it)
        DestroyGameObjectHierarchy(*it);
    // The target is released as the active one before it is destroyed, and while the activator is
    // still installed.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    SetRenderTextureActivator(nullptr);
    // The pool gives up its temporaries while the device is alive and before it stops being the
    // global manager.
    pool.Cleanup();
    SetRenderBufferManager(previousPool);
    SetGameManager(kGraphicsSettingsManager, savedSettings);
    // Backwards, so that the material goes before the shader it was made from.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DestroySingleObject(*it);
    DestroySingleObject(settings);
    GetGraphicsCaps() = savedCaps;
    SetScreenManager(nullptr);
}
} // namespace

// Frames are slow, so the count is fixed. Being even, it lets each path go first in 20 of the 40
// iterations.
BENCHMARK(BM_DeferredFrameBesideForward_GLES)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv)
{
    // Mesa reads its thread count when the display opens.
    setenv("LP_NUM_THREADS", "0", 1);
    // The benchmark creates objects without starting the engine's classes itself, so setUp must do
    // it before the first one runs.
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
