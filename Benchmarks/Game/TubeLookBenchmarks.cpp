// The tube's ring meshes beside their baseline:
// FunnelMesh::Build and FlatRingMesh::Build, a first build (a new
//   component each round) and ten rebuilds of the same one, against filling
//   the same vertex, uv, normal and index arrays in std::vectors with the
//   same formulas and copying them into a native mesh (goals: within 2x for
//   a first build, 1.5x for a rebuild);
// - a StarField frame (every cell re-tested: its refresh forced) of 1,500
//   and 15,000 cells on a camera moving a little each frame, against a plain
//   loop projecting the same points with glm through the camera's matrices
//   and testing the same distance band and viewport margins (goal: within
//   3x);
// - the SpeedLines drift (the live particles read into the buffer, moved
//   and written back) over 1,000 particles, against two memcpys of the same
//   records and a flat add loop between them (goal: within 2x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Effects/FlatRingMesh.h"
#include "Managed/Game/Effects/FunnelMesh.h"
#include "Managed/Game/Effects/SpeedLines.h"
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Effects/StarField.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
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

// range(0): cells. The box is 100 x 100 x 100 round the origin; the camera
// looks along z from z = -80 and moves 0.01 along x each frame.
void BM_StarFieldFrameVsGlmLoop(benchmark::State& state)
{
    if (!StartTubeLookScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    static ScreenManagerIPhone s_Screen(640, 1136);
    SetScreenManager(&s_Screen);
    const int32_t cells = static_cast<int32_t>(state.range(0));
    DorodEngine::GameObject_o* root = DorodEngine::NewGameObject(vo::StringNew("Star Bench"));
    DorodEngine::GameObject_AddComponentOf<ObjectPool_o>(root);
    DorodEngine::GameObject_o* cameraObject = DorodEngine::NewGameObject(vo::StringNew("Star Bench Camera"));
    auto* camera = DorodEngine::GameObject_AddComponentOf<DorodEngine::Camera_o>(cameraObject);
    DorodEngine::Transform_o* eye = cameraObject->get_transform();
    eye->set_position(DorodEngine::Vector3_v{0.0f, 0.0f, -80.0f});
    DorodEngine::GameObject_o* prefab = DorodEngine::NewGameObject(vo::StringNew("Star Bench Star"));
    DorodEngine::GameObject_AddComponentOf<DorodEngine::SpriteRenderer_o>(prefab);
    prefab->SetActive(false);
    DorodEngine::GameObject_o* fieldObject = DorodEngine::NewGameObject(vo::StringNew("Star Bench Field"));
    fieldObject->SetActive(false);
    auto* field = DorodEngine::GameObject_AddComponentOf<StarField_o>(fieldObject);
    field->viewCamera = camera;
    auto* prefabs = vo::Array<DorodEngine::GameObject_o*>::New(1);
    prefabs->Data()[0] = prefab;
    field->prefabs = prefabs;
    field->boxOrigin = DorodEngine::Vector3_v{-50.0f, -50.0f, -50.0f};
    field->boxSize = DorodEngine::Vector3_v{100.0f, 100.0f, 100.0f};
    field->minDistance = 0.0f;
    field->maxDistance = 1000.0f;
    field->density = 0;
    fieldObject->SetActive(true);
    // Its start (the camera's transform; no cells at density 0), then the
    // benchmark's cells.
    field->Start();
    field->Populate(cells);
    float x = 0.0f;
    auto engineRound = [&] {
        x += 0.01f;
        eye->set_position(DorodEngine::Vector3_v{x, 0.0f, -80.0f});
        field->lastCheck = -1.0f;
        field->Update();
    };
    std::vector<glm::vec3> points(static_cast<size_t>(cells));
    for (int32_t i = 0; i < cells; ++i)
    {
        const DorodEngine::Vector3_v p = field->cells->At(i)->position;
        points[static_cast<size_t>(i)] = glm::vec3(p.x, p.y, p.z);
    }
    int64_t baselineVisible = 0;
    auto baselineRound = [&] {
        x += 0.01f;
        eye->set_position(DorodEngine::Vector3_v{x, 0.0f, -80.0f});
        const DorodEngine::Matrix4x4_v view = camera->get_worldToCameraMatrix();
        const DorodEngine::Matrix4x4_v projection = camera->get_projectionMatrix();
        glm::mat4 v, pr;
        std::memcpy(static_cast<void*>(&v), &view, sizeof v);
        std::memcpy(static_cast<void*>(&pr), &projection, sizeof pr);
        const glm::mat4 vp = pr * v;
        const DorodEngine::Vector3_v at = eye->get_position();
        const glm::vec3 from(at.x, at.y, at.z);
        int32_t visible = 0;
        for (const glm::vec3& p : points)
        {
            const float d = glm::distance(p, from);
            if (d < 0.0f || d > 1000.0f)
                continue;
            const glm::vec4 clip = vp * glm::vec4(p, 1.0f);
            const float vx = (clip.x / clip.w + 1.0f) * 0.5f, vy = (clip.y / clip.w + 1.0f) * 0.5f;
            visible += vx >= -0.01f && vx <= 1.01f && vy >= -0.01f && vy <= 1.01f ? 1 : 0;
        }
        baselineVisible += visible;
        benchmark::DoNotOptimize(visible);
    };
    engineRound();
    BenchmarkRatio::Run(state, 1, engineRound, baselineRound);
    state.counters["visible"] = static_cast<double>(field->peakVisible);
    DorodEngine::Object_o::DestroyImmediate(fieldObject);
    DorodEngine::Object_o::DestroyImmediate(prefab);
    DorodEngine::Object_o::DestroyImmediate(cameraObject);
    DorodEngine::Object_o::DestroyImmediate(root);
    SetScreenManager(nullptr);
}
BENCHMARK(BM_StarFieldFrameVsGlmLoop)->Arg(1500)->Arg(15000);

// range(0): live particles (the system's maximum too). The drift is that of
// a full turn on a 1/60 s frame.
void BM_SpeedLinesDriftVsMemcpy(benchmark::State& state)
{
    if (!StartTubeLookScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    const int32_t count = static_cast<int32_t>(state.range(0));
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Speed Lines Bench"));
    auto* system = DorodEngine::GameObject_AddComponentOf<DorodEngine::ParticleSystem_o>(go);
    ::ParticleSystem* native = dynamic_cast<::ParticleSystem*>(GetCachedPtrFromScriptingWrapper(system));
    native->GetModules().initial.maxNumParticles = count;
    auto* seed = vo::Array<DorodEngine::ParticleSystem_Particle_v>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        DorodEngine::ParticleSystem_Particle_v& p = seed->At(i);
        p.m_Position = DorodEngine::Vector3_v{static_cast<float>(i % 37), static_cast<float>(i % 11), 5.0f};
        p.m_StartSize = DorodEngine::Vector3_v{0.1f, 0.1f, 0.1f};
        p.m_Lifetime = 1.0e6f;
        p.m_StartLifetime = 1.0e6f;
    }
    system->SetParticles(seed, -1);
    auto* lines = DorodEngine::GameObject_AddComponentOf<SpeedLines_o>(go);
    lines->drift = DorodEngine::Vector3_v{20.0f / 60.0f, 0.0f, 0.0f};
    lines->Drift();
    auto engineRound = [&] { lines->Drift(); };
    std::vector<ParticleSystemParticleRecord> stored(static_cast<size_t>(count));
    std::vector<ParticleSystemParticleRecord> work(static_cast<size_t>(count));
    std::memcpy(stored.data(), seed->Data(), stored.size() * sizeof(ParticleSystemParticleRecord));
    const float dx = lines->drift.x;
    auto baselineRound = [&] {
        std::memcpy(work.data(), stored.data(), work.size() * sizeof(ParticleSystemParticleRecord));
        for (ParticleSystemParticleRecord& r : work)
            r.position[0] += dx;
        std::memcpy(stored.data(), work.data(), stored.size() * sizeof(ParticleSystemParticleRecord));
        benchmark::ClobberMemory();
    };
    BenchmarkRatio::Run(state, 1, engineRound, baselineRound);
    if (native->GetParticleCount() != static_cast<size_t>(count))
        state.SkipWithError("the system lost particles");
    DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_SpeedLinesDriftVsMemcpy)->Arg(1000);
} // namespace

BENCHMARK_MAIN();
