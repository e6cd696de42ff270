// The units' machinery beside its baselines:
// - UnitStateMachine::Update over a ring of 30 unit states, each state
//   counting its checks and ticks and moving on to the next every fourth
//   check (leave, enter), against a switch on an integer state making the
//   same calls to the same counting functions;
// - one frame of 50 orbit hunters approaching and 50 unit motors roaming in
//   spiral mode, each one's Update, against a flat loop over 100 records
//   doing the same polar arithmetic and writing the same transforms.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Enemies/OrbitHunter.h"
#include "Managed/Game/Enemies/UnitMotor.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/UnitStateMachine.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Shared by the ring of managed states and the baseline's switch. The switch lists its cases 0 to
// 29 by hand, so a larger number here needs more cases: state 30 would otherwise land in the
// default branch and stay there, counting nothing.
constexpr int32_t kBenchStates = 30;

// The work both sides do per call, out of line.
struct UnitBenchCounts
{
    // Running totals that nothing in the benchmark sets back to zero, so the comparison at its end
    // covers everything counted since the process began.
    int64_t checks = 0, ticks = 0, enters = 0, leaves = 0;
};
UnitBenchCounts g_EngineCounts;
UnitBenchCounts g_BaselineCounts;

// Kept out of line, like the other three counters, so that each side pays for a real call and the
// compiler cannot fold the counting into a loop.
[[gnu::noinline]] bool CountCheck(UnitBenchCounts& c)
{
    // True on checks 4, 8, 12 and so on, as the two low bits of the new count are then zero.
    return (++c.checks & 3) == 0;
}
[[gnu::noinline]] void CountTick(UnitBenchCounts& c)
{
    ++c.ticks;
}
[[gnu::noinline]] void CountEnter(UnitBenchCounts& c)
{
    ++c.enters;
}
[[gnu::noinline]] void CountLeave(UnitBenchCounts& c)
{
    ++c.leaves;
}
} // namespace

namespace SpaceShooter
{
// A state of the ring: every fourth check performs transition 1 (to the
// next state).
VO_MANAGED_CLASS(BenchUnitState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, UnitStateMachine_o*, machine),
    CTOR(Public, (int32_t stateId, UnitStateMachine_o* owner)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));
void BenchUnitState_o::Constructor(int32_t stateId, UnitStateMachine_o* owner)
{
    set_Id(stateId);
    // Kept because a state asks for its own transition, and it is the machine that performs it.
    machine = owner;
}
void BenchUnitState_o::OnEnter()
{
    CountEnter(g_EngineCounts);
}
void BenchUnitState_o::OnLeave()
{
    CountLeave(g_EngineCounts);
}
void BenchUnitState_o::CheckTransitions()
{
    // The transition is performed from within the check, so the machine changes state while its
    // Update is still running.
    if (CountCheck(g_EngineCounts))
        machine->PerformTransition(1);
}
void BenchUnitState_o::Tick()
{
    CountTick(g_EngineCounts);
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::BenchUnitState_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

// Time for these benchmarks moves only where this is advanced, never with the wall clock, so the
// frame delta does not depend on the speed of the run.
double s_UnitBenchClock = 0.0;
double ReadUnitBenchClock(void*)
{
    return s_UnitBenchClock;
}
TimeManager* s_UnitBenchTime = nullptr;

// Both benchmarks call this first and skip themselves when it returns false, since they create
// managed objects straight afterwards.
bool StartUnitBenchScripting()
{
    return StartBenchmarkScripting({}, [] {
        SpaceShooter::RegisterGameAssembly();
        // Installed before the time manager is made, reset and updated, so that readings of the
        // time since startup from here on come from the bench clock.
        SetTimeSinceStartupSource(&ReadUnitBenchClock, nullptr);
        s_UnitBenchTime = static_cast<TimeManager*>(Object::Produce(
            TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
        SetGameManager(kTimeManager, s_UnitBenchTime);
        s_UnitBenchTime->ResetTime(true);
        // Three frames of 0.02 s move the clock on by 0.06 s in all. The measured rounds do not
        // update the time again, so they all run with the delta left by the last of these frames.
        for (int i = 0; i < 3; ++i)
        {
            s_UnitBenchClock += 0.02;
            s_UnitBenchTime->Update();
        }
    });
}

// The baseline's switch: state n's check and tick, leaving to n + 1.
template <int32_t N> [[gnu::always_inline]] inline void BaselineStep(int32_t& state)
{
    // Four updates give four checks, four ticks, one leave and one enter: the tick is counted
    // whether or not the state has just changed.
    if (CountCheck(g_BaselineCounts))
    {
        CountLeave(g_BaselineCounts);
        // N is a compile-time constant, so the next state is one too: 28 goes to 29, and 29 wraps
        // to 0 because 30 < 30 is false.
        state = N + 1 < kBenchStates ? N + 1 : 0;
        CountEnter(g_BaselineCounts);
    }
    CountTick(g_BaselineCounts);
}

// The state comes in by reference, so the step's change is what the next update switches on.
template <int32_t... N> void BaselineUpdate(int32_t& state, std::integer_sequence<int32_t, N...>)
{
    // The run-time state picks the case, and each case has its own copy of the step with its
    // number built in, as each managed state has its own id.
    switch (state)
    {
#define DOROD_UNIT_BENCH_CASE(n)                                                                                       \
    case n:                                                                                                            \
        BaselineStep<n>(state);                                                                                        \
        break;
        DOROD_UNIT_BENCH_CASE(0) DOROD_UNIT_BENCH_CASE(1) DOROD_UNIT_BENCH_CASE(2) DOROD_UNIT_BENCH_CASE(3)
        DOROD_UNIT_BENCH_CASE(4) DOROD_UNIT_BENCH_CASE(5) DOROD_UNIT_BENCH_CASE(6) DOROD_UNIT_BENCH_CASE(7)
        DOROD_UNIT_BENCH_CASE(8) DOROD_UNIT_BENCH_CASE(9) DOROD_UNIT_BENCH_CASE(10) DOROD_UNIT_BENCH_CASE(11)
        DOROD_UNIT_BENCH_CASE(12) DOROD_UNIT_BENCH_CASE(13) DOROD_UNIT_BENCH_CASE(14) DOROD_UNIT_BENCH_CASE(15)
        DOROD_UNIT_BENCH_CASE(16) DOROD_UNIT_BENCH_CASE(17) DOROD_UNIT_BENCH_CASE(18) DOROD_UNIT_BENCH_CASE(19)
        DOROD_UNIT_BENCH_CASE(20) DOROD_UNIT_BENCH_CASE(21) DOROD_UNIT_BENCH_CASE(22) DOROD_UNIT_BENCH_CASE(23)
        DOROD_UNIT_BENCH_CASE(24) DOROD_UNIT_BENCH_CASE(25) DOROD_UNIT_BENCH_CASE(26) DOROD_UNIT_BENCH_CASE(27)
        DOROD_UNIT_BENCH_CASE(28) DOROD_UNIT_BENCH_CASE(29)
#undef DOROD_UNIT_BENCH_CASE
    default:
        // Not reached from a start at 0, since a step only ever stores 0 to 29.
        break;
    }
}

void BM_UnitStateMachineUpdateVsSwitch(benchmark::State& state)
{
    if (!StartUnitBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    UnitStateMachine_o* machine = vo::New<UnitStateMachine_o>();
    // The strong handle keeps the machine alive for the collector during the whole run; a plain
    // local pointer is no promise of that.
    const uint32_t handle = vo::GCHandleNew(machine, vo::kGCHandleKindStrong);
    // Ids run from 1 to 30 while the switch runs from 0 to 29, so id 1 plays the part of case 0.
    for (int32_t id = 1; id <= kBenchStates; ++id)
    {
        BenchUnitState_o* s = vo::New<BenchUnitState_o>(id, machine);
        // Transition 1 leads to the following id and closes the ring at the end: 29 leads to 30,
        // and 30 back to 1.
        s->AddTransition(1, id < kBenchStates ? id + 1 : 1);
        machine->AddState(s);
    }
    // Done before the timing, as the machine needs a current state to update. The baseline counts
    // no enter for its own starting state, and the closing check compares ticks and leaves only.
    machine->ChangeState(1);
    int32_t baselineState = 0;
    // A round of 1000 updates makes 250 transitions, a little over eight turns of the ring. Both
    // sides carry their state into the next round.
    constexpr int64_t kUpdates = 1000;
    BenchmarkRatio::Run(
        state, kUpdates,
        [&] {
            for (int64_t i = 0; i < kUpdates; ++i)
                machine->Update();
        },
        [&] {
            for (int64_t i = 0; i < kUpdates; ++i)
                BaselineUpdate(baselineState, std::make_integer_sequence<int32_t, kBenchStates>{});
        });
    // Both sides made the same calls.
    if (g_EngineCounts.ticks != g_BaselineCounts.ticks || g_EngineCounts.leaves != g_BaselineCounts.leaves)
        state.SkipWithError("the machine and the switch made different calls");
    // Reached after a failed comparison as well, because SkipWithError does not return from the
    // function.
    vo::GCHandleFree(handle);
}
BENCHMARK(BM_UnitStateMachineUpdateVsSwitch);

// The flat loop's record of a hunter or a motor.
struct PolarBenchRecord
{
    DorodEngine::Transform_o* transform;
    // Used by the hunter records only; the second group of floats and the base are used by the
    // motor records only.
    float angle, radius, drift;
    Vector3_v base;
    float heading, distance, phase, rate, wobble;
};

inline float PolarBenchCos(float degrees)
{
    // Degrees become radians in float, then the cosine is taken in double and narrowed: 90 degrees
    // goes in as about 1.5708.
    return static_cast<float>(std::cos(static_cast<double>(degrees * 0.017453292f)));
}
inline float PolarBenchSin(float degrees)
{
    return static_cast<float>(std::sin(static_cast<double>(degrees * 0.017453292f)));
}
inline float PolarBenchScale(float depth)
{
    const float f = -10.0f;
    // A perspective factor with the eye at -10: depth 0 gives 1 and depth 10 gives -10 / -20 =
    // 0.5. Depths outside about -9.7 to 74.82 give 0, which also keeps the divisor from reaching
    // zero at depth -10.
    return depth >= f + 0.3f && depth <= f + 84.823006f ? f / (f - depth) : 0.0f;
}

void BM_HuntersAndMotorsFrameVsFlatLoop(benchmark::State& state)
{
    if (!StartUnitBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int32_t kEach = 50;
    // Holds all six objects made in each pass, 300 in the end, so that one loop can destroy them
    // after the timing.
    std::vector<DorodEngine::GameObject_o*> made;
    std::vector<OrbitHunter_o*> hunters;
    std::vector<UnitMotor_o*> motors;
    std::vector<PolarBenchRecord> records;
    for (int32_t i = 0; i < kEach; ++i)
    {
        DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Hunter"));
        DorodEngine::GameObject_o* tail = DorodEngine::NewGameObject(vo::StringNew("Bench Tail"));
        DorodEngine::GameObject_o* neck = DorodEngine::NewGameObject(vo::StringNew("Bench Neck"));
        // The object stays inactive while its component is added and filled in, so activation
        // finds the body parts and the starting angle in place.
        go->SetActive(false);
        OrbitHunter_o* hunter = DorodEngine::GameObject_AddComponentOf<OrbitHunter_o>(go);
        hunter->bodyParts->Add(neck->get_transform());
        hunter->bodyParts->Add(tail->get_transform());
        // Spreads the hunters from 0 to 343 degrees, no two at the same angle.
        hunter->initialAngle = static_cast<float>(i) * 7.0f;
        go->SetActive(true);
        hunter->Begin();
        hunter->Appear();
        hunters.push_back(hunter);
        made.insert(made.end(), {go, tail, neck});

        DorodEngine::GameObject_o* hazard = DorodEngine::NewGameObject(vo::StringNew("Bench Hazard"));
        hazard->SetActive(false);
        // Added ahead of the motor and while the object is inactive, so both components exist by
        // the time of activation and Begin.
        DorodEngine::GameObject_AddComponentOf<GameEntity_o>(hazard);
        UnitMotor_o* motor = DorodEngine::GameObject_AddComponentOf<UnitMotor_o>(hazard);
        // The factors of 0.5f in the flat loop's motor steps stand for this 50 percent; change
        // them together.
        motor->speedPercent = 50.0f;
        motor->mode = 2;
        hazard->SetActive(true);
        motor->Begin();
        // Written after Begin, so that a start time set there cannot replace it.
        motor->stateStartTime = -1.0f; // roaming from the first update
        motors.push_back(motor);
        made.push_back(hazard);

        // The hunter's transform comes first in each pass, so even records are hunters and odd
        // ones motors. The flat loop tells them apart by that alone.
        for (DorodEngine::Transform_o* t : {DorodEngine::NewGameObject(vo::StringNew("Flat Hunter"))->get_transform(),
                                            DorodEngine::NewGameObject(vo::StringNew("Flat Hazard"))->get_transform()})
        {
            // Radius starts at the value it is moved towards and so stays at 1.62, while angle and
            // drift start equal. For the motor, heading is 30, distance 0, phase 10, rate 1 and
            // wobble 0.
            records.push_back(PolarBenchRecord{t, hunter->initialAngle, 1.62f, hunter->initialAngle,
                                               Vector3_v{0.1f, 0.2f, 0.0f}, 30.0f, 0.0f, 10.0f, 1.0f, 0.0f});
            made.push_back(t->get_gameObject());
        }
    }
    for (UnitMotor_o* motor : motors)
        motor->Update(); // into roaming
    const float dt = DorodEngine::Time_o::get_deltaTime();
    BenchmarkRatio::Run(
        state, 2 * kEach,
        [&] {
            for (OrbitHunter_o* hunter : hunters)
                hunter->Update();
            for (UnitMotor_o* motor : motors)
                motor->Update();
        },
        [&] {
            for (size_t i = 0; i < records.size(); ++i)
            {
                // A reference, since the steps add up from one round to the next.
                PolarBenchRecord& r = records[i];
                if ((i & 1) == 0)
                {
                    // The approach: drift, radius and angle steps, placing.
                    r.drift += dt * 30.0f;
                    r.radius = DorodEngine::Mathf_v::MoveTowards(r.radius, 1.62f, dt);
                    // Drift gains 30 degrees a second and the angle may turn by 120, so it keeps
                    // up: at a dt of 0.02 the goal moves 0.6 degrees and the limit is 2.4.
                    r.angle = DorodEngine::Mathf_v::MoveTowardsAngle(r.angle, r.drift, 120.0f * dt);
                    const float s = PolarBenchScale(0.0f);
                    r.transform->set_localPosition(
                        Vector3_v{r.radius * PolarBenchCos(r.angle) * s, r.radius * PolarBenchSin(r.angle) * s, 0.0f});
                    r.transform->set_localScale(Vector3_v{s, s, 1.0f});
                    // Read back from the transform after the placing, because the facing follows
                    // the world position. A position of (1, 1) faces 45 degrees.
                    const Vector3_v p = r.transform->position();
                    const float facing = static_cast<float>(std::atan2(static_cast<double>(p.y),
                                                                       static_cast<double>(p.x))) * 57.29578f;
                    r.transform->set_eulerAngles(Vector3_v{0.0f, 0.0f, facing});
                }
                else
                {
                    // The spiral roam: distance, phase and wobble, two polar
                    // offsets, the position written twice.
                    r.distance += dt * (0.5f * 2.7f);
                    // At a dt of 0.02 the phase turns by 7.2 degrees, as the distance grows by
                    // 0.027.
                    r.phase += r.rate * dt * (0.5f * 720.0f);
                    r.wobble += dt * 0.25f;
                    const float s = PolarBenchScale(0.0f);
                    // Uses the wobble before its clamp. Once it has reached 0.5, a dt of 0.02
                    // makes it 0.505 here and the clamp below takes it back to 0.5.
                    const float out = r.distance - r.wobble;
                    Vector3_v p{r.base.x + out * PolarBenchCos(r.heading) * s,
                                r.base.y + out * PolarBenchSin(r.heading) * s, r.base.z};
                    r.transform->set_position(p);
                    r.wobble = DorodEngine::Mathf_v::Clamp(r.wobble, 0.0f, 0.5f);
                    // The second offset turns with the phase around the point just written, so the
                    // second write gives the final place.
                    p.x += r.wobble * PolarBenchCos(r.phase) * s;
                    p.y += r.wobble * PolarBenchSin(r.phase) * s;
                    r.transform->set_position(p);
                }
            }
        });
    for (DorodEngine::GameObject_o* go : made)
        DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_HuntersAndMotorsFrameVsFlatLoop);
} // namespace

BENCHMARK_MAIN();
