// SendMessage by name to a game object's script against a direct invoke of
// the same managed method on the same instance, without and with an
// argument, in the same run.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int64_t kOperations = 1000;

int64_t g_Hits = 0;

struct Target_o : DorodEngine::MonoBehaviour_o
{
    VO_CLASS();
};
void Target_Hit(Target_o*)
{
    ++g_Hits;
}
void Target_Damage(Target_o*, int32_t amount)
{
    g_Hits += amount;
}
#define TARGET_METHODS(METHOD)                     \
    METHOD(Hit, Target_Hit, vo::kMethodPublic)     \
    METHOD(Damage, Target_Damage, vo::kMethodPublic)
VO_DEFINE_CLASS(Target_o, vo::NoStatics, "Benchmarks.dll", "Benchmarks", "Target", DorodEngine::MonoBehaviour_o,
                vo::kClassPublic, VO_NO_FIELDS, TARGET_METHODS, nullptr)

// The engine and a mono manager with the core module open, once; then a
// game object with a transform and one script.
MonoBehaviour* Setup()
{
    StartBenchmarkScripting({}, [] { vo::RegisterClass(Target_o::vo_Class()); });
    GameObject& go = CreateGameObject("Target", "Transform", nullptr);
    return static_cast<MonoBehaviour*>(AddComponentByType(go, TypeOf<MonoBehaviour>(), Target_o::vo_Class(), nullptr));
}

void Run(benchmark::State& state, const char* name, ScriptingObjectPtr argument)
{
    MonoBehaviour* behaviour = Setup();
    if (behaviour == nullptr)
    {
        state.SkipWithError("the script did not bind");
        return;
    }
    GameObject& go = behaviour->GetGameObject();
    ScriptingObjectPtr instance = GetLiveScriptInstance(*behaviour);
    ScriptingMethodPtr method = ScriptingClassFindMethod(Target_o::vo_Class(), name);
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(SendScriptingMessageToGameObject(go, name, argument));
        },
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
            {
                ScriptingMethodCall call(instance, method);
                if (argument != nullptr)
                    call.Arguments().AddStruct(ScriptingObjectUnbox(argument));
                ScriptingExceptionPtr exception = nullptr;
                benchmark::DoNotOptimize(call.Invoke(&exception));
            }
        });
    benchmark::DoNotOptimize(g_Hits);
    DestroyObjectHighLevel(&go);
}

// A parameterless method by name against the direct invoke.
void BM_SendMessageWithoutArgument(benchmark::State& state)
{
    Run(state, "Hit", nullptr);
}
BENCHMARK(BM_SendMessageWithoutArgument);

// An int argument passed as it is.
void BM_SendMessageWithArgument(benchmark::State& state)
{
    int32_t amount = 3;
    Run(state, "Damage", vo::Box(vo::corlib::Int32(), &amount));
}
BENCHMARK(BM_SendMessageWithArgument);
} // namespace

BENCHMARK_MAIN();
