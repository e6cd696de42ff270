// The mesh effects over a triangle list of 1,000 vertices in the vertex
// helper beside C++ doing the same work over std::vector: gathering the
// eight channels into interleaved 76-byte vertices, the copy pass (each
// source vertex appended, then its copy offset and tinted in place; four
// chained passes for the outline) and the split back into the channels
// with a fresh index list. Both sides start each round from the same
// channels (the engine by adding the source stream to its helper, the
// baseline by splitting the same vector). Goal: within 2x.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/Effects/Outline.h"
#include "Managed/UI/Effects/Shadow.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/UIModule.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// Both benchmarks go through RunEffectBeside, which differs between them only in the effect type
// and the number of copy passes. The engine side fills a vertex helper from a managed list and
// calls the effect on it through its interface. The baseline takes the same source vertices
// through Split, Gather, the shadow passes and a final Split. Both sides rebuild their input every
// round, so no round sees the output of the one before. At the end the vertex counts must agree
// with each other and with the number of passes.
constexpr int kEffectVertices = 1000;

bool StartMeshEffectBenchScripting()
{
    return StartBenchmarkScripting({DorodEngine::kTextRenderingModuleAssembly, DorodEngine::kUIModuleAssembly},
                                   [] { DorodEngine::UI::RegisterUIClasses(); });
}

// The source vertices are reinterpreted as UIVertex_v when the managed list is filled, so the
// order and types of these fields must match that struct.
struct PlainVertex
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv[4][2];
    float tangent[4];
};
// This checks only the size, 12 + 12 + 4 + 32 + 16 bytes; two fields swapped would still pass.
static_assert(sizeof(PlainVertex) == 76, "the UIVertex layout");

// The helper's channels, as plain vectors.
struct PlainChannels
{
    // The channels run in parallel: entry i of each belongs to vertex i, so they must always grow
    // together.
    std::vector<std::array<float, 3>> positions, normals;
    std::vector<std::array<uint8_t, 4>> colors;
    std::vector<std::array<float, 2>> uv[4];
    std::vector<std::array<float, 4>> tangents;
    std::vector<int32_t> indices;

    void Split(const std::vector<PlainVertex>& verts)
    {
        // Clearing keeps the capacity, so later rounds of the same size fill the vectors without
        // allocating.
        positions.clear();
        normals.clear();
        colors.clear();
        tangents.clear();
        indices.clear();
        for (auto& set : uv)
            set.clear();
        for (size_t i = 0; i < verts.size(); ++i)
        {
            const PlainVertex& v = verts[i];
            positions.push_back({v.position[0], v.position[1], v.position[2]});
            colors.push_back({v.color[0], v.color[1], v.color[2], v.color[3]});
            for (int set = 0; set < 4; ++set)
                uv[set].push_back({v.uv[set][0], v.uv[set][1]});
            normals.push_back({v.normal[0], v.normal[1], v.normal[2]});
            tangents.push_back({v.tangent[0], v.tangent[1], v.tangent[2], v.tangent[3]});
            // Each vertex gets its own index in order, 0 to n - 1, so no vertex is shared between
            // triangles.
            indices.push_back(int32_t(i));
        }
    }
    void Gather(std::vector<PlainVertex>& out) const
    {
        out.clear();
        out.reserve(indices.size());
        // Follows the indices rather than the channels: the output has one vertex per index, and a
        // vertex indexed twice would be written twice. Each index must lie within the channels.
        for (int32_t index : indices)
        {
            const size_t i = size_t(index);
            PlainVertex v;
            for (int c = 0; c < 3; ++c)
            {
                v.position[c] = positions[i][c];
                v.normal[c] = normals[i][c];
            }
            for (int c = 0; c < 4; ++c)
            {
                v.color[c] = colors[i][c];
                v.tangent[c] = tangents[i][c];
            }
            for (int set = 0; set < 4; ++set)
            {
                v.uv[set][0] = uv[set][i][0];
                v.uv[set][1] = uv[set][i][1];
            }
            out.push_back(v);
        }
    }
};

// For each vertex in [start, end), appends an unchanged copy at the end and turns the original
// slot into the shadow. The shadows thus come earlier in the list than the vertices they belong
// to, and the list grows by end - start.
void PlainShadowPass(std::vector<PlainVertex>& verts, const uint8_t color[4], size_t start, size_t end, float x,
                     float y)
{
    verts.reserve(verts.size() + end - start);
    for (size_t i = start; i < end; ++i)
    {
        // Taken by value, so the append below cannot invalidate it, and the copy is appended
        // before the offset and tint are applied.
        PlainVertex v = verts[i];
        const int32_t sourceAlpha = v.color[3];
        verts.push_back(v);
        v.position[0] += x;
        v.position[1] += y;
        v.color[0] = color[0];
        v.color[1] = color[1];
        v.color[2] = color[2];
        // The tint's alpha is scaled by the vertex's own, in whole numbers rounded down: 127 * 100
        // / 255 gives 49.
        v.color[3] = uint8_t(int32_t(color[3]) * sourceAlpha / 255);
        verts[i] = v;
    }
}

std::vector<PlainVertex> SourceVertices()
{
    std::vector<PlainVertex> out;
    for (int i = 0; i < kEffectVertices; ++i)
    {
        PlainVertex v{};
        // Vertices lie in rows of 37: number 40 is at x = 9, y = 2.
        v.position[0] = float(i % 37) * 3.0f;
        v.position[1] = float(i / 37) * 2.0f;
        v.normal[2] = -1.0f;
        v.color[0] = v.color[1] = v.color[2] = 255;
        // Runs from 100 to 254, so it fits a byte and gives the alpha scaling varied input.
        v.color[3] = uint8_t(100 + i % 155);
        v.uv[0][0] = float(i % 2);
        v.uv[0][1] = float(i % 3) * 0.5f;
        v.tangent[0] = 1.0f;
        v.tangent[3] = -1.0f;
        out.push_back(v);
    }
    return out;
}

// One effect on an active object, timed as its graphic calls it.
template <class Effect> void RunEffectBeside(benchmark::State& state, int passes)
{
    if (!StartMeshEffectBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* go = NewGameObject(vo::StringNew("Effect"));
    Effect* effect = GameObject_AddComponentOf<Effect>(go);
    auto* vh = vo::New<VertexHelper_o>();
    // The helper and the list are held only by C++ locals, so strong handles keep them alive until
    // they are freed after the timing.
    uint32_t vhHandle = vo::GCHandleNew(vh, vo::kGCHandleKindStrong);
    UIVertexList* sourceList = UIVertexList::New();
    uint32_t listHandle = vo::GCHandleNew(sourceList, vo::kGCHandleKindStrong);
    const std::vector<PlainVertex> source = SourceVertices();
    for (const PlainVertex& v : source)
        sourceList->Add(*reinterpret_cast<const UIVertex_v*>(&v));

    PlainChannels channels;
    std::vector<PlainVertex> work;
    // The baseline's own values, not read from the effect, which keeps its default settings. A
    // single pass uses only the first offset, and passes may not exceed the four rows.
    const uint8_t tint[4] = {0, 0, 0, 127};
    const float offsets[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
    int32_t engineVertices = 0;
    size_t baselineVertices = 0;
    BenchmarkRatio::Run(
        state, kEffectVertices,
        [&] {
            // Without this the helper would keep the last round's mesh, and the vertex count would
            // grow each round.
            vh->Clear();
            vh->AddUIVertexTriangleStream(sourceList);
            // The 1 selects the interface method by its position, so the order of the methods in
            // IMeshModifier matters here.
            vo::CallInterface<void(VertexHelper_o*)>(effect, IMeshModifier_o::vo_Class(), 1, vh);
            engineVertices = vh->get_currentVertCount();
        },
        [&] {
            channels.Split(source);
            channels.Gather(work);
            // Room for the source and four copies, 5000 vertices, is made once, so the reserve
            // calls inside the passes have nothing left to do.
            if (passes == 4)
                work.reserve(work.size() * 5);
            size_t start = 0;
            for (int pass = 0; pass < passes; ++pass)
            {
                const size_t end = work.size();
                PlainShadowPass(work, tint, start, end, offsets[pass][0], offsets[pass][1]);
                // The next pass works on the copies just appended: pass 0 covers 0 to 1000, pass 1
                // covers 1000 to 2000, and so on. After four passes the last 1000 vertices are the
                // untouched originals.
                start = end;
            }
            channels.Split(work);
            baselineVertices = channels.positions.size();
        });
    // Each pass adds one set of 1000, so one pass must give 2000 vertices and four must give 5000.
    if (engineVertices != kEffectVertices * (passes + 1) || baselineVertices != size_t(engineVertices))
        state.SkipWithError("the two sides made different meshes");
    vo::GCHandleFree(listHandle);
    vo::GCHandleFree(vhHandle);
    DorodEngine::Object_o::DestroyImmediate(go);
}

void BM_UIShadowOver1000Vertices(benchmark::State& state)
{
    RunEffectBeside<Shadow_o>(state, 1);
}
BENCHMARK(BM_UIShadowOver1000Vertices);

void BM_UIOutlineOver1000Vertices(benchmark::State& state)
{
    RunEffectBeside<Outline_o>(state, 4);
}
BENCHMARK(BM_UIOutlineOver1000Vertices);
} // namespace

BENCHMARK_MAIN();
