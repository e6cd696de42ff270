// Managed allocation against GC_MALLOC alone and malloc; an invoker call
// against a direct call; internal-call resolution, first (table lookup by
// signature) and cached (the wrapper's slot).
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <gc/gc.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{
struct Small_o : vo::Vo2ZozObject
{
// The list is expanded twice, by VO_FIELDS into the C++ members and by VO_DEFINE_CLASS into the
// class description, so a field added here reaches both.
#define SMALL_FIELDS(FIELD, STATIC) \
    FIELD(int32_t, a, vo::kFieldPublic) \
    FIELD(vo::Vo2ZozObject*, next, vo::kFieldPublic)
    VO_FIELDS(SMALL_FIELDS)
    VO_CLASS();
};

__attribute__((noinline)) int32_t Add(int32_t a, int32_t b)
{
    // noinline alone would still let the compiler see a pure function and fold or hoist repeated
    // calls. The barrier counts as a side effect, so each call is really made.
    benchmark::ClobberMemory();
    return a + b;
}
int32_t AddInstance(Small_o* self, int32_t b)
{
    return Add(self->a, b);
}
// The order matters: the benchmarks below pick methods by index, Add as methods[0] and AddInstance
// as methods[1].
#define SMALL_METHODS(METHOD)                                    \
    METHOD(Add, Add, vo::kMethodPublic | vo::kMethodStatic)      \
    METHOD(AddInstance, AddInstance, vo::kMethodPublic)
VO_DEFINE_CLASS(Small_o, vo::NoStatics, "Benchmarks.dll", "", "Small", vo::ObjectParent, vo::kClassPublic,
                SMALL_FIELDS, SMALL_METHODS, nullptr)

void Setup()
{
    vo::Initialize();
}

void BM_ManagedObjectNew(benchmark::State& state)
{
    Setup();
    vo::ClassInfo* k = Small_o::vo_Class();
    for (auto _ : state)
        benchmark::DoNotOptimize(vo::ObjectNew(k));
}
BENCHMARK(BM_ManagedObjectNew);

void BM_Baseline_GC_MALLOC(benchmark::State& state)
{
    Setup();
    // The size comes from the class, so the bare collector call asks for as many bytes as the
    // class gives for one instance. Setup has to run first, since the class and the collector are
    // both used here.
    size_t size = Small_o::vo_Class()->instanceSize;
    for (auto _ : state)
        benchmark::DoNotOptimize(GC_MALLOC(size));
}
BENCHMARK(BM_Baseline_GC_MALLOC);

// Needs no runtime, so there is no Setup. The free is inside the timed loop, which keeps memory
// flat but means the figure covers the pair, not the allocation alone.
void BM_Baseline_MallocFree(benchmark::State& state)
{
    size_t size = sizeof(Small_o);
    for (auto _ : state)
    {
        void* p = std::malloc(size);
        // Lets the pointer escape; otherwise the compiler may remove the malloc and free pair
        // altogether.
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_Baseline_MallocFree);

void BM_InvokerStaticCall(benchmark::State& state)
{
    Setup();
    const vo::MethodInfo* method = &Small_o::vo_Class()->methods[0];
    int32_t a = 1, b = 2;
    // The invoker takes one pointer per argument, each to the value itself, so a and b must
    // outlive the loop. The call computes 1 + 2.
    void* args[] = {&a, &b};
    vo::Vo2ZozObject* exception = nullptr;
    // The boxed result is the invoker's allocation; the unboxed form below
    // measures the thunk itself.
    for (auto _ : state)
        benchmark::DoNotOptimize(method->invoker(method, nullptr, args, &exception));
}
BENCHMARK(BM_InvokerStaticCall);

void BM_InvokerVoidInstanceCall(benchmark::State& state)
{
    Setup();
    auto* self = static_cast<Small_o*>(vo::ObjectNew(Small_o::vo_Class()));
    // AddInstance, which returns an int32_t, so this path carries a result; BM_InvokerMessageCall
    // measures a method that returns nothing.
    const vo::MethodInfo* method = &Small_o::vo_Class()->methods[1];
    int32_t b = 2;
    void* args[] = {&b};
    vo::Vo2ZozObject* exception = nullptr;
    // Through the runtime's entry with its checks, as the bridge calls it.
    for (auto _ : state)
        benchmark::DoNotOptimize(vo::RuntimeInvoke(method, self, args, &exception));
}
BENCHMARK(BM_InvokerVoidInstanceCall);

// The invoker without boxing: what every message call (void result) pays.
struct Ticker_o : vo::Vo2ZozObject
{
#define TICKER_FIELDS(FIELD, STATIC) FIELD(int32_t, a, vo::kFieldPublic)
    VO_FIELDS(TICKER_FIELDS)
    VO_CLASS();
};
void TickerTick(Ticker_o* self)
{
    benchmark::DoNotOptimize(self->a += 1);
    benchmark::ClobberMemory();
}
#define TICKER_METHODS(METHOD) METHOD(Tick, TickerTick, vo::kMethodPublic)
VO_DEFINE_CLASS(Ticker_o, vo::NoStatics, "Benchmarks.dll", "", "Ticker", vo::ObjectParent, vo::kClassPublic,
                TICKER_FIELDS, TICKER_METHODS, nullptr)

void BM_InvokerMessageCall(benchmark::State& state)
{
    Setup();
    auto* self = static_cast<Ticker_o*>(vo::ObjectNew(Ticker_o::vo_Class()));
    const vo::MethodInfo* method = &Ticker_o::vo_Class()->methods[0];
    vo::Vo2ZozObject* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(vo::RuntimeInvoke(method, self, nullptr, &exception));
}
BENCHMARK(BM_InvokerMessageCall);

void BM_Baseline_DirectMessageCall(benchmark::State& state)
{
    Setup();
    auto* self = static_cast<Ticker_o*>(vo::ObjectNew(Ticker_o::vo_Class()));
    // The volatile pointer is read again on each pass, so the compiler can neither inline
    // TickerTick nor drop the indirect call.
    void (*volatile fn)(Ticker_o*) = &TickerTick;
    for (auto _ : state)
        fn(self);
}
BENCHMARK(BM_Baseline_DirectMessageCall);

void BM_Baseline_DirectCall(benchmark::State& state)
{
    int32_t (*volatile fn)(int32_t, int32_t) = &Add;
    for (auto _ : state)
        benchmark::DoNotOptimize(fn(1, 2));
}
BENCHMARK(BM_Baseline_DirectCall);

int Native(int x)
{
    return x + 1;
}

void RegisterTable()
{
    // Both internal-call benchmarks come through here, and the library may enter a benchmark
    // function several times while it settles the iteration count. The flag keeps the table to one
    // registration.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    // A table the size of the engine's (755 names).
    for (int i = 0; i < 755; ++i)
        vo::RegisterInternalCall(("DorodEngine.Class" + std::to_string(i % 126) + "::Method" + std::to_string(i)).c_str(),
                                 reinterpret_cast<void*>(&Native));
}

void BM_InternalCallResolveFirst(benchmark::State& state)
{
    Setup();
    RegisterTable();
    // Entry 455 of the table: 455 % 126 is 77, hence Class77::Method455. The table's names carry
    // no parameter list, while the name asked for here does. Changing the modulus or the count
    // above may leave this name unregistered.
    const char* signature = "DorodEngine.Class77::Method455(System.Int32,DorodEngine.Vector3&)";
    for (auto _ : state)
        benchmark::DoNotOptimize(vo::ResolveInternalCall(signature));
}
BENCHMARK(BM_InternalCallResolveFirst);

void BM_InternalCallCached(benchmark::State& state)
{
    Setup();
    RegisterTable();
    // The slot belongs to this call site, so only the first pass resolves the name and the later
    // ones go straight to Native.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            VO_INTERNAL_CALL(int (*)(int), "DorodEngine.Class77::Method455(System.Int32,DorodEngine.Vector3&)")(1));
}
BENCHMARK(BM_InternalCallCached);

void BM_Baseline_NativeCall(benchmark::State& state)
{
    int (*volatile fn)(int) = &Native;
    for (auto _ : state)
        benchmark::DoNotOptimize(fn(1));
}
BENCHMARK(BM_Baseline_NativeCall);
} // namespace

BENCHMARK_MAIN();
