// The players' ships beside their baselines:
// - GameUtil::CopyPosition of 1,000 polar coordinates onto 1,000 transforms
//   (no rotation), against the same cosine, sine and depth scale written as
//   the same local positions and scales through the native Transform's
//   setters;
// - 10,000 frames of two ships' orbit steps (orbit, bob, bump and the angle
//   history's record, each placing the ship with its rotation), against a
//   plain loop over two structs doing the same arithmetic and writing the
//   same transforms.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

// Times ship placement and ship movement against plain code doing the same sums.
// StartShipBenchScripting puts the time manager on this hand-moved clock, so the frame step does
// not depend on real time. The first benchmark places 1,000 transforms on each side and then
// compares their positions. The second gives each of two ships a ShipBenchRecord with the same
// start angle and steering, and takes both through orbit, bob, bump and history in the same order
// on each frame.
double s_ShipBenchClock = 0.0;
double ReadShipBenchClock(void*)
{
    return s_ShipBenchClock;
}
TimeManager* s_ShipBenchTime = nullptr;

bool StartShipBenchScripting()
{
    return StartBenchmarkScripting({}, [] {
        SpaceShooter::RegisterGameAssembly();
        SetTimeSinceStartupSource(&ReadShipBenchClock, nullptr);
        s_ShipBenchTime = static_cast<TimeManager*>(Object::Produce(
            TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
        SetGameManager(kTimeManager, s_ShipBenchTime);
        s_ShipBenchTime->ResetTime(true);
        for (int i = 0; i < 3; ++i)
        {
            s_ShipBenchClock += 0.02;
            s_ShipBenchTime->Update();
        }
    });
}

// The angle is turned to radians in float, and only the cosine is taken in double before it is
// narrowed again; another order of rounding could shift the last digits that the position check
// compares.
inline float ShipBenchCos(float degrees)
{
    return static_cast<float>(std::cos(static_cast<double>(degrees * 0.017453292f)));
}
inline float ShipBenchSin(float degrees)
{
    return static_cast<float>(std::sin(static_cast<double>(degrees * 0.017453292f)));
}

void BM_CopyPositionVsNativeSetters(benchmark::State& state)
{
    if (!StartShipBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int32_t kTransforms = 1000;
    std::vector<DorodEngine::GameObject_o*> made;
    std::vector<DorodEngine::Transform_o*> engineSide;
    std::vector<::Transform*> baselineSide;
    std::vector<TubeCoord_v> coords;
    for (int32_t i = 0; i < kTransforms; ++i)
    {
        DorodEngine::GameObject_o* a = DorodEngine::NewGameObject(vo::StringNew("Copied"));
        DorodEngine::GameObject_o* b = DorodEngine::NewGameObject(vo::StringNew("Set"));
        engineSide.push_back(a->get_transform());
        // The native transform behind the wrapper, which skips the managed call on each setter. It
        // is valid only until its object is destroyed at the end.
        baselineSide.push_back(static_cast<::Transform*>(GetCachedPtrFromScriptingWrapper(b->get_transform())));
        made.insert(made.end(), {a, b});
        // Angles run from 0 to about 369.6 degrees, and depths cycle through 0 to 19. Entry 25 has
        // angle 9.25 and depth 5.
        coords.push_back(TubeCoord_v{static_cast<float>(i) * 0.37f, 2.7f, static_cast<float>(i % 20)});
    }
    BenchmarkRatio::Run(
        state, kTransforms,
        [&] {
            for (int32_t i = 0; i < kTransforms; ++i)
                GameUtil_o::CopyPosition(coords[i], engineSide[i], false);
        },
        [&] {
            for (int32_t i = 0; i < kTransforms; ++i)
            {
                const TubeCoord_v& c = coords[i];
                // The depth scale shrinks or widens the distance from the axis as well as the
                // size, so one value serves both setters; depth itself is written unscaled.
                const float s = TubeProjection_o::ScaleAt(c.depth);
                baselineSide[i]->SetLocalPosition(
                    Vector3f(c.radius * ShipBenchCos(c.angle) * s, c.radius * ShipBenchSin(c.angle) * s, c.depth));
                baselineSide[i]->SetLocalScale(Vector3f(s, s, 1.0f));
            }
        });
    for (int32_t i = 0; i < kTransforms; ++i)
    {
        const Vector3_v a = engineSide[i]->get_localPosition();
        const Vector3f b = baselineSide[i]->GetLocalPosition();
        // x and y pass through trigonometry and may differ by 1e-5; z is the depth handed over
        // unchanged, so it must match exactly.
        if (std::fabs(a.x - b.x) > 1e-5f || std::fabs(a.y - b.y) > 1e-5f || a.z != b.z)
        {
            // Leaves only the loop, so the objects below are still destroyed.
            state.SkipWithError("the two sides placed a transform differently");
            break;
        }
    }
    for (DorodEngine::GameObject_o* go : made)
        DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_CopyPositionVsNativeSetters);

// The plain loop's ship.
struct ShipBenchRecord
{
    DorodEngine::Transform_o* transform;
    DorodEngine::Transform_o* model;
    float angle, radius, speed, steer, bumpSteer, bumpOffset, bumpDecay, bobPhase;
    // A ring of the last 40 angles, filled from the end towards the front.
    float samples[40];
    float countdown;
    // head is the slot of the newest sample, with older ones after it.
    int32_t head, filled;
};

// Puts the ship at depth 0 from its current angle and radius, and turns it 90 degrees past its
// polar angle. It must be called again after either value changes, as nothing else moves the
// transform.
void ShipBenchPlace(ShipBenchRecord& r)
{
    const float s = TubeProjection_o::ScaleAt(0.0f);
    r.transform->set_localPosition(
        Vector3_v{r.radius * ShipBenchCos(r.angle) * s, r.radius * ShipBenchSin(r.angle) * s, 0.0f});
    r.transform->set_localScale(Vector3_v{s, s, 1.0f});
    r.transform->set_rotation(DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, r.angle + 90.0f));
}

void BM_TwoShipsOrbitFramesVsPlainLoop(benchmark::State& state)
{
    if (!StartShipBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    std::vector<DorodEngine::GameObject_o*> made;
    std::vector<GameUnit_o*> units;
    std::vector<ShipBenchRecord> records;
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        DorodEngine::GameObject_o* ship = DorodEngine::NewGameObject(vo::StringNew("Bench Ship"));
        DorodEngine::GameObject_o* model = DorodEngine::NewGameObject(vo::StringNew("Bench Model"));
        model->get_transform()->SetParent(ship->get_transform());
        ship->SetActive(false);
        GameUnit_o* unit = DorodEngine::GameObject_AddComponentOf<GameUnit_o>(ship);
        unit->startAngle = slot == 0 ? 270.0f : 90.0f;
        unit->modelObject = model;
        ship->SetActive(true);
        // Set after activation, so nothing that runs on activation can overwrite it. The record
        // below copies this same value.
        unit->steerInput = slot == 0 ? 0.435275f : -1.0f;
        units.push_back(unit);
        made.insert(made.end(), {ship, model});

        DorodEngine::GameObject_o* flat = DorodEngine::NewGameObject(vo::StringNew("Flat Ship"));
        DorodEngine::GameObject_o* flatModel = DorodEngine::NewGameObject(vo::StringNew("Flat Model"));
        flatModel->get_transform()->SetParent(flat->get_transform());
        ShipBenchRecord r{};
        r.transform = flat->get_transform();
        r.model = flatModel->get_transform();
        r.angle = unit->startAngle;
        r.radius = 2.7f;
        r.steer = unit->steerInput;
        r.countdown = 0.05f;
        // One past the last slot, so the first sample lands in slot 39.
        r.head = 40;
        records.push_back(r);
        made.insert(made.end(), {flat, flatModel});
    }
    constexpr int64_t kFrames = 10000;
    // Read once, since the clock does not move during the frames and the step stays the same.
    const float dt = DorodEngine::Time_o::get_deltaTime();
    BenchmarkRatio::Run(
        state, kFrames,
        [&] {
            for (int64_t f = 0; f < kFrames; ++f)
            {
                for (GameUnit_o* unit : units)
                {
                    // Bumps both ships on frame 0 and then every 256 frames, 40 times in 10,000,
                    // so that the bump's path is timed both running and idle.
                    if ((f & 255) == 0)
                        unit->SetBump(0.5f, 0.81f);
                    unit->UpdateOrbit();
                    unit->UpdateBob();
                    unit->UpdateBump();
                    unit->angleHistory->Push(unit->orbit.angle);
                }
            }
        },
        [&] {
            using DorodEngine::Mathf_v;
            for (int64_t f = 0; f < kFrames; ++f)
            {
                for (ShipBenchRecord& r : records)
                {
                    if ((f & 255) == 0)
                    {
                        r.bumpOffset = 0.81f;
                        // The offset fades at a steady rate and is gone after half a second: 0.81
                        // / 0.5 is 1.62 a second, or 0.0324 a frame at a step of 0.02 s, which
                        // takes about 25 frames.
                        r.bumpDecay = 0.81f / 0.5f;
                    }
                    // Orbit.
                    r.speed = 120.0f * Mathf_v::Clamp(r.steer + r.bumpSteer, -1.0f, 1.0f);
                    // bumpSteer starts at 0 and is not raised in this loop, so it stays 0; the
                    // call is there for its cost.
                    r.bumpSteer = Mathf_v::MoveTowards(r.bumpSteer, 0.0f, 4.0f * dt);
                    // fmod keeps the sign of its first argument, so 360 is added and the remainder
                    // taken again to land in 0 to 360. An angle of 1 with a step of -2.4 gives
                    // -1.4, then 358.6; 10 becomes 370, then 10 again.
                    r.angle = std::fmod(std::fmod(r.angle + r.speed * dt, 360.0f) + 360.0f, 360.0f);
                    ShipBenchPlace(r);
                    // Bob.
                    r.bobPhase += 5.0f * dt;
                    // Only the fraction of the phase counts, spread over half a turn, so s rises
                    // from 0 to 1 and falls back without going negative. The model therefore dips
                    // by up to 0.02 and never rises above its rest height.
                    const float s = std::sin((r.bobPhase - std::floor(r.bobPhase)) * 180.0f * 0.0174532924f);
                    // Read first so that the model's x and z are kept.
                    Vector3_v local = r.model->get_localPosition();
                    local.y = -0.02f * s;
                    r.model->set_localPosition(local);
                    // Bump.
                    if (r.bumpOffset > 0.0f)
                    {
                        // Stopping at 0 brings the radius back to exactly 2.7 on the last step,
                        // which is still placed; from the next frame the branch is skipped.
                        r.bumpOffset = std::max(r.bumpOffset - r.bumpDecay * dt, 0.0f);
                        r.radius = 2.7f + r.bumpOffset;
                        // A second placement in the same frame, because the orbit step placed the
                        // ship with the old radius.
                        ShipBenchPlace(r);
                    }
                    // The angle history's record.
                    r.countdown -= dt;
                    if (r.countdown <= 0.0f)
                    {
                        r.countdown = 0.05f - r.countdown;
                        // Adding 39 steps back one slot without a negative remainder: 39 goes to
                        // 38, and 0 wraps to 39, over the oldest sample.
                        r.head = (r.head + 39) % 40;
                        r.filled = std::min(r.filled + 1, 40);
                        r.samples[r.head] = r.angle;
                    }
                }
            }
        });
    for (DorodEngine::GameObject_o* go : made)
        DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_TwoShipsOrbitFramesVsPlainLoop);
} // namespace

BENCHMARK_MAIN();
