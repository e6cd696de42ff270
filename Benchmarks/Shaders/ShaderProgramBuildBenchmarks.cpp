// Building the stage program of a 256-variant shader from its serialized
// variants and their entries in the shader's blob
// (Program::CreateFromSerializedProgram: every entry parsed, its variant
// built with interned parameter names, the first GPU program created on the
// null device), against parsing the same 256 entries alone. Reported: the
// difference is the share spent in making the variants.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

constexpr int kProgramBuildVariants = 256;

struct ProgramBuildBench
{
    GfxDeviceNull device;
    Shader* shader = nullptr;
    SerializedProgram serialized;
};
ProgramBuildBench* s_ProgramBuild = nullptr;

void PrepareProgramBuildBench()
{
    StartEngineClassesForTests();
    if (!IsShaderLabInitialized())
        InitializeShaderLab();
    BuiltinShaderParamNames::Initialize();
    InitializePropertyNameRegistry();
    s_ProgramBuild = new ProgramBuildBench();
    SetGfxDevice(&s_ProgramBuild->device);
    SetRealGfxDevice(&s_ProgramBuild->device);

    std::vector<std::vector<uint8_t>> entries;
    for (int v = 0; v < kProgramBuildVariants; ++v)
        entries.push_back(W::WriteProgramEntry(W::BenchmarkVariantEntry(v)));
    const std::vector<uint8_t> blob = W::WritePlatformBlob(entries);
    s_ProgramBuild->shader = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    s_ProgramBuild->shader->GetBlob().assign(blob.data(), blob.data() + blob.size());
    for (int v = 0; v < kProgramBuildVariants; ++v)
    {
        SerializedSubProgram ssp;
        ssp.m_BlobIndex = uint32_t(v);
        ssp.m_GpuProgramType = 4;
        s_ProgramBuild->serialized.m_SubPrograms.push_back(ssp);
    }
}

void CleanupProgramBuildBench()
{
    DestroySingleObject(s_ProgramBuild->shader);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    delete s_ProgramBuild;
}

void ShaderProgram_Build256Variants(benchmark::State& state)
{
    const ProgramBuildBench& b = *s_ProgramBuild;
    const dynamic_array<uint8_t>& blob = b.shader->GetBlob();
    BenchmarkRatio::Run(
        state, kProgramBuildVariants,
        [&] {
            GpuProgramNameList usedNames(kMemShader);
            ShaderLab::ProgramHolder program(
                ShaderLab::Program::CreateFromSerializedProgram(b.serialized, 1, 1, &usedNames, b.shader));
            benchmark::DoNotOptimize(program.get());
        },
        [&] {
            for (uint32_t i = 0; i < uint32_t(kProgramBuildVariants); ++i)
            {
                const uint8_t* start;
                const uint8_t* end;
                if (FindShaderBlobEntry(blob.data(), blob.size(), i, start, end))
                    benchmark::DoNotOptimize(ParseShaderSubProgramBinary(start, end));
            }
        });
}
BENCHMARK(ShaderProgram_Build256Variants);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &PrepareProgramBuildBench, &CleanupProgramBuildBench);
}
