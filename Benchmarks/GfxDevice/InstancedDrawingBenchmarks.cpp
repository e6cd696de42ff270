// The per-batch cost of instancing: making the batch sheet and filling it
// for 1,000 instances, against a plain loop that copies each world matrix and
// inverts it into two arrays. Two layouts: the two matrix arrays alone, and
// the matrices with a per-instance colour read from the renderers' property
// blocks and the LOD fade. Counters: engine_ns and baseline_ns per instance,
// ratio = engine / baseline.

#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
const int kInstances = 1000;

// The nodes hold raw pointers to the property sheets that blocks owns, so blocks must live as long
// as the nodes are used. Each sheet is a separate heap object, so neither growing the vector nor
// moving the Scene changes its address.
struct Scene
{
    std::vector<RenderNode> nodes;
    std::vector<RenderNodeDrawEntry> draws;
    std::vector<std::unique_ptr<ShaderPropertySheet>> blocks;
};

Scene MakeScene(bool withBlocks)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Scene scene;
    // Sized once up front, so the loop fills nodes in place and their addresses stay put.
    scene.nodes.resize(kInstances);
    const int32_t color = ShaderLab_Property("_Color").index;
    for (int i = 0; i < kInstances; ++i)
    {
        RenderNode& node = scene.nodes[size_t(i)];
        Quaternionf q = Normalize(Quaternionf(u(rng), u(rng), u(rng), u(rng) + 2.0f));
        // The x scale lies between 0.5 and 1.5, never zero, so the matrix can be inverted. As it
        // differs from the other axes, the inverse is not simply a transposed rotation.
        node.worldMatrix.SetTRS(Vector3f(u(rng) * 10, u(rng) * 10, u(rng) * 10), q,
                                Vector3f(1.0f + u(rng) * 0.5f, 1.0f, 1.0f));
        node.lodFade = u(rng);
        if (withBlocks)
        {
            scene.blocks.emplace_back(new ShaderPropertySheet(kMemTempAlloc));
            // Draws three more random numbers per node, so from the second node on the scenes with
            // and without blocks have different matrices.
            const float value[4] = {u(rng), u(rng), u(rng), 1.0f};
            scene.blocks.back()->SetVector(color, value);
            node.SetPropertyBlock(scene.blocks.back().get());
        }
        // Entry i refers to node i, so the engine visits the nodes in the same order as
        // PlainInverseLoop.
        scene.draws.push_back(RenderNodeDrawEntry{i, 0});
    }
    return scene;
}

InstancedPropertyLayout MakeLayout(bool full)
{
    GpuProgramParameters vertex;
    const int buffer = vertex.AddConstantBuffer("DorodInstancing_PerDraw0", 4096, 0, false);
    // Each array is declared with 1,000 elements, the number RunFill expects a batch of this
    // layout to hold.
    vertex.AddMatrixParam("dorod_ObjectToWorldArray", 0, kInstances, kShaderParamFloat, 4, 4, buffer,
                          kValueParamMatrix, nullptr);
    vertex.AddMatrixParam("dorod_WorldToObjectArray", 0, kInstances, kShaderParamFloat, 4, 4, buffer,
                          kValueParamMatrix, nullptr);
    if (full)
    {
        vertex.AddVectorParam("_Color", 0, kInstances, kShaderParamFloat, 4, buffer, nullptr);
        vertex.AddVectorParam("dorod_LODFadeArray", 0, kInstances, kShaderParamFloat, 1, buffer, nullptr);
    }
    vertex.Finalize();
    // Only the vertex stage is filled in; the other entries stay null.
    const GpuProgramParameters* stages[kShaderTypeCount] = {};
    stages[kShaderVertex] = &vertex;
    InstancedPropertyLayout layout;
    layout.Build(stages);
    return layout;
}

// Writes into arrays the caller has already sized, so the baseline allocates nothing. It does the
// same work for both layouts, which means the full layout's ratio also carries the colour and fade
// that the baseline leaves out.
void PlainInverseLoop(const Scene& scene, std::vector<Matrix4x4f>& worlds, std::vector<Matrix4x4f>& inverses)
{
    for (int i = 0; i < kInstances; ++i)
    {
        const Matrix4x4f& world = scene.nodes[size_t(i)].worldMatrix;
        worlds[size_t(i)] = world;
        InvertMatrix4x4_General3D(world, inverses[size_t(i)]);
    }
    benchmark::DoNotOptimize(worlds.data());
    benchmark::DoNotOptimize(inverses.data());
    benchmark::ClobberMemory();
}

void RunFill(benchmark::State& state, bool full)
{
    const Scene scene = MakeScene(full);
    const InstancedPropertyLayout layout = MakeLayout(full);
    // The timed code fills one batch with all the instances. If the layout held fewer, say 500,
    // that single fill would go past its limit, so the benchmark stops here instead.
    if (layout.maxInstancesPerBatch != uint32_t(kInstances))
    {
        state.SkipWithError("the layout does not hold 1,000 instances");
        return;
    }
    std::vector<Matrix4x4f> worlds(kInstances), inverses(kInstances);
    BenchmarkRatio::Run(
        state, kInstances,
        [&] {
            // Creating and releasing the sheet is timed along with filling it, because a batch
            // pays for all three. Divided by 1,000 instances, the fixed part becomes small.
            ShaderPropertySheet* sheet = CreateInstancedPropertySheet(layout, kInstances);
            FillInstancedProperties(layout, *sheet, 0, scene.draws.data(), kInstances, scene.nodes.data());
            // Has to come before Release, while the filled values still exist.
            benchmark::DoNotOptimize(sheet->GetValueData(0));
            benchmark::ClobberMemory();
            sheet->Release();
        },
        [&] { PlainInverseLoop(scene, worlds, inverses); });
}

void BM_InstancedMatrixFill(benchmark::State& state)
{
    RunFill(state, false);
}
BENCHMARK(BM_InstancedMatrixFill);

void BM_InstancedFullFill(benchmark::State& state)
{
    RunFill(state, true);
}
BENCHMARK(BM_InstancedFullFill);
} // namespace

BENCHMARK_MAIN();
