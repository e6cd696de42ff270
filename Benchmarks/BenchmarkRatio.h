// Side-by-side timing of the engine's way against a baseline inside one
// benchmark: both run in alternating rounds (taking turns at going first), so
// that they share the machine's state and the ratio holds on a noisy host.
// Counters: baseline_ns and engine_ns per operation, and ratio = engine /
// baseline (below 1: the engine is faster).
#pragma once

#include <benchmark/benchmark.h>

#include <barrier>
#include <chrono>
#include <cstdint>

namespace BenchmarkRatio
{
namespace Internal
{
// Both ways in alternating rounds; beforeTurn runs, untimed, before each
// round of either way. Sets the counters with the given flags.
template <class BeforeTurn, class EngineRound, class BaselineRound>
void Alternate(benchmark::State& state, int64_t operationsPerRound, benchmark::Counter::Flags flags,
               BeforeTurn beforeTurn, EngineRound& engineRound, BaselineRound& baselineRound)
{
    typedef std::chrono::steady_clock Clock;
    Clock::duration engine{};
    Clock::duration baseline{};
    int64_t operations = 0;
    bool engineFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            beforeTurn();
            Clock::time_point start = Clock::now();
            if ((turn == 0) == engineFirst)
            {
                engineRound();
                engine += Clock::now() - start;
            }
            else
            {
                baselineRound();
                baseline += Clock::now() - start;
            }
        }
        engineFirst = !engineFirst;
        operations += operationsPerRound;
    }
    double engineNs = std::chrono::duration<double, std::nano>(engine).count() / static_cast<double>(operations);
    double baselineNs = std::chrono::duration<double, std::nano>(baseline).count() / static_cast<double>(operations);
    state.counters["engine_ns"] = benchmark::Counter(engineNs, flags);
    state.counters["baseline_ns"] = benchmark::Counter(baselineNs, flags);
    state.counters["ratio"] = benchmark::Counter(baselineNs > 0 ? engineNs / baselineNs : 0, flags);
    state.SetItemsProcessed(operations * 2);
}
}

// engineRound and baselineRound each do operationsPerRound operations.
template <class EngineRound, class BaselineRound>
void Run(benchmark::State& state, int64_t operationsPerRound, EngineRound engineRound, BaselineRound baselineRound)
{
    Internal::Alternate(state, operationsPerRound, benchmark::Counter::kDefaults, [] {}, engineRound, baselineRound);
}

// The same on several threads of one benchmark (->Threads(n)): every thread
// runs its rounds of both ways, and all threads enter each round together
// through barrier (made for state.threads() threads), so that the engine's
// rounds contend with each other exactly as the baseline's do. The counters
// are the threads' average; items are summed.
template <class EngineRound, class BaselineRound>
void RunThreaded(benchmark::State& state, std::barrier<>& barrier, int64_t operationsPerRound, EngineRound engineRound,
                 BaselineRound baselineRound)
{
    Internal::Alternate(state, operationsPerRound, benchmark::Counter::kAvgThreads,
                        [&barrier] { barrier.arrive_and_wait(); }, engineRound, baselineRound);
}
}
