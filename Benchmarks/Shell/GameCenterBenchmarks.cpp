// Game-centre answers, in ns per answer: 1,000 answers queued (each with its
// callback's strong handle and an int) and delivered one a step into the
// managed platform's ScoreCallbackWrapper, which hands the flag to the
// script's callback, beside a std::deque of the same records pushed and
// popped under a std::mutex, each pop calling a plain function that does
// what the managed method does (the callback through a pointer).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Classes/Dorod/GameCenterResults.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterModule.h"
#include "Managed/DorodEngine/GameCenterModule/GameCenterPlatform.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <mutex>

namespace
{
using namespace DorodEngine::SocialPlatforms;

const char kGameCenterBenchAssembly[] = "DorodEngine.GameCenterModule.dll";
int64_t g_EngineSum = 0;

// The script's callback the platform's ScoreCallbackWrapper hands the flag to.
VO_MANAGED_CLASS(BenchCallback, vo::Object_o, kGameCenterBenchAssembly, "GameCenterBenchmarks", vo::kClassPublic,
    FIELD(Public, int32_t, id),
    METHOD(Public, void, OnFlag, (bool success)));
VO_DEFINE_TYPE(BenchCallback_o);

void BenchCallback_o::OnFlag(bool success) { g_EngineSum += id + (success ? 1 : 0); }

// The baseline's callback: a function reached through a pointer, as the
// managed wrapper reaches the script's method through its delegate.
struct BaselineCallback
{
    int32_t id;
    void (*invoke)(const BaselineCallback*, bool);
};

struct BaselineRecord
{
    const char* methodName;
    const BaselineCallback* callback;
    int32_t value;
};

int64_t g_BaselineSum = 0;

__attribute__((noinline)) void BaselineOnFlag(const BaselineCallback* callback, bool success)
{
    g_BaselineSum += callback->id + (success ? 1 : 0);
}

// What ScoreCallbackWrapper does: the callback, when set, with the flag.
__attribute__((noinline)) void BaselineScoreCallback(const BaselineCallback* callback, int32_t success)
{
    if (callback != nullptr)
        callback->invoke(callback, success != 0);
}

void BM_GameCenterQueueAndDeliver(benchmark::State& state)
{
    RegisterCompiledScriptingAssembly(DorodEngine::kGameCenterModuleAssembly, &DorodEngine::RegisterGameCenterModuleClasses);
    if (!StartBenchmarkScripting({DorodEngine::kGameCenterModuleAssembly}))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    GetGameCenterScriptingClasses();
    const int kAnswers = 1000;
    auto* probe = vo::New<BenchCallback_o>();
    probe->id = 3;
    SuccessCallback_o* callback = SuccessCallback_o::New(probe, vo::ClassGetMethod(BenchCallback_o::vo_Class(), "OnFlag", 1));
    const BaselineCallback baselineCallback{3, &BaselineOnFlag};
    ScriptingGCHandle keep;
    keep.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(callback));
    std::deque<BaselineRecord> baseline;
    std::mutex baselineMutex;
    g_EngineSum = 0;
    g_BaselineSum = 0;
    BenchmarkRatio::Run(
        state, kAnswers,
        [&] {
            for (int i = 0; i < kAnswers; ++i)
            {
                ScriptingGCHandle handle;
                handle.AcquireStrong(reinterpret_cast<ScriptingObjectPtr>(callback));
                GameCenterQueueCallbackInt("ScoreCallbackWrapper", handle, 1);
            }
            for (int i = 0; i < kAnswers; ++i)
                GameCenterDeliverCallbacks();
        },
        [&] {
            for (int i = 0; i < kAnswers; ++i)
            {
                std::lock_guard<std::mutex> lock(baselineMutex);
                baseline.push_back(BaselineRecord{"ScoreCallbackWrapper", &baselineCallback, 1});
            }
            for (int i = 0; i < kAnswers; ++i)
            {
                std::lock_guard<std::mutex> lock(baselineMutex);
                const BaselineRecord record = baseline.front();
                BaselineScoreCallback(record.callback, record.value);
                baseline.pop_front();
            }
        });
    if (g_EngineSum != g_BaselineSum || GameCenterPendingResultCount() != 0)
        state.SkipWithError("the two queues delivered different answers");
    keep.ReleaseAndClear();
}
BENCHMARK(BM_GameCenterQueueAndDeliver);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
