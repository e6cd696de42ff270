// Copy on write of light records: 1,000 lights whose records another holder
// (a culled-light list) keeps, each recoloured once, so that every change
// copies its record, allocates the copy and recomputes the derived values;
// against a plain memcpy of the same 1,000 records into a buffer.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GI/Light.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int kLightRecordBenchCount = 1000;

void BM_LightColorChangeUnderHolderAgainstMemcpy(benchmark::State& state)
{
    StartEngineClassesForTests();
    std::vector<GameObject*> objects;
    std::vector<Light*> lights;
    for (int i = 0; i < kLightRecordBenchCount; ++i)
    {
        GameObject& go = CreateGameObject("light", "Transform", "Light", nullptr);
        objects.push_back(&go);
        lights.push_back(go.QueryComponent<Light>());
    }
    // The list's references, renewed before every round so that each change
    // copies.
    std::vector<SharedLightData*> held(kLightRecordBenchCount, nullptr);
    std::vector<unsigned char> buffer(sizeof(SharedLightData) * kLightRecordBenchCount);
    int round = 0;
    auto renewHolds = [&] {
        for (int i = 0; i < kLightRecordBenchCount; ++i)
        {
            if (held[size_t(i)] != nullptr)
                held[size_t(i)]->Release();
            held[size_t(i)] = lights[size_t(i)]->GetLightData();
            held[size_t(i)]->AddRef();
        }
    };
    auto engine = [&] {
        const float g = float(round++ & 255) / 255.0f;
        for (Light* light : lights)
            light->SetColor(ColorRGBAf(1.0f, g, 0.5f, 1.0f));
    };
    auto baseline = [&] {
        unsigned char* out = buffer.data();
        for (int i = 0; i < kLightRecordBenchCount; ++i)
            std::memcpy(out + sizeof(SharedLightData) * size_t(i), static_cast<const void*>(held[size_t(i)]),
                        sizeof(SharedLightData));
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    };
    BenchmarkRatio::Internal::Alternate(state, kLightRecordBenchCount, benchmark::Counter::kDefaults, renewHolds,
                                        engine, baseline);
    for (SharedLightData* record : held)
        record->Release();
    for (GameObject* go : objects)
        DestroyGameObjectHierarchy(go);
}
BENCHMARK(BM_LightColorChangeUnderHolderAgainstMemcpy)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
