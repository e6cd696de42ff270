// A frame of 200 pooled shots, 100 depth shots and 100 homing shots, each
// stepped by its own per-frame update (the depth scale, the step, the depth
// floor and the scale for the one; the heading, the lerp toward the aim,
// the new heading and facing, the step and the acceleration for the
// other), beside a plain C++ loop over the same positions and velocities
// doing the same arithmetic and writing the same native transforms.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Weapons/DepthShots.h"
#include "Managed/Game/Weapons/HomingShots.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// The count also sets the spacing of the setup loop: at 3.6 degrees a shot, 100 shots make one
// full circle.
constexpr int32_t kEachKind = 100;

struct PlainDepthShot
{
    glm::vec3 velocity;
    ::Transform* transform;
};

struct PlainHomingShot
{
    // Radians in the plain loop: the value goes straight into cos and sin and comes back from
    // atan2.
    float heading;
    float speed;
    float acceleration;
    // Multiplied by dt it becomes the lerp weight toward the aim; zero or less leaves the heading
    // untouched.
    float turnRate;
    // A point in time compared with now, not a remaining duration.
    float homingEnd;
    glm::vec3 aim;
    ::Transform* transform;
};

// The tube's depth scale: 0 outside the visible depths.
float PlainDepthScale(float depth, float focal, float nearOffset, float farOffset)
{
    // Both ends of the range count as visible. The negated form also sends a NaN depth to 0.
    if (!(focal + nearOffset <= depth && depth <= focal + farOffset))
        return 0.0f;
    // Depth 0 gives 1 whatever the focal value, and a depth of -focal gives one half.
    return focal / (focal - depth);
}

void PlainFrame(std::vector<PlainDepthShot>& depthShots, std::vector<PlainHomingShot>& homingShots, float dt,
                float now)
{
    // The projection's own statics, so the baseline uses the focal and range values held there
    // rather than copies that could drift apart.
    const TubeProjection_o::vo_Statics* tube = TubeProjection_o::vo_GetStatics();
    for (PlainDepthShot& shot : depthShots)
    {
        Vector3f p = shot.transform->GetPosition();
        // One factor serves as both speed and size. It comes from the depth before the step, so
        // the scale written below belongs to the old position. At 0 the shot neither shows nor
        // moves.
        const float f = std::clamp(PlainDepthScale(p.z, tube->focal, tube->nearOffset, tube->farOffset), 0.0f, 1.0f);
        p += Vector3f(shot.velocity.x, shot.velocity.y, shot.velocity.z) * (dt * f);
        // The depth floor is applied after the step: a shot stepped from -0.9 to -1.1 is put back
        // at -1.
        if (p.z <= -1.0f)
            p.z = -1.0f;
        shot.transform->SetPosition(p);
        shot.transform->SetLocalScale(Vector3f(f, f, f));
    }
    for (PlainHomingShot& shot : homingShots)
    {
        // A unit vector in the xy plane; any depth part of last frame's direction is dropped here,
        // because only the heading is stored.
        glm::vec3 direction(std::cos(shot.heading), std::sin(shot.heading), 0.0f);
        const Vector3f at = shot.transform->GetPosition();
        glm::vec3 p(at.x, at.y, at.z);
        if (shot.turnRate > 0.0f && now < shot.homingEnd)
        {
            const glm::vec3 toAim = glm::normalize(shot.aim - p);
            // The result is not normalised again, so a turning shot covers less ground: halfway
            // between two perpendicular unit vectors the length is about 0.71. The aim's depth can
            // also bring in a z part, which moves the shot in depth this frame.
            direction = glm::mix(direction, toAim, std::clamp(shot.turnRate * dt, 0.0f, 1.0f));
            shot.heading = std::atan2(direction.y, direction.x);
            // The quarter turn makes a heading of pi/2, straight up, equal to no rotation. The
            // offset is subtracted in degrees, then the sum goes back to radians for glm.
            const glm::quat facing =
                glm::quat(glm::vec3(0.0f, 0.0f, glm::radians(shot.heading * 57.29578f - 90.0f)));
            shot.transform->SetLocalRotation(Quaternionf(facing.x, facing.y, facing.z, facing.w));
        }
        // The step uses the speed from before this frame's acceleration; swapping it with the
        // acceleration line would move the shot further each frame.
        p += direction * (shot.speed * dt);
        shot.transform->SetPosition(Vector3f(p.x, p.y, p.z));
        shot.speed += shot.acceleration * dt;
    }
}

void BM_ShotFrameVsPlainLoop(benchmark::State& state)
{
    // Nothing has been created yet when this fails, so the early return has nothing to destroy.
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GameObject_o* poolObject = DorodEngine::NewGameObject(vo::StringNew("Bench Pool"));
    ObjectPool_o* pool = DorodEngine::GameObject_AddComponentOf<ObjectPool_o>(poolObject);
    GameObject_o* depthPrefab = DorodEngine::NewGameObject(vo::StringNew("Bench Depth Shot"));
    // The prefab serves only as a template for Spawn and Instantiate below; it is never put in a
    // shot list.
    depthPrefab->SetActive(false);
    DorodEngine::GameObject_AddComponentOf<PooledObject_o>(depthPrefab);
    DorodEngine::GameObject_AddComponentOf<DepthProjectile_o>(depthPrefab);
    GameObject_o* homingPrefab = DorodEngine::NewGameObject(vo::StringNew("Bench Homing Shot"));
    homingPrefab->SetActive(false);
    DorodEngine::GameObject_AddComponentOf<PooledObject_o>(homingPrefab);
    DorodEngine::GameObject_AddComponentOf<HomingProjectile_o>(homingPrefab);

    // Read once and handed to each plain frame, so the plain homing window, which ends at now +
    // 1.0e6, stays open for the whole run.
    const float now = DorodEngine::Time_o::get_time();
    std::vector<DepthProjectile_o*> depthShots;
    std::vector<HomingProjectile_o*> homingShots;
    std::vector<PlainDepthShot> plainDepth;
    std::vector<PlainHomingShot> plainHoming;
    std::vector<GameObject_o*> own;
    for (int32_t i = 0; i < kEachKind; ++i)
    {
        // Degrees to radians: shot 25 is at 90 degrees, which puts it at about (0, 1.5) with depth
        // 25 % 10 = 5.
        const float a = static_cast<float>(i) * 3.6f * 0.017453292f;
        const Vector3_v at{std::cos(a) * 1.5f, std::sin(a) * 1.5f, static_cast<float>(i % 10)};
        // Points from the circle back to the axis, with a part toward lower depths.
        const Vector3_v toward{-std::cos(a), -std::sin(a), -0.5f};
        DepthProjectile_o* depth =
            DorodEngine::GameObject_GetComponentOf<DepthProjectile_o>(pool->Spawn(depthPrefab));
        depth->Launch(at, toward, 1.0f);
        depthShots.push_back(depth);
        HomingProjectile_o* homing =
            DorodEngine::GameObject_GetComponentOf<HomingProjectile_o>(pool->Spawn(homingPrefab));
        homing->get_transform()->set_position(at);
        homing->Launch(nullptr, false, 1.0f, 0.0f, static_cast<float>(i) * 3.6f, 0.5f, 1.0e6f, 0.0f, 2.7f, 0.0f);
        homingShots.push_back(homing);

        // The baseline's own objects, the same places and velocities.
        GameObject_o* d = DorodEngine::Object_InstantiateOf<GameObject_o>(depthPrefab);
        // Separate copies keep the baseline from writing to the transforms that the pooled shots
        // move.
        GameObject_o* h = DorodEngine::Object_InstantiateOf<GameObject_o>(homingPrefab);
        own.push_back(d);
        own.push_back(h);
        ::Transform* dt = static_cast<::Transform*>(d->get_transform()->m_CachedPtr);
        ::Transform* ht = static_cast<::Transform*>(h->get_transform()->m_CachedPtr);
        dt->SetPosition(Vector3f(at.x, at.y, at.z));
        ht->SetPosition(Vector3f(at.x, at.y, at.z));
        // Velocity is read after Launch, so the plain loop starts from what the engine side
        // computed instead of repeating the launch rules.
        plainDepth.push_back({glm::vec3(depth->velocity.x, depth->velocity.y, depth->velocity.z), dt});
        // These fields are likewise taken from the launched shot; only the end time and the aim
        // are given here.
        plainHoming.push_back({homing->heading, homing->speed, homing->acceleration, homing->turnRate,
                               now + 1.0e6f, glm::vec3(0.0f, 2.7f, 0.0f), ht});
    }
    // A single step length for each plain frame, read once outside the timed code.
    const float dt = DorodEngine::Time_o::get_deltaTime();
    BenchmarkRatio::Run(
        state, 2 * kEachKind,
        [&] {
            // The updates are called directly, so no player loop is part of the measured cost.
            for (DepthProjectile_o* shot : depthShots)
                shot->Update();
            for (HomingProjectile_o* shot : homingShots)
                shot->Update();
        },
        [&] {
            PlainFrame(plainDepth, plainHoming, dt, now);
            // Makes the compiler treat the plain records as used, so it can't drop work on them.
            benchmark::DoNotOptimize(plainHoming.data());
        });
    // The baseline's copies are known only to this list, so they are destroyed one by one.
    for (GameObject_o* go : own)
        DorodEngine::Object_o::DestroyImmediate(go);
    DorodEngine::Object_o::DestroyImmediate(poolObject);
    DorodEngine::Object_o::DestroyImmediate(depthPrefab);
    DorodEngine::Object_o::DestroyImmediate(homingPrefab);
}
BENCHMARK(BM_ShotFrameVsPlainLoop);
} // namespace

BENCHMARK_MAIN();
