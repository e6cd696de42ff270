// The skeleton renderer's per-frame build (SkeletonRenderer::LateUpdate) of
// the sample's enemy, posed once (regions and weighted meshes), and of a
// skeleton of 100 region slots on ten bones, each beside a memcpy of the same
// position, colour and UV bytes plus a flat 2x2 transform loop over the same
// vertices (goal: within 2x). The engine side also uploads its buffers into
// the engine mesh every call. Beside them, the floor those uploads set: the
// calls a build makes on the engine's mesh and filter every frame alone
// (the filter's mesh, positions, colours, UVs and bounds over as many
// vertices, the two meshes in turn) against the same baseline.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAtlasAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonDataAsset.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

std::string ReadSampleFile(const char* name)
{
    std::string path(DOROD_SKELETON_SAMPLES);
    path.append("/").append(name);
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TextAsset_o* NewBenchText(const char* name, const std::string& content)
{
    auto* native = static_cast<::TextAsset*>(Object::Produce(TypeOf<::TextAsset>(), TypeOf<::TextAsset>(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    native->SetScript(core::string(content.data(), content.size(), kMemString));
    auto* text = static_cast<TextAsset_o*>(GetOrCreateScriptingWrapper(native));
    text->set_name(vo::StringNew(name));
    return text;
}

Material_o* NewBenchMaterial(const char* textureName)
{
    auto* material = static_cast<Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
    Texture2D_o* texture = vo::New<Texture2D_o>(128, 128);
    texture->set_name(vo::StringNew(textureName));
    material->set_mainTexture(texture);
    return material;
}

// 100 slots of one region each ("hull", on the atlas's first page), ten a
// bone, on ten bones under the root, every region placed and turned its own
// way: 400 vertices in one submesh.
std::string HundredRegionSkeleton()
{
    std::string json = "{\"skeleton\": {\"hash\": \"regions\", \"version\": \"2.1.27\"},\n\"bones\": [{\"name\": \"root\"}";
    char line[256];
    for (int b = 0; b < 10; ++b)
    {
        std::snprintf(line, sizeof(line), ",\n{\"name\": \"b%d\", \"parent\": \"root\", \"x\": %d, \"y\": %d, \"rotation\": %d}",
                      b, b * 7 - 30, 20 - b * 3, b * 36);
        json += line;
    }
    json += "],\n\"slots\": [";
    for (int i = 0; i < 100; ++i)
    {
        std::snprintf(line, sizeof(line), "%s{\"name\": \"s%d\", \"bone\": \"b%d\", \"attachment\": \"hull\"}",
                      i == 0 ? "" : ",\n", i, i % 10);
        json += line;
    }
    json += "],\n\"skins\": {\"default\": {";
    for (int i = 0; i < 100; ++i)
    {
        std::snprintf(line, sizeof(line),
                      "%s\"s%d\": {\"hull\": {\"x\": %d, \"y\": %d, \"rotation\": %d, \"width\": 24, \"height\": 32}}",
                      i == 0 ? "" : ",\n", i, (i % 7) * 5, (i / 10) * 4, i * 13);
        json += line;
    }
    json += "}},\n\"animations\": {}}\n";
    return json;
}

// The skeleton of this JSON text on a renderer of its own over the sample's
// atlas, its first mesh built; null when the runtime did not start or the
// data did not load.
SkeletonRenderer_o* RendererOf(const char* name, const std::string& json, MeshFilter_o** filter = nullptr)
{
    if (!StartBenchmarkScripting({kSkeletalAnimationAssembly}))
        return nullptr;
    auto* atlas = ScriptableObject_CreateInstanceOf<SkeletonAtlasAsset_o>();
    vo::GCHandleNew(atlas, vo::kGCHandleKindStrong);
    atlas->atlasText = NewBenchText("skeletons.atlas", ReadSampleFile("skeletons.atlas.txt"));
    atlas->atlasMaterials = vo::Array<Material_o*>::New(2);
    atlas->atlasMaterials->Data()[0] = NewBenchMaterial("skeletons");
    atlas->atlasMaterials->Data()[1] = NewBenchMaterial("skeletons2");
    auto* data = ScriptableObject_CreateInstanceOf<SkeletonDataAsset_o>();
    vo::GCHandleNew(data, vo::kGCHandleKindStrong);
    data->skeletonFile = NewBenchText(name, json);
    data->atlasAssets = vo::Array<SkeletonAtlasAsset_o*>::New(1);
    data->atlasAssets->Data()[0] = atlas;
    GameObject_o* go = NewGameObject(vo::StringNew(name));
    MeshFilter_o* meshFilter = GameObject_AddComponentOf<MeshFilter_o>(go);
    if (filter != nullptr)
        *filter = meshFilter;
    GameObject_AddComponentOf<MeshRenderer_o>(go);
    auto* renderer = GameObject_AddComponentOf<SkeletonRenderer_o>(go);
    if (renderer == nullptr)
        return nullptr;
    renderer->skeletonDataAsset = data;
    SkeletonRenderer_Reset(renderer);
    return renderer->isValid ? renderer : nullptr;
}

// The engine's way beside the baseline over as many vertices.
template <class Engine> void VsCopyAndTransform(benchmark::State& state, int32_t vertices, Engine engine)
{
    // The baseline's source and target: positions (3 floats), colours (4
    // bytes) and UVs (2 floats) a vertex, and x, y pairs through a 2x2 matrix.
    std::vector<float> positions(size_t(vertices) * 3, 0.5f), positionsOut(positions.size());
    std::vector<uint32_t> colors(size_t(vertices), 0xffffffffu), colorsOut(colors.size());
    std::vector<float> uvs(size_t(vertices) * 2, 0.25f), uvsOut(uvs.size());
    std::vector<float> local(size_t(vertices) * 2, 1.0f), world(local.size());
    const float a = 0.8f, b = -0.6f, c = 0.6f, d = 0.8f, x = 1.0f, y = 2.0f;
    BenchmarkRatio::Run(state, 1, engine, [&] {
        std::memcpy(positionsOut.data(), positions.data(), positions.size() * sizeof(float));
        std::memcpy(colorsOut.data(), colors.data(), colors.size() * sizeof(uint32_t));
        std::memcpy(uvsOut.data(), uvs.data(), uvs.size() * sizeof(float));
        for (size_t i = 0; i < local.size(); i += 2)
        {
            world[i] = local[i] * a + local[i + 1] * b + x;
            world[i + 1] = local[i] * c + local[i + 1] * d + y;
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::DoNotOptimize(positionsOut.data());
        benchmark::DoNotOptimize(colorsOut.data());
        benchmark::DoNotOptimize(uvsOut.data());
    });
    state.counters["vertices"] = vertices;
}

// The renderer's build beside the baseline over as many vertices.
void LateUpdateVsCopyAndTransform(benchmark::State& state, SkeletonRenderer_o* renderer)
{
    if (renderer == nullptr)
    {
        state.SkipWithError("the skeleton did not load");
        return;
    }
    VsCopyAndTransform(state, renderer->BufferState()->vertexCount, [&] { renderer->LateUpdate(); });
}

// The per-frame calls of a build on the engine's mesh and filter alone, with
// the vertices the build left in its mesh.
void UploadsVsCopyAndTransform(benchmark::State& state, SkeletonRenderer_o* renderer, MeshFilter_o* filter)
{
    if (renderer == nullptr)
    {
        state.SkipWithError("the skeleton did not load");
        return;
    }
    Mesh_o* built = renderer->MeshB();
    vo::Array<Vector3_v>* positions = built->get_vertices();
    vo::Array<Color32_v>* colors = built->get_colors32();
    vo::Array<Vector2_v>* uvs = built->get_uv();
    Bounds_v bounds{};
    bounds.Constructor(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{2.0f, 2.0f, 0.0f});
    Mesh_o* meshes[2] = {renderer->MeshA(), renderer->MeshB()};
    int turn = 0;
    VsCopyAndTransform(state, renderer->BufferState()->vertexCount, [&] {
        Mesh_o* target = meshes[turn];
        turn ^= 1;
        filter->set_sharedMesh(target);
        target->set_vertices(positions);
        target->set_colors32(colors);
        target->set_uv(uvs);
        target->set_bounds(bounds);
    });
}

void BM_SkeletonRendererLateUpdateVsCopyAndTransform(benchmark::State& state)
{
    LateUpdateVsCopyAndTransform(state, RendererOf("Enemy", ReadSampleFile("enemy.json")));
}
BENCHMARK(BM_SkeletonRendererLateUpdateVsCopyAndTransform);

void BM_SkeletonRendererLateUpdate100RegionsVsCopyAndTransform(benchmark::State& state)
{
    LateUpdateVsCopyAndTransform(state, RendererOf("Regions", HundredRegionSkeleton()));
}
BENCHMARK(BM_SkeletonRendererLateUpdate100RegionsVsCopyAndTransform);
void BM_SkeletonRendererUploadsVsCopyAndTransform(benchmark::State& state)
{
    MeshFilter_o* filter = nullptr;
    SkeletonRenderer_o* renderer = RendererOf("Enemy", ReadSampleFile("enemy.json"), &filter);
    UploadsVsCopyAndTransform(state, renderer, filter);
}
BENCHMARK(BM_SkeletonRendererUploadsVsCopyAndTransform);

void BM_SkeletonRendererUploads100RegionsVsCopyAndTransform(benchmark::State& state)
{
    MeshFilter_o* filter = nullptr;
    SkeletonRenderer_o* renderer = RendererOf("Regions", HundredRegionSkeleton(), &filter);
    UploadsVsCopyAndTransform(state, renderer, filter);
}
BENCHMARK(BM_SkeletonRendererUploads100RegionsVsCopyAndTransform);
} // namespace

BENCHMARK_MAIN();
