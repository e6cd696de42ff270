// Game-centre answers, in ns per answer: 1,000 answers queued (each with its
// callback's strong handle and an int) and delivered one a step into the
// managed platform's static method, beside a std::deque of the same records
// pushed and popped under a std::mutex, each pop calling a plain function
// that does what the managed method does.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Classes/Dorod/GameCenterResults.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>

namespace
{
const char kGameCenterBenchAssembly[] = "DorodEngine.GameCenterModule.dll";
// Running total of what the managed method received; compared with g_BaselineSum after the run to
// show that both sides did the same work.
int64_t g_EngineSum = 0;

VO_MANAGED_CLASS(BenchCallback, vo::Object_o, kGameCenterBenchAssembly, "GameCenterBenchmarks", vo::kClassPublic,
    NO_CTOR(),
    FIELD(Public, int32_t, id));

VO_MANAGED_CLASS(GameCenterPlatform, vo::Object_o, kGameCenterBenchAssembly, "DorodEngine.SocialPlatforms.GameCenter",
                 vo::kClassPublic, NO_CTOR(),
    STATIC_METHOD(Public, void, ScoreCallbackWrapper, (vo::Vo2ZozObject* callback, int32_t success)));
VO_DEFINE_TYPE(BenchCallback_o);
VO_DEFINE_TYPE(GameCenterPlatform_o);

void GameCenterPlatform_o::ScoreCallbackWrapper(vo::Vo2ZozObject* callback, int32_t success)
{
    // The cast is unchecked, so the queued handle must refer to a BenchCallback_o. With id 3 and
    // success 1, each answer adds 4.
    g_EngineSum += reinterpret_cast<BenchCallback_o*>(callback)->id + success;
}

vo::ImageInfo* RegisterGameCenterBenchClasses()
{
    vo::RegisterClass(BenchCallback_o::vo_Class());
    vo::RegisterClass(GameCenterPlatform_o::vo_Class());
    return vo::ImageGetOrCreate(kGameCenterBenchAssembly);
}

struct BaselineRecord
{
    const char* methodName;
    const BenchCallback_o* callback;
    int32_t value;
};

int64_t g_BaselineSum = 0;

// Kept out of line so that each pop pays for a real call, as a delivery into a method does.
__attribute__((noinline)) void BaselineScoreCallback(const BenchCallback_o* callback, int32_t success)
{
    g_BaselineSum += callback->id + success;
}

void BM_GameCenterQueueAndDeliver(benchmark::State& state)
{
    // The class registration is handed over under the assembly's name before the runtime is
    // started with that same name.
    RegisterCompiledScriptingAssembly(kGameCenterBenchAssembly, &RegisterGameCenterBenchClasses);
    if (!StartBenchmarkScripting({kGameCenterBenchAssembly}))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GetGameCenterScriptingClasses();
    const int kAnswers = 1000;
    auto* callback = reinterpret_cast<BenchCallback_o*>(vo::ObjectNew(BenchCallback_o::vo_Class()));
    callback->id = 3;
    // Baseline records hold only a raw pointer, which does not keep the managed object alive; this
    // strong handle does so for the whole run.
    ScriptingGCHandle keep;
    keep.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(callback));
    std::deque<BaselineRecord> baseline;
    std::mutex baselineMutex;
    // Google Benchmark may call this function several times while it settles the iteration count,
    // so both totals restart from zero.
    g_EngineSum = 0;
    g_BaselineSum = 0;
    BenchmarkRatio::Run(
        state, kAnswers,
        [&] {
            for (int i = 0; i < kAnswers; ++i)
            {
                // A new strong handle for each answer, acquired inside the timed part, so its cost
                // counts towards the engine's side.
                ScriptingGCHandle handle;
                handle.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(callback));
                GameCenterQueueCallbackInt("ScoreCallbackWrapper", handle, 1);
            }
            // One call for each queued answer, so the queue should be empty again before the next
            // round.
            for (int i = 0; i < kAnswers; ++i)
                GameCenterDeliverCallbacks();
        },
        [&] {
            for (int i = 0; i < kAnswers; ++i)
            {
                std::lock_guard<std::mutex> lock(baselineMutex);
                baseline.push_back(BaselineRecord{"ScoreCallbackWrapper", callback, 1});
            }
            for (int i = 0; i < kAnswers; ++i)
            {
                std::lock_guard<std::mutex> lock(baselineMutex);
                // Copied, since pop_front destroys the element that front refers to.
                const BaselineRecord record = baseline.front();
                BaselineScoreCallback(record.callback, record.value);
                baseline.pop_front();
            }
        });
    // A round adds 1000 * (3 + 1) = 4000 to either total, so a lost or repeated answer makes them
    // differ. The pending count catches answers still queued.
    if (g_EngineSum != g_BaselineSum || GameCenterPendingResultCount() != 0)
        state.SkipWithError("the two queues delivered different answers");
    keep.ReleaseAndClear();
}
BENCHMARK(BM_GameCenterQueueAndDeliver);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
