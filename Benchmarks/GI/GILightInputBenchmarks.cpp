// The realtime GI's light input of a frame in which none of 1,000 lights
// changed (each collected and hashed, the set compared with the one sent)
// against a flat loop hashing the same lights' records the same way. Goal:
// ratio at most 1.5.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIInputs.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kLightInputBenchCount = 1000;

void BM_UnchangedLightsAgainstHashingLoop(benchmark::State& state)
{
    StartEngineClassesForTests();
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
    SetGameManager(kRenderSettings, settings);
    // Any runtime left from the class start is dropped first, so the benchmark begins with an
    // empty light list.
    DestroyEnlightenRuntime();
    CreateEnlightenRuntime();
    EnlightenRuntimeManager* runtime = GetEnlightenRuntime();
    // The worker setting is made before the update manager is created, and the order should be
    // kept.
    runtime->SetWorkerThreadEnabled(false);
    runtime->CreateUpdateManager();
    std::vector<GameObject*> objects;
    std::vector<Light*> lights;
    for (int i = 0; i < kLightInputBenchCount; ++i)
    {
        GameObject& go = CreateGameObject("light", "Transform", "Light", nullptr);
        objects.push_back(&go);
        Light* light = go.QueryComponent<Light>();
        // Types rotate by index: 0 is a spot, 1 a point and 2 a directional light, which gives 334
        // spots and 333 of each other type.
        light->SetType(i % 3 == 0 ? kLightSpot : i % 3 == 1 ? kLightPoint : kLightDirectional);
        light->SetIntensity(1.0f + 0.001f * float(i)); // no two directional lights alike
        go.QueryTransform()->SetPosition(Vector3f(float(i), 0.0f, float(i % 7)));
        lights.push_back(light);
    }
    runtime->UpdateLights(); // every light sent once; later frames change nothing
    if (runtime->GetLights().size() != size_t(kLightInputBenchCount))
        state.SkipWithError("not every light was listed");
    auto engine = [&] { runtime->UpdateLights(); };
    // The baseline walks the same Light objects but keeps no list and compares nothing, so the
    // ratio shows what collecting and comparing add to the hashing.
    auto baseline = [&] {
        uint64_t sum = 0;
        for (Light* light : lights)
        {
            Hash128 hash = ComputeGILightHash(*light);
            const uint32_t mask = light->GetData().GetLightmappingMask();
            // The hash words are seed and result at once, so the mask is folded into the light's
            // hash and doesn't replace it. Summing one word keeps the work from being optimised
            // away.
            SpookyHash::Hash128(&mask, sizeof mask, &hash.hashData.u64[0], &hash.hashData.u64[1]);
            sum += hash.hashData.u64[0];
        }
        benchmark::DoNotOptimize(sum);
    };
    BenchmarkRatio::Run(state, kLightInputBenchCount, engine, baseline);
    // Teardown runs from user to used: lights go while the runtime still exists, then the runtime,
    // and the manager slot is cleared before the settings are destroyed so that it doesn't point
    // at a dead object.
    for (GameObject* go : objects)
        DestroyGameObjectHierarchy(go);
    DestroyEnlightenRuntime();
    SetGameManager(kRenderSettings, nullptr);
    DestroySingleObject(settings);
}
BENCHMARK(BM_UnchangedLightsAgainstHashingLoop)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
