// The engine string against std::string, side by side in one run: appending
// pieces to build a text, and copying short (inline) and long (heap) texts.
#include "Runtime/Utilities/CoreString.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// Four templates each hold one string workload and take the string class as a parameter, so both
// classes run the same source. Thin wrappers bind the class and, for copying and assigning, the
// text, which gives the registrations plain functions to name. The append workloads read their
// length from the registered Arg through state.range(0).
const char kPiece[] = "piece/";
const char kShort[] = "short name";
const char kLong[] = "Assets/Textures/Environment/Backgrounds/nebula_layer_03.png";

template <class String>
void AppendPieces(benchmark::State& state)
{
    const size_t pieces = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        // Made anew in each iteration without a reserve, so growth from empty is part of the
        // measured time.
        String s;
        // The length passed is 7 - 1 = 6, which leaves out the terminator; 64 pieces build 384
        // characters.
        for (size_t i = 0; i < pieces; ++i)
            s.append(kPiece, sizeof(kPiece) - 1);
        benchmark::DoNotOptimize(s.data());
    }
    // Counts appends, not finished strings: with Arg(64) each iteration adds 64 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pieces));
}

template <class String>
void AppendChars(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        String s;
        // The mask cycles through 'a' to 'p'; i = 16 gives 'a' again.
        for (size_t i = 0; i < count; ++i)
            s += static_cast<char>('a' + (i & 15));
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

template <class String>
void CopyText(benchmark::State& state, const char* text)
{
    String source(text);
    for (auto _ : state)
    {
        // Construction and destruction both fall inside the timed loop.
        String copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}

template <class String>
void AssignText(benchmark::State& state, const char* text)
{
    String source(text);
    // Outlives the iterations, so a buffer kept through clear() can serve the next assignment,
    // unlike the new string in CopyText.
    String target;
    for (auto _ : state)
    {
        target = source;
        benchmark::DoNotOptimize(target.data());
        target.clear();
    }
}

void CoreAppendPieces(benchmark::State& state) { AppendPieces<core::string>(state); }
void StdAppendPieces(benchmark::State& state) { AppendPieces<std::string>(state); }
void CoreAppendChars(benchmark::State& state) { AppendChars<core::string>(state); }
void StdAppendChars(benchmark::State& state) { AppendChars<std::string>(state); }
void CoreCopyShort(benchmark::State& state) { CopyText<core::string>(state, kShort); }
void StdCopyShort(benchmark::State& state) { CopyText<std::string>(state, kShort); }
void CoreCopyLong(benchmark::State& state) { CopyText<core::string>(state, kLong); }
void StdCopyLong(benchmark::State& state) { CopyText<std::string>(state, kLong); }
void CoreAssignLong(benchmark::State& state) { AssignText<core::string>(state, kLong); }
void StdAssignLong(benchmark::State& state) { AssignText<std::string>(state, kLong); }

} // namespace

BENCHMARK(CoreAppendPieces)->Arg(4)->Arg(64)->Arg(1024);
BENCHMARK(StdAppendPieces)->Arg(4)->Arg(64)->Arg(1024);
BENCHMARK(CoreAppendChars)->Arg(16)->Arg(1024);
BENCHMARK(StdAppendChars)->Arg(16)->Arg(1024);
BENCHMARK(CoreCopyShort);
BENCHMARK(StdCopyShort);
BENCHMARK(CoreCopyLong);
BENCHMARK(StdCopyLong);
BENCHMARK(CoreAssignLong);
BENCHMARK(StdAssignLong);
