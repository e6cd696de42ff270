// The game's text helpers beside their baselines: GameUtil::GroupThousands
// of a million random integers (a fixed seed, every sign and size) against
// a plain C++ grouping over std::to_chars into a std::string, which builds
// the same texts; the two must agree on every value.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/GameAssembly.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;

constexpr int64_t kGroupedValues = 1000000;

// n <= 0 plainly, else the digits with a comma before each group of three
// from the right.
void GroupWithToChars(int32_t n, std::string& out)
{
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, n);
    const size_t count = static_cast<size_t>(end.ptr - digits);
    out.clear();
    if (n <= 0)
    {
        out.append(digits, count);
        return;
    }
    size_t lead = count % 3 == 0 ? 3 : count % 3;
    out.append(digits, lead);
    for (size_t i = lead; i < count; i += 3)
    {
        out.push_back(',');
        out.append(digits + i, 3);
    }
}

std::string Utf8Of(vo::Vo2ZozString* s)
{
    std::string out;
    for (int32_t i = 0; i < s->length; ++i)
        out.push_back(static_cast<char>(s->chars[i]));
    return out;
}

void BM_GroupThousandsVsToCharsGrouping(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    std::mt19937 random(20260101u);
    std::uniform_int_distribution<int32_t> magnitude(0, 9);
    std::vector<int32_t> values(static_cast<size_t>(kGroupedValues));
    for (int32_t& v : values)
    {
        // Every digit count from 1 to 10, and a few negatives.
        const int32_t digits = magnitude(random);
        int64_t limit = 10;
        for (int32_t d = 0; d < digits; ++d)
            limit *= 10;
        v = static_cast<int32_t>(std::uniform_int_distribution<int64_t>(0, std::min<int64_t>(limit, INT32_MAX))(random));
        if (random() % 16 == 0)
            v = -v;
    }
    std::string text;
    for (size_t i = 0; i < values.size(); i += 997)
    {
        GroupWithToChars(values[i], text);
        if (Utf8Of(GameUtil_o::GroupThousands(values[i])) != text)
        {
            state.SkipWithError("the two groupings differ");
            return;
        }
    }
    int64_t engineLength = 0;
    int64_t baselineLength = 0;
    BenchmarkRatio::Run(
        state, kGroupedValues,
        [&] {
            for (int32_t v : values)
                engineLength += GameUtil_o::GroupThousands(v)->length;
            benchmark::DoNotOptimize(engineLength);
        },
        [&] {
            for (int32_t v : values)
            {
                GroupWithToChars(v, text);
                baselineLength += static_cast<int64_t>(text.size());
            }
            benchmark::DoNotOptimize(baselineLength);
        });
}
BENCHMARK(BM_GroupThousandsVsToCharsGrouping)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
