// The game services beside their baselines:
// - the object pool: Spawn then Despawn of a small prefab (an object with a
//   script and a child) against Instantiate at the origin and
//   DestroyImmediate of the same prefab;
// - FastRandom.Next against Marsaglia's xorshift-128 as a plain C loop, and
//   against std::mt19937, each summing 10,000 draws;
// - 1,000 game timers ticking every frame, one Update each per frame,
//   against a flat loop over 1,000 records doing the same comparison, the
//   same lastTick step and, per tick, the timers' own callback (and, reported
//   beside it, a plain indirect call instead);
// - the audio manager's repeat guard: PlaySound of paths that started this
//   instant, each held back by its start time, against the same lookup in a
//   std::unordered_map<std::string, float> and the same comparison.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/FastRandom.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace SpaceShooter
{
// The prefab's script (it receives the spawn message) and the timers'
// callback target.
VO_MANAGED_CLASS(GameBenchProbe, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, int64_t, s_Calls),
    METHOD(Private, void, OnSpawned, ()),
    METHOD(Public, void, OnTick, (int32_t index)));
void GameBenchProbe_o::OnSpawned()
{
    ++vo_GetStatics()->s_Calls;
}
void GameBenchProbe_o::OnTick(int32_t)
{
    ++vo_GetStatics()->s_Calls;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::GameBenchProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

double s_BenchClock = 0.0;
double ReadBenchClock(void*)
{
    return s_BenchClock;
}

TimeManager* s_Time = nullptr;

bool StartGameBenchScripting()
{
    return StartBenchmarkScripting({}, [] {
        SpaceShooter::RegisterGameAssembly();
        SetTimeSinceStartupSource(&ReadBenchClock, nullptr);
        s_Time = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(),
                                                           kInstanceIDNone, kMemManager, kCreateObjectDefault));
        SetGameManager(kTimeManager, s_Time);
        s_Time->ResetTime(true);
        s_Time->Update();
        s_Time->Update();
    });
}

GameObject_o* GameBenchPrefab()
{
    GameObject_o* prefab = DorodEngine::NewGameObject(vo::StringNew("Bench Digit"));
    DorodEngine::GameObject_AddComponentOf<GameBenchProbe_o>(prefab);
    GameObject_o* child = DorodEngine::NewGameObject(vo::StringNew("Glow"));
    child->get_transform()->SetParent(prefab->get_transform(), false);
    return prefab;
}

void BM_ObjectPoolSpawnDespawnVsInstantiateDestroy(benchmark::State& state)
{
    if (!StartGameBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int64_t kRound = 200;
    GameObject_o* prefab = GameBenchPrefab();
    GameObject_o* managerObject = DorodEngine::NewGameObject(vo::StringNew("Bench Pool"));
    ObjectPool_o* pool = DorodEngine::GameObject_AddComponentOf<ObjectPool_o>(managerObject);
    pool->Preload(prefab, 1);
    int64_t engineSpawns = 0;
    int64_t baselineClones = 0;
    BenchmarkRatio::Run(
        state, kRound,
        [&] {
            for (int64_t i = 0; i < kRound; ++i)
            {
                GameObject_o* go = pool->Spawn(prefab);
                benchmark::DoNotOptimize(go);
                pool->Despawn(go);
            }
            engineSpawns += kRound;
        },
        [&] {
            for (int64_t i = 0; i < kRound; ++i)
            {
                GameObject_o* go = DorodEngine::Object_InstantiateOfAt<GameObject_o>(
                    prefab, DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f}, DorodEngine::Quaternion_v{0.0f, 0.0f, 0.0f, 1.0f});
                benchmark::DoNotOptimize(go);
                DorodEngine::Object_o::DestroyImmediate(go);
            }
            baselineClones += kRound;
        });
    if (pool->GetTotalCount(prefab) != 1)
        state.SkipWithError("the pool made more than one clone");
    pool->RemoveAllPools();
    DorodEngine::Object_o::DestroyImmediate(managerObject);
    DorodEngine::Object_o::DestroyImmediate(prefab);
}
BENCHMARK(BM_ObjectPoolSpawnDespawnVsInstantiateDestroy);

// The reference generator (Marsaglia 2003, xor128), seeded as the game seeds.
struct Xor128
{
    uint32_t x, y, z, w;
};
inline uint32_t Xor128Next(Xor128& r)
{
    uint32_t t = r.x ^ (r.x << 11);
    r.x = r.y;
    r.y = r.z;
    r.z = r.w;
    return r.w = r.w ^ (r.w >> 19) ^ (t ^ (t >> 8));
}

constexpr int64_t kRandomDraws = 10000;

// FastRandom.Next summed kRandomDraws times beside baselineNext summed as
// often; false when the two sums differ.
template <class BaselineNext> bool FastRandomBeside(benchmark::State& state, BaselineNext baselineNext)
{
    if (!StartGameBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return true;
    }
    FastRandom_o* random = vo::New<FastRandom_o>();
    vo::GCHandleNew(random, vo::kGCHandleKindStrong);
    uint32_t engineSum = 0;
    uint32_t baselineSum = 0;
    BenchmarkRatio::Run(
        state, kRandomDraws,
        [&] {
            uint32_t sum = 0;
            for (int64_t i = 0; i < kRandomDraws; ++i)
                sum += random->Next();
            engineSum += sum;
            benchmark::DoNotOptimize(engineSum);
        },
        [&] {
            uint32_t sum = 0;
            for (int64_t i = 0; i < kRandomDraws; ++i)
                sum += baselineNext();
            baselineSum += sum;
            benchmark::DoNotOptimize(baselineSum);
        });
    return engineSum == baselineSum;
}

void BM_FastRandomNextVsXorshiftLoop(benchmark::State& state)
{
    Xor128 reference{1726035829u, 1045313594u, 638548997u, 51238867u};
    if (!FastRandomBeside(state, [&] { return Xor128Next(reference); }))
        state.SkipWithError("the generator left the reference sequence");
}
BENCHMARK(BM_FastRandomNextVsXorshiftLoop);

void BM_FastRandomNextVsMt19937(benchmark::State& state)
{
    std::mt19937 twister(51238867u);
    FastRandomBeside(state, [&] { return static_cast<uint32_t>(twister()); });
}
BENCHMARK(BM_FastRandomNextVsMt19937);

// The baseline's timer record and its flat loop: the same comparison, the
// same step of lastTick and one call per tick.
struct FlatTimer
{
    float lastTick;
    float interval;
    int32_t tick;
};
__attribute__((noinline)) void FlatTick(int32_t)
{
    ++GameBenchProbe_o::vo_GetStatics()->s_Calls;
}

void GameTimersVsFlatLoop(benchmark::State& state, bool sameCallback)
{
    if (!StartGameBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int kTimers = 1000;
    constexpr float kFrame = 1.0f / 64.0f;
    auto* timers = vo::Array<GameTimer_o*>::New(kTimers);
    vo::GCHandleNew(timers, vo::kGCHandleKindStrong);
    auto* target = vo::New<GameBenchProbe_o>();
    vo::GCHandleNew(target, vo::kGCHandleKindStrong);
    auto* callback = static_cast<TimerCallback_o*>(vo::DelegateCreate(
        TimerCallback_o::vo_Class(), target, vo::ClassGetMethod(GameBenchProbe_o::vo_Class(), "OnTick", 1)));
    // Every timer ticks every frame: interval one frame, for ever.
    for (int i = 0; i < kTimers; ++i)
    {
        timers->Data()[i] = vo::New<GameTimer_o>();
        timers->Data()[i]->StartDelayed(-1, -1, callback, 0.0f, kFrame);
    }
    std::vector<FlatTimer> flat(kTimers, FlatTimer{DorodEngine::Time_o::get_time(), kFrame, 0});
    void (*volatile tickCall)(int32_t) = &FlatTick;
    int64_t engineTicks = 0;
    int64_t baselineTicks = 0;
    auto advance = [] {
        s_BenchClock += static_cast<double>(kFrame);
        s_Time->Update();
    };
    BenchmarkRatio::Run(
        state, kTimers,
        [&] {
            advance();
            const int64_t before = GameBenchProbe_o::vo_GetStatics()->s_Calls;
            for (int i = 0; i < kTimers; ++i)
                timers->Data()[i]->Update();
            engineTicks += GameBenchProbe_o::vo_GetStatics()->s_Calls - before;
        },
        [&] {
            advance();
            const int64_t before = GameBenchProbe_o::vo_GetStatics()->s_Calls;
            const float now = DorodEngine::Time_o::get_time();
            for (FlatTimer& t : flat)
                if (now - t.lastTick >= t.interval)
                {
                    t.lastTick += t.interval;
                    if (sameCallback)
                        callback->Invoke(t.tick);
                    else
                        tickCall(t.tick);
                    ++t.tick;
                }
            baselineTicks += GameBenchProbe_o::vo_GetStatics()->s_Calls - before;
        });
    state.counters["ticks_engine"] = static_cast<double>(engineTicks);
    state.counters["ticks_baseline"] = static_cast<double>(baselineTicks);
}

// The goal's baseline: the flat loop calls the timers' own callback (the
// game's code, the same on both sides), so the ratio is the timer's own
// machinery: its phase on the state machine and its read of game time.
void BM_GameTimersVsFlatLoop(benchmark::State& state)
{
    GameTimersVsFlatLoop(state, true);
}
BENCHMARK(BM_GameTimersVsFlatLoop);

// The same with the flat loop calling a plain function instead (reported).
void BM_GameTimersVsFlatLoopOfDirectCalls(benchmark::State& state)
{
    GameTimersVsFlatLoop(state, false);
}
BENCHMARK(BM_GameTimersVsFlatLoopOfDirectCalls);

void BM_SoundRepeatGuardVsUnorderedMap(benchmark::State& state)
{
    if (!StartGameBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    const char* const names[] = {"event:/ship/shot",  "event:/ship/hit",   "event:/enemy/explode", "event:/enemy/shot",
                                 "event:/boss/alert", "event:/boss/shot",  "event:/ui/click",      "event:/ui/cue",
                                 "event:/pickup",     "event:/game-over", "event:/music/menu",    "event:/music/level"};
    GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Audio"));
    auto* audio = DorodEngine::GameObject_AddComponentOf<SpaceShooter::GameAudio_o>(go);
    const float now = DorodEngine::Time_o::get_unscaledTime();
    std::vector<vo::Vo2ZozString*> paths;
    std::vector<std::string> keys;
    std::unordered_map<std::string, float> starts;
    for (const char* name : names)
    {
        // Each path's own text, as each caller holds it.
        paths.push_back(vo::StringNew(name));
        audio->lastStartTimes->Set(vo::StringNew(name), now);
        keys.emplace_back(name);
        starts[name] = now;
    }
    const int64_t count = static_cast<int64_t>(paths.size());
    int64_t heldBaseline = 0;
    BenchmarkRatio::Run(
        state, count,
        [&] {
            for (vo::Vo2ZozString* path : paths)
                audio->PlaySound(path);
        },
        [&] {
            const float at = *static_cast<volatile const float*>(&now);
            for (const std::string& key : keys)
            {
                auto found = starts.find(key);
                if (found != starts.end() && at - found->second <= 0.01f)
                    ++heldBaseline;
            }
            benchmark::DoNotOptimize(heldBaseline);
        });
    // Every path was held back on both sides: no sound was made.
    if (audio->sounds->Count() != 0 || heldBaseline == 0)
        state.SkipWithError("a sound passed the guard");
    DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_SoundRepeatGuardVsUnorderedMap);
} // namespace

BENCHMARK_MAIN();
