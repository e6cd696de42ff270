// RingFormation::LayOut over 100 formations of 24 pieces (the tilted ring
// rotations, the ripple, the polar placement through the tube's projection
// written to the pieces' transforms, the column scale) beside the same
// rotations, ripple and placement computed with glm's quaternions, written
// to the same transforms through the native transform (reported: glm into
// plain arrays, without the transforms, as a second benchmark).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Enemies/RingFormation.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// Times the engine's ring layout against a hand-written one over the same formations. RingLayOut
// builds the rings and, for each, 24 plain pieces with clones of their own, then hands
// BenchmarkRatio two closures: one calls LayOut on each ring, the other calls PlainLayOut with the
// spin angle, centres and focal value taken from the engine's side. The clones' transforms are
// held as raw native pointers, so the scripting runtime must start first and the objects are
// destroyed only after the run.
constexpr int32_t kFormations = 100;
constexpr int32_t kRows = 4;
constexpr int32_t kColumns = 6;

struct PlainPiece
{
    glm::vec3 position;
    glm::vec3 scale{1.0f};
    // Facing about z in degrees: the polar angle plus 90.
    float turn = 0.0f;
    ::Transform* transform = nullptr;
};

// With write, each piece's transform takes the place, the facing and the
// scale (the placement's scale, then times the column's) as the formation's.
void PlainLayOut(std::vector<PlainPiece>& pieces, float spinAngle, float wavePhase, glm::vec3 centre, float focal,
                 bool write)
{
    const glm::quat tilt = glm::quat(glm::radians(glm::vec3(0.0f, -45.0f, 0.0f)));
    // Turning the x axis by -45 degrees about y gives about (0.707, 0, 0.707). The spin is about z
    // and leaves the z part alone, so v.z is 0.707 times the radius in every row.
    const glm::vec3 tilted = tilt * glm::vec3(1.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < kRows; ++i)
    {
        const float c = static_cast<float>(i) / kRows;
        // The rows start a quarter turn apart: c is 0, 0.25, 0.5 and 0.75, so row 1 stands at 90
        // degrees plus spinAngle.
        const glm::quat spin = glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, c * 360.0f + spinAngle)));
        float radius = 1.6f;
        float e = c;
        for (int32_t j = 0; j < kColumns; ++j)
        {
            // Pieces shrink outwards, from 1 at column 0 to about 0.583 at column 5. The cast
            // keeps the division in floats; in integers j / kColumns would be 0 throughout.
            const float scale = 1.0f - 0.5f * static_cast<float>(j) / kColumns;
            const float ripple = std::sin((e + wavePhase) * 360.0f * 0.017453292f);
            const glm::vec3 v = (spin * tilted) * radius;
            // v.x becomes degrees around the tube, v.z distance from its axis and v.y depth. With
            // spinAngle and wavePhase 0 the first piece has v of about (1.131, 0, 1.131), so for
            // centre (0, 1, 2) the angle is 27.2 degrees, r is 1.905 and the depth is 2.
            const float angle = 2.0f * ripple + 24.0f * v.x + centre.x;
            const float r = 0.4f * ripple + 0.8f * v.z + centre.y;
            const float depth = 0.5f * v.y + centre.z;
            const float f = focal / (focal - depth);
            PlainPiece& piece = pieces[static_cast<size_t>(i * kColumns + j)];
            const float a = glm::radians(angle);
            piece.position = glm::vec3(r * std::cos(a) * f, r * std::sin(a) * f, depth);
            piece.scale = glm::vec3(f * scale, f * scale, scale);
            piece.turn = angle + 90.0f;
            if (write && piece.transform != nullptr)
            {
                piece.transform->SetLocalPosition(Vector3f(piece.position.x, piece.position.y, piece.position.z));
                piece.transform->SetLocalScale(Vector3f(f, f, 1.0f));
                const glm::quat facing = glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, piece.turn)));
                piece.transform->SetRotation(Quaternionf(facing.x, facing.y, facing.z, facing.w));
                const Vector3f s = piece.transform->GetLocalScale();
                piece.transform->SetLocalScale(Vector3f(s.x * scale, s.y * scale, s.z * scale));
            }
            // Advanced after the piece is placed, so the gap to the next one follows this piece's
            // own scale: 1.6, 2.1, then about 2.558.
            radius += scale * 0.5f;
            // The step grows with j and is 0 after column 0, so columns 0 and 1 share a ripple
            // phase, while column 5 is a third of a turn ahead.
            e += 0.2f * static_cast<float>(j) / kColumns;
        }
    }
}

void RingLayOut(benchmark::State& state, bool writeTransforms)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* poolObject = DorodEngine::NewGameObject(vo::StringNew("Bench Pool"));
    DorodEngine::GameObject_AddComponentOf<ObjectPool_o>(poolObject);
    GameObject_o* piece = DorodEngine::NewGameObject(vo::StringNew("Bench Piece"));
    piece->SetActive(false);
    std::vector<RingFormation_o*> formations;
    std::vector<GameObject_o*> objects;
    std::vector<std::vector<PlainPiece>> plain(kFormations, std::vector<PlainPiece>(kRows * kColumns));
    for (int32_t k = 0; k < kFormations; ++k)
    {
        GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Ring"));
        go->SetActive(false);
        GameEntity_o* entity = DorodEngine::GameObject_AddComponentOf<GameEntity_o>(go);
        entity->position = TubeCoord_v{static_cast<float>(k * 3), 1.0f, 2.0f};
        RingFormation_o* ring = DorodEngine::GameObject_AddComponentOf<RingFormation_o>(go);
        ring->piecePrefab = piece;
        // Activated only now, with the position and the prefab set, so whatever runs on activation
        // finds them.
        go->SetActive(true);
        formations.push_back(ring);
        objects.push_back(go);
        // The baseline writes into clones of its own.
        for (PlainPiece& p : plain[static_cast<size_t>(k)])
        {
            GameObject_o* own = DorodEngine::Object_InstantiateOf<GameObject_o>(piece);
            objects.push_back(own);
            p.transform = static_cast<::Transform*>(own->get_transform()->m_CachedPtr);
        }
    }
    const float focal = TubeProjection_o::vo_GetStatics()->focal;
    const float spin = formations[0]->spinAngle;
    BenchmarkRatio::Run(
        state, kFormations,
        [&] {
            for (RingFormation_o* ring : formations)
                ring->LayOut();
        },
        [&] {
            for (int32_t k = 0; k < kFormations; ++k)
                PlainLayOut(plain[static_cast<size_t>(k)], spin, 0.0f, glm::vec3(static_cast<float>(k * 3), 1.0f, 2.0f),
                            focal, writeTransforms);
            // Keeps the stored results from being dropped, as nothing else reads them when the
            // transforms are not written.
            benchmark::DoNotOptimize(plain.data());
        });
    for (GameObject_o* go : objects)
        DorodEngine::Object_o::DestroyImmediate(go);
    DorodEngine::Object_o::DestroyImmediate(poolObject);
    DorodEngine::Object_o::DestroyImmediate(piece);
}

void BM_RingLayOutVsGlmWritingTransforms(benchmark::State& state)
{
    RingLayOut(state, true);
}
BENCHMARK(BM_RingLayOutVsGlmWritingTransforms);

void BM_RingLayOutVsGlmIntoArrays(benchmark::State& state)
{
    RingLayOut(state, false);
}
BENCHMARK(BM_RingLayOutVsGlmIntoArrays);
} // namespace

BENCHMARK_MAIN();
