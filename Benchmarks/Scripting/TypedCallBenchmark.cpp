// Typed virtual and interface calls against a direct C++ call of the same
// compiled function, and one step of a coroutine body against the
// hand-written MoveNext state machine it replaces (both stepped through
// IEnumerator). managed_allocs_per_call counts the collector's allocations
// per call over one extra round (0 is the goal).
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int64_t kTypedCallsPerRound = 1000;

struct TypedBase_o : vo::Vo2ZozObject
{
#define TYPEDBASE_FIELDS(FIELD, STATIC) FIELD(int32_t, value, vo::kFieldPublic)
    VO_FIELDS(TYPEDBASE_FIELDS)
    VO_CLASS();
};
struct TypedDerived_o : TypedBase_o
{
    VO_CLASS();
};
struct ITypedGet_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

int32_t TypedGet_Stub(vo::Vo2ZozObject*, int32_t)
{
    return 0;
}
int32_t TypedBase_Get(TypedBase_o* self, int32_t x)
{
    return self->value - x;
}
// The body both ways call: not inlined into the direct call either.
__attribute__((noinline)) int32_t TypedDerived_Get(TypedDerived_o* self, int32_t x)
{
    benchmark::ClobberMemory();
    return self->value + x;
}

#define ITYPEDGET_METHODS(METHOD) \
    METHOD(Get, TypedGet_Stub, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract)
VO_DEFINE_CLASS(ITypedGet_o, vo::NoStatics, "Benchmarks.dll", "", "ITypedGet", vo::NoParent,
                vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract, VO_NO_FIELDS, ITYPEDGET_METHODS, nullptr)
#define TYPEDBASE_METHODS(METHOD) METHOD(Get, TypedBase_Get, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(TypedBase_o, vo::NoStatics, "Benchmarks.dll", "", "TypedBase", vo::ObjectParent, vo::kClassPublic,
                TYPEDBASE_FIELDS, TYPEDBASE_METHODS, nullptr)
void TypedDerived_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = ITypedGet_o::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
#define TYPEDDERIVED_METHODS(METHOD) METHOD(Get, TypedDerived_Get, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(TypedDerived_o, vo::NoStatics, "Benchmarks.dll", "", "TypedDerived", TypedBase_o, vo::kClassPublic,
                VO_NO_FIELDS, TYPEDDERIVED_METHODS, &TypedDerived_Hook)

// Managed allocations per operation of round (which does n operations).
template <class Round> double AllocationsPerOperation(Round round, int64_t n)
{
    vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    round();
    vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
    return static_cast<double>(after.allocations - before.allocations) / static_cast<double>(n);
}

void TypedCallBenchmark(benchmark::State& state, const vo::MethodInfo* declared)
{
    auto* object = static_cast<TypedDerived_o*>(vo::ObjectNewChecked(TypedDerived_o::vo_Class()));
    object->value = 3;
    int32_t sink = 0;
    auto engine = [&] {
        for (int64_t i = 0; i < kTypedCallsPerRound; ++i)
            sink += vo::CallVirtual<int32_t(int32_t)>(object, declared, static_cast<int32_t>(i));
        benchmark::DoNotOptimize(sink);
    };
    auto baseline = [&] {
        for (int64_t i = 0; i < kTypedCallsPerRound; ++i)
            sink += TypedDerived_Get(object, static_cast<int32_t>(i));
        benchmark::DoNotOptimize(sink);
    };
    BenchmarkRatio::Run(state, kTypedCallsPerRound, engine, baseline);
    state.counters["managed_allocs_per_call"] = AllocationsPerOperation(engine, kTypedCallsPerRound);
}

void BM_TypedVirtualCall(benchmark::State& state)
{
    vo::Initialize();
    TypedCallBenchmark(state, vo::FindMethod<int32_t(int32_t)>(TypedBase_o::vo_Class(), "Get"));
}
BENCHMARK(BM_TypedVirtualCall);

void BM_TypedInterfaceCall(benchmark::State& state)
{
    vo::Initialize();
    TypedCallBenchmark(state, vo::FindMethod<int32_t(int32_t)>(ITypedGet_o::vo_Class(), "Get"));
}
BENCHMARK(BM_TypedInterfaceCall);

// One step: record the step number, yield null.
struct StepCounter
{
    int32_t steps;
};
vo::Enumerator CountingBody(StepCounter* counter)
{
    for (int32_t i = 0;; ++i)
    {
        counter->steps = i;
        co_yield nullptr;
    }
}

struct HandCounter_o : vo::Vo2ZozObject
{
#define HANDCOUNTER_FIELDS(FIELD, STATIC)            \
    FIELD(int32_t, state, vo::kFieldPrivate)         \
    FIELD(int32_t, i, vo::kFieldPrivate)             \
    FIELD(void*, counter, vo::kFieldPrivate)         \
    FIELD(vo::Vo2ZozObject*, current, vo::kFieldPrivate)
    VO_FIELDS(HANDCOUNTER_FIELDS)
    VO_CLASS();
};
bool HandCounter_MoveNext(HandCounter_o* self)
{
    switch (self->state)
    {
    case 0:
        self->i = 0;
        break;
    case 1:
        ++self->i;
        break;
    default:
        return false;
    }
    static_cast<StepCounter*>(self->counter)->steps = self->i;
    self->current = nullptr;
    self->state = 1;
    return true;
}
vo::Vo2ZozObject* HandCounter_get_Current(HandCounter_o* self)
{
    return self->current;
}
void HandCounter_Reset(HandCounter_o*)
{
}
void HandCounter_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = vo::corlib::IEnumerator();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
#define HANDCOUNTER_METHODS(METHOD)                                                       \
    METHOD(MoveNext, HandCounter_MoveNext, vo::kMethodPublic | vo::kMethodVirtual)       \
    METHOD(get_Current, HandCounter_get_Current, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(Reset, HandCounter_Reset, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(HandCounter_o, vo::NoStatics, "Benchmarks.dll", "", "HandCounter", vo::ObjectParent,
                vo::kClassPublic, HANDCOUNTER_FIELDS, HANDCOUNTER_METHODS, &HandCounter_Hook)

void BM_CoroutineStep(benchmark::State& state)
{
    vo::Initialize();
    const vo::MethodInfo* moveNext = vo::ClassGetMethod(vo::corlib::IEnumerator(), "MoveNext", 0);
    StepCounter fromBody{};
    StepCounter fromHand{};
    vo::Vo2ZozObject* body = CountingBody(&fromBody);
    auto* hand = static_cast<HandCounter_o*>(vo::ObjectNewChecked(HandCounter_o::vo_Class()));
    hand->counter = &fromHand;
    bool sink = false;
    auto engine = [&] {
        for (int64_t i = 0; i < kTypedCallsPerRound; ++i)
            sink ^= vo::CallVirtual<bool()>(body, moveNext);
        benchmark::DoNotOptimize(sink);
    };
    auto baseline = [&] {
        for (int64_t i = 0; i < kTypedCallsPerRound; ++i)
            sink ^= vo::CallVirtual<bool()>(hand, moveNext);
        benchmark::DoNotOptimize(sink);
    };
    BenchmarkRatio::Run(state, kTypedCallsPerRound, engine, baseline);
    state.counters["managed_allocs_per_call"] = AllocationsPerOperation(engine, kTypedCallsPerRound);
    if (fromBody.steps != fromHand.steps + static_cast<int32_t>(kTypedCallsPerRound))
        state.SkipWithError("the two enumerators took different numbers of steps");
}
BENCHMARK(BM_CoroutineStep);
} // namespace

BENCHMARK_MAIN();
