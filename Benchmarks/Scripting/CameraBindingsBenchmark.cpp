// The camera members game scripts call every frame, each beside the engine
// call it forwards to: WorldToScreenPoint through the managed Camera against
// Camera::WorldToScreenPoint; Camera.main with 16 tagged objects against
// FindMainCamera plus the wrapper; GetAllCameras into a reused array against
// Camera.allCameras, with the managed bytes each allocates.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/Camera.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Each timed lambda below loops this many times, and the same number goes to BenchmarkRatio::Run
// and into the per-call divisors, so a loop with another bound would skew the figures.
constexpr int64_t kCameraOperations = 1000;

// BENCHMARK_MAIN sets up no engine, so each benchmark calls this before it creates a camera. The
// library may enter a benchmark function several times, so this can run repeatedly in one process.
void StartCameraBenchmarks()
{
    StartBenchmarkScripting();
}

// Cameras on game objects (tag 5 = "MainCamera" for tagged ones), destroyed
// with the scope.
struct BenchmarkCameras
{
    // Filled by Add and emptied of live objects by the destructor, so an object listed here must
    // not be destroyed elsewhere first.
    std::vector<GameObject*> objects;
    Camera* Add(uint16_t tag, bool enabled)
    {
        GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        gameObject.SetTag(tag);
        objects.push_back(&gameObject);
        Camera* camera = gameObject.QueryComponent<Camera>();
        camera->SetEnabled(enabled);
        return camera;
    }
    ~BenchmarkCameras()
    {
        for (GameObject* gameObject : objects)
            DestroyObjectHighLevel(gameObject);
    }
};

// A running total, so callers take the difference of two readings.
uint64_t ManagedBytes()
{
    return vo::GetGCAllocationCounters().bytes;
}

void BM_CameraWorldToScreenPoint(benchmark::State& state)
{
    StartCameraBenchmarks();
    BenchmarkCameras cameras;
    Camera* camera = cameras.Add(0, true);
    // The camera sits at z = -10 and the point at z = 4, which puts them 14 units apart along z.
    camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 0, -10));
    // Fetched once, ahead of the timing, so the managed loop pays for the call and not for finding
    // the wrapper.
    auto* managed = reinterpret_cast<DorodEngine::Camera_o*>(GetOrCreateScriptingWrapper(camera));
    const Vector3f point(1.5f, -2.0f, 4.0f);
    DorodEngine::Vector3_v managedPoint;
    managedPoint.x = point.x;
    managedPoint.y = point.y;
    managedPoint.z = point.z;
    BenchmarkRatio::Run(
        state, kCameraOperations,
        [&] {
            for (int64_t i = 0; i < kCameraOperations; ++i)
                benchmark::DoNotOptimize(managed->WorldToScreenPoint(managedPoint));
        },
        [&] {
            for (int64_t i = 0; i < kCameraOperations; ++i)
                benchmark::DoNotOptimize(camera->WorldToScreenPoint(point));
        });
}
BENCHMARK(BM_CameraWorldToScreenPoint);

void BM_CameraMain(benchmark::State& state)
{
    StartCameraBenchmarks();
    BenchmarkCameras cameras;
    // 16 tagged objects: the first 15 with disabled cameras, the last enabled.
    for (int i = 0; i < 15; ++i)
        cameras.Add(5, false);
    cameras.Add(5, true);
    // One call before the first reading keeps anything that only the first call allocates out of
    // the byte count.
    benchmark::DoNotOptimize(DorodEngine::Camera_o::main());
    const uint64_t before = ManagedBytes();
    BenchmarkRatio::Run(
        state, kCameraOperations,
        [&] {
            for (int64_t i = 0; i < kCameraOperations; ++i)
                benchmark::DoNotOptimize(DorodEngine::Camera_o::main());
        },
        [&] {
            for (int64_t i = 0; i < kCameraOperations; ++i)
                benchmark::DoNotOptimize(GetOrCreateScriptingWrapper(FindMainCamera()));
        });
    // The difference spans the whole of Run, so it takes in what either side allocates; 24,000
    // bytes over one iteration of 1,000 calls would show as 24.
    state.counters["managed_bytes_per_call"] =
        double(ManagedBytes() - before) / double(state.iterations() * kCameraOperations);
}
BENCHMARK(BM_CameraMain);

void BM_CameraGetAllCameras(benchmark::State& state)
{
    StartCameraBenchmarks();
    BenchmarkCameras cameras;
    for (int i = 0; i < 4; ++i)
    {
        Camera* camera = cameras.Add(0, true);
        // Depths 0 to 3 are distinct, so no two of these cameras tie on depth.
        camera->SetDepth(float(i));
    }
    // Sized after the four cameras are added, so that the count includes them.
    auto* reused = vo::Array<DorodEngine::Camera_o*>::New(DorodEngine::Camera_o::allCamerasCount());
    // The strong handle keeps the array alive through any collection that the allocations of the
    // other side bring on; it is freed only after the last fill.
    const uint32_t keep = vo::GCHandleNew(reused, vo::kGCHandleKindStrong);
    DorodEngine::Camera_o::GetAllCameras(reused);
    uint64_t fillBytes = 0;
    uint64_t arrayBytes = 0;
    int64_t fillCalls = 0;
    // The bytes are read inside each lambda, so the two sides get separate totals however Run
    // orders them.
    auto fill = [&] {
        const uint64_t start = ManagedBytes();
        for (int64_t i = 0; i < kCameraOperations; ++i)
            benchmark::DoNotOptimize(DorodEngine::Camera_o::GetAllCameras(reused));
        fillBytes += ManagedBytes() - start;
        fillCalls += kCameraOperations;
    };
    auto fresh = [&] {
        const uint64_t start = ManagedBytes();
        for (int64_t i = 0; i < kCameraOperations; ++i)
            benchmark::DoNotOptimize(DorodEngine::Camera_o::allCameras());
        arrayBytes += ManagedBytes() - start;
    };
    BenchmarkRatio::Run(state, kCameraOperations, fill, fresh);
    state.counters["fill_managed_bytes_per_call"] = double(fillBytes) / double(fillCalls);
    // The lambda fresh keeps no call count, so this divides by fillCalls and is a per-call figure
    // only while Run calls both lambdas equally often.
    state.counters["allCameras_managed_bytes_per_call"] = double(arrayBytes) / double(fillCalls);
    vo::GCHandleFree(keep);
}
BENCHMARK(BM_CameraGetAllCameras);
} // namespace

BENCHMARK_MAIN();
