// Canvas batching and renderer sync beside their baselines:
// - batch building of 5,000 text and image quads (4 textures, 2 materials, a
//   third of them overlapping another) against a naive draw list of one draw
//   per element in hierarchy order, each with its property sheet; the draw
//   counts of both are reported;
// - the instruction sort of 5,000 instructions against std::sort of the same
//   (depth, material, texture, order) tuples, both writing the sorted copies;
// - the sync of 5,000 dirty canvas renderers (a colour change each) against
//   a plain loop copying the same field from the same renderers into records.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasBatchBuilder.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Transform/RectTransform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace
{
const size_t kCanvasBenchElements = 5000;

std::vector<CanvasRenderInstruction> CanvasBenchInstructions()
{
    std::mt19937 random(5000);
    std::vector<CanvasRenderInstruction> in(kCanvasBenchElements);
    float x = 0, y = 0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        CanvasRenderInstruction& e = in[i];
        const bool text = i % 2 == 0;
        e.material = text ? 11 : 12;
        e.mainTexture = uint32_t(1 + random() % 4);
        e.subMesh.vertexCount = text ? 40 : 4;
        e.subMesh.indexCount = text ? 60 : 6;
        e.gatheredIndex = int32_t(i);
        // Rows of 40-unit cells; every third element lies over its
        // predecessor.
        if (i % 3 != 2)
        {
            x += 40;
            if (x > 1900)
            {
                x = 0;
                y += 40;
            }
        }
        const float ox = i % 3 == 2 ? 10.0f : 0.0f;
        e.SetBounds(Vector3f(x + ox, y + ox, 0), Vector3f(x + ox + 30, y + ox + 30, 0));
    }
    return in;
}

void FillNaiveSheet(ShaderPropertySheet& sheet, const CanvasRenderInstruction& in, const FastPropertyName* names)
{
    sheet.Clear();
    sheet.Reserve(6);
    sheet.SetTextureID(names[0].index, TextureID(in.mainTexture), kTexDim2D);
    const float texel[4] = {in.texelSize.x, in.texelSize.y, in.texelSize.z, in.texelSize.w};
    sheet.SetVector(names[1].index, texel);
    sheet.SetTextureID(names[2].index, TextureID(in.alphaTexture), kTexDim2D);
    const float zero[4] = {0, 0, 0, 0};
    sheet.SetVector(names[3].index, zero);
    sheet.SetFloat(names[4].index, 0, 0.0f);
    const float open[4] = {-INFINITY, -INFINITY, INFINITY, INFINITY};
    sheet.SetVector(names[5].index, open);
}

void BM_CanvasBatchBuilding(benchmark::State& state)
{
    const std::vector<CanvasRenderInstruction> in = CanvasBenchInstructions();
    std::vector<CanvasRenderInstruction> sorted(in.size());
    std::vector<CanvasGeometryCommand> commands(in.size());
    CanvasBatchData batches;
    const float white[4] = {1, 1, 1, 1};
    const int32_t bucket = ComputeCanvasBucketSize(in.data(), in.size(), 0.1f, 1);

    // The naive list: one draw per element, each with its sheet.
    struct NaiveDraw
    {
        int32_t material;
        CanvasDrawRange range;
        ShaderPropertySheet* sheet;
    };
    FastPropertyName names[6];
    const char* const nameTexts[6] = {"_MainTex", "_MainTex_TexelSize", "_AlphaTex", "_TextureSampleAdd",
                                      "_UseClipRect", "_ClipRect"};
    for (int i = 0; i < 6; ++i)
        names[i].Init(nameTexts[i]);
    std::vector<NaiveDraw> naive(in.size());
    for (NaiveDraw& draw : naive)
        draw.sheet = NewSharedObject<ShaderPropertySheet>(kMemShader);

    auto engine = [&] {
        SortCanvasInstructions(in.data(), in.size(), sorted.data(), bucket);
        BuildCanvasBatches(batches, sorted.data(), commands.data(), in.size(), white);
        benchmark::DoNotOptimize(batches.subBatchesInUse);
    };
    auto baseline = [&] {
        uint32_t vertices = 0, indices = 0;
        for (size_t i = 0; i < in.size(); ++i)
        {
            NaiveDraw& draw = naive[i];
            draw.material = in[i].material;
            draw.range.firstIndexByte = 2 * indices;
            draw.range.baseVertex = vertices;
            draw.range.indexCount = in[i].subMesh.indexCount;
            draw.range.vertexCount = in[i].subMesh.vertexCount;
            FillNaiveSheet(*draw.sheet, in[i], names);
            vertices += draw.range.vertexCount;
            indices += draw.range.indexCount;
        }
        benchmark::DoNotOptimize(naive.data());
    };
    BenchmarkRatio::Run(state, int64_t(in.size()), engine, baseline);
    state.counters["engine_draws"] = double(batches.subBatchesInUse);
    state.counters["naive_draws"] = double(naive.size());
    for (NaiveDraw& draw : naive)
        draw.sheet->Release();
}

void BM_CanvasInstructionSort(benchmark::State& state)
{
    const std::vector<CanvasRenderInstruction> in = CanvasBenchInstructions();
    std::vector<int32_t> depths(in.size());
    AssignCanvasDepths(in.data(), in.size(), ComputeCanvasBucketSize(in.data(), in.size(), 0.1f, 1), depths.data());
    std::vector<CanvasRenderInstruction> sorted(in.size()), baselineSorted(in.size());
    typedef std::tuple<int32_t, int32_t, uint32_t, int32_t, uint32_t> SortTuple;
    std::vector<SortTuple> tuples(in.size());
    auto engine = [&] {
        OrderCanvasInstructions(in.data(), depths.data(), in.size(), sorted.data());
        benchmark::DoNotOptimize(sorted.data());
    };
    auto baseline = [&] {
        for (size_t i = 0; i < in.size(); ++i)
            tuples[i] = SortTuple(depths[i], in[i].material, in[i].mainTexture, in[i].gatheredIndex, uint32_t(i));
        std::sort(tuples.begin(), tuples.end());
        for (size_t i = 0; i < in.size(); ++i)
            baselineSorted[i] = in[std::get<4>(tuples[i])];
        benchmark::DoNotOptimize(baselineSorted.data());
    };
    BenchmarkRatio::Run(state, int64_t(in.size()), engine, baseline);
}

void BM_CanvasRendererSync(benchmark::State& state)
{
    StartEngineClassesForTests();
    auto newObject = [](GameObject* parent) {
        GameObject* go = static_cast<GameObject*>(
            Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefault));
        Object* rect = Object::Produce(TypeOf<UI::RectTransform>(), TypeOf<UI::RectTransform>(), 0, kMemBaseObject,
                                       kCreateObjectDefault);
        go->AddComponentInternal(static_cast<Dorod::Component*>(rect));
        if (parent != nullptr)
            static_cast<Transform*>(rect)->SetParentLink(parent->QueryTransform());
        go->Activate();
        return go;
    };
    GameObject* root = newObject(nullptr);
    UI::Canvas* canvas = AddComponent<UI::Canvas>(*root);
    std::vector<UI::CanvasRenderer*> renderers;
    for (size_t i = 0; i < kCanvasBenchElements; ++i)
        renderers.push_back(AddComponent<UI::CanvasRenderer>(*newObject(root)));
    canvas->RebuildRenderRecords();
    std::vector<UI::CanvasRenderer*> dirty;
    UI::GetCanvasManager().TakeDirtyRenderers(canvas, dirty);
    for (UI::CanvasRenderer* renderer : dirty)
        renderer->SyncDirtyElement();

    // The baseline: the same field from the same renderers into records of
    // the same layout, by a plain loop without change masks.
    std::vector<CanvasRenderData> plainRecords(renderers.size());
    float shade = 0.0f;
    auto mark = [&] {
        shade = shade > 0.5f ? 0.0f : shade + 0.01f;
        for (UI::CanvasRenderer* renderer : renderers)
            renderer->SetColor(ColorRGBAf(shade, 1, 1, 1));
    };
    auto engine = [&] {
        for (UI::CanvasRenderer* renderer : renderers)
            renderer->SyncDirtyElement();
    };
    auto baseline = [&] {
        for (UI::CanvasRenderer* renderer : renderers)
            plainRecords[size_t(renderer->GetMainLink().recordIndex)].colour = renderer->GetColor();
        benchmark::DoNotOptimize(plainRecords.data());
    };
    BenchmarkRatio::Internal::Alternate(state, int64_t(renderers.size()), benchmark::Counter::kDefaults, mark, engine,
                                        baseline);
    UI::GetCanvasManager().TakeDirtyRenderers(canvas, dirty);
}
} // namespace

BENCHMARK(BM_CanvasBatchBuilding);
BENCHMARK(BM_CanvasInstructionSort);
BENCHMARK(BM_CanvasRendererSync);

DOROD_ENGINE_BENCHMARK_MAIN();
