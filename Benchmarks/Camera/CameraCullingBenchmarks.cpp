// A camera's culling of 10,000 renderers (random boxes, about a third inside
// its frustum, a few layers with cull distances) through Camera::Cull and its
// jobs at 1, 2 and 8 workers, beside a brute-force loop over the same bounds
// on one thread (8 corners against the 6 planes, then the layer distance);
// and the fixed cost of culling an empty scene. Goal: no slower than the
// brute force at 1 worker, faster with more.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
// Also passed as the operations per round, so engine_ns and baseline_ns are nanoseconds per
// renderer, not per cull.
constexpr int kCullBenchRendererCount = 10000;

// A renderer with no behaviour of its own: it exists to occupy a scene slot, whose bounds and
// layer the world then writes directly.
class CullBenchRenderer : public Renderer
{
public:
    CullBenchRenderer(MemLabel label, ObjectCreationMode mode) : Renderer(kRendererUnknown, label, mode) {}
};

// The scene that both ways cull: one camera and rendererCount boxes in the global renderer scene.
// It replaces the global screen manager while it lives, so one world at a time may exist.
struct CullBenchWorld
{
    // Owned here while the global holds the bare pointer. Members are destroyed after the
    // destructor's body, so the global is cleared before the screen goes.
    std::unique_ptr<ScreenManager> screen;
    Camera* camera = nullptr;
    std::vector<GameObject*> gameObjects;

    explicit CullBenchWorld(int rendererCount)
    {
        // The program's main passes no setUp, so each world makes sure of the engine's classes
        // before it creates objects.
        StartEngineClassesForTests();
        screen = std::make_unique<ScreenManagerIPhone>(800, 600);
        SetScreenManager(screen.get());
        GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        gameObjects.push_back(&cameraObject);
        camera = cameraObject.QueryComponent<Camera>();
        camera->SetFar(200.0f);
        // Zero means no limit of its own for a layer, as BruteForce reads it. Layers 0 and 3
        // therefore end only at the far plane, 200 away.
        float distances[32] = {};
        distances[1] = 60.0f;
        distances[2] = 120.0f;
        camera->SetLayerCullDistances(distances);
        // Distances are measured from the eye to the box's centre, which is the test BruteForce
        // makes; both must use the same measure for their counts to agree.
        camera->SetLayerCullSpherical(true);

        // A fixed seed, so that the runs at 1, 2 and 8 workers cull the same boxes.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
        std::uniform_real_distribution<float> size(0.1f, 2.0f);
        RendererScene& scene = GetRendererScene();
        for (int i = 0; i < rendererCount; ++i)
        {
            CullBenchRenderer* renderer = static_cast<CullBenchRenderer*>(
                ObjectFactoryHelper<CullBenchRenderer>::Create(kMemBaseObject, kCreateObjectDefault));
            Object::AllocateInstanceIDAndRegister(renderer);
            GameObject& gameObject = CreateGameObject("r", "Transform", nullptr);
            gameObjects.push_back(&gameObject);
            gameObject.AddComponentInternal(renderer);
            const int32_t handle = renderer->GetSceneHandle();
            // Without a scene slot there are no bounds to write, and a negative handle would index
            // before the arrays.
            if (handle < 0)
                continue;
            // The camera looks down +z from the origin.
            scene.GetBounds()[handle] = AABB(
                Vector3f(spread(rng) * 120.0f, spread(rng) * 80.0f, spread(rng) * 100.0f + 100.0f),
                Vector3f(size(rng), size(rng), size(rng)));
            // A quarter of the boxes falls in each of layers 0 to 3, so half of them carry a cull
            // distance.
            scene.GetNode(handle).layer = i % 4;
        }
    }
    ~CullBenchWorld()
    {
        for (GameObject* gameObject : gameObjects)
            gameObject->Deactivate(0);
        SetScreenManager(nullptr);
    }

    // Writes the scene indices of the visible boxes to the front of out and returns their number.
    // out must already have room for every renderer, as it is indexed and not grown.
    int BruteForce(std::vector<int32_t>& out, const Plane* planes, const float* distances, const Vector3f& eye) const
    {
        const RendererScene& scene = GetRendererScene();
        int count = 0;
        for (size_t i = 0; i < scene.GetRendererCount(); ++i)
        {
            const SceneNode& node = scene.GetNodes()[i];
            if (node.renderer == nullptr)
                continue;
            Vector3f corners[8];
            CalculateAABBCornerPoints(scene.GetBounds()[i], corners);
            bool culled = false;
            // A box is culled only when all 8 corners lie behind one and the same plane, and the
            // loop stops at the first such plane. A box outside the frustum near an edge, with no
            // single plane behind which it lies wholly, still counts as visible.
            for (int p = 0; p < 6 && !culled; ++p)
            {
                bool allBehind = true;
                for (const Vector3f& c : corners)
                    allBehind &= planes[p].GetDistanceToPoint(c) < 0.0f;
                culled = allBehind;
            }
            const float d = distances[node.layer & 31];
            // Squares are compared to spare the root. In layer 1, d is 60: a centre 61 away gives
            // 3721 > 3600 and is culled, one exactly 60 away stays.
            if (!culled && d != 0.0f && SqrMagnitude(scene.GetBounds()[i].m_Center - eye) > d * d)
                culled = true;
            if (!culled)
                out[size_t(count++)] = int32_t(i);
        }
        return count;
    }
};

void BM_CameraCullingAgainstBruteForce(benchmark::State& state)
{
    const int workers = int(state.range(0));
    // The workers start before the world is built, and the inner block ends the world and its cull
    // results before DestroyJobSystem.
    InitializeJobSystem(workers);
    {
        CullBenchWorld world(kCullBenchRendererCount);
        std::vector<int32_t> brute(kCullBenchRendererCount);
        CullResults check;
        // An untimed cull that supplies the planes, distances and eye for the brute force, so that
        // both sides test against identical values. parameters refers into check, which must
        // therefore outlive the rounds.
        world.camera->Cull(check, 0);
        check.WaitForJobs();
        const SceneCullingParameters& parameters = check.sceneCullingParameters;
        const Vector3f eye = parameters.lodParameters.cameraPosition;
        const int expected = world.BruteForce(brute, parameters.cullingPlanes, parameters.layerFarCullDistances, eye);
        // Only the number of visible renderers is compared, not which ones they are.
        if (!check.isValid || int(check.sceneBuffers[1].size) != expected)
        {
            state.SkipWithError("the camera's culling and the brute force disagree");
        }
        else
        {
            BenchmarkRatio::Run(
                state, kCullBenchRendererCount,
                [&] {
                    // Fresh results each round, so their construction and destruction are part of
                    // the engine's time.
                    CullResults results;
                    world.camera->Cull(results, 0);
                    benchmark::DoNotOptimize(results.sceneBuffers[1].size);
                },
                [&] {
                    benchmark::DoNotOptimize(
                        world.BruteForce(brute, parameters.cullingPlanes, parameters.layerFarCullDistances, eye));
                });
            state.counters["visible"] = double(expected);
        }
    }
    DestroyJobSystem();
}
// Wall time, because culling spreads over worker threads whose work the calling thread's CPU time
// would miss.
BENCHMARK(BM_CameraCullingAgainstBruteForce)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// With no renderers in the world, what remains is the cost each cull pays regardless of the
// scene's size. It has no baseline, so it reports only the benchmark's own time.
void BM_CameraCullingEmptyScene(benchmark::State& state)
{
    CullBenchWorld world(0);
    for (auto _ : state)
    {
        CullResults results;
        world.camera->Cull(results, 0);
        benchmark::DoNotOptimize(results.isValid);
    }
}
BENCHMARK(BM_CameraCullingEmptyScene)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
