// The state machine, the tube coordinate and the grid mesh beside their
// baselines:
// - StateMachine::Update of 1,000 owners, each running its per-frame action
//   (an owner method counting itself), against a loop over 1,000 separate
//   records calling the same counting through a C++ function pointer; the collector's
//   bytes per steady-state update reported (goal: 0);
// - TubeCoord::ApplyTo of 500 shots a frame against the same projection
//   written into an array, then set through the native Transform's setters
//   (the ratio is the managed bridge's cost);
// - GridMesh::Refresh of a flat 36 x 3 and 400 x 12 grid against a memcpy of
//   the same vertex, texture-coordinate, normal and index bytes into the
//   native mesh; the collector's bytes per refresh reported (goal: 0).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Effects/GridMesh.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace SpaceShooter
{
// An owner whose per-frame action counts its runs.
VO_MANAGED_CLASS(TubeBenchOwner, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, StateMachine_v, machine),
    FIELD(Public, int64_t, runs),
    METHOD(Public, void, Tick, ()));
// Found by its name and parameter count when the action is created below, so a rename has to be
// made there too.
void TubeBenchOwner_o::Tick()
{
    ++runs;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::TubeBenchOwner_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

bool StartTubeBenchScripting()
{
    return StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); });
}

// The function pointer is stored in each record, so the baseline also loads its target from the
// owner and calls it indirectly.
struct DirectOwner
{
    void (*tick)(DirectOwner*);
    int64_t runs;
};
void DirectTick(DirectOwner* owner)
{
    ++owner->runs;
}

void BM_StateMachineUpdateVsFunctionPointers(benchmark::State& state)
{
    if (!StartTubeBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int32_t kOwners = 1000;
    auto* owners = vo::Array<TubeBenchOwner_o*>::New(kOwners);
    // The handle holds the array, and the array holds the owners, so one handle keeps all 1,000
    // alive.
    vo::GCHandleNew(owners, vo::kGCHandleKindStrong);
    for (int32_t i = 0; i < kOwners; ++i)
    {
        TubeBenchOwner_o* owner = vo::New<TubeBenchOwner_o>();
        owners->Data()[i] = owner;
        owner->machine.SetState(nullptr, StateAction_o::New(owner, vo::ClassGetMethod(TubeBenchOwner_o::vo_Class(),
                                                                                       "Tick", 0)));
        // One update outside the timed code takes each machine past the entry into its state. It
        // also runs the action once, which the final check subtracts.
        owner->machine.Update();
    }
    // Owners of their own, as the managed ones are: each a separate record
    // reached through a pointer.
    std::vector<std::unique_ptr<DirectOwner>> direct;
    for (int32_t i = 0; i < kOwners; ++i)
        direct.push_back(std::make_unique<DirectOwner>(DirectOwner{&DirectTick, 0}));
    // Both totals grow over all engine runs and are divided only at the end.
    uint64_t updates = 0;
    uint64_t bytes = 0;
    BenchmarkRatio::Run(
        state, kOwners,
        [&] {
            // The counters are read on either side of the loop, so setup and the baseline's work
            // do not enter the byte count.
            const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
            for (int32_t i = 0; i < kOwners; ++i)
                owners->Data()[i]->machine.Update();
            bytes += vo::GetGCAllocationCounters().bytes - before.bytes;
            updates += kOwners;
        },
        [&] {
            for (const std::unique_ptr<DirectOwner>& owner : direct)
                owner->tick(owner.get());
            // Keeps the compiler from treating the records' counters as unused.
            benchmark::DoNotOptimize(direct.data());
        });
    int64_t engineRuns = 0, baselineRuns = 0;
    for (int32_t i = 0; i < kOwners; ++i)
    {
        engineRuns += owners->Data()[i]->runs;
        baselineRuns += direct[i]->runs;
    }
    // After n runs of each side the engine total is 1000 + 1000n and the baseline's 1000n; the
    // extra 1000 are the setup updates.
    if (engineRuns - kOwners != baselineRuns)
        state.SkipWithError("the two sides ran a different number of actions");
    // Zero is reported if the engine side never ran, which avoids dividing by zero.
    state.counters["gc_bytes_per_update"] = updates ? static_cast<double>(bytes) / static_cast<double>(updates) : 0.0;
}
BENCHMARK(BM_StateMachineUpdateVsFunctionPointers);

void BM_TubeCoordApplyToVsArrayAndNativeSets(benchmark::State& state)
{
    if (!StartTubeBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // The projection has to be set before either side asks for a scale. It is shared static state,
    // so the end of this benchmark resets it.
    TubeProjection_o::SetUp(4.8f);
    constexpr int32_t kShots = 500;
    std::vector<DorodEngine::GameObject_o*> made;
    std::vector<DorodEngine::Transform_o*> engineSide;
    std::vector<::Transform*> baselineSide;
    std::vector<TubeCoord_v> coords;
    for (int32_t i = 0; i < kShots; ++i)
    {
        DorodEngine::GameObject_o* a = DorodEngine::NewGameObject(vo::StringNew("Shot"));
        DorodEngine::GameObject_o* b = DorodEngine::NewGameObject(vo::StringNew("Set"));
        // Each side gets its own object: the engine side keeps the managed transform, the baseline
        // only the native one behind it.
        engineSide.push_back(a->get_transform());
        // Unwrapped once here, so the timed loop calls the native setters without passing through
        // the managed object.
        baselineSide.push_back(static_cast<::Transform*>(GetCachedPtrFromScriptingWrapper(b->get_transform())));
        made.insert(made.end(), {a, b});
        // Angles run from 0 to about 364 degrees and depths from 0 to 16, so the shots get many
        // different scales.
        coords.push_back(TubeCoord_v{static_cast<float>(i) * 0.73f, 2.7f, static_cast<float>(i % 17)});
    }
    struct Placement
    {
        float x, y, depth, scale;
    };
    // Sized in advance, so the timed code writes into existing memory and allocates nothing.
    std::vector<Placement> placed(kShots);
    BenchmarkRatio::Run(
        state, kShots,
        [&] {
            for (int32_t i = 0; i < kShots; ++i)
                coords[i].ApplyTo(engineSide[i], false);
        },
        [&] {
            // All placements are computed first and written in a second pass, which keeps the
            // arithmetic apart from the transform writes.
            for (int32_t i = 0; i < kShots; ++i)
            {
                const TubeCoord_v& c = coords[i];
                // Uses the game's own angle and scale functions, so both sides share that part of
                // the cost and the difference lies in how the transforms are reached.
                const Vector3_v v = GameUtil_o::AngleToVector(c.angle) * c.radius;
                const float e = TubeProjection_o::ScaleAt(c.depth);
                // The scale applies to x and y but not to depth, which becomes the local z as it
                // is.
                placed[i] = Placement{v.x * e, v.y * e, c.depth, e};
            }
            for (int32_t i = 0; i < kShots; ++i)
            {
                const Placement& p = placed[i];
                baselineSide[i]->SetLocalPosition(Vector3f(p.x, p.y, p.depth));
                baselineSide[i]->SetLocalScale(Vector3f(p.scale, p.scale, 1.0f));
            }
        });
    for (int32_t i = 0; i < kShots; ++i)
    {
        const Vector3_v a = engineSide[i]->get_localPosition();
        const Vector3f b = baselineSide[i]->GetLocalPosition();
        // Exact comparison is intended: both sides start from the same coordinates and should
        // arrive at identical floats. Only positions are compared, and the first difference ends
        // the check.
        if (a.x != b.x || a.y != b.y || a.z != b.z)
        {
            state.SkipWithError("the two sides placed a shot differently");
            break;
        }
    }
    for (DorodEngine::GameObject_o* go : made)
        DorodEngine::Object_o::DestroyImmediate(go);
    TubeProjection_o::ResetForTests();
}
BENCHMARK(BM_TubeCoordApplyToVsArrayAndNativeSets);

void BM_GridMeshRefreshVsMemcpy(benchmark::State& state)
{
    if (!StartTubeBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // The two arguments come from the registration at the end, columns first.
    const int32_t columns = static_cast<int32_t>(state.range(0));
    const int32_t rows = static_cast<int32_t>(state.range(1));
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Grid"));
    // The filter and renderer are put on the object before the grid, so they are present when it
    // is added and set up.
    DorodEngine::GameObject_AddComponentOf<DorodEngine::MeshFilter_o>(go);
    DorodEngine::GameObject_AddComponentOf<DorodEngine::MeshRenderer_o>(go);
    GridMesh_o* grid = DorodEngine::GameObject_AddComponentOf<GridMesh_o>(go);
    // Chosen before Setup, so the grid is already flat when its arrays are built.
    grid->useFlatGrid = true;
    grid->Setup(columns, rows, true);
    // Refreshing before the timing starts leaves the first-time work out of the measurement and
    // fills the arrays that the baseline copies next.
    grid->Refresh();
    grid->Refresh();
    // The baseline's bytes: what the grid handed its mesh.
    DorodEngine::Mesh_o* engineMesh = grid->get_Mesh();
    // Copies vertexCount elements rather than the array's length. The cast relies on the managed
    // vector having the same layout as the native one: three packed floats.
    const std::vector<Vector3f> vertices(reinterpret_cast<const Vector3f*>(grid->vertices->Data()),
                                         reinterpret_cast<const Vector3f*>(grid->vertices->Data()) + grid->vertexCount);
    const float* uvData = reinterpret_cast<const float*>(grid->uvs->Data());
    // Two floats a vertex, matching the component count of 2 passed to SetUVs.
    const std::vector<float> uvs(uvData, uvData + 2 * grid->vertexCount);
    const std::vector<Vector3f> normals(reinterpret_cast<const Vector3f*>(grid->normals->Data()),
                                        reinterpret_cast<const Vector3f*>(grid->normals->Data()) + grid->vertexCount);
    // Indices are not one per vertex, so here the length of the array itself is the count.
    const std::vector<int32_t> triangles(grid->triangles->Data(),
                                         grid->triangles->Data() + static_cast<size_t>(grid->triangles->maxLength));
    DorodEngine::Mesh_o* baselineWrapper = vo::New<DorodEngine::Mesh_o>();
    // The native mesh is reached through this wrapper, so the wrapper has to stay alive as long as
    // the raw pointer is used.
    vo::GCHandleNew(baselineWrapper, vo::kGCHandleKindStrong);
    auto* baselineMesh = static_cast<::Mesh*>(GetCachedPtrFromScriptingWrapper(baselineWrapper));
    const uint32_t count = static_cast<uint32_t>(grid->vertexCount);
    uint64_t refreshes = 0;
    uint64_t bytes = 0;
    // One item a run, so the figures are for a whole refresh and grow with the grid's size.
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // Only what the collector hands out during this one refresh is added; the baseline's
            // copies are native and never counted.
            const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
            grid->Refresh();
            bytes += vo::GetGCAllocationCounters().bytes - before.bytes;
            ++refreshes;
        },
        [&] {
            // The data was copied out beforehand, so these four calls measure handing over
            // finished arrays, without any grid arithmetic.
            baselineMesh->SetVertices(vertices.data(), count);
            baselineMesh->SetUVs(0, uvs.data(), 2, count);
            baselineMesh->SetNormals(normals.data(), count);
            baselineMesh->SetTriangles(0, triangles.data(), static_cast<uint32_t>(triangles.size()), true);
        });
    // Checks that the meshes are of equal size; their contents are not compared.
    if (static_cast<::Mesh*>(GetCachedPtrFromScriptingWrapper(engineMesh))->GetVertexCount() !=
        baselineMesh->GetVertexCount())
        state.SkipWithError("the two meshes hold different vertex counts");
    state.counters["gc_bytes_per_refresh"] = refreshes ? static_cast<double>(bytes) / static_cast<double>(refreshes) : 0.0;
    DorodEngine::Object_o::DestroyImmediate(go);
}
// Grids of 36 x 3 = 108 and 400 x 12 = 4,800 show fixed costs in the small one and cost per vertex
// in the large one.
BENCHMARK(BM_GridMeshRefreshVsMemcpy)->Args({36, 3})->Args({400, 12});
} // namespace

BENCHMARK_MAIN();
