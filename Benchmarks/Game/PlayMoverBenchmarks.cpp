// The run's movers beside flat loops of the same arithmetic on plain
// structs, each writing the same native transforms (position and the z
// rotation):
// - a frame of 1,000 homing missiles (HomingMissile::Move: the step along
//   the facing, the turn towards the point, the ramps, the life);
// - a frame of a chain of 500 followers (each steering after the member
//   ahead, the head after a point that keeps moving away).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Play/ChainFollower.h"
#include "Managed/Game/Play/HomingMovers.h"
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

// Holds two benchmarks of moving objects, each with engine components on one side and an array of
// plain structs on the other. The small angle functions serve both flat loops, and both write
// their results through WriteFlat into native transforms of their own objects. Each benchmark
// gives the two sides equal starting values, reads the frame time once for the flat side, and
// destroys the group its objects hang under when the timing is over.
float FlatDeltaAngle(float current, float target)
{
    float d = target - current;
    d = d - std::floor(d / 360.0f) * 360.0f;
    if (d > 180.0f)
        d -= 360.0f;
    return d;
}

// Turns the short way by at most step. From 350 towards 10 with a step of 5 the difference is 20,
// so the goal is 370 and the result 355. With a step of 25 the target itself, 10, is returned;
// with exactly 20 the result is 370, the same direction but not wrapped.
float FlatMoveTowardsAngle(float current, float target, float step)
{
    const float d = FlatDeltaAngle(current, target);
    if (-step < d && d < step)
        return target;
    const float goal = current + d;
    if (std::fabs(goal - current) <= step)
        return goal;
    return current + (goal > current ? step : -step);
}

float FlatAngle360(float x, float y)
{
    // Negative angles move up by a full turn: -90 becomes 270.
    float a = std::atan2(y, x) * 57.29578f;
    return a < 0.0f ? a + 360.0f : a;
}

void WriteFlat(::Transform* t, float x, float y, float z, float angle)
{
    t->SetPosition(Vector3f(x, y, z));
    // A turn about z alone. The parts are then passed by name, because glm's own constructor takes
    // w first while the target takes it last.
    const glm::quat q = glm::quat(glm::vec3(0.0f, 0.0f, glm::radians(angle)));
    t->SetRotation(Quaternionf(q.x, q.y, q.z, q.w));
}

// Filled by position in the benchmark, so the order of the fields matters. The transform belongs
// to a bench object and is not owned here.
struct FlatMissile
{
    float x, y, z, angle, tx, ty, tz;
    float speed, turnRate, turnElapsed, lifeElapsed;
    bool finished;
    ::Transform* transform;
};

void FlatMissileFrame(std::vector<FlatMissile>& missiles, float dt)
{
    for (FlatMissile& m : missiles)
    {
        // 100 * 0.01 is 1, so this is the frame time itself, and every rate below is per second.
        const float a = 100.0f * 0.01f * dt;
        const float r = m.angle * 0.017453292f;
        // The step uses the angle from before this frame's turn, and the turn then aims from the
        // new position.
        m.x += std::cos(r) * m.speed * a;
        m.y += std::sin(r) * m.speed * a;
        m.turnElapsed += a;
        m.angle = FlatMoveTowardsAngle(m.angle, FlatAngle360(m.tx - m.x, m.ty - m.y), a * m.turnRate);
        // The ramps come after the move and the turn, so they count from the next frame. From 2
        // and 60 both reach their caps, 5 and 180, after one second.
        m.speed = std::min(m.speed + a * 3.0f, 5.0f);
        m.turnRate = std::min(m.turnRate + a * 120.0f, 180.0f);
        m.lifeElapsed += a;
        if (m.lifeElapsed >= 2.0f)
            m.finished = true;
        // Finished is only noted and the loop doesn't test it, so a missile costs the same work in
        // every frame.
        const float dx = m.tx - m.x, dy = m.ty - m.y, dz = m.tz - m.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= 0.1f)
            m.finished = true;
        WriteFlat(m.transform, m.x, m.y, m.z, m.angle);
    }
}

GameObject_o* BenchObject(const char* name, GameObject_o* parent)
{
    GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew(name));
    go->get_transform()->SetParent(parent->get_transform());
    return go;
}

::Transform* NativeOf(GameObject_o* go)
{
    // Gives the flat loops the native transform behind the managed one; the pointer holds only
    // while the object lives.
    return static_cast<::Transform*>(go->get_transform()->m_CachedPtr);
}

bool StartScripting(benchmark::State& state)
{
    if (StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
        return true;
    state.SkipWithError("the scripting runtime did not start");
    return false;
}

void BM_HomingMissilesVsFlatLoop(benchmark::State& state)
{
    if (!StartScripting(state))
        return;
    constexpr int kMissiles = 1000;
    GameObject_o* group = DorodEngine::NewGameObject(vo::StringNew("Bench Missiles"));
    std::vector<HomingMissile_o*> missiles;
    std::vector<FlatMissile> flat;
    for (int i = 0; i < kMissiles; ++i)
    {
        const float angle = static_cast<float>(i % 360);
        // Targets far away, so that none arrives in the run; the life runs
        // out after two seconds of frames on both sides alike.
        const float tx = 1000.0f * std::cos(static_cast<float>(i)), ty = 1000.0f * std::sin(static_cast<float>(i));
        GameObject_o* go = BenchObject("Bench Missile", group);
        go->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, angle});
        HomingMissile_o* m = DorodEngine::GameObject_AddComponentOf<HomingMissile_o>(go);
        m->targetPoint = Vector3_v{tx, ty, 0.0f};
        missiles.push_back(m);
        GameObject_o* mine = BenchObject("Bench Flat Missile", group);
        // The speed of 2, the turn rate of 60 and the two elapsed times of 0 stand here, while the
        // engine's missile keeps its component's own starting values.
        flat.push_back({0.0f, 0.0f, 0.0f, angle, tx, ty, 0.0f, 2.0f, 60.0f, 0.0f, 0.0f, false, NativeOf(mine)});
    }
    // Move takes no time argument, so the flat loop is given the engine's frame time.
    const float dt = DorodEngine::Time_o::get_deltaTime();
    state.counters["dt"] = dt;
    BenchmarkRatio::Run(
        state, kMissiles,
        [&] {
            for (HomingMissile_o* m : missiles)
                m->Move();
        },
        [&] {
            FlatMissileFrame(flat, dt);
            benchmark::DoNotOptimize(flat.data());
        });
    DorodEngine::Object_o::DestroyImmediate(group);
}
BENCHMARK(BM_HomingMissilesVsFlatLoop);

struct FlatFollower
{
    float x, y, heading;
    ::Transform* transform;
};

// The same steering law as the follower's: turn at most 720 a second
// towards the point, move 10 a second along the heading unless within 0.5.
void FlatSteer(FlatFollower& f, float px, float py, float dt)
{
    // The offset is taken before the move and serves both the turn and the distance test. A
    // follower within 0.5 still turns but stays where it is.
    const float dx = px - f.x, dy = py - f.y;
    f.heading = FlatMoveTowardsAngle(f.heading, FlatAngle360(dx, dy), 720.0f * dt);
    if (std::sqrt(dx * dx + dy * dy) > 0.5f)
    {
        const float r = f.heading * 0.017453292f;
        f.x += std::cos(r) * 10.0f * dt;
        f.y += std::sin(r) * 10.0f * dt;
    }
    WriteFlat(f.transform, f.x, f.y, 0.0f, f.heading);
}

void FlatChainFrame(std::vector<FlatFollower>& chain, float dt)
{
    // The head has no path and flies 10 units ahead of itself.
    FlatFollower& head = chain.front();
    const float r = head.heading * 0.017453292f;
    // The point lies straight ahead and 10 away, so the head keeps its heading and never comes
    // within the stopping distance.
    FlatSteer(head, head.x + std::cos(r) * 10.0f, head.y + std::sin(r) * 10.0f, dt);
    // Runs from front to back, so each follower steers after the place its leader has already
    // reached in this frame.
    for (size_t i = 1; i < chain.size(); ++i)
        FlatSteer(chain[i], chain[i - 1].x, chain[i - 1].y, dt);
}

void BM_ChainFollowersVsFlatLoop(benchmark::State& state)
{
    if (!StartScripting(state))
        return;
    constexpr int kMembers = 500;
    GameObject_o* group = DorodEngine::NewGameObject(vo::StringNew("Bench Chain"));
    std::vector<ChainFollower_o*> chain;
    std::vector<FlatFollower> flat;
    for (int i = 0; i < kMembers; ++i)
    {
        // A spacing of 0.6 is just over the stopping distance of 0.5, so the followers move from
        // the first frame.
        const float x = -0.6f * static_cast<float>(i);
        GameObject_o* go = BenchObject("Bench Follower", group);
        go->get_transform()->set_position(Vector3_v{x, 0.0f, 0.0f});
        ChainFollower_o* f = DorodEngine::GameObject_AddComponentOf<ChainFollower_o>(go);
        if (!chain.empty())
        {
            // Links the pair both ways; this has to come before the push below, while back() is
            // still the member ahead.
            f->ahead = chain.back();
            chain.back()->behind = f;
        }
        chain.push_back(f);
        flat.push_back({x, 0.0f, 0.0f, NativeOf(BenchObject("Bench Flat Follower", group))});
    }
    const float dt = DorodEngine::Time_o::get_deltaTime();
    state.counters["dt"] = dt;
    BenchmarkRatio::Run(
        state, kMembers,
        [&] {
            for (ChainFollower_o* f : chain)
                f->Update();
        },
        [&] {
            FlatChainFrame(flat, dt);
            benchmark::DoNotOptimize(flat.data());
        });
    DorodEngine::Object_o::DestroyImmediate(group);
}
BENCHMARK(BM_ChainFollowersVsFlatLoop);
} // namespace

BENCHMARK_MAIN();
