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

// The same with a third way beside the two: the least the operation must do
// (the required steps), whose ratio to the baseline is the floor that the
// engine's ratio can reach. The three take turns at going first. Counters as
// Run, and required_ns, floor_ratio = required / baseline and
// over_required = engine / required.
template <class EngineRound, class BaselineRound, class RequiredRound>
void RunWithRequired(benchmark::State& state, int64_t operationsPerRound, EngineRound engineRound,
                     BaselineRound baselineRound, RequiredRound requiredRound)
{
    typedef std::chrono::steady_clock Clock;
    Clock::duration times[3] = {};
    int64_t operations = 0;
    int first = 0;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 3; ++turn)
        {
            const int way = (first + turn) % 3;
            const Clock::time_point start = Clock::now();
            if (way == 0)
                engineRound();
            else if (way == 1)
                baselineRound();
            else
                requiredRound();
            times[way] += Clock::now() - start;
        }
        first = (first + 1) % 3;
        operations += operationsPerRound;
    }
    double ns[3];
    for (int way = 0; way < 3; ++way)
        ns[way] = std::chrono::duration<double, std::nano>(times[way]).count() / static_cast<double>(operations);
    state.counters["engine_ns"] = ns[0];
    state.counters["baseline_ns"] = ns[1];
    state.counters["required_ns"] = ns[2];
    state.counters["ratio"] = ns[1] > 0 ? ns[0] / ns[1] : 0;
    state.counters["floor_ratio"] = ns[1] > 0 ? ns[2] / ns[1] : 0;
    state.counters["over_required"] = ns[2] > 0 ? ns[0] / ns[2] : 0;
    state.SetItemsProcessed(operations * 3);
}
}
