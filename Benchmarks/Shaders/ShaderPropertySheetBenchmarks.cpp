// Property sheet operations against the plain work they stand for, side by
// side in one run (counters: engine_ns and baseline_ns per operation, ratio =
// engine / baseline):
// - find-and-set of every vector of an 8- and a 64-vector sheet, against
//   plain 16-byte stores into a struct of as many vectors (goal: within 3x);
// - ComputeHash of those sheets, against one XXH32 over a block of the same
//   bytes;
// - the flat copy (GetFlatSize and WriteFlat into a buffer) against memcpy of
//   the same number of bytes (goal: within 1.5x), and ReadFlat of the copy
//   (checked and viewed in place) against the same memcpy.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/XXHash.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const int kSheetBenchRounds = 100;

struct SheetBenchVectors
{
    float values[64][4];
};

struct SheetBenchFixture
{
    ShaderPropertySheet sheet{kMemShader};
    std::vector<int32_t> names;

    explicit SheetBenchFixture(int count)
    {
        BuiltinShaderParamNames::Initialize();
        // A few floats and a matrix around the vectors, as in a material.
        sheet.SetFloat(ShaderLab_Property("_BenchGloss").index, 0, 0.5f);
        for (int i = 0; i < count; ++i)
        {
            names.push_back(ShaderLab_Property(("_BenchVector" + std::to_string(i)).c_str()).index);
            const float value[4] = {float(i), 1, 2, 3};
            sheet.SetVector(names.back(), value);
        }
        const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        sheet.SetMatrix(ShaderLab_Property("_BenchMatrix").index, matrix);
    }
};

void ShaderPropertySheet_FindAndSetVector(benchmark::State& state)
{
    const int count = int(state.range(0));
    SheetBenchFixture f(count);
    SheetBenchVectors plain{};
    float value[4] = {1, 2, 3, 4};
    BenchmarkRatio::Run(
        state, int64_t(kSheetBenchRounds) * count,
        [&] {
            for (int r = 0; r < kSheetBenchRounds; ++r)
            {
                value[0] = float(r);
                for (int i = 0; i < count; ++i)
                    benchmark::DoNotOptimize(f.sheet.SetVector(f.names[size_t(i)], value));
            }
        },
        [&] {
            for (int r = 0; r < kSheetBenchRounds; ++r)
            {
                value[0] = float(r);
                for (int i = 0; i < count; ++i)
                {
                    std::memcpy(plain.values[i], value, 16);
                    benchmark::DoNotOptimize(plain.values[i]);
                }
            }
        });
}
BENCHMARK(ShaderPropertySheet_FindAndSetVector)->Arg(8)->Arg(64);

void ShaderPropertySheet_ComputeHash(benchmark::State& state)
{
    SheetBenchFixture f(int(state.range(0)));
    // The same bytes in one block: names, offset words, values.
    std::vector<uint8_t> block(size_t(f.sheet.GetFlatSize()));
    f.sheet.WriteFlat(block.data());
    const uint8_t* bytes = block.data() + 24;
    const size_t length = block.size() - 32;
    BenchmarkRatio::Run(
        state, kSheetBenchRounds,
        [&] {
            for (int r = 0; r < kSheetBenchRounds; ++r)
                benchmark::DoNotOptimize(f.sheet.ComputeHash());
        },
        [&] {
            for (int r = 0; r < kSheetBenchRounds; ++r)
            {
                benchmark::DoNotOptimize(bytes);
                benchmark::DoNotOptimize(ComputeXXHash32(bytes, length, 0x8F37154Bu));
            }
        });
}
BENCHMARK(ShaderPropertySheet_ComputeHash)->Arg(8)->Arg(64);

void ShaderPropertySheet_WriteFlat(benchmark::State& state)
{
    SheetBenchFixture f(int(state.range(0)));
    f.sheet.ComputeHash();
    std::vector<uint32_t> flat((f.sheet.GetFlatSize() + 3) / 4);
    std::vector<uint32_t> source(flat.size());
    f.sheet.WriteFlat(source.data());
    std::vector<uint32_t> copy(flat.size());
    const size_t bytes = f.sheet.GetFlatSize();
    BenchmarkRatio::Run(
        state, kSheetBenchRounds,
        [&] {
            for (int r = 0; r < kSheetBenchRounds; ++r)
            {
                benchmark::DoNotOptimize(flat.data());
                f.sheet.WriteFlat(flat.data());
                benchmark::ClobberMemory();
            }
        },
        [&] {
            for (int r = 0; r < kSheetBenchRounds; ++r)
            {
                benchmark::DoNotOptimize(copy.data());
                std::memcpy(copy.data(), source.data(), bytes);
                benchmark::ClobberMemory();
            }
        });
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(ShaderPropertySheet_WriteFlat)->Arg(8)->Arg(64);

void ShaderPropertySheet_ReadFlat(benchmark::State& state)
{
    SheetBenchFixture f(int(state.range(0)));
    f.sheet.ComputeHash();
    const size_t bytes = f.sheet.GetFlatSize();
    std::vector<uint32_t> flat((bytes + 3) / 4);
    f.sheet.WriteFlat(flat.data());
    std::vector<uint32_t> copy(flat.size());
    ShaderPropertySheet view(kMemShader);
    BenchmarkRatio::Run(
        state, kSheetBenchRounds,
        [&] {
            for (int r = 0; r < kSheetBenchRounds; ++r)
            {
                benchmark::DoNotOptimize(flat.data());
                benchmark::DoNotOptimize(view.ReadFlat(flat.data(), bytes));
            }
        },
        [&] {
            for (int r = 0; r < kSheetBenchRounds; ++r)
            {
                benchmark::DoNotOptimize(copy.data());
                std::memcpy(copy.data(), flat.data(), bytes);
                benchmark::ClobberMemory();
            }
        });
}
BENCHMARK(ShaderPropertySheet_ReadFlat)->Arg(8)->Arg(64);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
