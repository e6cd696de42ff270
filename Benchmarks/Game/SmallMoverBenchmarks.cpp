// One frame of 200 small movers of the waves, a third each zigzag divers,
// circling shooters and hopping shooters (hopping), each run by its own
// per-frame update (the turn towards its target angle, the depth step, the
// orbit, the spin, the tube placement written to its transform), beside the
// same laws written as plain C++ over arrays, writing the same native
// transforms (local position, local scale and rotation).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/Hoppers.h"
#include "Managed/Game/Enemies/RingGunners.h"
#include "Managed/Game/Enemies/RingMovers.h"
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

// Three kinds of 67 make 201 movers, the count handed to the ratio below.
constexpr int32_t kEachMover = 67;

// One record serves all three kinds, so some fields are idle for some of them: a circling mover
// ignores target, and only a hopping one reads targetDepth.
struct PlainMover
{
    int32_t kind; // 0 diver, 1 circling, 2 hopping
    // Angle, target and turn are in degrees and may run beyond 360. Radius is the value before the
    // projection scales it, and direction is a sign, 1 or -1.
    float angle, radius, depth, target, targetDepth, direction, turn;
    ::Transform* transform;
};

float PlainDeltaAngle(float current, float target)
{
    float d = target - current;
    // Floor rather than truncation brings negative differences into 0 to 360 as well: from 350 to
    // 10 the raw -340 becomes 20. The next test then folds the upper half, so the result lies
    // above -180 and at most 180.
    d = d - std::floor(d / 360.0f) * 360.0f;
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

float PlainMoveTowards(float current, float target, float step)
{
    // Landing exactly on the target prevents overshoot and swinging around it. It also covers
    // equal values, so the sign choice below never sees a zero difference.
    if (std::fabs(target - current) <= step)
        return target;
    return current + (target > current ? step : -step);
}

float PlainMoveTowardsAngle(float current, float target, float step)
{
    const float d = PlainDeltaAngle(current, target);
    // Returns the target as given, not its wrapped equivalent, so the angle may jump by whole
    // turns here while pointing the same way.
    if (-step < d && d < step)
        return target;
    // Aims at the nearest equivalent of the target: from 350 toward 10 with step 5, the goal is
    // 370 and the result 355.
    return PlainMoveTowards(current, current + d, step);
}

void PlainPlace(PlainMover& m, float focal, bool rotate)
{
    const float a = m.angle * 0.017453292f;
    // The same factor shrinks the distance from the axis and the size, while the depth itself is
    // stored unscaled as z.
    const float e = focal / (focal - m.depth);
    m.transform->SetLocalPosition(Vector3f(m.radius * std::cos(a) * e, m.radius * std::sin(a) * e, m.depth));
    m.transform->SetLocalScale(Vector3f(e, e, 1.0f));
    // False for the circling kind, which has already written its own spin; writing here would
    // replace it.
    if (rotate)
    {
        const glm::quat q = glm::quat(glm::vec3(0.0f, 0.0f, glm::radians(m.turn)));
        m.transform->SetRotation(Quaternionf(q.x, q.y, q.z, q.w));
    }
}

void PlainFrame(std::vector<PlainMover>& movers, float dt, float focal)
{
    for (PlainMover& m : movers)
    {
        switch (m.kind)
        {
        case 0:
            m.angle = PlainMoveTowardsAngle(m.angle, m.target, 100.0f * dt);
            // Depth waits until the turn is done. Arrival returns the target itself, so the
            // difference is then 0 and passes the small tolerance. The speed depends on depth: at
            // the starting 25.446903 the fraction is 1, giving 1.8 + 13.4 = 15.2 a second, and it
            // falls to 1.8 near depth 0.
            if (std::fabs(PlainDeltaAngle(m.angle, m.target)) <= 1.0e-6f)
                m.depth += m.direction * dt * (1.8f + 13.4f * std::min(std::fabs(m.depth / 16.964602f / 1.5f), 1.0f));
            // A quarter turn ahead of the angle, so the mover faces along the circle instead of
            // outward.
            m.turn = m.angle + 90.0f;
            PlainPlace(m, focal, true);
            break;
        case 1:
            // The spin runs against the direction of the orbit and accumulates without wrapping.
            m.turn -= 70.0f * m.direction * dt;
            {
                const glm::quat q = glm::quat(glm::vec3(0.0f, 0.0f, glm::radians(m.turn)));
                m.transform->SetLocalRotation(Quaternionf(q.x, q.y, q.z, q.w));
            }
            m.angle += m.direction * 60.0f * dt;
            PlainPlace(m, focal, false);
            break;
        default:
            m.angle = PlainMoveTowardsAngle(m.angle, m.target, 120.0f * dt);
            // One unit a second: from 25.446903 to 27.143363 takes about 1.7 seconds of simulated
            // time, alongside the turn and not after it.
            m.depth = PlainMoveTowards(m.depth, m.targetDepth, dt);
            m.turn = m.angle + 90.0f;
            PlainPlace(m, focal, true);
            break;
        }
    }
}

GameObject_o* MoverObject(const char* name, GameObject_o* parent)
{
    GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew(name));
    // Returned inactive, so the caller can add components and fill in their data before switching
    // the object on.
    go->SetActive(false);
    // The movers' objects are kept in no clean-up list; the end of the benchmark destroys the wave
    // they hang under.
    go->get_transform()->SetParent(parent->get_transform());
    return go;
}

void BM_SmallMoversVsPlainArrays(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* poolObject = DorodEngine::NewGameObject(vo::StringNew("Bench Pool"));
    DorodEngine::GameObject_AddComponentOf<ObjectPool_o>(poolObject);
    GameObject_o* wave = DorodEngine::NewGameObject(vo::StringNew("Bench Wave"));
    std::vector<ZigzagDiver_o*> divers;
    std::vector<CirclingShooter_o*> circlers;
    std::vector<HoppingShooter_o*> hoppers;
    std::vector<PlainMover> plain;
    std::vector<GameObject_o*> own;
    for (int32_t i = 0; i < kEachMover; ++i)
    {
        // Five degrees apart, from 0 to 330, so no two movers of a kind share a starting angle.
        const float angle = static_cast<float>(i) * 5.0f;
        GameObject_o* d = MoverObject("Bench Diver", wave);
        // The entity, its data and its angle are in place before the diver is added and the object
        // activated.
        GameEntity_o* de = DorodEngine::GameObject_AddComponentOf<GameEntity_o>(d);
        de->entityData = vo::New<EntityData_o>();
        de->position.angle = angle;
        ZigzagDiver_o* diver = DorodEngine::GameObject_AddComponentOf<ZigzagDiver_o>(d);
        d->SetActive(true);
        diver->Begin();
        // Set after Begin, so it stands over whatever target Begin leaves.
        diver->targetAngle = angle + 1.0e4f;
        divers.push_back(diver);

        GameObject_o* c = MoverObject("Bench Circler", wave);
        // The circler carries entity data and position itself, so no separate entity component is
        // added as for the other two.
        CirclingShooter_o* circler = DorodEngine::GameObject_AddComponentOf<CirclingShooter_o>(c);
        circler->entityData = vo::New<EntityData_o>();
        c->SetActive(true);
        circler->position = TubeCoord_v{angle, 2.7f, 0.0f};
        circler->Spawn();
        circlers.push_back(circler);

        GameObject_o* h = MoverObject("Bench Hopper", wave);
        GameEntity_o* he = DorodEngine::GameObject_AddComponentOf<GameEntity_o>(h);
        he->entityData = vo::New<EntityData_o>();
        he->position.angle = angle;
        HoppingShooter_o* hopper = DorodEngine::GameObject_AddComponentOf<HoppingShooter_o>(h);
        h->SetActive(true);
        hopper->Begin();
        hopper->machine.Update(); // the entry (no curve) ends: hopping
        // Has to follow both Begin and the machine's update, so that neither can replace it.
        hopper->targetAngle = angle + 1.0e4f;
        hoppers.push_back(hopper);

        // The baseline's own objects at the same places.
        for (int32_t kind = 0; kind < 3; ++kind)
        {
            // Parented to the same wave as the engine's movers, so both sides write transforms at
            // the same level of the hierarchy.
            GameObject_o* mine = DorodEngine::NewGameObject(vo::StringNew("Bench Plain"));
            mine->get_transform()->SetParent(wave->get_transform());
            own.push_back(mine);
            // The target lies 10,000 degrees on, which is 27 turns and 280 degrees, so the short
            // way is 80 degrees back. A plain diver at 100 degrees a second needs 0.8 simulated
            // seconds for it, a hopping one at 120 about 0.67.
            plain.push_back({kind, angle, kind == 1 ? 1.35f : 2.7f, kind == 1 ? 0.0f : 25.446903f, angle + 1.0e4f,
                             25.446903f + 1.6964601f, kind == 0 ? -1.0f : 1.0f, 0.0f,
                             static_cast<::Transform*>(mine->get_transform()->m_CachedPtr)});
        }
    }
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const float focal = TubeProjection_o::vo_GetStatics()->focal;
    // Published with the result, since the step length decides how soon the movers change from
    // turning to moving in depth.
    state.counters["dt"] = dt;
    BenchmarkRatio::Run(
        state, 3 * kEachMover,
        [&] {
            // One mover of each kind per pass, the same interleaving in which the plain records
            // were pushed.
            for (int32_t i = 0; i < kEachMover; ++i)
            {
                divers[static_cast<size_t>(i)]->Update();
                circlers[static_cast<size_t>(i)]->Update();
                hoppers[static_cast<size_t>(i)]->Update();
            }
        },
        [&] {
            PlainFrame(plain, dt, focal);
            benchmark::DoNotOptimize(plain.data());
        });
    // These are children of the wave, so they go first, while their parent still exists.
    for (GameObject_o* go : own)
        DorodEngine::Object_o::DestroyImmediate(go);
    DorodEngine::Object_o::DestroyImmediate(wave);
    DorodEngine::Object_o::DestroyImmediate(poolObject);
}
BENCHMARK(BM_SmallMoversVsPlainArrays);
} // namespace

BENCHMARK_MAIN();
