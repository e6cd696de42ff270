// A frame of 500 pooled tube shots, each stepped by its own update (the
// active tests, the step of depth and arc, the placement through the tube
// projection, the facing along the on-screen motion, the release tests),
// beside a plain C++ loop over the same coordinates doing the same
// arithmetic and the same native transform reads and writes.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Weapons/TubeShots.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

constexpr int32_t kTubeShots = 500;

// A time manager on a clock of the benchmark's own, stepped to a frame
// time of 0.02 s, so that the shots have a step to fly.
double s_TubeBenchClock = 0.0;
double ReadTubeBenchClock(void*)
{
    return s_TubeBenchClock;
}

bool StartTubeBenchScripting()
{
    return StartBenchmarkScripting({}, [] {
        SpaceShooter::RegisterGameAssembly();
        SetTimeSinceStartupSource(&ReadTubeBenchClock, nullptr);
        TimeManager* time = static_cast<TimeManager*>(Object::Produce(
            TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
        SetGameManager(kTimeManager, time);
        time->ResetTime(true);
        for (int i = 0; i < 3; ++i)
        {
            s_TubeBenchClock += 0.02;
            time->Update();
        }
    });
}

struct PlainTubeShot
{
    float angle, radius, depth;
    float dirX, dirY;
    float speed, range, travelled;
    ::Transform* transform;
};

bool PlainHidden(float depth, const TubeProjection_o::vo_Statics* tube)
{
    return !(tube->focal + tube->nearOffset <= depth && depth <= tube->focal + tube->farOffset);
}

// The same law as the shot's update, over native transforms. The shots
// fly across the tube (directions 90 and 270), so none is released.
void PlainTubeFrame(std::vector<PlainTubeShot>& shots, GameObject* const* owners, float dt)
{
    const TubeProjection_o::vo_Statics* tube = TubeProjection_o::vo_GetStatics();
    for (size_t i = 0; i < shots.size(); ++i)
    {
        PlainTubeShot& shot = shots[i];
        if (!owners[i]->IsActive())
            continue;
        bool hidden;
        if (dt > 0.0f)
        {
            const float step = shot.speed * dt;
            shot.depth += shot.dirX * step;
            if (shot.radius > 1.4e-45f)
                shot.angle -= shot.dirY * step / (shot.radius * 2.0f * 3.1415927f) * 360.0f;
            shot.travelled += step;
            Vector3f before = shot.transform->GetLocalPosition();
            before.z = 0.0f;
            // The game's trigonometry: double precision, as its helpers do.
            const double a = static_cast<double>(shot.angle * 0.017453292f);
            const float x = static_cast<float>(std::cos(a)) * shot.radius;
            const float y = static_cast<float>(std::sin(a)) * shot.radius;
            hidden = PlainHidden(shot.depth, tube);
            if (hidden)
            {
                shot.transform->SetPosition(Vector3f(x * 10000.0f, y * 10000.0f, -100.0f));
                shot.transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
            }
            else
            {
                const float e = tube->focal / (tube->focal - shot.depth);
                shot.transform->SetLocalPosition(Vector3f(x * e, y * e, shot.depth));
                shot.transform->SetLocalScale(Vector3f(e, e, 1.0f));
            }
            Vector3f after = shot.transform->GetLocalPosition();
            after.z = 0.0f;
            const float radians = static_cast<float>(std::atan2(static_cast<double>(after.y - before.y),
                                                                static_cast<double>(after.x - before.x)));
            const float facing = std::fmod(std::fmod(radians * 57.29578f, 360.0f) + 360.0f, 360.0f);
            shot.transform->SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, facing * 0.017453292f)));
        }
        else
            hidden = PlainHidden(shot.depth, tube);
        const bool spent = shot.range > 0.0f && shot.travelled >= shot.range;
        if (hidden || shot.transform->GetPosition().z >= 50.893806f || spent)
            benchmark::DoNotOptimize(shot);
    }
}

void BM_TubeShotFrameVsPlainLoop(benchmark::State& state)
{
    if (!StartTubeBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* poolObject = DorodEngine::NewGameObject(vo::StringNew("Bench Pool"));
    ObjectPool_o* pool = DorodEngine::GameObject_AddComponentOf<ObjectPool_o>(poolObject);
    GameObject_o* prefab = DorodEngine::NewGameObject(vo::StringNew("Bench Tube Shot"));
    prefab->SetActive(false);
    DorodEngine::GameObject_AddComponentOf<PooledObject_o>(prefab);
    DorodEngine::GameObject_AddComponentOf<TubeShot_o>(prefab);

    std::vector<TubeShot_o*> shots;
    std::vector<PlainTubeShot> plain;
    std::vector<GameObject*> owners;
    std::vector<GameObject_o*> own;
    for (int32_t i = 0; i < kTubeShots; ++i)
    {
        const float angle = static_cast<float>(i) * 0.72f;
        const float radius = 0.5f + static_cast<float>(i % 5) * 0.5f;
        const float depth = static_cast<float>(i % 20);
        const float direction = i % 2 == 0 ? 90.0f : 270.0f;
        TubeShot_o* shot = DorodEngine::GameObject_GetComponentOf<TubeShot_o>(pool->Spawn(prefab));
        shot->Launch(angle, radius, depth, direction, 100.0f, 0.0f);
        shots.push_back(shot);

        // The baseline's own objects, at the same coordinates.
        GameObject_o* copy = DorodEngine::Object_InstantiateOf<GameObject_o>(prefab);
        own.push_back(copy);
        ::Transform* t = static_cast<::Transform*>(copy->get_transform()->m_CachedPtr);
        t->SetPosition(Vector3f(0.0f, 0.0f, depth));
        owners.push_back(static_cast<GameObject*>(copy->m_CachedPtr));
        plain.push_back({angle, radius, depth, shot->direction.x, shot->direction.y, shot->speed, 0.0f, 0.0f, t});
    }
    // The copies are inactive as the prefab is; the shots are not.
    for (GameObject_o* go : own)
        go->SetActive(true);
    const float dt = DorodEngine::Time_o::get_deltaTime();
    if (!(dt > 0.0f))
        state.SkipWithError("no frame time to step by");
    BenchmarkRatio::Run(
        state, kTubeShots,
        [&] {
            for (TubeShot_o* shot : shots)
                shot->Update();
        },
        [&] {
            PlainTubeFrame(plain, owners.data(), dt);
            benchmark::DoNotOptimize(plain.data());
        });
    for (GameObject_o* go : own)
        DorodEngine::Object_o::DestroyImmediate(go);
    DorodEngine::Object_o::DestroyImmediate(poolObject);
    DorodEngine::Object_o::DestroyImmediate(prefab);
}
BENCHMARK(BM_TubeShotFrameVsPlainLoop);
} // namespace

BENCHMARK_MAIN();
