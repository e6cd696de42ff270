// Typed virtual and interface calls (a closed generic interface among them)
// and typed delegate invocations against a direct C++ call of the same
// compiled function, and one step of a coroutine body against the
// hand-written MoveNext state machine it replaces (both stepped through
// IEnumerator). managed_allocs_per_call counts the collector's allocations
// per call over one extra round (0 is the goal).
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <benchmark/benchmark.h>

namespace
{
// Calls per round. It is also the divisor for the allocation counter and the lead that
// BM_CoroutineStep expects of one enumerator over the other.
constexpr int64_t kTypedCallsPerRound = 1000;

struct TypedBase_o : vo::Vo2ZozObject
{
#define TYPEDBASE_FIELDS(FIELD, STATIC) FIELD(int32_t, value, vo::kFieldPublic)
    VO_FIELDS(TYPEDBASE_FIELDS)
    VO_CLASS();
};
// Adds no field of its own; value is inherited from TypedBase_o, and the override below reads it
// there.
struct TypedDerived_o : TypedBase_o
{
    VO_CLASS();
};
struct ITypedGet_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// Gives the abstract Get a function with the right signature: the object first, then the managed
// parameter. Calls through the interface land on the implementing class's method, not here.
int32_t TypedGet_Stub(vo::Vo2ZozObject*, int32_t)
{
    return 0;
}
// Subtracts where the override adds, so the two can be told apart: with value 3 and x 4 this gives
// -1 and TypedDerived_Get gives 7. The benchmarks create only TypedDerived_o objects, so a virtual
// call should not end here.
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
    // Static, so the pointer handed to SetClassInterfaces stays valid after the hook returns.
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = ITypedGet_o::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
// The same name and signature as the base's Get, so this one method serves both as the override of
// TypedBase.Get and as the implementation of ITypedGet.Get. Renaming it or changing its signature
// would break both call paths.
#define TYPEDDERIVED_METHODS(METHOD) METHOD(Get, TypedDerived_Get, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(TypedDerived_o, vo::NoStatics, "Benchmarks.dll", "", "TypedDerived", TypedBase_o, vo::kClassPublic,
                VO_NO_FIELDS, TYPEDDERIVED_METHODS, &TypedDerived_Hook)

// Managed allocations per operation of round (which does n operations).
template <class Round> double AllocationsPerOperation(Round round, int64_t n)
{
    // The counters are read into copies on either side of the round, and only the difference
    // counts. For example, 1000 allocations over 1000 operations give 1.0, and none give 0.
    // Allocations made elsewhere in the process during the round would be counted as well.
    vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    round();
    vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
    return static_cast<double>(after.allocations - before.allocations) / static_cast<double>(n);
}

// declared is the method as the call site names it, on the base class or on the interface. The
// object is a TypedDerived_o either way, so both benchmarks should reach TypedDerived_Get and can
// share one baseline that calls it directly.
void TypedCallBenchmark(benchmark::State& state, const vo::MethodInfo* declared)
{
    auto* object = static_cast<TypedDerived_o*>(vo::ObjectNewChecked(TypedDerived_o::vo_Class()));
    object->value = 3;
    int32_t sink = 0;
    // Kept as a named lambda because it runs twice over: in the timed rounds, and once more for
    // the allocation count.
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
    // Counted in a round of its own after the timing, so reading the counters costs the measured
    // rounds nothing.
    state.counters["managed_allocs_per_call"] = AllocationsPerOperation(engine, kTypedCallsPerRound);
}

void BM_TypedVirtualCall(benchmark::State& state)
{
    vo::Initialize();
    // The method is looked up once, before the loop, so the timing covers dispatch and not the
    // search by name.
    TypedCallBenchmark(state, vo::FindMethod<int32_t(int32_t)>(TypedBase_o::vo_Class(), "Get"));
}
BENCHMARK(BM_TypedVirtualCall);

void BM_TypedInterfaceCall(benchmark::State& state)
{
    vo::Initialize();
    // The lookup goes to the interface's own Get. From there CallVirtual has to find the slot that
    // the object's class gives to that interface.
    TypedCallBenchmark(state, vo::FindMethod<int32_t(int32_t)>(ITypedGet_o::vo_Class(), "Get"));
}
BENCHMARK(BM_TypedInterfaceCall);

// interface IGenericGet<T> { int Get(T x); }
// class GenericGetter : IGenericGet<int>, IGenericGet<string>: the call goes
// through the closing over Int32.
struct IGenericGet_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// TypeParam<0> stands for T in the signature. Closing the interface over Int32 puts int in its
// place, which is why the closed class can be searched for int32_t(int32_t).
int32_t IGenericGet_Stub(vo::Vo2ZozObject*, vo::TypeParam<0>*)
{
    return 0;
}
void IGenericGet_Hook(vo::ClassInfo* k)
{
    // Marks the class as an open definition, the form that IGenericGetOf closes over an argument.
    k->isGenericDefinition = true;
}
#define IGENERICGET_METHODS(METHOD) \
    METHOD(Get, IGenericGet_Stub, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodAbstract)
VO_DEFINE_CLASS(IGenericGet_o, vo::NoStatics, "Benchmarks.dll", "", "IGenericGet`1", vo::NoParent,
                vo::kClassPublic | vo::kClassInterface | vo::kClassAbstract, VO_NO_FIELDS, IGENERICGET_METHODS,
                &IGenericGet_Hook)
vo::ClassInfo* IGenericGetOf(vo::ClassInfo* argument)
{
    // The runtime takes an array of type arguments; the address of the single parameter serves as
    // an array of one.
    return vo::GenericClassGetWithArguments(IGenericGet_o::vo_Class(), &argument, 1);
}
struct GenericGetter_o : vo::Vo2ZozObject
{
    // Written by hand here rather than through VO_FIELDS, so its name and type must be kept in
    // step with GENERICGETTER_FIELDS below.
    int32_t value;
    VO_CLASS();
};
__attribute__((noinline)) int32_t GenericGetter_GetInt(GenericGetter_o* self, int32_t x)
{
    benchmark::ClobberMemory();
    return self->value + x;
}
// Leaves x out of the result on purpose of telling the overloads apart: with value 3 it returns 3,
// while GenericGetter_GetInt with x 4 returns 7.
int32_t GenericGetter_GetString(GenericGetter_o* self, vo::Vo2ZozString*)
{
    return self->value;
}
void GenericGetter_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[2];
    // The closing over String comes first, so the Int32 one used by the benchmark is not simply
    // the first interface in the list.
    s_Interfaces[0] = IGenericGetOf(vo::corlib::String());
    s_Interfaces[1] = IGenericGetOf(vo::corlib::Int32());
    vo::SetClassInterfaces(k, s_Interfaces, 2);
}
#define GENERICGETTER_FIELDS(FIELD, STATIC) FIELD(int32_t, value, vo::kFieldPublic)
// Two methods named Get that differ only in their parameter. The string one is listed first, so a
// match by name alone would meet the wrong overload; the parameter type has to decide.
#define GENERICGETTER_METHODS(METHOD)                                                      \
    METHOD(Get, GenericGetter_GetString, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal) \
    METHOD(Get, GenericGetter_GetInt, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodFinal)
VO_DEFINE_CLASS(GenericGetter_o, vo::NoStatics, "Benchmarks.dll", "", "GenericGetter", vo::ObjectParent,
                vo::kClassPublic, GENERICGETTER_FIELDS, GENERICGETTER_METHODS, &GenericGetter_Hook)

void BM_ClosedGenericInterfaceCall(benchmark::State& state)
{
    // Must precede IGenericGetOf, which needs the runtime's own Int32 class to close the
    // interface.
    vo::Initialize();
    vo::ClassInfo* getInt = IGenericGetOf(vo::corlib::Int32());
    // Once, as a call site does: the closed interface's Get(Int32).
    const vo::MethodInfo* get = vo::FindMethod<int32_t(int32_t)>(getInt, "Get");
    auto* object = static_cast<GenericGetter_o*>(vo::ObjectNewChecked(GenericGetter_o::vo_Class()));
    object->value = 3;
    int32_t sink = 0;
    auto engine = [&] {
        for (int64_t i = 0; i < kTypedCallsPerRound; ++i)
            sink += vo::CallVirtual<int32_t(int32_t)>(object, get, static_cast<int32_t>(i));
        benchmark::DoNotOptimize(sink);
    };
    auto baseline = [&] {
        for (int64_t i = 0; i < kTypedCallsPerRound; ++i)
            sink += GenericGetter_GetInt(object, static_cast<int32_t>(i));
        benchmark::DoNotOptimize(sink);
    };
    BenchmarkRatio::Run(state, kTypedCallsPerRound, engine, baseline);
    state.counters["managed_allocs_per_call"] = AllocationsPerOperation(engine, kTypedCallsPerRound);
    // Checks the dispatch after the timing, this time by interface and slot number. Slot 0 is Get,
    // the interface's only method, and value 3 plus 4 must give 7.
    int32_t check = vo::CallInterface<int32_t(int32_t)>(object, getInt, 0, 4);
    if (check != 7)
        state.SkipWithError("the closed interface's slot does not reach Get(int)");
}
BENCHMARK(BM_ClosedGenericInterfaceCall);

// A delegate of int Func(int) over TypedDerived.Get (a virtual, so the
// invoke resolves the target's override as compiled code's Invoke does).
struct MulticastParent
{
    // VO_DEFINE_CLASS takes its parent as a type with a static vo_Class(). The runtime offers this
    // class through a function, so this small type carries it.
    static vo::ClassInfo* vo_Class() { return vo::corlib::MulticastDelegate(); }
};
// Declares no methods, so the signature int(int) is stated where the delegate is invoked, by the
// template argument of InvokeDelegate, and must match the target's.
struct BenchFunc_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
VO_DEFINE_CLASS(BenchFunc_o, vo::NoStatics, "Benchmarks.dll", "", "BenchFunc", MulticastParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

// arg 0: the typed invoke of compiled code; arg 1: the reflective one
// (argument array, invoker, boxed result), for comparison.
void BM_DelegateInvoke(benchmark::State& state)
{
    vo::Initialize();
    auto* object = static_cast<TypedDerived_o*>(vo::ObjectNewChecked(TypedDerived_o::vo_Class()));
    object->value = 3;
    // Bound to the base's Get with a TypedDerived_o as target, so the invocation has to arrive at
    // the override for the baseline to be a fair match.
    vo::Vo2ZozDelegate* d = vo::DelegateCreate(BenchFunc_o::vo_Class(), object,
                                               vo::FindMethod<int32_t(int32_t)>(TypedBase_o::vo_Class(), "Get"));
    bool reflective = state.range(0) != 0;
    int32_t sink = 0;
    // The choice of path stays outside the loop: the loop holds the
    // invocation alone, as the baseline's holds the call alone.
    auto engine = [&] {
        // A local copy, so the loops need not read the pointer through the by-reference capture on
        // each call.
        vo::Vo2ZozDelegate* invoked = d;
        if (reflective)
            for (int64_t i = 0; i < kTypedCallsPerRound; ++i)
            {
                int32_t x = static_cast<int32_t>(i);
                void* args[] = {&x};
                // The int result comes back in a box, and Unbox gives a pointer to the value
                // inside it. This is the form in which managed_allocs_per_call is expected to be
                // above 0.
                sink += *static_cast<int32_t*>(vo::Unbox(vo::DelegateInvoke(invoked, args)));
            }
        else
            for (int64_t i = 0; i < kTypedCallsPerRound; ++i)
                sink += vo::InvokeDelegate<int32_t(int32_t)>(invoked, static_cast<int32_t>(i));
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
BENCHMARK(BM_DelegateInvoke)->Arg(0)->Arg(1);

// One step: record the step number, yield null.
struct StepCounter
{
    // The index of the latest step, not a count: it is 0 after the first step and n - 1 after n
    // steps.
    int32_t steps;
};
vo::Enumerator CountingBody(StepCounter* counter)
{
    // There is no end condition, so the body never finishes and can be stepped for as many rounds
    // as the timing takes. The counter is a plain pointer and must outlive the enumerator.
    for (int32_t i = 0;; ++i)
    {
        counter->steps = i;
        co_yield nullptr;
    }
}

// Here state 0 means not yet started and 1 means stopped at the yield. The counter is held as
// void* because it points to native memory, not to a managed object.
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
// One call runs the body up to its next yield. The first, in state 0, sets i to 0, records 0 and
// moves to state 1; the second raises i to 1 and records 1. This matches CountingBody step for
// step.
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
        // A finished enumerator would land here. The loop is endless, so no step ever sets such a
        // state.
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
// Does nothing; it is there so that each member of IEnumerator has an implementation.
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
    // Looked up on the interface and used for both objects, so both sides pay the same dispatch
    // and the ratio compares the bodies.
    const vo::MethodInfo* moveNext = vo::ClassGetMethod(vo::corlib::IEnumerator(), "MoveNext", 0);
    StepCounter fromBody{};
    StepCounter fromHand{};
    vo::Vo2ZozObject* body = CountingBody(&fromBody);
    // state is not set here, so the first MoveNext relies on a new object starting with state 0.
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
    // The allocation count stepped the coroutine for one extra round, so it must be exactly 1000
    // ahead. After one timed round each, for instance, the body stands at 1999 and the
    // hand-written one at 999.
    if (fromBody.steps != fromHand.steps + static_cast<int32_t>(kTypedCallsPerRound))
        state.SkipWithError("the two enumerators took different numbers of steps");
}
BENCHMARK(BM_CoroutineStep);
} // namespace

BENCHMARK_MAIN();
