// A 1,000-record command buffer executed on the null device beside the same
// device calls issued directly in a loop. The records are 250 rounds of a
// global float, a target switch to the camera target (the back buffer), a
// clear and a mesh draw of one sub-mesh. Both sides apply the draw's pass
// through the same cheap stand-in (pass application itself is measured by
// the shader benchmarks). Goal: ratio at most 1.5.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/CodelessBenchShader.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/CommandBufferExecute.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <benchmark/benchmark.h>

#include <utility>

namespace
{
// Also the draw count the executed buffer must reach, and a quarter of the item count given to the
// ratio run.
constexpr int kCommandBenchRounds = 250;
constexpr uint32_t kCommandBenchChannels = (1u << kShaderChannelPosition) | (1u << kShaderChannelTexCoord0);

// Reads none of its arguments, which is why the direct loop may pass null for the pass, the
// property sheet and the sub-programs.
int CommandBenchPassApply(const SharedMaterialData&, GlobalShaderState&, Shader*, ShaderLab::Pass*, int,
                          const ShaderPropertySheet*, ShaderLab::SubProgram**)
{
    return int(kCommandBenchChannels);
}

// A quad of two triangles, 0-1-2 and 2-1-3, sharing the edge 1-2. Vertex values are never written
// here, only their count and layout. The caller destroys the mesh.
Mesh* MakeCommandBenchMesh()
{
    Mesh* mesh = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    mesh->ResizeVertices(4, kCommandBenchChannels, 0);
    mesh->SetSubMeshCount(1);
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetIndices(0, indices, 6, kPrimitiveTriangles);
    mesh->SetChangedAndNotify(kCommandBenchChannels, true);
    return mesh;
}

// Hands the shader back through the reference because the caller has to destroy it as well as the
// material.
Material* MakeCommandBenchMaterial(Shader*& shader)
{
    shader = MakeCodelessBenchShader("Bench/CommandPass");
    return Material::CreateMaterial(shader, 0);
}

void BM_CommandBufferExecuteAgainstDirectCalls(benchmark::State& state)
{
    GfxDeviceNull device;
    // The global pointer now refers to a local, so every path below has to reach the reset at the
    // end of the function.
    SetGfxDevice(&device);
    InstallCommandBufferExecution();
    SetCommandBufferPassApplyFunc(&CommandBenchPassApply);
    GlobalShaderState context(kMemShader);
    Shader* shader = nullptr;
    Material* material = MakeCommandBenchMaterial(shader);
    Mesh* mesh = MakeCommandBenchMesh();
    const int32_t name = ShaderLab_Property("_CommandBenchValue").index;
    const ColorRGBAf clearColor(0.1f, 0.2f, 0.3f, 1.0f);

    RenderingCommandBuffer* buffer = CreateRenderingCommandBuffer(kMemDefault, "bench");
    // Recorded once, outside the timed lambdas: the ratio covers execution, not recording.
    for (int i = 0; i < kCommandBenchRounds; ++i)
    {
        buffer->SetGlobalFloat(name, float(i));
        buffer->SetRenderTarget(CommandBufferTarget::Builtin(kBuiltinRTCameraTarget), 0, -1, 0);
        buffer->ClearRenderTarget(kGfxClearAll, clearColor, 1.0f, 0);
        buffer->DrawMesh(mesh->GetInstanceID(), Matrix4x4f::identity, material->GetInstanceID(), 0, 0, nullptr);
    }

    // The baseline's node: the mesh's device record, as the buffer's draw
    // setup makes it.
    MeshDrawBuffers drawBuffers;
    mesh->GetDrawBuffers(drawBuffers, kCommandBenchChannels);
    RenderNode node;
    // This reference and the material data's are held across all runs, so the direct loop does not
    // pay for acquiring them. Both are given back in the teardown.
    node.meshData = mesh->AcquireSharedData();
    SharedMaterialData* data = material->AcquireSharedMaterialData();

    // Building the queue and releasing temporaries are part of the engine's measured time.
    auto executeBuffer = [&] {
        RenderNodeQueue queue(kMemDefault);
        buffer->Execute(context, &queue, 0, nullptr);
        buffer->ReleaseTemporaries();
    };
    // Repeats one round's four records in recorded order; the world matrix, pass and node draw
    // together stand for the DrawMesh record.
    auto directCalls = [&] {
        for (int i = 0; i < kCommandBenchRounds; ++i)
        {
            context.GetProperties().SetFloat(name, 0, float(i));
            RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
            ClearRenderTarget(kGfxClearAll, clearColor, 1.0f, 0, context);
            device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
            const int channels = CommandBenchPassApply(*data, context, shader, nullptr, 0, nullptr, nullptr);
            MeshRenderNodeDraw(device, node, uint32_t(channels), 0);
        }
    };
    // Both sides must draw the same meshes, or they measure different work.
    auto drawsOf = [&device](auto& side) {
        // Taken as a copy so it keeps the counts from before the run; the later one can be a
        // reference because nothing draws until the subtraction.
        const GfxDeviceStats::DrawStats before = device.GetFrameStatsRecord().GetDrawStats();
        side();
        const GfxDeviceStats::DrawStats& after = device.GetFrameStatsRecord().GetDrawStats();
        return std::pair<uint32_t, uint32_t>(after.drawCalls - before.drawCalls, after.triangles - before.triangles);
    };
    // Each side runs once here, untimed. With 250 draws of two triangles, a pair should be 250 and
    // 500.
    const std::pair<uint32_t, uint32_t> executed = drawsOf(executeBuffer);
    const std::pair<uint32_t, uint32_t> direct = drawsOf(directCalls);
    state.counters["engine_draws"] = double(executed.first);
    state.counters["baseline_draws"] = double(direct.first);
    // The second test catches two sides that agree only because neither drew, 0 against 0. A
    // failure skips the timing but still falls through to the teardown.
    if (executed != direct || executed.first != uint32_t(kCommandBenchRounds))
        state.SkipWithError("the executed buffer and the direct calls draw different meshes");
    else
        BenchmarkRatio::Run(state, 4 * kCommandBenchRounds, executeBuffer, directCalls);

    data->Release();
    MeshRenderNodeCleanup(node);
    buffer->Release();
    // The hook is global like the device, so it is cleared too.
    SetCommandBufferPassApplyFunc(nullptr);
    DestroySingleObject(mesh);
    // The material goes before the shader it was created from.
    DestroySingleObject(material);
    DestroySingleObject(shader);
    SetGfxDevice(nullptr);
}
} // namespace

BENCHMARK(BM_CommandBufferExecuteAgainstDirectCalls)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The mesh is produced through its type, so the engine classes must be started before the
    // benchmark body runs.
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
