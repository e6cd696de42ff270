// Control-ID lookup of an OnGUI with 200 controls over the five events of a
// frame (layout, mouse down, mouse drag, mouse up, repaint), against a
// std::unordered_map from (hint, position in the pass) to the ID.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/IMGUI/GUIState.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace
{
const int kControlIDBenchControls = 200;
const int32_t kControlIDBenchEvents[] = {8, 0, 3, 1, 7};

// A few kinds of control, as a real OnGUI has: labels, buttons, toggles,
// fields, each kind one hint.
std::vector<int32_t> ControlIDBenchHints()
{
    std::vector<int32_t> hints;
    for (int i = 0; i < kControlIDBenchControls; ++i)
        hints.push_back(1000 + (i * 7) % 5);
    return hints;
}

struct ControlIDBenchKeyHash
{
    size_t operator()(uint64_t key) const { return std::hash<uint64_t>()(key); }
};

void BM_ControlIDsOfAFrame(benchmark::State& state)
{
    CreateGUIStates();
    GUIState& gui = *GetGUIState(0);
    ControlIDState object;
    const std::vector<int32_t> hints = ControlIDBenchHints();
    std::unordered_map<uint64_t, int32_t, ControlIDBenchKeyHash> baselineIDs;
    int32_t baselineNext = 1;
    int64_t sink = 0;

    auto engine = [&] {
        for (int32_t type : kControlIDBenchEvents)
        {
            GUIEvent event(0);
            event.SetType(type);
            gui.SetEvent(event);
            gui.BeginObjectState(object);
            for (int32_t hint : hints)
                sink += gui.GetControlID(hint, 1);
            gui.EndObjectState();
        }
    };
    auto baseline = [&] {
        for (int32_t type : kControlIDBenchEvents)
        {
            (void)type;
            int32_t position = 0;
            for (int32_t hint : hints)
            {
                const uint64_t key = (uint64_t(uint32_t(hint)) << 32) | uint32_t(position++);
                auto found = baselineIDs.find(key);
                if (found == baselineIDs.end())
                    found = baselineIDs.emplace(key, baselineNext++).first;
                sink += found->second;
            }
        }
    };
    BenchmarkRatio::Run(state, int64_t(kControlIDBenchControls) * 5, engine, baseline);
    benchmark::DoNotOptimize(sink);
    DestroyGUIStates();
}
} // namespace

BENCHMARK(BM_ControlIDsOfAFrame);

DOROD_ENGINE_BENCHMARK_MAIN();
