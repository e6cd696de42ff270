// The bosses' per-frame work beside plain loops of the same arithmetic:
// - ten worm bosses of 30 segments following their steered roots
//   (WormBoss::FollowChain: each segment one spacing behind the one before,
//   facing it, bent by 0.9 of its leader's turn, its own z kept) beside a
//   flat loop of the same trigonometry with the same transform sets;
// - the dented core's refresh (GridMesh::Refresh through
//   DentedCore::BuildDented: 36 sectors recovering, their 36 colliders
//   moved, 37 x 4 vertices and uvs, the mesh applied) beside the vertex
//   loop alone over plain arrays with a memcpy into the mesh's arrays.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Bosses/DentedCore.h"
#include "Managed/Game/Bosses/WormBoss.h"
#include "Managed/Game/Effects/GridMesh.h"
#include "Managed/Game/GameAssembly.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

constexpr int32_t kWorms = 10;
constexpr int32_t kWormSegments = 30;
// Handed to FollowChain and used by the plain loop as well, so both sides keep their links the
// same distance apart.
constexpr float kWormSpacing = 0.3f;
constexpr float kBenchDegToRad = 0.017453292f;
constexpr float kBenchRadToDeg = 57.29578f;

// Both benchmarks start through here and skip themselves with an error when it returns false,
// before any managed object is made.
bool StartBossBenchmarks()
{
    return StartBenchmarkScripting({SpaceShooter::kGameAssembly, DorodEngine::kPhysics2DModuleAssembly},
                                   [] { SpaceShooter::RegisterGameAssembly(); });
}

// Brings an angle in degrees to the signed short way round, above -180 and up to 180: 350 becomes
// -10, -190 becomes 170, and exactly 180 stays 180.
float BenchShortest(float d)
{
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    if (r > 180.0f)
        r -= 360.0f;
    return r;
}

// The baseline: one worm's segments as plain transforms behind its root.
void PlainWormFollow(Transform_o* root, std::vector<Transform_o*>& links)
{
    // Holds the point the next link follows. It starts at the root and moves down the chain, while
    // bend carries the turn of the link just placed; the root passes on no turn, so the first link
    // gets 0.
    Vector3_v previous = root->position();
    float bend = 0.0f;
    for (Transform_o* t : links)
    {
        const Vector3_v p = t->position();
        float dx = previous.x - p.x;
        float dy = previous.y - p.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A link lying on the point it follows has no direction, and dividing by its length would
        // spoil the angle. With dx and dy at 0, atan2 gives 0 and the angle is the carried bend
        // alone.
        if (length > 1e-5f)
            dx /= length, dy /= length;
        else
            dx = dy = 0.0f;
        // With a heading of 30 degrees and a link ahead that turned by 10, this link faces 39.
        const float angle = bend * 0.9f + std::atan2(dy, dx) * kBenchRadToDeg;
        const float r = angle * kBenchDegToRad;
        // One spacing back from the leader along the new facing, not along the old line between
        // them. At angle 0 behind (0, 0) the link lands at x = -0.3.
        const Vector3_v placed{previous.x - std::cos(r) * kWormSpacing, previous.y - std::sin(r) * kWormSpacing, p.z};
        // Read before the new angle is set below, since the turn passed on is the difference
        // between the two.
        const float oldZ = t->eulerAngles().z;
        // The two fmod calls bring the difference into 0 to 360 whatever its sign, then it is made
        // signed. From 350 to 10 the raw difference is -340, which becomes 20, so crossing zero
        // does not pass on a near full turn.
        bend = BenchShortest(std::fmod(std::fmod(angle - oldZ, 360.0f) + 360.0f, 360.0f));
        t->set_position(placed);
        t->set_eulerAngles(Vector3_v{0.0f, 0.0f, angle});
        // The next link follows the place just written, not the one read at the top of the loop,
        // so a move of the root reaches the whole chain in one pass.
        previous = placed;
    }
}

// Builds the worms and the plain chains with the same starting positions, then swings the roots of
// one side and follows them in each round. Every segment is a real transform on both sides, so the
// cost of the transform calls is in both measurements.
void BM_WormFollowVsFlatLoop(benchmark::State& state)
{
    if (!StartBossBenchmarks())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    std::vector<GameObject_o*> objects;
    std::vector<WormBoss_o*> worms;
    std::vector<Transform_o*> plainRoots;
    std::vector<std::vector<Transform_o*>> plain(kWorms);
    // Records what it makes in objects, which is the list the clean-up at the end destroys.
    auto make = [&](const char* name, float x, float y, float z) {
        GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew(name));
        objects.push_back(go);
        go->get_transform()->set_position(Vector3_v{x, y, z});
        return go;
    };
    for (int32_t w = 0; w < kWorms; ++w)
    {
        const float y = static_cast<float>(w);
        WormBoss_o* worm = DorodEngine::GameObject_AddComponentOf<WormBoss_o>(make("Worm", 0.0f, 0.0f, 0.0f));
        // The root is used directly after the component is added, so adding it must already have
        // set the root.
        worm->root->set_position(Vector3_v{0.0f, y, 0.0f});
        worms.push_back(worm);
        plainRoots.push_back(make("Plain Root", 0.0f, y, 0.0f)->get_transform());
        for (int32_t i = 0; i < kWormSegments; ++i)
        {
            // Segment 0 starts on the root and segment 29 at x = -8.7. The small steps in z differ
            // per segment, and the plain follow has to keep them.
            const float x = -kWormSpacing * static_cast<float>(i);
            const float z = 0.001f * static_cast<float>(i);
            worm->segments->Add(make("Segment", x, y, z)->get_transform());
            plain[static_cast<size_t>(w)].push_back(make("Plain Segment", x, y, z)->get_transform());
        }
    }
    // Shared by both sides: each round of either one moves it on, so the roots are in a new place
    // every time and the chains have turns to pass down.
    float phase = 0.0f;
    // Sets a root on a path 2 wide to either side of x = 0 and 1 above and below the worm's own
    // row. The root's type is left open so that one lambda serves both sides.
    auto swing = [&](auto root, size_t w) {
        root->set_position(Vector3_v{std::cos(phase) * 2.0f, static_cast<float>(w) + std::sin(phase * 3.0f), 0.0f});
    };
    BenchmarkRatio::Run(
        state, kWorms * kWormSegments,
        [&] {
            phase += 0.05f;
            for (size_t w = 0; w < worms.size(); ++w)
            {
                swing(worms[w]->root, w);
                worms[w]->FollowChain(kWormSpacing);
            }
        },
        [&] {
            phase += 0.05f;
            for (size_t w = 0; w < plain.size(); ++w)
            {
                swing(plainRoots[w], w);
                PlainWormFollow(plainRoots[w], plain[w]);
            }
        });
    for (GameObject_o* go : objects)
        DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_WormFollowVsFlatLoop);

// The baseline: the disc's vertex loop over plain arrays, copied into the
// mesh's arrays and handed to the mesh.
struct PlainDisc
{
    // Has no starting value here, so the owner must fill all 36 before the first Refresh.
    float radii[36];
    // Four rings of 37 vertices, 148 in all. The 37th of a ring repeats its first to close the
    // circle.
    std::vector<Vector3_v> vertices = std::vector<Vector3_v>(37 * 4);
    std::vector<Vector2_v> uvs = std::vector<Vector2_v>(37 * 4);
    vo::Array<Vector3_v>* meshVertices = vo::Array<Vector3_v>::New(37 * 4);
    vo::Array<Vector2_v>* meshUvs = vo::Array<Vector2_v>::New(37 * 4);
    DorodEngine::Mesh_o* mesh = vo::New<DorodEngine::Mesh_o>();

    // Recovers the radii first, then rebuilds all rings from them, so the vertices handed to the
    // mesh show this call's radii.
    void Refresh(float dt)
    {
        // Moves a radius toward 1 by dt and snaps to 1 once within dt, so it cannot overshoot:
        // with dt 0.1, 0.5 becomes 0.6 and 0.95 becomes 1. With dt 0 the radii stay as they are.
        for (float& r : radii)
            r = std::fabs(1.0f - r) <= dt ? 1.0f : r + (r < 1.0f ? dt : -dt);
        for (int32_t j = 0; j <= 3; ++j)
        {
            // Runs from 0 at the centre to 1 at the rim, so the whole first ring falls on the
            // centre point.
            const float t = static_cast<float>(j) / 3.0f;
            for (int32_t k = 0; k <= 36; ++k)
            {
                // Rings lie one after another: k = 2 on ring 1 is index 39.
                const int32_t index = k + j * 37;
                // The closing vertex is a copy of the ring's first, which makes the seam meet
                // exactly and keeps k = 36 from reading past the end of radii.
                if (k == 36)
                {
                    vertices[static_cast<size_t>(index)] = vertices[static_cast<size_t>(j * 37)];
                    uvs[static_cast<size_t>(index)] = uvs[static_cast<size_t>(j * 37)];
                    continue;
                }
                const float a = static_cast<float>(k) / 36.0f * 360.0f * kBenchDegToRad;
                const float ca = std::cos(a);
                const float sa = std::sin(a);
                // The uvs leave the radius out, so a dent moves the vertices but not their texture
                // coordinates.
                uvs[static_cast<size_t>(index)] = Vector2_v{ca * t * 0.5f + 0.5f, sa * t * 0.5f + 0.5f};
                const float c = t * radii[k];
                // The distance from the centre is c squared. With a radius of 1 the rings sit at
                // 0, 1/9, 4/9 and 1; a radius of 0.5 brings the rim in to 0.25.
                vertices[static_cast<size_t>(index)] = Vector3_v{ca * c * c, sa * c * c, 0.0f};
            }
        }
        // Vectors and mesh arrays are both made with 37 * 4 elements. Changing one size without
        // the other would make these copies run past an end.
        std::memcpy(meshVertices->Data(), vertices.data(), sizeof(Vector3_v) * vertices.size());
        std::memcpy(meshUvs->Data(), uvs.data(), sizeof(Vector2_v) * uvs.size());
        mesh->set_vertices(meshVertices);
        mesh->set_uv(meshUvs);
    }
};

void BM_DentedCoreRefreshVsVertexLoop(benchmark::State& state)
{
    if (!StartBossBenchmarks())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Dented Core"));
    DorodEngine::GameObject_AddComponentOf<GridMesh_o>(go);
    DentedCore_o* core = DorodEngine::GameObject_AddComponentOf<DentedCore_o>(go);
    core->BindGenerator();
    state.counters["colliders"] = static_cast<double>(core->colliders->Count());
    PlainDisc plain;
    for (float& r : plain.radii)
        r = 0.1f;
    // Counted by both sides together, so which side makes a dent depends on the rounds the other
    // has run.
    int32_t round = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // A dent now and then keeps the sectors recovering.
            if (++round % 8 == 0)
                core->DentAt(static_cast<float>(round % 360));
            core->grid->Refresh();
        },
        [&] {
            // Maps the round to one of the 36 sectors of 10 degrees: round 128 dents sector 12,
            // and round 368 wraps to 8 and dents sector 0.
            if (++round % 8 == 0)
                plain.radii[(round % 360) / 10] *= 0.92f;
            // A step of 0 recovers nothing, yet the recovery test and the full vertex loop still
            // run.
            plain.Refresh(0.0f);
            benchmark::DoNotOptimize(plain.vertices.data());
        });
    DorodEngine::Object_o::DestroyImmediate(go);
    // This mesh hangs on no game object, so destroying go does not cover it.
    DorodEngine::Object_o::DestroyImmediate(plain.mesh);
}
BENCHMARK(BM_DentedCoreRefreshVsVertexLoop);
} // namespace

BENCHMARK_MAIN();
