// Property value lookups as render states and program uploads make them,
// against the plain work they stand for, side by side in one run (counters:
// engine_ns and baseline_ns per lookup, ratio = engine / baseline):
// - FindShaderPropertyVector of every vector of an 8- and a 64-vector
//   material sheet (the global sheet empty), against a linear scan of a plain
//   int array of the same ids followed by a read of the found vector (goal:
//   within 1.5x).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderLabPropertyLookup.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
const int kLookupBenchRounds = 100;

void ShaderLab_FindShaderPropertyVector(benchmark::State& state)
{
    const int count = int(state.range(0));
    BuiltinShaderParamNames::Initialize();
    ShaderPropertySheet material(kMemShader);
    ShaderPropertySheet global(kMemShader);
    // A few floats and a matrix beside the vectors, as in a material.
    material.SetFloat(ShaderLab_Property("_LookupBenchGloss").index, 0, 0.5f);
    std::vector<int32_t> names;
    std::vector<float> plainValues;
    for (int i = 0; i < count; ++i)
    {
        names.push_back(ShaderLab_Property(("_LookupBenchVector" + std::to_string(i)).c_str()).index);
        const float value[4] = {float(i), 1, 2, 3};
        material.SetVector(names.back(), value);
        plainValues.insert(plainValues.end(), value, value + 4);
    }
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    material.SetMatrix(ShaderLab_Property("_LookupBenchMatrix").index, matrix);
    const std::vector<int32_t> plainIds = names;

    BenchmarkRatio::Run(
        state, int64_t(kLookupBenchRounds) * count,
        [&] {
            for (int r = 0; r < kLookupBenchRounds; ++r)
            {
                for (int i = 0; i < count; ++i)
                {
                    const ShaderPropertyValueRef ref = FindShaderPropertyVector(&material, &global, names[size_t(i)]);
                    benchmark::DoNotOptimize(static_cast<const float*>(ref.value)[0]);
                }
            }
        },
        [&] {
            for (int r = 0; r < kLookupBenchRounds; ++r)
            {
                for (int i = 0; i < count; ++i)
                {
                    const int32_t wanted = names[size_t(i)];
                    const float* found = nullptr;
                    for (size_t k = 0; k < plainIds.size(); ++k)
                    {
                        if (plainIds[k] == wanted)
                        {
                            found = &plainValues[k * 4];
                            break;
                        }
                    }
                    benchmark::DoNotOptimize(found[0]);
                }
            }
        });
}
BENCHMARK(ShaderLab_FindShaderPropertyVector)->Arg(8)->Arg(64);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
