// A run's machinery beside its baselines: StageState::AddTeamScore with 1, 8
// and 64 listeners on the score callback (each adding the score to a sink)
// beside the same split and sums over plain integers calling a
// std::vector<std::function> of the same listeners; a level of 10 waves of
// 20 enemies instantiated, initialised and prepared by the level code beside
// instantiating the same prefabs (root, waves under it, enemies under the
// waves, each copy deactivated) with no level code; a wave sequence of
// 1,000 built members released (delay 0) and closed one by one beside a flat
// loop making the same slot and counter updates; the HUD's SetState with 16
// listeners beside a std::vector<std::function<void(int, int)>> of the same.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Level.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/Game/Levels/WaveSequence.h"
#include "Managed/Game/Menus/HudController.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace SpaceShooter
{
// A score listener: adds the score to its own sink.
VO_MANAGED_CLASS(ScoreBenchListener, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int64_t, sink),
    METHOD(Public, void, OnScore, (StageState_o * state)));
void ScoreBenchListener_o::OnScore(StageState_o* state)
{
    // The sink is 64 bits wide because it sums running totals: 100,000 calls of 3 points at
    // multiplier 1 add up to 15,000,150,000 in one round.
    sink += state->score;
}

// A wave member whose close tells its listeners and stays where it is, so
// that one set of members serves every round.
VO_MANAGED_CLASS(BenchWaveMember, UiPopup_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Close, ()));
void BenchWaveMember_o::Close()
{
    // This call is what reaches the handler that the benchmark registers through
    // AddClosedListener; the member is neither hidden nor destroyed here, so it can be closed
    // again next round.
    NotifyClosed();
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::ScoreBenchListener_o);
VO_DEFINE_TYPE(SpaceShooter::BenchWaveMember_o);

namespace SpaceShooter
{
// A HUD state listener: adds both numbers to its sink.
VO_MANAGED_CLASS(HudBenchListener, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int64_t, sink),
    METHOD(Public, void, Changed, (int32_t previous, int32_t next)));
void HudBenchListener_o::Changed(int32_t previous, int32_t next)
{
    sink += previous + next;
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::HudBenchListener_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;

// On false the error is already set on the state, so a caller only has to return before it touches
// any managed object.
bool StartLevelBench(benchmark::State& state)
{
    // The game's assembly among the manager's, so that copies carry the
    // fields of its structs (a wave's entries).
    if (StartBenchmarkScripting({SpaceShooter::kGameAssembly}, [] { SpaceShooter::RegisterGameAssembly(); }))
        return true;
    state.SkipWithError("the scripting runtime did not start");
    return false;
}

// The plain side: the same fields and the same arithmetic.
struct PlainScores
{
    int32_t multiplier = 1;
    int32_t score = 0;
    int32_t best = 0;
    int32_t players[2] = {0, 0};
    std::vector<std::function<void(PlainScores&)>> onScore;
};

void PlainAddTeamScore(PlainScores& s, int32_t points)
{
    const int32_t value = points * s.multiplier;
    // The odd point goes to the first player and the halves to both: 3 points give 2 and 1, so the
    // shares still add up to the team's value.
    s.players[0] += value % 2;
    for (int32_t& p : s.players)
        p += value / 2;
    // The score is stored before the listeners run, so they read the new total, while best is
    // raised only after them. A value of 0 calls no listener.
    s.score += value;
    if (value != 0)
        for (auto& listener : s.onScore)
            listener(s);
    if (s.best < s.score)
        s.best = s.score;
}

void BM_AddTeamScoreVsFunctionVector(benchmark::State& state)
{
    if (!StartLevelBench(state))
        return;
    const int32_t listeners = static_cast<int32_t>(state.range(0));
    constexpr int64_t kCalls = 100000;
    StageState_o* scores = vo::New<StageState_o>();
    // The strong handle keeps the state object reachable for the collector until it is freed at
    // the end, after the last read of its scores.
    const uint32_t handle = vo::GCHandleNew(scores, vo::kGCHandleKindStrong);
    scores->multiplier = 1;
    scores->playerScores = vo::Array<int32_t>::New(2);
    for (int32_t i = 0; i < listeners; ++i)
    {
        auto* listener = vo::New<ScoreBenchListener_o>();
        // EventAdd works on an untyped delegate slot, hence the cast of the field's address. The 1
        // is the parameter count that selects OnScore.
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&scores->onScoreChanged),
                     StageStateHandler_o::New(listener, vo::ClassGetMethod(ScoreBenchListener_o::vo_Class(), "OnScore", 1)));
    }
    PlainScores plain;
    // Sized in full before the lambdas take addresses of its elements; growing it later would
    // leave those pointers dangling.
    std::vector<int64_t> plainSinks(static_cast<size_t>(listeners), 0);
    for (int32_t i = 0; i < listeners; ++i)
        plain.onScore.push_back([sink = &plainSinks[static_cast<size_t>(i)]](PlainScores& s) { *sink += s.score; });
    BenchmarkRatio::Run(
        state, kCalls,
        [&] {
            // Both sides start each round from zero, so the totals compared at the end are those
            // of one round, however many were run. The listeners' sinks are not reset and keep
            // growing.
            scores->ClearScores();
            scores->playerScores = vo::Array<int32_t>::New(2);
            for (int64_t i = 0; i < kCalls; ++i)
                scores->AddTeamScore(3);
        },
        [&] {
            plain.score = plain.best = plain.players[0] = plain.players[1] = 0;
            for (int64_t i = 0; i < kCalls; ++i)
                PlainAddTeamScore(plain, 3);
            benchmark::DoNotOptimize(plainSinks.data());
        });
    // With 100,000 calls of 3 points both scores end at 300,000 and the first player's at 200,000,
    // which checks the split as well as the sum.
    if (scores->score != plain.score || scores->GetPlayerScore(0) != plain.players[0])
        state.SkipWithError("the two sides disagree");
    vo::GCHandleFree(handle);
}
BENCHMARK(BM_AddTeamScoreVsFunctionVector)->Arg(1)->Arg(8)->Arg(64);

constexpr int32_t kWaves = 10;
constexpr int32_t kEnemies = 20;

void BM_LevelPrepareVsPlainInstantiate(benchmark::State& state)
{
    if (!StartLevelBench(state))
        return;
    // Inactive prefabs: a level of waves of enemies with their entities.
    GameObject_o* enemy = DorodEngine::NewGameObject(vo::StringNew("Bench Enemy"));
    // The prefabs are switched off before their components are added and stay off as templates for
    // the copies.
    enemy->SetActive(false);
    DorodEngine::GameObject_AddComponentOf<GameEntity_o>(enemy)->maxHitPoints = 1;
    GameObject_o* wavePrefab = DorodEngine::NewGameObject(vo::StringNew("Bench Wave"));
    wavePrefab->SetActive(false);
    WaveSequence_o* wave = DorodEngine::GameObject_AddComponentOf<WaveSequence_o>(wavePrefab);
    wave->entries = WaveEntryArray::New(kEnemies);
    // All twenty entries point at the same enemy prefab, as the ten wave slots below share one
    // wave prefab; the copies made in a round are what tell them apart.
    for (int32_t e = 0; e < kEnemies; ++e)
        wave->entries->At(static_cast<uintptr_t>(e)).prefab = enemy;
    GameObject_o* levelPrefab = DorodEngine::NewGameObject(vo::StringNew("Bench Level"));
    levelPrefab->SetActive(false);
    Level_o* level = DorodEngine::GameObject_AddComponentOf<Level_o>(levelPrefab);
    level->wavePrefabs = LevelPrefabArray::New(kWaves);
    for (int32_t w = 0; w < kWaves; ++w)
        level->wavePrefabs->At(static_cast<uintptr_t>(w)) = wavePrefab;
    int32_t engineEnemies = 0;
    int32_t plainEnemies = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            auto* copy = DorodEngine::Object_InstantiateOf<GameObject_o>(levelPrefab);
            Level_o* made = DorodEngine::GameObject_GetComponentOf<Level_o>(copy);
            made->Initialise();
            copy->SetActive(false);
            // Reset per round, so the final check sees the count of a single level and not a sum
            // over rounds.
            engineEnemies = 0;
            for (int32_t w = 0; w < made->waves->Count(); ++w)
                engineEnemies += made->waves->At(w)->get_CountedEnemies();
            // Destroying the copy within the round keeps levels from piling up in the scene and
            // puts the teardown into the measured time, as on the plain side.
            Object_o::DestroyImmediate(copy);
        },
        [&] {
            auto* copy = DorodEngine::Object_InstantiateOf<GameObject_o>(levelPrefab);
            copy->SetActive(false);
            plainEnemies = 0;
            for (int32_t w = 0; w < kWaves; ++w)
            {
                auto* waveCopy = DorodEngine::Object_InstantiateOf<GameObject_o>(wavePrefab);
                waveCopy->SetActive(false);
                // Hanging the wave under the level copy lets the single DestroyImmediate below
                // remove the waves and their enemies too.
                waveCopy->get_transform()->set_parent(copy->get_transform());
                for (int32_t e = 0; e < kEnemies; ++e)
                {
                    auto* enemyCopy = DorodEngine::Object_InstantiateOfUnder<GameObject_o>(enemy, waveCopy->get_transform(), false);
                    enemyCopy->SetActive(false);
                    // The component lookup confirms that the enemy copy carries its entity, so the
                    // count stands for usable enemies and not just for loop steps.
                    plainEnemies += DorodEngine::GameObject_GetComponentOf<GameEntity_o>(enemyCopy) != nullptr ? 1 : 0;
                }
            }
            Object_o::DestroyImmediate(copy);
        });
    // Ten waves of twenty enemies must give 200 on both sides.
    if (engineEnemies != kWaves * kEnemies || plainEnemies != kWaves * kEnemies)
        state.SkipWithError("the level did not make every enemy");
    Object_o::DestroyImmediate(levelPrefab);
    Object_o::DestroyImmediate(wavePrefab);
    Object_o::DestroyImmediate(enemy);
}
BENCHMARK(BM_LevelPrepareVsPlainInstantiate);

// The plain side of a wave: slot states and the sequence's counters.
struct PlainWave
{
    // One state per member: 1 at the start of a round, 2 once released, 3 once closed.
    std::vector<int32_t> states;
    int32_t requiredPending = 0;
    int32_t memberCount = 0;
    int32_t releasedCount = 0;
    int32_t requiredReleased = 0;
    bool finishing = false;
    bool done = false;
};

void BM_WaveReleaseAndCloseVsPlainCounters(benchmark::State& state)
{
    if (!StartLevelBench(state))
        return;
    constexpr int32_t kMembers = 1000;
    GameObject_o* memberPrefab = DorodEngine::NewGameObject(vo::StringNew("Bench Member"));
    memberPrefab->SetActive(false);
    DorodEngine::GameObject_AddComponentOf<BenchWaveMember_o>(memberPrefab);
    GameObject_o* waveObject = DorodEngine::NewGameObject(vo::StringNew("Bench Sequence"));
    waveObject->SetActive(false);
    WaveSequence_o* wave = DorodEngine::GameObject_AddComponentOf<WaveSequence_o>(waveObject);
    wave->entries = WaveEntryArray::New(kMembers);
    for (int32_t e = 0; e < kMembers; ++e)
        wave->entries->At(static_cast<uintptr_t>(e)).prefab = memberPrefab;
    // Built once, outside the timing; the rounds reuse these slots and members and only put their
    // states and counters back.
    wave->Build();
    // The members stay active from the first release on: later releases
    // activate an active object.
    PlainWave plain;
    plain.states.assign(kMembers, 1);
    int32_t engineClosed = 0;
    BenchmarkRatio::Run(
        state, kMembers,
        [&] {
            // A fresh life of the same members: built and listened to.
            for (int32_t i = 0; i < kMembers; ++i)
            {
                WaveSlot_o* slot = wave->slots->At(static_cast<uintptr_t>(i));
                slot->state = 1;
                slot->member->AddClosedListener(wave->ClosedHandler());
            }
            // The counters have to be back at 1,000 before Begin, since the closes that follow
            // count them down to finish the wave.
            wave->requiredPending = wave->memberCount = kMembers;
            wave->finishing = wave->done = false;
            wave->Begin();
            // Closing starts only after Begin has returned, matching the plain side's two passes.
            // The virtual call is what leads to the bench member's own Close.
            for (int32_t i = 0; i < kMembers; ++i)
                wave->slots->At(static_cast<uintptr_t>(i))->member->CloseVirtual();
            // Taken from the wave's done flag, so the full count is reported only if the sequence
            // itself noticed its last close.
            engineClosed = wave->done ? kMembers : 0;
        },
        [&] {
            for (int32_t& s : plain.states)
                s = 1;
            plain.requiredPending = plain.memberCount = kMembers;
            plain.finishing = plain.done = false;
            plain.releasedCount = plain.requiredReleased = 0;
            for (int32_t i = 0; i < kMembers; ++i)
            {
                plain.states[static_cast<size_t>(i)] = 2;
                plain.releasedCount += 1;
                plain.requiredReleased += 1;
            }
            // Every member is required here, so both pending counts reach 0 on the same,
            // thousandth close: finishing and done are set together, and releasedCount is back at
            // 0.
            for (int32_t i = 0; i < kMembers; ++i)
            {
                plain.states[static_cast<size_t>(i)] = 3;
                plain.requiredReleased -= 1;
                plain.requiredPending -= 1;
                plain.memberCount -= 1;
                plain.releasedCount -= 1;
                if (plain.requiredPending == 0 && !plain.finishing)
                    plain.finishing = true;
                if (plain.memberCount == 0)
                    plain.done = true;
            }
            benchmark::DoNotOptimize(plain.states.data());
        });
    if (engineClosed != kMembers || !plain.done)
        state.SkipWithError("the wave did not close every member");
    Object_o::DestroyImmediate(waveObject);
    Object_o::DestroyImmediate(memberPrefab);
}
BENCHMARK(BM_WaveReleaseAndCloseVsPlainCounters);

void BM_HudSetStateVsFunctionVector(benchmark::State& state)
{
    if (!StartLevelBench(state))
        return;
    constexpr int32_t kListeners = 16;
    constexpr int64_t kCalls = 100000;
    GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench HUD"));
    go->SetActive(false);
    HudController_o* hud = DorodEngine::GameObject_AddComponentOf<HudController_o>(go);
    // Kept so that a listener's sink can be read after the rounds, which shows that the calls
    // arrived.
    std::vector<HudBenchListener_o*> listeners;
    for (int32_t i = 0; i < kListeners; ++i)
    {
        auto* listener = vo::New<HudBenchListener_o>();
        listeners.push_back(listener);
        // The 2 is the parameter count of Changed, the previous and the next state.
        vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(&hud->listener),
                     HudListener_o::New(listener, vo::ClassGetMethod(HudBenchListener_o::vo_Class(), "Changed", 2)));
    }
    struct PlainHud
    {
        int32_t state = 0;
        std::vector<std::function<void(int32_t, int32_t)>> listeners;
    } plain;
    std::vector<int64_t> sinks(kListeners, 0);
    for (int32_t i = 0; i < kListeners; ++i)
        plain.listeners.push_back(
            [sink = &sinks[static_cast<size_t>(i)]](int32_t previous, int32_t next) { *sink += previous + next; });
    BenchmarkRatio::Run(
        state, kCalls,
        [&] {
            // The mask cycles the state through 0 to 15, so neighbouring calls differ. The last
            // index, 99,999, gives 15, and the next round opens with a change from 15 to 0.
            for (int64_t i = 0; i < kCalls; ++i)
                hud->SetState(static_cast<int32_t>(i & 15));
        },
        [&] {
            for (int64_t i = 0; i < kCalls; ++i)
            {
                const int32_t next = static_cast<int32_t>(i & 15);
                // The listeners run before the new state is stored, because they are passed the
                // old one as previous.
                for (auto& listener : plain.listeners)
                    listener(plain.state, next);
                plain.state = next;
            }
            benchmark::DoNotOptimize(sinks.data());
        });
    // Both states must end at 15. A sink gains about 1.5 million per round, so zero means that the
    // first listener was not called.
    if (hud->state != plain.state || listeners[0]->sink == 0)
        state.SkipWithError("the two sides disagree");
    Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_HudSetStateVsFunctionVector);
} // namespace

BENCHMARK_MAIN();
