// Wrapper lookup of an engine object (the wrapper exists; the wrapper is made
// and bound) and an internal call through a managed wrapper's cached slot,
// each beside a direct C++ call (for the made wrapper: the managed
// allocation alone) in the same run.
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>


namespace
{
constexpr int64_t kOperations = 1000;

// A mono manager with the core module open, once; then a new camera.
Camera* Setup()
{
    // Each benchmark calls Setup, and the library may enter a benchmark more than once, so the
    // static keeps the startup to one run per process. The steps build on each other: engine
    // classes, then the scripting runtime, then the managed assemblies, then the manager object.
    static MonoManager* s_Manager = nullptr;
    if (s_Manager == nullptr)
    {
        StartEngineClassesForTests();
        InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
        RegisterManagedAssemblies();
        s_Manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The names have to be in the list, and the manager set as kMonoManager, before
        // AwakeAfterLoad runs below.
        s_Manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
        s_Manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
        SetGameManager(kMonoManager, s_Manager);
        s_Manager->AwakeAfterLoad(0);
    }
    // A fresh camera on every call, with no wrapper bound yet. The two wrapper benchmarks destroy
    // theirs when they finish.
    return static_cast<Camera*>(
        Object::Produce(TypeOf<Camera>(), TypeOf<Camera>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// The least a lookup could cost: one real call and one load. The barrier forces the slot to be
// read again on each call.
__attribute__((noinline)) ScriptingObjectPtr DirectGet(ScriptingObjectPtr* slot)
{
    benchmark::ClobberMemory();
    return *slot;
}

void BM_WrapperLookupExisting(benchmark::State& state)
{
    Camera* camera = Setup();
    // Makes and binds the wrapper before timing starts, so every measured call finds an existing
    // one.
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(camera);
    ScriptingObjectPtr slot = wrapper;
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(GetOrCreateScriptingWrapper(camera));
        },
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(DirectGet(&slot));
        });
    DestroySingleObject(camera);
}
BENCHMARK(BM_WrapperLookupExisting);

void BM_WrapperLookupCreated(benchmark::State& state)
{
    Camera* camera = Setup();
    // The baseline allocates plain Behaviour_o instances, with no lookup and no binding to a
    // native object. The unbinding store in the measured loop has no counterpart there.
    ScriptingClassPtr klass = DorodEngine::Behaviour_o::vo_Class();
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
            {
                // Each pass starts with no wrapper bound: the camera is new on the first, and the
                // line below clears the binding for the next. That holds across rounds too.
                benchmark::DoNotOptimize(GetOrCreateScriptingWrapper(camera));
                // Unbind, so that the next lookup makes a new wrapper.
                camera->SetCachedScriptingObject(nullptr);
            }
        },
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(ScriptingObjectNew(klass));
        });
    DestroySingleObject(camera);
}
BENCHMARK(BM_WrapperLookupCreated);

__attribute__((noinline)) int32_t Native_Add(int32_t a, int32_t b)
{
    benchmark::ClobberMemory();
    return a + b;
}
typedef int32_t (*AddFn)(int32_t, int32_t);
// Kept out of line so the loop calls it as a function with a single slot of its own. The ratio
// then shows the cost of this extra layer over calling Native_Add directly.
__attribute__((noinline)) int32_t Wrapper_Add(int32_t a, int32_t b)
{
    return VO_INTERNAL_CALL(AddFn, "DorodEngine.Benchmark::Add(System.Int32,System.Int32)")(a, b);
}

void BM_InternalCallThroughCachedSlot(benchmark::State& state)
{
    Setup();
    // Must come before the first Wrapper_Add, which looks the name up. It is registered without
    // the parameter list that the wrapper's string carries.
    ScriptingAddInternalCall("DorodEngine.Benchmark::Add", reinterpret_cast<const void*>(&Native_Add));
    // Fills the slot, so the name lookup stays out of the timed rounds.
    Wrapper_Add(1, 2);
    BenchmarkRatio::Run(
        state, kOperations,
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(Wrapper_Add(static_cast<int32_t>(i), 1));
        },
        [&] {
            for (int64_t i = 0; i < kOperations; ++i)
                benchmark::DoNotOptimize(Native_Add(static_cast<int32_t>(i), 1));
        });
}
BENCHMARK(BM_InternalCallThroughCachedSlot);
} // namespace

BENCHMARK_MAIN();
