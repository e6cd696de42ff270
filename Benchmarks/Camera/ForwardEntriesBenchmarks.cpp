// The forward loop's preparation of 1,000 and 10,000 objects under a sun and
// 8 point lights: RenderForwardObjects on the opaque list (sub-shader choice,
// each object's ObjectLightsBlock, its ForwardPassEntry records, then the
// sort job and the render jobs on the null device, whose passes and draws do
// nothing), beside a plain loop filling a vector with the same entries and
// copying each object's light pointers into another (goal: ratio at most 2;
// the sort and the render jobs are inside the engine's figure). With
// baseline_sorts:1 the plain loop also gathers each object's sort keys and
// std::sorts its entries with the opaque comparator over them, as the engine
// does, so that the ratio shows what the engine spends beyond the entries
// and the sort.
//
// Allocations: every allocation of one RenderForwardObjects call on any
// thread (the counting allocator), per pass: goal a constant, the same at
// both sizes.
#include "Benchmarks/BenchmarkAllocationCount.h"
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <vector>

DOROD_BENCHMARK_COUNT_ALLOCATIONS()

namespace
{
constexpr int kForwardBenchPointLights = 8;

std::atomic<int64_t> g_ForwardBenchDraws{0};
Shader* g_ForwardBenchShader = nullptr;
ShaderLab::ParsedShader* g_ForwardBenchForm = nullptr;
SharedMaterialData* g_ForwardBenchMaterial = nullptr;

void ForwardBenchDraw(GfxDevice&, const RenderNode&, int)
{
    g_ForwardBenchDraws.fetch_add(1, std::memory_order_relaxed);
}
void ForwardBenchBatch(GfxDevice&, const RenderNode*, const RenderNodeDrawEntry*, int count, uint32_t)
{
    g_ForwardBenchDraws.fetch_add(count, std::memory_order_relaxed);
}

// The scene: a camera, one shader of a base and an add pass, one material,
// the nodes spread in front of the camera, the lights and their per-node
// lists (built once).
struct ForwardBenchScene
{
    ScreenManagerIPhone screen{800, 600};
    GfxDeviceNull device;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    RenderNodeQueue queue{kMemRenderer};
    RenderNodeMaterial slot{};
    CulledLightList lights;
    std::vector<SharedLightData*> shared;
    NodeLightLists lists;
    CullResults results;
    RenderLoopContext* context = nullptr;

    explicit ForwardBenchScene(int count)
    {
        SetScreenManager(&screen);
        SetGfxDevice(&device);
        cameraObject = &CreateGameObject("camera", "Transform", "Camera", nullptr);
        camera = cameraObject->QueryComponent<Camera>();

        g_ForwardBenchShader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
        g_ForwardBenchForm = new ShaderLab::ParsedShader();
        auto* sub = new ShaderLab::SubShader();
        auto* base = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
        base->lightMode = kPassLightModeForwardBase;
        auto* add = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
        add->lightMode = kPassLightModeForwardAdd;
        sub->passes.push_back(base);
        sub->passes.push_back(add);
        sub->forwardAdd = true;
        sub->lightingPasses = true;
        g_ForwardBenchForm->subShaders.push_back(sub);
        g_ForwardBenchForm->pathSubShader[ShaderLab::kRenderPathForward] = 0;
        g_ForwardBenchForm->pathSubShader[ShaderLab::kRenderPathVertexLit] = 0;
        g_ForwardBenchForm->queue = 2000;
        g_ForwardBenchMaterial = NewSharedObject<SharedMaterialData>(kMemMaterial);
        slot = RenderNodeMaterial{g_ForwardBenchMaterial, -1, 0};

        RenderLoopServices services;
        services.getShaderForm = [](const Shader* shader) -> const ShaderLab::ParsedShader* {
            return shader == g_ForwardBenchShader ? g_ForwardBenchForm : nullptr;
        };
        services.describeMaterial = [](const SharedMaterialData* material, RenderMaterialInfo& out) {
            if (material != g_ForwardBenchMaterial)
                return false;
            out = RenderMaterialInfo();
            out.shader = g_ForwardBenchShader;
            out.instanceID = InstanceID(1);
            return true;
        };
        SetRenderLoopServices(&services);
        ForwardLoopServices forward;
        forward.applyPass = [](const RenderNodeBatcherPass&, GlobalShaderState&, ShaderLab::SubProgram**) {
            return 1;
        };
        SetForwardLoopServices(&forward);

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spread(-100.0f, 100.0f);
        std::uniform_real_distribution<float> depth(-200.0f, -5.0f);
        for (int i = 0; i < count; ++i)
        {
            RenderNode node = RenderNode();
            const Vector3f center(spread(rng), spread(rng), depth(rng));
            node.worldMatrix.SetTranslate(center);
            node.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
            node.worldBounds = AABB(center, Vector3f(1, 1, 1));
            node.drawCallback = &ForwardBenchDraw;
            node.batchCallback = &ForwardBenchBatch;
            node.materials = &slot;
            node.materialCount = 1;
            queue.GetNodes().push_back(node);
        }
        queue.nodeCount = int32_t(queue.size());

        Add(kLightDirectional, Vector3f(0, 0, 0), 10, kCulledLightsDirectional);
        for (int i = 0; i < kForwardBenchPointLights; ++i)
            Add(kLightPoint, Vector3f(spread(rng), spread(rng), depth(rng)), 60, kCulledLightsPoint);
        lights.firstIsMainLight = true;
        ScheduleNodeLightLists(1, queue, lights, lists);
        lists.Wait();

        context = RenderLoopContext::Create(*camera, nullptr, &queue, camera->GetRenderLoop());
        context->visibleLights = &lights;
        context->nodeLightLists = &lists;
        BuildRenderObjectLists(*context, queue, RenderReplacementShader(), nullptr, 0);
    }

    ~ForwardBenchScene()
    {
        RenderLoopContext::Release(camera->GetRenderLoop());
        // The nodes point at the scene's one slot, whose material it frees.
        for (size_t i = 0; i < queue.size(); ++i)
        {
            queue[i].materialCount = 0;
            queue[i].materials = nullptr;
        }
        g_ForwardBenchMaterial->Release();
        delete g_ForwardBenchForm;
        DestroyObjectHighLevel(g_ForwardBenchShader, true);
        for (SharedLightData* light : shared)
            light->ReleaseThreadSafe();
        DestroyGameObjectHierarchy(cameraObject);
        SetForwardLoopServices(nullptr);
        SetRenderLoopServices(nullptr);
        SetGfxDevice(nullptr);
        SetScreenManager(nullptr);
    }

    void Add(int32_t type, const Vector3f& position, float range, int group)
    {
        SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
        shared.push_back(light);
        light->m_Type = type;
        light->m_Range = range;
        light->SetTransform(position, Quaternionf(0, 0, 0, 1));
        light->Precalc();
        CulledLight visible;
        visible.light = light;
        visible.sortIntensity = 1.0f + float(shared.size()) * 0.01f;
        visible.worldBounds = AABB(position, Vector3f(range, range, range));
        visible.boundingSphere = Sphere(position, range);
        lights.Append(group, visible);
    }

    void RenderOpaque() { RenderForwardObjects(*context, context->opaque, results, true, false, false, 0); }
};

void BM_ForwardEntriesAgainstPlainLoop(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool sortToo = state.range(1) != 0;
    {
        ForwardBenchScene scene(count);
        const size_t objects = scene.context->opaque.size();
        ShaderLab::Pass* base = g_ForwardBenchForm->subShaders[0]->passes[0];

        // One pass first: every object must be drawn (one base entry each;
        // add entries draw too when an object has per-pixel lights).
        g_ForwardBenchDraws = 0;
        scene.RenderOpaque();
        const int64_t draws = g_ForwardBenchDraws.load();

        std::vector<ForwardPassEntry> plainEntries;
        std::vector<const CulledLight*> plainLights;
        std::vector<ForwardSortKey> plainKeys(objects);
        plainEntries.reserve(size_t(draws));
        plainLights.reserve(objects * 9);
        ForwardSortContext sortContext;
        sortContext.objects = scene.context->opaque.data();
        sortContext.nodes = &scene.queue;
        sortContext.distanceSort = true;
        auto baseline = [&] {
            plainEntries.clear();
            plainLights.clear();
            for (size_t i = 0; i < objects; ++i)
            {
                const RenderObjectData& object = scene.context->opaque[i];
                uint32_t lightCount = 0;
                const NodeLightEntry* entries = scene.lists.GetNodeLights(object.nodeIndex, lightCount);
                for (uint32_t l = 0; l < lightCount; ++l)
                    plainLights.push_back(&scene.lights.lights[size_t(entries[l].lightIndex)]);
                plainEntries.push_back(ForwardPassEntry{base, int32_t(i), kForwardPassFirstOfObject});
                if (sortToo)
                    plainKeys[i] = MakeForwardSortKey(object, scene.queue[object.nodeIndex]);
            }
            sortContext.keys = plainKeys.data();
            if (sortToo)
                std::sort(plainEntries.begin(), plainEntries.end(),
                          [&sortContext](const ForwardPassEntry& a, const ForwardPassEntry& b) {
                              return CompareForwardOpaque(sortContext, a, b);
                          });
            benchmark::DoNotOptimize(plainEntries.data());
            benchmark::DoNotOptimize(plainLights.data());
        };
        int64_t passes = 0;
        int64_t allocations = 0;
        auto engine = [&] {
            const int64_t before = BenchmarkAllocationCount::Now();
            scene.RenderOpaque();
            allocations += BenchmarkAllocationCount::Now() - before;
            ++passes;
        };
        if (objects != size_t(count) || draws < int64_t(count))
            state.SkipWithError("the forward loop did not draw every object");
        else
            BenchmarkRatio::Run(state, count, engine, baseline);
        state.counters["draws"] = double(draws);
        state.counters["allocs_per_pass"] = passes > 0 ? double(allocations) / double(passes) : 0;
    }
}
BENCHMARK(BM_ForwardEntriesAgainstPlainLoop)
    ->ArgNames({"objects", "baseline_sorts"})
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    bool startedJobs = false;
    return RunEngineBenchmarks(
        argc, argv,
        [&startedJobs] {
            StartEngineClassesForTests();
            startedJobs = GetJobScheduler() == nullptr;
            if (startedJobs)
                InitializeJobSystem(2);
        },
        [&startedJobs] {
            if (startedJobs)
            {
                ShutdownJobSystem();
                DestroyJobSystem();
            }
        });
}
