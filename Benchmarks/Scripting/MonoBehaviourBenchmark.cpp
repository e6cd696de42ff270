// Script components per frame and coroutine resumption, each beside a C++
// baseline in the same run: 10^4 behaviours with an empty Update through the
// behaviour manager against as many empty calls through function pointers;
// 10^3 coroutines resumed by the after-Update delayed-call pass against as
// many direct calls of their MoveNext.
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using DorodEngine::MonoBehaviour_o;

// The script class attached in all the benchmarks here. It adds no fields, and its only method is
// the empty Update from the table below, so a timed pass measures the cost of reaching the method
// and not work done in it.
struct EmptyUpdate_o : MonoBehaviour_o
{
    VO_CLASS();
};
void EmptyUpdate_Update(EmptyUpdate_o*)
{
}
#define EMPTYUPDATE_METHODS(METHOD) METHOD(Update, EmptyUpdate_Update, vo::kMethodPrivate)
VO_DEFINE_CLASS(EmptyUpdate_o, vo::NoStatics, "Bench.dll", "", "EmptyUpdate", MonoBehaviour_o, vo::kClassPublic,
                VO_NO_FIELDS, EMPTYUPDATE_METHODS, nullptr)

// An enumerator that yields null forever.
struct Forever_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// Always returning true means the enumerator never finishes, so the same coroutines remain
// available in every round. The noinline attribute keeps the baseline's direct calls real calls;
// inlined, the loop would shrink to almost nothing.
__attribute__((noinline)) bool Forever_MoveNext(Forever_o*)
{
    return true;
}
vo::Vo2ZozObject* Forever_get_Current(Forever_o*)
{
    return nullptr;
}
void Forever_Reset(Forever_o*)
{
}
// Gives the class its interface list, with IEnumerator as the one entry. The array is static
// because the class info keeps the pointer after this function returns; the entry is assigned on
// each call, not in an initializer.
void Forever_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    k->interfaces = s_Interfaces;
    k->interfaceCount = 1;
}
#define FOREVER_METHODS(METHOD)                                                    \
    METHOD(MoveNext, Forever_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)     \
    METHOD(get_Current, Forever_get_Current, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(Reset, Forever_Reset, vo::kMethodPublic | vo::kMethodVirtual)
// Unlike EmptyUpdate, this class passes a hook as the last argument, since the method table alone
// doesn't say that it implements IEnumerator.
VO_DEFINE_CLASS(Forever_o, vo::NoStatics, "Bench.dll", "", "Forever", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, FOREVER_METHODS, &Forever_Hook)

TimeManager* s_Time = nullptr;
// Set by Setup along with s_Time. The coroutine benchmark drives both directly, in place of a full
// engine frame.
DelayedCallManager* s_Calls = nullptr;

// Brings up the engine classes, the scripting runtime and the managers the benchmarks use. The
// state belongs to the whole process, so the static flag turns every call after the first into a
// no-op; each benchmark can call it without knowing which one runs first. The flag is a plain
// bool, so calls are expected from one thread.
void Setup()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    StartEngineClassesForTests();
    InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr);
    RegisterManagedAssemblies();
    // The benchmark classes are registered before the MonoManager is produced and woken, and
    // before FillManagerClassTable runs.
    vo::RegisterClass(EmptyUpdate_o::vo_Class());
    vo::RegisterClass(Forever_o::vo_Class());
    auto* manager = static_cast<MonoManager*>(
        Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // The names go in before AwakeAfterLoad, so the manager already holds its assembly list when
    // it wakes.
    manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    FillManagerClassTable();
    s_Time = static_cast<TimeManager*>(
        Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemManager, kCreateObjectDefault));
    s_Calls = static_cast<DelayedCallManager*>(Object::Produce(TypeOf<DelayedCallManager>(),
                                                               TypeOf<DelayedCallManager>(), kInstanceIDNone,
                                                               kMemManager, kCreateObjectDefault));
    // The same two objects are kept in the statics and installed as the engine's managers, so a
    // frame count set through s_Time is the one seen by engine code that looks the manager up.
    SetGameManager(kTimeManager, s_Time);
    SetGameManager(kDelayedCallManager, s_Calls);
    InstallScriptComponentHooks();
}

struct Native
{
    int value;
};
// The memory clobber gives the empty body an effect the compiler must respect, and noinline keeps
// the call itself. Without them the baseline loop could be removed.
__attribute__((noinline)) void EmptyNative(Native*)
{
    benchmark::ClobberMemory();
}

void BM_ScriptUpdatePerFrame(benchmark::State& state)
{
    Setup();
    const int64_t count = 10000;
    std::vector<GameObject*> objects;
    for (int64_t i = 0; i < count; ++i)
    {
        GameObject& go = CreateGameObjectWithHideFlags("Script", true, 0, nullptr);
        // The script class is handed over directly with the component type, so no script asset or
        // class name is involved in attaching it.
        AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), EmptyUpdate_o::vo_Class(), nullptr);
        objects.push_back(&go);
    }
    // Done outside the timing, so the one-time cost of starting 10,000 behaviours doesn't land in
    // the first measured round.
    GetBehaviourManager().Update(); // starts them
    std::vector<Native> natives(static_cast<size_t>(count));
    // Every entry holds the same function. The baseline therefore pays for loading a pointer and
    // making an indirect call, with a different argument each time.
    std::vector<void (*)(Native*)> calls(static_cast<size_t>(count), &EmptyNative);
    BenchmarkRatio::Run(
        state, count, [&] { GetBehaviourManager().Update(); },
        [&] {
            for (size_t i = 0; i < calls.size(); ++i)
                calls[i](&natives[i]);
        });
    // All benchmarks in the process share one behaviour manager. Behaviours left alive here would
    // be updated in the next benchmark's rounds too and inflate its result.
    for (GameObject* go : objects)
        DestroyObjectHighLevel(go);
}
BENCHMARK(BM_ScriptUpdatePerFrame)->Unit(benchmark::kMicrosecond);

// The same engine pass against a baseline shaped like the managers' walk: a
// linked list of separately allocated objects (spread by the allocations
// between them, as behaviours sit between their game objects, transforms
// and managed instances) and one virtual call on each.
struct ScatteredNode
{
    virtual ~ScatteredNode() = default;
    virtual void Tick() { benchmark::ClobberMemory(); }
    ScatteredNode* next = nullptr;
};

void BM_ScriptUpdatePerFrameAgainstScatteredCalls(benchmark::State& state)
{
    Setup();
    const int64_t count = 10000;
    std::vector<GameObject*> objects;
    std::vector<std::unique_ptr<ScatteredNode>> nodes;
    std::vector<std::unique_ptr<char[]>> spacers;
    ScatteredNode* head = nullptr;
    ScatteredNode* tail = nullptr;
    for (int64_t i = 0; i < count; ++i)
    {
        GameObject& go = CreateGameObjectWithHideFlags("Script", true, 0, nullptr);
        AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), EmptyUpdate_o::vo_Class(), nullptr);
        objects.push_back(&go);
        nodes.push_back(std::make_unique<ScatteredNode>());
        // The spacers are kept in a vector until the function ends. If each were freed at once,
        // the allocator could reuse its block for the next node, and the nodes would end up close
        // together.
        spacers.push_back(std::make_unique<char[]>(512));
        ScatteredNode* node = nodes.back().get();
        // The first node becomes the head and later ones are linked after the tail, so the walk
        // visits them in order of creation.
        if (tail != nullptr)
            tail->next = node;
        else
            head = node;
        tail = node;
    }
    GetBehaviourManager().Update();
    BenchmarkRatio::Run(
        state, count, [&] { GetBehaviourManager().Update(); },
        [&] {
            // The address of the next node is known only once the current one has been loaded, so
            // cache misses can't overlap as freely as in a walk over an array.
            for (ScatteredNode* node = head; node != nullptr; node = node->next)
                node->Tick();
        });
    for (GameObject* go : objects)
        DestroyObjectHighLevel(go);
}
BENCHMARK(BM_ScriptUpdatePerFrameAgainstScatteredCalls)->Unit(benchmark::kMicrosecond);

void BM_CoroutineResume(benchmark::State& state)
{
    Setup();
    const int64_t count = 1000;
    GameObject& go = CreateGameObjectWithHideFlags("Owner", true, 0, nullptr);
    auto* owner = static_cast<MonoBehaviour*>(
        AddComponentUnchecked(go, TypeOf<MonoBehaviour>(), EmptyUpdate_o::vo_Class(), nullptr));
    std::vector<Forever_o*> enumerators;
    for (int64_t i = 0; i < count; ++i)
    {
        auto* e = static_cast<Forever_o*>(vo::ObjectNew(Forever_o::vo_Class()));
        enumerators.push_back(e);
        // All 1000 coroutines belong to one behaviour. Each gets its own enumerator, also kept in
        // the vector so that the baseline can call MoveNext on the very same objects.
        owner->StartCoroutineFromEnumerator(e);
    }
    int32_t frame = 1;
    BenchmarkRatio::Run(
        state, count,
        [&] {
            // The frame number moves on before each pass: the first round sets 2, the next 3. A
            // coroutine that yielded null waits for a later frame, so with an unchanged number the
            // pass could find nothing due and would time an empty walk.
            s_Time->SetFrameCount(++frame);
            s_Calls->Update(DelayedCallFramePass);
        },
        [&] {
            for (Forever_o* e : enumerators)
                benchmark::DoNotOptimize(Forever_MoveNext(e));
        });
    // The enumerators never end by themselves, so they are stopped explicitly before their owner
    // is destroyed.
    owner->StopAllCoroutines();
    DestroyObjectHighLevel(&go);
}
BENCHMARK(BM_CoroutineResume)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
