// The drawing and material members scripts call every frame, each beside the
// engine call it forwards to, on the null device: 1,000 Graphics.DrawMesh
// from managed code against 1,000 DrawMeshQueued with prepared records (with
// the managed bytes per call); Material.SetColor by id against
// Material::SetColor (the by-name form reported beside it); 1,000 GL.Vertex3
// against GfxDevice::ImmediateVertex.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Material.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/ScriptMeshDrawing.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
// Calls per round for the three benchmarks, and the divisor for the figures reported per call.
constexpr int64_t kGraphicsOperations = 1000;

// Every benchmark here calls this first. The first call does the setup and later ones return the
// same device, so the benchmarks can run in any order or be filtered to one.
GfxDeviceNull& StartGraphicsBenchmarks()
{
    static GfxDeviceNull* s_Device = nullptr;
    if (s_Device != nullptr)
        return *s_Device;
    StartBenchmarkScripting();
    CreateIntermediateRendererManager();
    s_Device = new GfxDeviceNull();
    // One device is set as both the real and the current one, so calls through either reach the
    // same object.
    SetRealGfxDevice(s_Device);
    SetGfxDevice(s_Device);
    return *s_Device;
}

// A running total since start, meaningful only as the difference of two readings.
uint64_t GraphicsManagedBytes()
{
    return vo::GetGCAllocationCounters().bytes;
}

DorodEngine::Matrix4x4_v GraphicsIdentity()
{
    // The braces zero all sixteen elements; only the diagonal is then set, and the rest rely on
    // that zeroing.
    DorodEngine::Matrix4x4_v m{};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

void BM_GraphicsDrawMesh(benchmark::State& state)
{
    StartGraphicsBenchmarks();
    Mesh* mesh = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    Material* material = Material::CreateMaterial(nullptr, 0);
    auto* managedMesh = reinterpret_cast<DorodEngine::Mesh_o*>(GetOrCreateScriptingWrapper(mesh));
    auto* managedMaterial = reinterpret_cast<DorodEngine::Material_o*>(GetOrCreateScriptingWrapper(material));
    const DorodEngine::Matrix4x4_v matrix = GraphicsIdentity();
    // Filled once before timing, so the baseline pays for queueing alone. The braces zero the
    // members not assigned below.
    Internal_DrawMeshMatrixArguments prepared{};
    prepared.matrix.SetIdentity();
    prepared.castShadows = 1;
    prepared.receiveShadows = 1;
    prepared.useLightProbes = true;
    // Summed over all engine rounds, because the lambda below runs many times.
    uint64_t managedBytes = 0;
    auto engine = [&] {
        // Read inside the engine round, so allocations made by the baseline or by the clearing
        // between rounds are not counted. The two readings cost little against 1000 draws.
        const uint64_t start = GraphicsManagedBytes();
        for (int64_t i = 0; i < kGraphicsOperations; ++i)
            DorodEngine::Graphics_o::DrawMesh(managedMesh, matrix, managedMaterial, 0, nullptr, 0, nullptr);
        managedBytes += GraphicsManagedBytes() - start;
    };
    // Both sides add to the same queue. Without the clearing step passed to Alternate it would
    // grow by up to 1000 draws a round, and later rounds would be timed against a larger queue
    // than earlier ones.
    auto baseline = [&] {
        for (int64_t i = 0; i < kGraphicsOperations; ++i)
            benchmark::DoNotOptimize(DrawMeshQueued(prepared, nullptr, material, *mesh, nullptr));
    };
    // The frame's queue is emptied between rounds, untimed.
    BenchmarkRatio::Internal::Alternate(
        state, kGraphicsOperations, benchmark::Counter::kDefaults,
        [] { GetIntermediateRendererManager()->ClearAllIntermediateRenderers(); }, engine, baseline);
    // Takes one engine round per iteration: 40,000 bytes over 10 iterations are 10,000 calls, or 4
    // bytes per call.
    state.counters["managed_bytes_per_call"] =
        double(managedBytes) / double(state.iterations() * kGraphicsOperations);
    // Draws still queued from the last round refer to the material and mesh destroyed next, so the
    // queue has to be emptied first.
    GetIntermediateRendererManager()->ClearAllIntermediateRenderers();
    DestroySingleObject(material);
    DestroySingleObject(mesh);
}
BENCHMARK(BM_GraphicsDrawMesh);

void BM_MaterialSetColor(benchmark::State& state)
{
    StartGraphicsBenchmarks();
    Material* material = Material::CreateMaterial(nullptr, 0);
    auto* managed = reinterpret_cast<DorodEngine::Material_o*>(GetOrCreateScriptingWrapper(material));
    FastPropertyName name;
    // Interned once here, so both timed loops pass a ready id and neither pays for a name lookup.
    name.Init("_Color");
    const int32_t id = name.index;
    // Assigns through the returned reference, so the property has a value before timing starts and
    // the loops overwrite it instead of adding it.
    material->GetSavedProperties().GetColor(id) = ColorRGBAf(0, 0, 0, 0);
    const DorodEngine::Color_v color{0.25f, 0.5f, 0.75f, 1.0f};
    // The same four numbers as the managed color, converted ahead of time so that the baseline
    // does no conversion.
    const ColorRGBAf native(0.25f, 0.5f, 0.75f, 1.0f);
    BenchmarkRatio::Run(
        state, kGraphicsOperations,
        [&] {
            for (int64_t i = 0; i < kGraphicsOperations; ++i)
                managed->SetColor(id, color);
        },
        [&] {
            for (int64_t i = 0; i < kGraphicsOperations; ++i)
                material->SetColor(id, native);
        });
    // The by-name form beside it: the name interned on every call.
    vo::Vo2ZozString* text = vo::StringNew("_Color");
    // A single pass timed by hand, outside the alternating rounds, so it is a rougher figure than
    // the ratio. The steady clock cannot jump backwards during the pass.
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < kGraphicsOperations; ++i)
        managed->SetColor(text, color);
    // The elapsed time as fractional nanoseconds per call: 50,000 ns for the pass gives 50.
    state.counters["by_name_ns"] =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        double(kGraphicsOperations);
    DestroySingleObject(material);
}
BENCHMARK(BM_MaterialSetColor);

void BM_GLVertex3(benchmark::State& state)
{
    // The baseline calls this device directly, while GL_o::Vertex3 names none and depends on the
    // one installed during setup.
    GfxDeviceNull& device = StartGraphicsBenchmarks();
    BenchmarkRatio::Run(
        state, kGraphicsOperations,
        [&] {
            // Begin and end enclose the loop on both sides, so their cost is equal and spread over
            // 1000 vertices, and no vertices carry over into the next round.
            device.ImmediateBegin(kPrimitiveLines, 1u);
            for (int64_t i = 0; i < kGraphicsOperations; ++i)
                DorodEngine::GL_o::Vertex3(float(i), 0.5f, 0.0f);
            device.ImmediateEnd();
        },
        [&] {
            device.ImmediateBegin(kPrimitiveLines, 1u);
            for (int64_t i = 0; i < kGraphicsOperations; ++i)
                device.ImmediateVertex(float(i), 0.5f, 0.0f);
            device.ImmediateEnd();
        });
}
BENCHMARK(BM_GLVertex3);
} // namespace

// Takes no setup callback, which is why each benchmark starts the scripting and the device itself.
BENCHMARK_MAIN();
