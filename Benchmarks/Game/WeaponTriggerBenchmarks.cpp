// WeaponTrigger::Fire for 500 triggers a frame (the press, the rate handler,
// the cooldown's test and the shot event with its subscriber), then each
// trigger's release test, beside a loop of direct calls doing the same
// arithmetic over plain structs with a plain function for the subscriber.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Weapons/WeaponTrigger.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace benchtrigger
{
// The shot subscriber: counts the shots.
VO_MANAGED_CLASS(ShotCounter, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Bench", vo::kClassPublic,
    FIELD(Public, int64_t, shots),
    METHOD(Public, bool, OnShot,
           (int32_t mode, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,
            DorodEngine::Vector3_v position, float value)));
// The arguments go unused. Their number matters, though: the callback's method is looked up by
// name and a count of 5.
bool ShotCounter_o::OnShot(int32_t, DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, DorodEngine::Vector3_v,
                           float)
{
    ++shots;
    return true;
}
} // namespace benchtrigger
VO_DEFINE_TYPE(benchtrigger::ShotCounter_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

constexpr int32_t kTriggers = 500;

// The state one trigger needs: held and firing let go one after the other, start and interval make
// the cooldown, and shots points at a total shared by all the plain triggers.
struct PlainTrigger
{
    float rate;
    bool held;
    bool firing;
    float start;
    float interval;
    int64_t* shots;
};

int64_t g_PlainShots = 0;

// Kept out of line so that the baseline still pays for a call to its subscriber.
__attribute__((noinline)) bool PlainShot(int32_t, GameObject_o*, GameObject_o*, DorodEngine::Vector3_v, float,
                                         int64_t* shots)
{
    ++*shots;
    return true;
}

__attribute__((noinline)) bool PlainFire(PlainTrigger& t, GameObject_o* owner, float now)
{
    t.held = true;
    // Only the first fire of a press sets up the cooldown; later ones go straight to the test
    // below.
    if (!t.firing)
    {
        t.firing = true;
        const float next = t.rate > 0.0f ? 1.0f / t.rate : -1.0f;
        // A cooldown still running keeps its start, so pressing again does not shorten it.
        // Otherwise the start is put back far enough for an immediate shot: at rate 10 it is now -
        // 0.101, and 0.101 >= 0.1 passes. This must read the old interval, so the new one is
        // stored afterwards.
        if (!(t.start > 0.0f && now - t.start < t.interval))
            t.start = now - next - 0.001f;
        t.interval = next;
    }
    if (!(now - t.start >= t.interval))
        return false;
    // Moves on by one interval instead of jumping to now, so the time by which a shot came late
    // counts towards the next one.
    t.start += t.interval;
    return PlainShot(0, owner, nullptr, DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f, t.shots);
}

void PlainRelease(PlainTrigger& t)
{
    // Letting go takes two calls without a fire between them: the first clears held, the second
    // firing. A round makes one call after each fire, so firing stays set from the first round on.
    if (t.held)
        t.held = false;
    else if (t.firing)
        t.firing = false;
}

void BM_TriggerFireVsDirectCalls(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    auto* counter = vo::New<benchtrigger::ShotCounter_o>();
    // Keeps the counter alive while the callbacks and the check at the end use it.
    vo::GCHandleNew(counter, vo::kGCHandleKindStrong);
    std::vector<WeaponTrigger_o*> triggers;
    std::vector<GameObject_o*> objects;
    for (int32_t i = 0; i < kTriggers; ++i)
    {
        GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Gun"));
        WeaponTrigger_o* trigger = DorodEngine::GameObject_AddComponentOf<WeaponTrigger_o>(go);
        // In the plain version a rate of 0 gives an interval of -1, which the elapsed time always
        // exceeds here, so each round shoots although the clock stands still.
        trigger->rate = 0.0f;
        trigger->onShot = ValueCallback_o::New(
            counter, vo::ClassGetMethod(benchtrigger::ShotCounter_o::vo_Class(), "OnShot", 5));
        triggers.push_back(trigger);
        objects.push_back(go);
    }
    std::vector<PlainTrigger> plain(kTriggers, PlainTrigger{0.0f, false, false, 0.0f, 0.0f, &g_PlainShots});
    BenchmarkRatio::Run(
        state, kTriggers,
        [&] {
            for (WeaponTrigger_o* trigger : triggers)
                trigger->Fire(static_cast<GameObject_o*>(nullptr));
            for (WeaponTrigger_o* trigger : triggers)
                trigger->CheckRelease();
        },
        [&] {
            // Read once per round and shared by all the plain triggers.
            const float now = DorodEngine::Time_o::get_time();
            for (PlainTrigger& t : plain)
                PlainFire(t, nullptr, now);
            for (PlainTrigger& t : plain)
                PlainRelease(t);
            benchmark::DoNotOptimize(g_PlainShots);
        });
    // Guards against timing a side whose triggers never got past the cooldown.
    if (counter->shots == 0 || g_PlainShots == 0)
        state.SkipWithError("no shots were made");
    for (GameObject_o* go : objects)
        DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_TriggerFireVsDirectCalls);
} // namespace

BENCHMARK_MAIN();
