// Building and sorting the depth pass's records for 10,000 one-material
// nodes (BuildDepthPass with its material and shader look-ups, then the
// render loops' sort) against std::sort of the same 64-bit keys and slots,
// prepared untimed.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Camera/DepthPassRenderLoop.h"
#include "Runtime/Camera/RenderLoopSort.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Shaders/ShaderLabObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr int kDepthBenchNodes = 10000;
constexpr int kDepthBenchMaterials = 16;

// Stand-ins for the materials and the shader: the loop only hands their
// addresses to the services below.
char gDepthBenchShaderTag;
char gDepthBenchMaterialTags[kDepthBenchMaterials];
ShaderLab::ParsedShader* gDepthBenchForm = nullptr;

Shader* DepthBenchShader()
{
    return reinterpret_cast<Shader*>(&gDepthBenchShaderTag);
}

void BM_DepthPassBuildAndSortAgainstStdSort(benchmark::State& state)
{
    ShaderLab::ParsedShader form;
    ShaderLab::SubShader* sub = new ShaderLab::SubShader();
    sub->passes.push_back(new ShaderLab::Pass(ShaderLab::kPassKindNormal));
    sub->shadowCasterPass = 0;
    form.subShaders.push_back(sub);
    gDepthBenchForm = &form;
    RenderLoopServices services;
    services.getShaderForm = [](const Shader*) -> const ShaderLab::ParsedShader* { return gDepthBenchForm; };
    services.describeMaterial = [](const SharedMaterialData* material, RenderMaterialInfo& out) {
        out.shader = DepthBenchShader();
        out.instanceID = InstanceID(reinterpret_cast<const char*>(material) - gDepthBenchMaterialTags + 2);
        return true;
    };
    SetRenderLoopServices(&services);

    RenderNodeQueue queue(kMemTempAlloc);
    std::vector<RenderNodeMaterial> slots(kDepthBenchNodes);
    std::mt19937 random(71);
    for (int i = 0; i < kDepthBenchNodes; ++i)
    {
        RenderNode node;
        node.worldBounds = AABB(Vector3f(0, 0, float(random() % 10000u) * 0.01f), Vector3f(1, 1, 1));
        node.staticBatchMeshID = int32_t(random() % 64u);
        slots[size_t(i)] = RenderNodeMaterial{
            reinterpret_cast<SharedMaterialData*>(&gDepthBenchMaterialTags[random() % kDepthBenchMaterials]), -1, 0};
        node.materials = &slots[size_t(i)];
        node.materialCount = 1;
        queue.GetNodes().push_back(node);
    }
    queue.nodeCount = kDepthBenchNodes;
    const DepthPassSource source{nullptr, &queue, Matrix4x4f::identity};

    // The baseline's keys and slots: what the pass builds, taken once.
    std::vector<std::pair<uint64_t, int32_t>> keys;
    if (DepthPass* pass = BuildDepthPass(source, RenderReplacementShader(), 0))
    {
        for (const DepthPassRecord& record : pass->records)
            keys.emplace_back(record.sortKey, record.materialSlot);
        pass->ReleaseThreadSafe();
    }
    std::vector<std::pair<uint64_t, int32_t>> work;

    BenchmarkRatio::Run(
        state, 1,
        [&] {
            DepthPass* pass = BuildDepthPass(source, RenderReplacementShader(), 0);
            if (pass == nullptr)
                return;
            RenderLoopSort(pass->records.data(), pass->records.data() + pass->records.size(),
                           ptrdiff_t(pass->records.size()),
                           [](const DepthPassRecord& a, const DepthPassRecord& b) { return DepthPassRecordLess(a, b); });
            benchmark::DoNotOptimize(pass->records.data());
            pass->ReleaseThreadSafe();
        },
        [&] {
            work = keys;
            std::sort(work.begin(), work.end());
            benchmark::DoNotOptimize(work.data());
        });

    for (size_t i = 0; i < queue.size(); ++i)
    {
        queue[i].materials = nullptr;
        queue[i].materialCount = 0;
    }
    SetRenderLoopServices(nullptr);
    gDepthBenchForm = nullptr;
}
} // namespace

BENCHMARK(BM_DepthPassBuildAndSortAgainstStdSort)->Unit(benchmark::kMicrosecond);

DOROD_ENGINE_BENCHMARK_MAIN()
