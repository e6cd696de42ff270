// The shell's services, in ns per read:
//
// - `PlayerPrefsGetInt` over 1,000 stored integer preferences (the key
//   mangled, found in the headless user defaults and its text read as a
//   number) beside lookups of the same keys in a std::map of integers.
// - A display-link callback of the application controller (the callback
//   paused around itself, repaint, the frame's pool, the player loop's
//   flags, the engine's player loop with no step installed, the first-scene
//   and quit checks) beside calling that player loop directly, in ns per
//   frame.
// - Draining 1,000 blocks from the main queue (each posted, then run in
//   order) beside a std::deque<std::function<void()>> filled and emptied the
//   same way, in ns per block.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/DorodAppController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Platform/HeadlessApplication/HeadlessShellServices.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const int kKeyCount = 1000;

std::string KeyName(int index)
{
    return "Game.Level" + std::to_string(index) + ".BestScore";
}

void BM_PlayerPrefsGetInt(benchmark::State& state)
{
    const std::string path = "/tmp/dorod_shell_bench_" + std::to_string(getpid()) + "_defaults.txt";
    std::map<std::string, int32_t> baseline;
    std::vector<std::string> keys;
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < kKeyCount; ++i)
        {
            keys.push_back(KeyName(i));
            baseline[keys.back()] = i * 37;
            out << keys.back() << "=" << i * 37 << "\n";
        }
    }
    HeadlessShellServices services;
    if (!services.LoadUserDefaults(path.c_str()))
    {
        std::remove(path.c_str());
        state.SkipWithError("the defaults file could not be read");
        return;
    }
    std::remove(path.c_str());
    services.Install();

    int64_t engineSum = 0;
    int64_t baselineSum = 0;
    BenchmarkRatio::Run(
        state, kKeyCount,
        [&] {
            for (const std::string& key : keys)
                engineSum += PlayerPrefsGetInt(key.c_str(), -1);
        },
        [&] {
            for (const std::string& key : keys)
            {
                const auto found = baseline.find(key);
                baselineSum += found != baseline.end() ? found->second : -1;
            }
        });
    benchmark::DoNotOptimize(engineSum);
    benchmark::DoNotOptimize(baselineSum);
    if (engineSum != baselineSum)
        state.SkipWithError("the two ways read different values");
    services.Uninstall();
}
BENCHMARK(BM_PlayerPrefsGetInt);

void BM_DisplayLinkFrame(benchmark::State& state)
{
    ResetDorodShellState();
    ResetHeadlessMainRunLoop();
    SetDorodEngineStages(nullptr);
    {
        DorodAppController controller;
        controller.createDisplayLink();
        HeadlessDisplayLink* link = controller.dorodDisplayLink();
        BenchmarkRatio::Run(
            state, 1, [&] { link->Fire(); }, [] { PlayerLoop(); });
        if (link->GetCallbackCount() == 0)
            state.SkipWithError("the display link never fired");
    }
    ResetHeadlessMainRunLoop();
    ResetDorodShellState();
}
BENCHMARK(BM_DisplayLinkFrame);

void BM_MainQueueDrain(benchmark::State& state)
{
    const int kBlocks = 1000;
    ResetHeadlessMainRunLoop();
    HeadlessMainQueue& queue = GetHeadlessMainQueue();
    int64_t engineSum = 0;
    int64_t baselineSum = 0;
    std::deque<std::function<void()>> baseline;
    BenchmarkRatio::Run(
        state, kBlocks,
        [&] {
            for (int i = 0; i < kBlocks; ++i)
                queue.Post([&engineSum, i] { engineSum += i; });
            queue.Drain();
        },
        [&] {
            for (int i = 0; i < kBlocks; ++i)
                baseline.push_back([&baselineSum, i] { baselineSum += i; });
            while (!baseline.empty())
            {
                baseline.front()();
                baseline.pop_front();
            }
        });
    benchmark::DoNotOptimize(engineSum);
    benchmark::DoNotOptimize(baselineSum);
    if (engineSum != baselineSum)
        state.SkipWithError("the two queues ran different blocks");
    ResetHeadlessMainRunLoop();
}
BENCHMARK(BM_MainQueueDrain);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
