// One empty player-loop frame, in ns per frame (divide by 1000 for µs): every
// default step installed, the time and input managers loaded, no scene, no
// graphics device, a clock stepped by 1/60 s a frame (so the fixed group runs
// about once a frame), beside a bare loop that calls 114 empty functions
// through a table of the same layout.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
const int kFramesPerRound = 64;
const int kCalledSlotCount = 114;

double g_Now = 1.0;
double SteppedClock(void*)
{
    return g_Now;
}

template <class T>
T* Produce()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

__attribute__((noinline)) void EmptyStep()
{
    benchmark::ClobberMemory();
}

void BM_EmptyPlayerLoopFrame(benchmark::State& state)
{
    StartEngineClassesForTests();
    SetTimeSinceStartupSource(&SteppedClock, nullptr);
    TimeManager* time = Produce<TimeManager>();
    InputManager* input = Produce<InputManager>();
    SetGameManager(kTimeManager, time);
    SetGameManager(kInputManager, input);
    ClearPlayerLoopCallbacks();
    InitializeDefaultPlayerLoopCallbacks();

    // The bare table: the 114 slots the loop calls, each an empty function.
    PlayerLoopStep bare[PlayerLoopCallbacks::kSlotCount] = {};
    int called[kCalledSlotCount];
    int count = 0;
    for (int slot = 0; slot <= 115; ++slot)
        if (slot != 7 && slot != 102)
            called[count++] = slot;
    for (int slot : called)
        bare[slot] = &EmptyStep;
    PlayerLoopCallbacks bareTable;
    static_assert(sizeof(bareTable) == sizeof(bare), "same layout");
    std::memcpy(&bareTable, bare, sizeof(bare));
    const PlayerLoopStep* table = reinterpret_cast<const PlayerLoopStep*>(&bareTable);

    BenchmarkRatio::Run(
        state, kFramesPerRound,
        [&]() {
            for (int f = 0; f < kFramesPerRound; ++f)
            {
                g_Now += 1.0 / 60.0;
                PlayerLoop();
            }
        },
        [&]() {
            for (int f = 0; f < kFramesPerRound; ++f)
            {
                for (int i = 0; i < kCalledSlotCount; ++i)
                {
                    if (PlayerLoopStep step = table[called[i]])
                        step();
                }
            }
        });

    ClearPlayerLoopCallbacks();
    SetGameManager(kTimeManager, nullptr);
    SetGameManager(kInputManager, nullptr);
    DestroySingleObject(input);
    DestroySingleObject(time);
    SetTimeSinceStartupSource(nullptr, nullptr);
}
BENCHMARK(BM_EmptyPlayerLoopFrame);
} // namespace


DOROD_ENGINE_BENCHMARK_MAIN()
