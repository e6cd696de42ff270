// The game's clockwork beside plain loops doing the same work:
// - TickHub::RunA over 1,000 spinner-like clients against a flat loop of
//   C++ virtual calls on the same objects (goal: within 2x);
// - 1,000 three-step TaskSequences of wait steps ticked for 100 frames
//   against a plain loop computing the same progress values over a
//   std::vector (goal: within 3x);
// - ChildCurvePath::PositionAt at 100,000 parameters against the same
//   located cubic Bezier over a std::vector of control points (goal: within
//   2x);
// - CurvePath::SampleAdaptive of a 20-segment path against SampleUniform of
//   the same path, per point made (goal: within 2x per point; counters
//   points_adaptive, points_uniform, engine_ns_per_point,
//   baseline_ns_per_point and ratio_per_point);
// - a TaskList of 10,000 VelocityTasks on one owner against a std::vector of
//   velocity structs stepping the same transform in a loop (goal: within
//   3x).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Core/TickHub.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Managed/Game/Models/TaskSequence.h"
#include "Managed/Game/Models/WaitStep.h"
#include "Managed/Game/Models/TaskList.h"
#include "Managed/Game/Play/ObjectTasks.h"
#include "Managed/Game/Services/CurvePath.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace SpaceShooter
{
// A client that turns an angle at its own rate each tick, as a spinner
// turns its transform.
VO_MANAGED_CLASS(BenchSpin, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ITickA_o),
    FIELD(Public, float, angle),
    FIELD(Public, float, rate),
    METHOD(Public, void, Tick, ()));
void BenchSpin_o::Tick()
{
    angle += rate * (1.0f / 64.0f);
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::BenchSpin_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

double s_ClockworkClock = 0.0;
double ReadClockworkClock(void*)
{
    return s_ClockworkClock;
}
TimeManager* s_ClockworkTime = nullptr;

bool StartClockworkScripting()
{
    return StartBenchmarkScripting({}, [] {
        SpaceShooter::RegisterGameAssembly();
        SetTimeSinceStartupSource(&ReadClockworkClock, nullptr);
        s_ClockworkTime = static_cast<TimeManager*>(Object::Produce(
            TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
        SetGameManager(kTimeManager, s_ClockworkTime);
        s_ClockworkTime->ResetTime(true);
        s_ClockworkTime->Update();
        s_ClockworkTime->Update();
    });
}

void AdvanceClockworkFrame()
{
    s_ClockworkClock += 1.0 / 64.0;
    s_ClockworkTime->Update();
}

// The baseline's clients: a C++ interface over the same managed objects.
struct FlatTickable
{
    virtual ~FlatTickable() = default;
    virtual void Tick() = 0;
};
struct FlatSpin final : FlatTickable
{
    BenchSpin_o* spin;
    explicit FlatSpin(BenchSpin_o* s) : spin(s) {}
    void Tick() override { spin->angle += spin->rate * (1.0f / 64.0f); }
};
// A second client kind, as the hub's clients are of several classes: with a
// single final implementation in sight the compiler would turn the flat
// loop's virtual calls into direct ones.
struct FlatSpinBack final : FlatTickable
{
    BenchSpin_o* spin;
    explicit FlatSpinBack(BenchSpin_o* s) : spin(s) {}
    void Tick() override { spin->angle -= spin->rate * (1.0f / 64.0f); }
};
std::unique_ptr<FlatTickable> MakeFlatClient(BenchSpin_o* spin, bool back)
{
    if (back)
        return std::make_unique<FlatSpinBack>(spin);
    return std::make_unique<FlatSpin>(spin);
}

void BM_TickHubRunVsVirtualCalls(benchmark::State& state)
{
    if (!StartClockworkScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int kClients = 1000;
    TickHub_o* hub = vo::New<TickHub_o>();
    vo::GCHandleNew(hub, vo::kGCHandleKindStrong);
    std::vector<std::unique_ptr<FlatTickable>> flat;
    for (int i = 0; i < kClients; ++i)
    {
        BenchSpin_o* spin = vo::New<BenchSpin_o>();
        vo::GCHandleNew(spin, vo::kGCHandleKindStrong);
        spin->rate = 90.0f + static_cast<float>(i % 7);
        hub->RegisterA(reinterpret_cast<ITickA_o*>(spin));
        flat.push_back(MakeFlatClient(spin, s_ClockworkClock < 0.0));
    }
    // The flat loop walks the list from the last as the hub does.
    BenchmarkRatio::Run(
        state, kClients, [&] { hub->RunA(); },
        [&] {
            for (size_t i = flat.size(); i-- > 0;)
                flat[i]->Tick();
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_TickHubRunVsVirtualCalls);

// The baseline's sequence: three durations, the current one's start and index.
struct FlatSequence
{
    float durations[3];
    float start;
    float progress;
    int32_t index;
};

void BM_TaskSequencesVsProgressLoop(benchmark::State& state)
{
    if (!StartClockworkScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int kSequences = 1000;
    constexpr int kFrames = 100;
    auto* sequences = vo::Array<TaskSequence_o*>::New(kSequences);
    vo::GCHandleNew(sequences, vo::kGCHandleKindStrong);
    std::vector<FlatSequence> flat(kSequences);
    for (int i = 0; i < kSequences; ++i)
    {
        const float a = 0.25f + 0.0625f * static_cast<float>(i % 4);
        sequences->Data()[i] = TaskSequence_o::Create(WaitStep_o::Create(a), WaitStep_o::Create(0.5f),
                                                      WaitStep_o::Create(0.75f - 0.0625f * static_cast<float>(i % 4)));
        flat[i] = FlatSequence{{a, 0.5f, 0.75f - 0.0625f * static_cast<float>(i % 4)}, 0.0f, 0.0f, 0};
    }
    int64_t engineDone = 0;
    int64_t baselineDone = 0;
    float sink = 0.0f;
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(kSequences) * kFrames,
        [&] {
            for (int i = 0; i < kSequences; ++i)
                sequences->Data()[i]->SetTargetVirtual(nullptr);
            for (int frame = 0; frame < kFrames; ++frame)
            {
                AdvanceClockworkFrame();
                for (int i = 0; i < kSequences; ++i)
                    sequences->Data()[i]->TickVirtual();
            }
            for (int i = 0; i < kSequences; ++i)
                engineDone += sequences->Data()[i]->IsDone() ? 1 : 0;
        },
        [&] {
            const float begin = DorodEngine::Time_o::get_time();
            for (FlatSequence& s : flat)
            {
                s.index = 0;
                s.start = begin;
                s.progress = 0.0f;
            }
            for (int frame = 0; frame < kFrames; ++frame)
            {
                AdvanceClockworkFrame();
                const float now = DorodEngine::Time_o::get_time();
                for (FlatSequence& s : flat)
                {
                    if (s.index >= 3)
                        continue;
                    const float elapsed = now - s.start;
                    const float d = s.durations[s.index];
                    s.progress = elapsed < d && d > 0.0f ? elapsed / d : 1.0f;
                    if (s.progress >= 1.0f)
                    {
                        ++s.index;
                        s.start = now;
                    }
                }
            }
            for (const FlatSequence& s : flat)
            {
                baselineDone += s.index == 3 ? 1 : 0;
                sink += s.progress;
            }
            benchmark::DoNotOptimize(sink);
        });
    state.counters["done_engine"] = static_cast<double>(engineDone);
    state.counters["done_baseline"] = static_cast<double>(baselineDone);
}
BENCHMARK(BM_TaskSequencesVsProgressLoop);

void BM_ChildCurvePathPositionAtVsBezierLoop(benchmark::State& state)
{
    if (!StartClockworkScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int kPoints = 8;
    constexpr int kSamples = 100000;
    DorodEngine::GameObject_o* root = DorodEngine::NewGameObject(vo::StringNew("Bench Path"));
    for (int i = 0; i < kPoints; ++i)
    {
        DorodEngine::GameObject_o* point = DorodEngine::NewGameObject(vo::StringNew("Point"));
        point->get_transform()->SetParent(root->get_transform(), false);
        const float a = static_cast<float>(i) * 0.785f;
        point->get_transform()->set_position(Vector3_v{std::cos(a) * 3.0f, std::sin(a) * 2.0f, 0.1f * i});
        DorodEngine::GameObject_o* handle = DorodEngine::NewGameObject(vo::StringNew("Handle"));
        handle->get_transform()->SetParent(point->get_transform(), false);
        handle->get_transform()->set_position(Vector3_v{std::cos(a) * 3.0f - std::sin(a), std::sin(a) * 2.0f + 1.0f, 0.0f});
    }
    ChildCurvePath_o* path = DorodEngine::GameObject_AddComponentOf<ChildCurvePath_o>(root);
    path->closed = true;
    path->Build();
    CurvePointList* points = path->get_ControlPoints();
    std::vector<Vector3_v> control;
    for (int32_t i = 0; i < points->Count(); ++i)
        control.push_back(points->At(i));
    const int32_t segments = path->get_SegmentCount();
    float engineSink = 0.0f;
    float baselineSink = 0.0f;
    BenchmarkRatio::Run(
        state, kSamples,
        [&] {
            for (int i = 0; i < kSamples; ++i)
            {
                const Vector3_v q = path->PositionAt(static_cast<float>(i) * (1.0f / kSamples));
                engineSink += q.x + q.y + q.z;
            }
            benchmark::DoNotOptimize(engineSink);
        },
        [&] {
            const float w = 1.0f / static_cast<float>(segments);
            for (int i = 0; i < kSamples; ++i)
            {
                const float t = std::fmin(std::fmax(static_cast<float>(i) * (1.0f / kSamples), 0.0f), 1.0f);
                int32_t k = static_cast<int32_t>(t / w);
                float u = std::fmod(t, w) / w;
                if (k >= segments)
                {
                    k = segments - 1;
                    u = 1.0f;
                }
                const float v = 1.0f - u;
                const Vector3_v* p = &control[3 * static_cast<size_t>(k)];
                const float b0 = v * v * v, b1 = 3.0f * v * v * u, b2 = 3.0f * v * u * u, b3 = u * u * u;
                baselineSink += p[0].x * b0 + p[1].x * b1 + p[2].x * b2 + p[3].x * b3;
                baselineSink += p[0].y * b0 + p[1].y * b1 + p[2].y * b2 + p[3].y * b3;
                baselineSink += p[0].z * b0 + p[1].z * b1 + p[2].z * b2 + p[3].z * b3;
            }
            benchmark::DoNotOptimize(baselineSink);
        });
}
BENCHMARK(BM_ChildCurvePathPositionAtVsBezierLoop);

void BM_CurvePathSampleAdaptiveVsUniform(benchmark::State& state)
{
    if (!StartClockworkScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // 21 points on a wavy spiral, fitted into 20 segments.
    CurvePointList* through = CurvePointList::New();
    for (int i = 0; i <= 20; ++i)
    {
        const float a = static_cast<float>(i) * 0.9f;
        through->Add(Vector3_v{std::cos(a) * (2.0f + 0.2f * i), std::sin(a) * 3.0f, 0.5f * i});
    }
    CurvePath_o* path = vo::New<CurvePath_o>();
    path->FitThroughPoints(through, 0.3f);
    const int32_t adaptivePoints = path->SampleAdaptive()->Count();
    const int32_t uniformPoints = path->SampleUniform()->Count();
    int64_t sink = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            sink += path->SampleAdaptive()->Count();
            benchmark::DoNotOptimize(sink);
        },
        [&] {
            sink += path->SampleUniform()->Count();
            benchmark::DoNotOptimize(sink);
        });
    const double engineNs = state.counters["engine_ns"];
    const double baselineNs = state.counters["baseline_ns"];
    state.counters["points_adaptive"] = adaptivePoints;
    state.counters["points_uniform"] = uniformPoints;
    state.counters["engine_ns_per_point"] = engineNs / adaptivePoints;
    state.counters["baseline_ns_per_point"] = baselineNs / uniformPoints;
    state.counters["ratio_per_point"] = (engineNs / adaptivePoints) / (baselineNs / uniformPoints);
}
BENCHMARK(BM_CurvePathSampleAdaptiveVsUniform);

// The baseline's job: a velocity, applied to the owner as the job does.
struct FlatVelocityJob
{
    Vector3_v velocity;
};

void BM_TaskListVelocityTasksVsStructLoop(benchmark::State& state)
{
    if (!StartClockworkScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int kTasks = 10000;
    DorodEngine::GameObject_o* owner = DorodEngine::NewGameObject(vo::StringNew("Bench Tasks"));
    DorodEngine::Transform_o* transform = owner->get_transform();
    TaskList_o* list = vo::New<TaskList_o>(transform);
    vo::GCHandleNew(list, vo::kGCHandleKindStrong);
    std::vector<FlatVelocityJob> flat(kTasks);
    for (int i = 0; i < kTasks; ++i)
    {
        const Vector3_v v{0.001f * static_cast<float>(i % 11), -0.002f, 0.0005f * static_cast<float>(i % 3)};
        list->Add(VelocityTask_o::Create(v.x, v.y, v.z));
        flat[i] = FlatVelocityJob{v};
    }
    AdvanceClockworkFrame();
    // Both ways read the owner's world position, add the frame's share of
    // each velocity and write it back, from the last job to the first.
    BenchmarkRatio::Run(
        state, kTasks, [&] { list->Tick(); },
        [&] {
            const float dt = DorodEngine::Time_o::get_deltaTime();
            for (size_t i = flat.size(); i-- > 0;)
                transform->set_position(transform->position() + flat[i].velocity * dt);
            benchmark::ClobberMemory();
        });
    state.counters["tasks_left"] = static_cast<double>(list->get_Count());
}
BENCHMARK(BM_TaskListVelocityTasksVsStructLoop);
} // namespace

BENCHMARK_MAIN();
