// ReflectionProbes::UpdateProbeData with 256 registered cube probes against
// a flat loop that writes the same bounds and shader-data entries from the
// same transforms (position, box, local-to-world matrix, scene mask) and
// the same black-cube fallback and decode values.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GI/ReflectionProbes.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureDecodeValues.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kReflectionBenchProbes = 256;

void BM_ReflectionProbeDataVsLoop(benchmark::State& state)
{
    StartEngineClassesForTests();
    // The device lives on this function's stack while the engine holds a plain pointer to it. The
    // inner block below ends before the pointer is cleared, so the manager, the arrays and the
    // probes are destroyed while the device is still set.
    GfxDeviceNull device;
    SetGfxDevice(&device);
    {
        ReflectionProbes manager;
        std::vector<std::unique_ptr<ReflectionProbeDesc>> probes;
        std::vector<GameObject*> objects;
        for (int i = 0; i < kReflectionBenchProbes; ++i)
        {
            GameObject& object = CreateGameObject("probe", "Transform", nullptr);
            // The remainders scatter the probes without random numbers: probe 20 stands at (20, 6,
            // 7), and each run gets the same field.
            object.QueryTransform()->SetPosition(Vector3f(float(i), float(i % 7), float(i % 13)));
            objects.push_back(&object);
            auto probe = std::make_unique<ReflectionProbeDesc>();
            probe->instanceID = object.GetInstanceID();
            probe->gameObject = object.GetInstanceID();
            probe->boxOffset = Vector3f(0.5f, 0, -0.5f);
            // The negative height makes the absolute value in the baseline matter: -6 has to give
            // a half extent of 3, not -3.
            probe->boxSize = Vector3f(4, -6, 8);
            // The probe is registered by reference and taken out again by the same reference at
            // the end. Holding it through a unique_ptr keeps its address fixed while the vector
            // grows.
            manager.RegisterProbe(*probe);
            probes.push_back(std::move(probe));
        }

        dynamic_array<ReflectionProbeBounds> bounds(kMemTempAlloc);
        dynamic_array<ReflectionProbeShaderData> data(kMemTempAlloc);
        auto engine = [&] {
            manager.UpdateProbeData();
            benchmark::DoNotOptimize(manager.GetProbeShaderData().data());
        };
        auto baseline = [&] {
            bounds.clear();
            data.clear();
            // Room for every probe is made before the loop, so no push_back has to grow the
            // arrays.
            bounds.reserve(probes.size());
            data.reserve(probes.size());
            const Cubemap* black = GetBuiltinBlackCubeTexture();
            // Without a black cube the entries get a default TextureID, so the loop still writes
            // the same number of them.
            const TextureID blackID = black != nullptr ? black->GetTextureID() : TextureID();
            const bool linear = GetActiveColorSpace() == kLinearColorSpace;
            for (size_t i = 0; i < probes.size(); ++i)
            {
                const ReflectionProbeDesc& probe = *probes[i];
                // objects and probes were filled side by side, so index i names a probe and the
                // object it sits on.
                Transform* transform = objects[i]->QueryTransform();
                ReflectionProbeBounds b;
                b.center = transform->GetPosition() + probe.boxOffset;
                // The sizes may be negative, the half extents may not: (4, -6, 8) becomes (2, 3,
                // 4).
                b.halfExtents = Vector3f(std::fabs(probe.boxSize.x) * 0.5f, std::fabs(probe.boxSize.y) * 0.5f,
                                         std::fabs(probe.boxSize.z) * 0.5f);
                bounds.push_back(b);
                ReflectionProbeShaderData d;
                d.texture = blackID;
                d.decodeValues = GetTextureDecodeValuesWithIntensity(0, linear, linear, probe.intensity);
                d.boxOffset = probe.boxOffset;
                d.blendDistance = probe.blendDistance;
                d.localToWorld = transform->GetLocalToWorldMatrix();
                d.importance = probe.importance;
                d.textureInstanceID = kInstanceIDNone;
                d.boxProjection = probe.boxProjection ? 1 : 0;
                d.probeInstanceID = probe.instanceID;
                d.valid = 1;
                const Scene* scene = transform->GetScene();
                // A transform outside any scene gets a mask with all 64 bits set, so it matches
                // every scene mask that is not zero.
                d.sceneCullingMask = scene != nullptr ? scene->GetCullingMask() : ~uint64_t(0);
                data.push_back(d);
            }
            benchmark::DoNotOptimize(data.data());
        };
        BenchmarkRatio::Run(state, kReflectionBenchProbes, engine, baseline);
        // The probes were declared after the manager and so are destroyed before it. They are
        // unregistered here while both still exist, and before their game objects go.
        for (auto& probe : probes)
            manager.UnregisterProbe(*probe);
        for (GameObject* object : objects)
            DestroyGameObjectHierarchy(object);
    }
    // Clears the engine's pointer before the local device it points to is destroyed.
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_ReflectionProbeDataVsLoop)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
