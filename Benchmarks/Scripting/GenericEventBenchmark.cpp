// A typed event's invoke (DorodEvent<int> with runtime listeners, through the
// run list and each call's typed invoke) against raising a raw delegate of
// the same listeners (one DorodAction<int> combined over them), in
// alternating rounds.

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

#include <benchmark/benchmark.h>

using namespace DorodEngine;

namespace
{
// Invokes per round on either side. With 4 listeners a round makes 4 * 256 = 1024 calls of
// Counter_Add.
const int64_t kInvokesPerRound = 256;

// One list feeds both VO_FIELDS in the struct and VO_DEFINE_CLASS below, so the C++ layout and the
// class description cannot drift apart.
#define COUNTER_FIELDS(FIELD, STATIC) FIELD(int64_t, m_Total, vo::kFieldPublic)
struct Counter_o : vo::Vo2ZozObject
{
    VO_FIELDS(COUNTER_FIELDS)
    VO_CLASS();
};
// The sum is 64-bit while the argument is 32-bit, so long runs don't overflow it.
void Counter_Add(Counter_o* self, int32_t value)
{
    self->m_Total += value;
}
// The benchmark finds this method by the name "Add" and its one parameter; renaming it here means
// changing that lookup too.
#define COUNTER_METHODS(METHOD) METHOD(Add, Counter_Add, vo::kMethodPublic)
VO_DEFINE_CLASS(Counter_o, vo::NoStatics, "GenericEventBenchmark.dll", "", "Counter", vo::ObjectParent,
                vo::kClassPublic, COUNTER_FIELDS, COUNTER_METHODS, nullptr)

void BM_TypedEventInvokeVsRawDelegate(benchmark::State& state)
{
    const int listeners = static_cast<int>(state.range(0));
    // The action closed over Int32, which has to agree with the int32_t that Counter_Add takes and
    // with the event's own type argument.
    vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Int32());
    const vo::MethodInfo* add = vo::ClassGetMethod(Counter_o::vo_Class(), "Add", 1);
    auto* counter = static_cast<Counter_o*>(vo::ObjectNewChecked(Counter_o::vo_Class()));
    DorodEvent1_o* event = DorodEvent1_New(vo::corlib::Int32());
    vo::Vo2ZozDelegate* raw = nullptr;
    for (int i = 0; i < listeners; ++i)
    {
        // Each pass makes a new delegate, but all share one counter and one method, so listeners
        // differ in number and not in work.
        auto* action = static_cast<DorodAction1_o*>(vo::DelegateCreate(actionClass, counter, add));
        event->AddListener(action);
        // The delegate just added to the event also joins raw, which starts as null. After 4
        // passes both sides reach the same 4 listeners.
        raw = vo::DelegateCombine(raw, action);
    }
    // Keep everything reachable while the benchmark runs.
    uint32_t handles[3] = {vo::GCHandleNew(counter, vo::kGCHandleKindStrong),
                           vo::GCHandleNew(event, vo::kGCHandleKindStrong),
                           vo::GCHandleNew(raw, vo::kGCHandleKindStrong)};
    int32_t value = 1;
    BenchmarkRatio::Run(
        state, kInvokesPerRound,
        [&] {
            for (int64_t i = 0; i < kInvokesPerRound; ++i)
                DorodEvent1_Invoke(event, &value);
        },
        [&] {
            for (int64_t i = 0; i < kInvokesPerRound; ++i)
            {
                // InvokeWithSlots takes an array of argument pointers. With a single argument, the
                // address of one pointer serves as an array of length one.
                void* slot = &value;
                static_cast<DorodAction1_o*>(raw)->InvokeWithSlots(&slot);
            }
        });
    // Uses the total after the run, so the additions count as observed work.
    benchmark::DoNotOptimize(counter->m_Total);
    for (uint32_t h : handles)
        vo::GCHandleFree(h);
}
// The arguments arrive as state.range(0), giving one run with a single listener and one with four.
BENCHMARK(BM_TypedEventInvokeVsRawDelegate)->Arg(1)->Arg(4);
} // namespace

int main(int argc, char** argv)
{
    // The runtime is initialized before any class is registered. Counter_o belongs to this
    // benchmark, so it is registered here by hand.
    return RunEngineBenchmarks(argc, argv, [] {
        vo::Initialize();
        RegisterCoreModuleClasses();
        vo::RegisterClass(Counter_o::vo_Class());
    });
}
