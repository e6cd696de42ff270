// Format against the C library's snprintf into a stack buffer, side by side in
// one run: a short log-sized message (the result fits the string's inline
// buffer or needs one heap block) and a long one, and the indexed formatter
// against the same text built by snprintf.
#include "Runtime/Utilities/StringFormat.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{
const char kName[] = "Assets/Textures/Environment/Backgrounds/nebula_layer_03.png";

void FormatShort(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
    {
        core::string s = Format("id %d", i++);
        benchmark::DoNotOptimize(s.data());
    }
}

void SnprintfShort(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
    {
        char buffer[64];
        snprintf(buffer, sizeof(buffer), "id %d", i++);
        benchmark::DoNotOptimize(buffer);
    }
}

void FormatMessage(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
    {
        core::string s = Format("The referenced script (%s) on this Behaviour is missing! instance %d", kName, i++);
        benchmark::DoNotOptimize(s.data());
    }
}

void SnprintfMessage(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
    {
        char buffer[256];
        snprintf(buffer, sizeof(buffer), "The referenced script (%s) on this Behaviour is missing! instance %d", kName,
                 i++);
        benchmark::DoNotOptimize(buffer);
    }
}

void FormatIndexed(benchmark::State& state)
{
    for (auto _ : state)
    {
        core::string s = FormatIndexedArguments("Cannot load {0} from {1}: {0} is missing", "level0", kName);
        benchmark::DoNotOptimize(s.data());
    }
}

void SnprintfIndexedEquivalent(benchmark::State& state)
{
    for (auto _ : state)
    {
        char buffer[256];
        snprintf(buffer, sizeof(buffer), "Cannot load %s from %s: %s is missing", "level0", kName, "level0");
        benchmark::DoNotOptimize(buffer);
    }
}
}

BENCHMARK(FormatShort);
BENCHMARK(SnprintfShort);
BENCHMARK(FormatMessage);
BENCHMARK(SnprintfMessage);
BENCHMARK(FormatIndexed);
BENCHMARK(SnprintfIndexedEquivalent);
