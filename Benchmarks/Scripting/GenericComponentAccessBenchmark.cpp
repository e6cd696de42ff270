// GetComponent<T>() as game scripts call it, on a game object and on a
// component, against the engine's own lookup by type plus the wrapper it
// answers. Besides the times, each reports the managed bytes and
// allocations per call from the collector's counters (managed_bytes must
// stay 0).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

namespace
{
// Calls made in one round. The loops, BenchmarkRatio::Run and the division in
// ReportManagedAllocations all use it, so they stay in step: 3000 bytes counted over a round are
// reported as 3 per call.
constexpr int64_t kOperations = 1000;

// Shared by SetUpScripting, which produces it, and TearDownScripting, which destroys it.
MonoManager* s_Manager = nullptr;

// The order matters: the runtime is initialized before assemblies are registered with it, and the
// manager has its assembly names and its kMonoManager slot before AwakeAfterLoad runs.
void SetUpScripting()
{
    StartEngineClassesForTests();
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    RegisterManagedAssemblies();
    s_Manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                          kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    s_Manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    s_Manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    SetGameManager(kMonoManager, s_Manager);
    s_Manager->AwakeAfterLoad(0);
    RegisterAllInternalCalls();
}

void TearDownScripting()
{
    // Cleared before the destroy, so the slot never holds a pointer to a dead manager.
    SetGameManager(kMonoManager, nullptr);
    DestroySingleObject(s_Manager);
}

// The managed bytes and allocations per call of round, over one more round.
template <class Round> void ReportManagedAllocations(benchmark::State& state, Round round)
{
    // The counters are running totals, so only the difference of two readings belongs to the
    // round. Anything else that allocates managed memory between them would be charged to it.
    vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    round();
    vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
    // Divided as doubles to keep small fractions: a single 24-byte allocation in 1000 calls shows
    // as 0.024, where integer division would hide it as 0.
    state.counters["managed_bytes"] =
        static_cast<double>(after.bytes - before.bytes) / static_cast<double>(kOperations);
    state.counters["managed_allocations"] =
        static_cast<double>(after.allocations - before.allocations) / static_cast<double>(kOperations);
}

// A game object with its transform and a camera (a Behaviour).
GameObject& MakeShip()
{
    // The caller must destroy the returned object; both benchmarks do so as their last step.
    GameObject& go = CreateGameObject("Ship", "Transform", nullptr);
    AddComponentWithoutChecks(go, TypeOf<Camera>());
    return go;
}

void BM_GameObjectGetComponentOfT(benchmark::State& state)
{
    GameObject& go = MakeShip();
    // Fetched once outside the loops, so a call is timed without the cost of finding its
    // receiver's wrapper.
    auto* wrapper = static_cast<DorodEngine::GameObject_o*>(GetOrCreateScriptingWrapper(&go));
    auto engine = [&] {
        for (int64_t i = 0; i < kOperations; ++i)
            benchmark::DoNotOptimize(DorodEngine::GameObject_GetComponentOf<DorodEngine::Behaviour_o>(wrapper));
    };
    // Asks for Behaviour although the object holds a Camera, so the lookup has to match a base
    // type, as the managed call does.
    auto native = [&] {
        for (int64_t i = 0; i < kOperations; ++i)
            benchmark::DoNotOptimize(GetOrCreateScriptingWrapper(go.QueryComponentByType(TypeOf<Behaviour>())));
    };
    // One untimed round first, so that work done only on first use, such as creating the camera's
    // wrapper, falls outside both the timing and the allocation count.
    engine();
    BenchmarkRatio::Run(state, kOperations, engine, native);
    ReportManagedAllocations(state, engine);
    DestroyObjectHighLevel(&go);
}
BENCHMARK(BM_GameObjectGetComponentOfT);

void BM_ComponentGetComponentOfT(benchmark::State& state)
{
    GameObject& go = MakeShip();
    // The receiver is the transform while the answer is the camera beside it, so the search has to
    // cover the whole game object.
    auto* transform = static_cast<DorodEngine::Component_o*>(GetOrCreateScriptingWrapper(go.QueryTransform()));
    auto engine = [&] {
        for (int64_t i = 0; i < kOperations; ++i)
            benchmark::DoNotOptimize(DorodEngine::Component_GetComponentOf<DorodEngine::Behaviour_o>(transform));
    };
    // Held outside the loop: the baseline pays for GetGameObject on each call, but not for
    // QueryTransform.
    Transform* nativeTransform = go.QueryTransform();
    auto native = [&] {
        for (int64_t i = 0; i < kOperations; ++i)
            benchmark::DoNotOptimize(GetOrCreateScriptingWrapper(
                nativeTransform->GetGameObject().QueryComponentByType(TypeOf<Behaviour>())));
    };
    engine();
    BenchmarkRatio::Run(state, kOperations, engine, native);
    ReportManagedAllocations(state, engine);
    DestroyObjectHighLevel(&go);
}
BENCHMARK(BM_ComponentGetComponentOfT);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &SetUpScripting, &TearDownScripting);
}
