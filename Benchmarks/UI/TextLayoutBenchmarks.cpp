// Text layout: markup parsing of a text with 1,000 tags against one pass that
// only scans it for "<".
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/TextRendering/RichText.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

void BM_ParseMarkupOf1000Tags(benchmark::State& state)
{
    std::string text;
    const char* const pairs[] = {"<b>bold</b> ", "<color=#ff8000>warm</color> ", "<size=24>big</size> ",
                                 "<i>slant</i> ", "<material=1>glow</material> "};
    for (int i = 0; i < 500; ++i)
        text += pairs[i % 5];
    const std::vector<uint16_t> units(text.begin(), text.end());
    dynamic_array<TextRendering::TextFormatChange> changes;
    int64_t sink = 0;
    auto engine = [&] {
        TextRendering::ParseRichText(units.data(), int32_t(units.size()), changes);
        sink += int64_t(changes.size());
    };
    auto baseline = [&] {
        int64_t found = 0;
        for (uint16_t unit : units)
            found += unit == '<';
        sink += found;
    };
    BenchmarkRatio::Run(state, 1000, engine, baseline);
    benchmark::DoNotOptimize(sink);
}

} // namespace

BENCHMARK(BM_ParseMarkupOf1000Tags)->Unit(benchmark::kMicrosecond);

DOROD_ENGINE_BENCHMARK_MAIN();
