// The segment boss's five poses (wave, spin, sway, flip, bob) ticked on its
// three parts for 10,000 frames, written to the parts' transforms, beside a
// plain loop of the same trigonometry writing three structs. Both sides move
// the clock's time 1/64 s on each frame (its delta is 1/64 s) and read its
// time and delta, so that the spin turns, the flip moves and the wave and
// bob follow the time, each frame on each side.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/SegmentPoses.h"
#include "Managed/Game/GameAssembly.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Transform_o;

constexpr int32_t kFrames = 10000;

double s_PoseClock = 0.0;
double ReadPoseClock(void*)
{
    return s_PoseClock;
}
TimeManager* s_PoseTime = nullptr;
double s_PoseFrameTime = 0.0;

// One frame: Time.time 1/64 s on (deltaTime stays the clock's 1/64 s step).
void AdvancePoseFrame()
{
    s_PoseFrameTime += 1.0 / 64.0;
    s_PoseTime->SetCurTime(s_PoseFrameTime);
}

struct PlainPart
{
    float x, y, z, angle;
};

float PingPong(float v)
{
    float r = std::fmod(v, 2.0f);
    if (r < 0.0f)
        r += 2.0f;
    return 1.0f - std::fabs(r - 1.0f);
}

// Mathf.LerpAngle(-1, 1, t): the shortest way from -1 to 1 is +2.
float LerpAngleMinusOneToOne(float t)
{
    const float delta = 2.0f - std::floor(2.0f / 360.0f) * 360.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * delta + -1.0f;
}

float MoveTowards(float current, float target, float step)
{
    if (std::fabs(target - current) <= step)
        return target;
    return current + (target > current ? step : -step);
}

// The poses' arithmetic on plain parts, one frame of each.
void PlainFrame(PlainPart (&parts)[3], float now, float dt, float begun)
{
    const float phases[] = {0.1f, 0.0f, 0.2f};
    for (int i = 0; i < 3; ++i)
        parts[i].angle = PingPong(5.0f * (now + phases[i]) + 0.5f) * 60.0f + 150.0f;
    const float step = std::fmod(dt * 0.5f * 360.0f, 360.0f);
    for (PlainPart& p : parts)
        p.angle = std::fmod(p.angle + step, 360.0f);
    parts[2].angle = PingPong(5.0f * (now - begun) + 0.5f) * 60.0f - 30.0f;
    const float rates[] = {1.5f / 0.5f, 1.3f / 0.5f, 1.0f / 0.5f};
    for (int i = 0; i < 3; ++i)
    {
        const float z = parts[i].angle < 0.0f ? parts[i].angle + 360.0f : parts[i].angle;
        const float a = z > 180.0f ? 360.0f - z : z;
        parts[i].angle = MoveTowards(a, 180.0f, rates[i] * 180.0f * dt);
    }
    const float s = now - begun;
    const float bob[3][6] = {{-0.4f, 4.8f, 12.0f, 0.2f, 0.2f, -20.0f},
                             {0.0f, 10.8f, 6.0f, -0.1f, 0.1f, 5.0f},
                             {0.6f, 9.0f, 12.0f, -0.2f, 0.2f, 10.0f}};
    for (int i = 0; i < 3; ++i)
    {
        const float h = LerpAngleMinusOneToOne(
            (static_cast<float>(std::sin(static_cast<double>(s * bob[i][1]))) + 1.0f) * 0.5f);
        const float v = LerpAngleMinusOneToOne(
            (static_cast<float>(std::sin(static_cast<double>(s * bob[i][2]))) + 1.0f) * 0.5f);
        parts[i].x = h * bob[i][3];
        parts[i].y = v * bob[i][4] + bob[i][0];
        parts[i].angle = h * bob[i][5];
    }
}

void BM_SegmentPosesVsPlainLoop(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] {
            SpaceShooter::RegisterGameAssembly();
            SetTimeSinceStartupSource(&ReadPoseClock, nullptr);
            s_PoseTime = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(),
                                                                   kInstanceIDNone, kMemManager,
                                                                   kCreateObjectDefault));
            SetGameManager(kTimeManager, s_PoseTime);
            s_PoseTime->ResetTime(true);
            // Counted, then the first-frame step, then one of 1/64 s.
            for (int i = 0; i < 3; ++i)
            {
                s_PoseClock += 1.0 / 64.0;
                s_PoseTime->Update();
            }
            s_PoseFrameTime = s_PoseTime->GetCurTime();
        }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    if (DorodEngine::Time_o::get_deltaTime() != 1.0f / 64.0f)
    {
        state.SkipWithError("the clock's step is not 1/64 s");
        return;
    }
    GameObject_o* boss = DorodEngine::NewGameObject(vo::StringNew("Bench Segment Boss"));
    Transform_o* parts[3];
    for (Transform_o*& part : parts)
    {
        GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Part"));
        go->get_transform()->SetParent(boss->get_transform());
        part = go->get_transform();
    }
    auto* wave = vo::New<SegmentWavePose_o>(parts[0], parts[1], parts[2]);
    auto* spin = vo::New<SegmentSpinPose_o>(parts[0], parts[1], parts[2]);
    auto* sway = vo::New<SegmentSwayPose_o>(parts[0], parts[1], parts[2]);
    auto* flip = vo::New<SegmentFlipPose_o>(parts[0], parts[1], parts[2]);
    auto* bob = vo::New<SegmentBobPose_o>(parts[0], parts[1], parts[2]);
    sway->SelectBackPart();
    flip->SetFlipped(0.5f);
    SegmentPose_o* poses[] = {wave, spin, sway, flip, bob};
    for (SegmentPose_o* pose : poses)
        pose->Begin();
    PlainPart plain[3] = {};
    const float begun = DorodEngine::Time_o::get_time();
    // Each round replays the same 10,000 frames from the poses' begin.
    const double start = s_PoseFrameTime;
    BenchmarkRatio::Run(
        state, kFrames,
        [&] {
            s_PoseFrameTime = start;
            for (int32_t frame = 0; frame < kFrames; ++frame)
            {
                AdvancePoseFrame();
                for (SegmentPose_o* pose : poses)
                    pose->Tick();
            }
        },
        [&] {
            s_PoseFrameTime = start;
            for (int32_t frame = 0; frame < kFrames; ++frame)
            {
                AdvancePoseFrame();
                PlainFrame(plain, DorodEngine::Time_o::get_time(), DorodEngine::Time_o::get_deltaTime(), begun);
                benchmark::DoNotOptimize(plain);
            }
        });
    DorodEngine::Object_o::DestroyImmediate(boss);
}
BENCHMARK(BM_SegmentPosesVsPlainLoop);
} // namespace

BENCHMARK_MAIN();
