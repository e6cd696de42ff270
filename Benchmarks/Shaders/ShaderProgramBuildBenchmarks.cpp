// Building the runtime form, and the stage program alone, of a 256-variant
// shader from its serialized variants and their entries in the shader's blob
// (Program::CreateFromSerializedProgram: every entry parsed, its variant
// built with interned parameter names, the first GPU program created on the
// null device), against parsing the same 256 entries alone. Reported: the
// difference is the share spent in making the variants.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
    // The program must hold every variant, or it is built from less than
    // the baseline parses.
    {
        GpuProgramNameList usedNames(kMemShader);
        ShaderLab::ProgramHolder program(
            ShaderLab::Program::CreateFromSerializedProgram(b.serialized, 1, 1, &usedNames, b.shader));
        const int built = program ? program->GetSubProgramCount() : 0;
        state.counters["variants_built"] = double(built);
        if (built != kProgramBuildVariants)
        {
            state.SkipWithError("the program does not hold every variant");
            return;
        }
    }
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

// The whole runtime form of a shader whose one pass holds the 256 variants
// (ParsedShader::CreateFromSerializedShader: the pass, its state, its stage
// program, validation and sub-shader choice) against the parse of the same
// entries. Counters: form_ns, program_ns (the stage program alone) and
// parse_ns per variant, ratio = form / parse, and variant_share = program /
// form, the share of the build spent making the variants.
void ShaderRuntimeForm_Build256Variants(benchmark::State& state)
{
    typedef std::chrono::steady_clock Clock;
    const ProgramBuildBench& b = *s_ProgramBuild;
    const dynamic_array<uint8_t>& blob = b.shader->GetBlob();
    SerializedShader serialized;
    serialized.m_Name = "Bench/RuntimeForm";
    SerializedPass& pass = serialized.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_Type = kPassTypeNormal;
    pass.m_State.zClip.val = 1.0f;
    pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
    pass.m_State.stencilOp.comp.val = pass.m_State.stencilOpFront.comp.val = pass.m_State.stencilOpBack.comp.val = 8.0f;
    pass.m_ProgramMask = 1u << kProgramSlotVertex;
    pass.m_Programs[kProgramSlotVertex] = b.serialized;
    dynamic_array<PPtr<Shader>> candidates(kMemShader);

    Clock::duration form{}, program{}, parse{};
    int64_t variants = 0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        ShaderLab::ParsedShader* built =
            ShaderLab::ParsedShader::CreateFromSerializedShader(serialized, candidates, 1, b.shader);
        benchmark::DoNotOptimize(built);
        form += Clock::now() - start;
        if (built->GetSubShaderCount() != 1)
            state.SkipWithError("the runtime form lost its sub-shader");
        delete built;

        start = Clock::now();
        {
            GpuProgramNameList usedNames(kMemShader);
            ShaderLab::ProgramHolder made(
                ShaderLab::Program::CreateFromSerializedProgram(b.serialized, 1, 1, &usedNames, b.shader));
            benchmark::DoNotOptimize(made.get());
        }
        program += Clock::now() - start;

        start = Clock::now();
        for (uint32_t i = 0; i < uint32_t(kProgramBuildVariants); ++i)
        {
            const uint8_t* begin;
            const uint8_t* end;
            if (FindShaderBlobEntry(blob.data(), blob.size(), i, begin, end))
                benchmark::DoNotOptimize(ParseShaderSubProgramBinary(begin, end));
        }
        parse += Clock::now() - start;
        variants += kProgramBuildVariants;
    }
    auto perVariant = [&](Clock::duration d) {
        return variants > 0 ? std::chrono::duration<double, std::nano>(d).count() / double(variants) : 0.0;
    };
    const double formNs = perVariant(form), programNs = perVariant(program), parseNs = perVariant(parse);
    state.counters["form_ns"] = formNs;
    state.counters["program_ns"] = programNs;
    state.counters["parse_ns"] = parseNs;
    state.counters["ratio"] = parseNs > 0 ? formNs / parseNs : 0.0;
    state.counters["variant_share"] = formNs > 0 ? programNs / formNs : 0.0;
    state.SetItemsProcessed(variants);
}
BENCHMARK(ShaderRuntimeForm_Build256Variants);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &PrepareProgramBuildBench, &CleanupProgramBuildBench);
}
