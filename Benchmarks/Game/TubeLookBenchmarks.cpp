// The tube's ring meshes beside their baseline:
// FunnelMesh::Build and FlatRingMesh::Build, a first build (a new
//   component each round) and ten rebuilds of the same one, against filling
//   the same vertex, uv, normal and index arrays in std::vectors with the
//   same formulas and copying them into a native mesh (goals: within 2x for
//   a first build, 1.5x for a rebuild).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Effects/FlatRingMesh.h"
#include "Managed/Game/Effects/FunnelMesh.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace SpaceShooter;

bool StartTubeLookScripting()
{
    return StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); });
}

// The baseline: the same grid by the same formulas into std::vectors, then
// copied into a native mesh.
struct RingBaseline
{
    std::vector<Vector3f> vertices;
    std::vector<float> uvs;
    std::vector<Vector3f> normals;
    std::vector<int32_t> triangles;

    void Fill(int32_t rings, int32_t segments, float outer, float depth)
    {
        const int32_t columns = segments + 1;
        const size_t count = static_cast<size_t>(rings + 1) * columns;
        vertices.resize(count);
        uvs.resize(2 * count);
        normals.resize(count);
        triangles.resize(static_cast<size_t>(rings) * segments * 6);
        for (int32_t i = 0; i <= rings; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(rings);
            const float r = outer * t;
            for (int32_t j = 0; j <= segments; ++j)
            {
                const size_t g = static_cast<size_t>(i) * columns + j;
                const float a = (360.0f - 360.0f / static_cast<float>(segments) * static_cast<float>(j % segments)) *
                                0.017453292f;
                const float x = r * std::cos(a), y = r * std::sin(a);
                vertices[g] = Vector3f(x, y, t * t * depth);
                const float angle = std::atan2(y, x);
                const float reach = std::sqrt(x * x + y * y) / outer;
                uvs[2 * g] = 0.5f + 0.5f * std::cos(angle) * reach;
                uvs[2 * g + 1] = 0.5f + 0.5f * std::sin(angle) * reach;
                normals[g] = Vector3f(0.0f, 0.0f, -1.0f);
            }
        }
        size_t w = 0;
        for (int32_t f = 0; f < rings; ++f)
            for (int32_t j = 0; j < segments; ++j)
            {
                const int32_t h = f * columns + j, k = (f + 1) * columns + j;
                for (int32_t index : {h, k, h + 1, h + 1, k, k + 1})
                    triangles[w++] = index;
            }
    }
    void CopyInto(::Mesh* mesh) const
    {
        const uint32_t count = static_cast<uint32_t>(vertices.size());
        mesh->SetVertices(vertices.data(), count);
        mesh->SetUVs(0, uvs.data(), 2, count);
        mesh->SetNormals(normals.data(), count);
        mesh->SetTriangles(0, triangles.data(), static_cast<uint32_t>(triangles.size()), true);
    }
};

DorodEngine::GameObject_o* NewMeshObject(const char* name)
{
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew(name));
    DorodEngine::GameObject_AddComponentOf<DorodEngine::MeshFilter_o>(go);
    DorodEngine::GameObject_AddComponentOf<DorodEngine::MeshRenderer_o>(go);
    return go;
}

::Mesh* NewNativeMesh()
{
    DorodEngine::Mesh_o* wrapper = vo::New<DorodEngine::Mesh_o>();
    vo::GCHandleNew(wrapper, vo::kGCHandleKindStrong);
    return static_cast<::Mesh*>(GetCachedPtrFromScriptingWrapper(wrapper));
}

// range(0): 0 the funnel (6 x 60, depth 3), 1 the flat ring (1 x 61);
// range(1): builds a round (1: a first build on a new component, 10:
// rebuilds of one).
void BM_RingMeshBuildVsVectors(benchmark::State& state)
{
    if (!StartTubeLookScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    const bool funnel = state.range(0) == 0;
    const int32_t builds = static_cast<int32_t>(state.range(1));
    const int32_t rings = funnel ? 6 : 1;
    const int32_t segments = funnel ? 60 : 61;
    const float depth = funnel ? 3.0f : 0.0f;
    auto build = [&](DorodEngine::GameObject_o* go) {
        if (funnel)
            DorodEngine::GameObject_GetComponentOf<FunnelMesh_o>(go)->Build(nullptr, nullptr, nullptr);
        else
            DorodEngine::GameObject_GetComponentOf<FlatRingMesh_o>(go)->Build(nullptr, nullptr);
    };
    auto make = [&] {
        DorodEngine::GameObject_o* go = NewMeshObject("Ring Bench");
        if (funnel)
            DorodEngine::GameObject_AddComponentOf<FunnelMesh_o>(go);
        else
            DorodEngine::GameObject_AddComponentOf<FlatRingMesh_o>(go)->SegmentCount = segments;
        return go;
    };
    DorodEngine::GameObject_o* kept = make();
    build(kept);
    RingBaseline baseline;
    ::Mesh* baselineMesh = NewNativeMesh();
    baseline.Fill(rings, segments, 20.0f, depth);
    baseline.CopyInto(baselineMesh);
    std::vector<DorodEngine::GameObject_o*> made;
    DorodEngine::GameObject_o* fresh = nullptr;
    auto engineRound = [&] {
        if (builds == 1)
        {
            build(fresh);
            made.push_back(fresh);
            fresh = nullptr;
        }
        else
            for (int32_t b = 0; b < builds; ++b)
                build(kept);
    };
    auto baselineRound = [&] {
        for (int32_t b = 0; b < builds; ++b)
        {
            // A first build makes its mesh, as the engine's does.
            ::Mesh* into = builds == 1 ? NewNativeMesh() : baselineMesh;
            baseline.Fill(rings, segments, 20.0f, depth);
            baseline.CopyInto(into);
        }
    };
    // Between rounds, untimed: the first builds' objects go and the next
    // round's new component is made.
    auto between = [&] {
        for (DorodEngine::GameObject_o* go : made)
            DorodEngine::Object_o::DestroyImmediate(go);
        made.clear();
        if (builds == 1 && fresh == nullptr)
            fresh = make();
    };
    BenchmarkRatio::Internal::Alternate(state, builds, benchmark::Counter::kDefaults, between, engineRound,
                                        baselineRound);
    if (fresh != nullptr)
        DorodEngine::Object_o::DestroyImmediate(fresh);
    if (baselineMesh->GetVertexCount() != static_cast<uint32_t>((rings + 1) * (segments + 1)))
        state.SkipWithError("the baseline built another grid");
    DorodEngine::Object_o::DestroyImmediate(kept);
}
BENCHMARK(BM_RingMeshBuildVsVectors)->Args({0, 1})->Args({0, 10})->Args({1, 1})->Args({1, 10});
} // namespace

BENCHMARK_MAIN();
