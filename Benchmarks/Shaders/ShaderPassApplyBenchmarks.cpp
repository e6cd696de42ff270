// Applying a pass, and packing the parameters of a threadable device.
//
// ApplyPass: one normal pass of a vertex and a fragment variant whose
// variant caches are warm, applied on the recording device over the null
// device, against calling SetShadersMainThread and the four state setters
// directly with the same arguments. Goal: ratio at most 1.5.
// SetShaders: GraphicsHelper::SetShaders for two stages of 16 vector
// parameters each, against memcpy of the same value bytes into a buffer of
// the same size. Goal: ratio at most 3.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabPassApply.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderParameterPacking.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace
{
// Both timed bodies of each benchmark loop this many times, and the same count goes to
// BenchmarkRatio::Run, so the three uses have to change together.
constexpr int kPassApplyBenchRounds = 64;
// The variants' layouts and the material sheet are both filled by loops up to this count with the
// names _Bench0 to _Bench15, which is how each parameter finds its value.
constexpr int kPassApplyBenchParameters = 16;

// The member order matters: device is constructed over inner, so inner has to be declared first
// and is destroyed last. The struct does not release pass and material itself;
// CleanupPassApplyBench does that.
struct PassApplyBench
{
    GfxDeviceNull inner;
    GfxDeviceRecording device{inner};
    GlobalShaderState context{kMemShader};
    ShaderLab::Pass* pass = nullptr;
    ShaderPropertySheet* material = nullptr;
};
// Set by PreparePassApplyBench and null again after CleanupPassApplyBench. The benchmarks
// dereference it without a check, so they can run only between the two.
PassApplyBench* s_Bench = nullptr;

// The code length comes from strlen, so the terminator is left out: "vs" is passed as 2 bytes. The
// caller takes over the new variant; here it goes into a Program through AddSubProgram.
ShaderLab::SubProgram* MakeBenchVariant(const char* code)
{
    ShaderLab::SubProgram* sub = new ShaderLab::SubProgram("PassApplyBench", 4, reinterpret_cast<const uint8_t*>(code),
                                                           std::strlen(code), nullptr, ShaderKeywordSet());
    // Each vector has four floats, 16 bytes, so i * 16 lays them end to end: parameter 1 is at 16
    // and parameter 15 at 240.
    for (int i = 0; i < kPassApplyBenchParameters; ++i)
        sub->GetParameters().AddVectorParam(("_Bench" + std::to_string(i)).c_str(), i * 16, 1, 0, 4, -1, nullptr);
    sub->GetParameters().Finalize();
    sub->SetVertexInputMask(0x9);
    return sub;
}

void PreparePassApplyBench()
{
    StartEngineClassesForTests();
    if (!IsShaderLabInitialized())
        InitializeShaderLab();
    BuiltinShaderParamNames::Initialize();
    InitializePropertyNameRegistry();
    ShaderLab::InstallProgramServices();
    GraphicsCaps& caps = GetGraphicsCaps();
    // Lists type 4 as the one supported program type. MakeBenchVariant gives its variants the same
    // number, so the two have to agree.
    caps.gpuProgramTypes[0] = 4;
    caps.gpuProgramTypeCount = 1;
    s_Bench = new PassApplyBench();
    // Both globals point into s_Bench, so they have to be cleared before it is deleted.
    SetRealGfxDevice(&s_Bench->inner);
    SetGfxDevice(&s_Bench->device);
    s_Bench->device.SetRecording(false);

    s_Bench->material = NewSharedObject<ShaderPropertySheet>(kMemShader);
    for (int i = 0; i < kPassApplyBenchParameters; ++i)
    {
        FastPropertyName name;
        name.Init(("_Bench" + std::to_string(i)).c_str());
        const float value[4] = {float(i), 1.0f, 2.0f, 3.0f};
        s_Bench->material->SetVector(name.index, value);
    }
    ShaderLab::Pass* pass = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
    // Stage 1 gets the vertex variant and stage 2 the fragment variant. Each program holds exactly
    // one variant, which is why ShaderPass_SetShadersPacking can fetch it as sub-program 0.
    for (int stage = 1; stage <= 2; ++stage)
    {
        ShaderLab::Program* program = ShaderLab::NewProgram(stage, 1, 1);
        program->AddSubProgram(MakeBenchVariant(stage == 1 ? "vs" : "fs"));
        pass->state.SetProgram(stage, program);
    }
    // ShaderPass_ApplyPassWarm reads deviceStates.front(), so the pass needs at least one set of
    // device states before it runs.
    pass->state.EnsureDeviceStates(0, nullptr, nullptr);
    s_Bench->pass = pass;
    // Warm the variant caches.
    pass->ApplyPass(0, s_Bench->material, s_Bench->context, nullptr, nullptr, nullptr, nullptr);
}

// The pass and the material are released while the devices still exist. The device globals are
// cleared next, because deleting s_Bench destroys the objects they point to.
void CleanupPassApplyBench()
{
    s_Bench->pass->Release();
    s_Bench->material->Release();
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    delete s_Bench;
    s_Bench = nullptr;
}

// An untimed apply first reports which variants the pass picks. The baseline then replays those
// programs, parameters and states directly, so the ratio shows what ApplyPass adds around the
// device calls.
void ShaderPass_ApplyPassWarm(benchmark::State& state)
{
    PassApplyBench& b = *s_Bench;
    // The loop below reads kShaderTypeCount entries of this array, so that constant must not
    // exceed 6.
    ShaderLab::SubProgram* chosen[6] = {};
    b.pass->ApplyPass(0, b.material, b.context, nullptr, nullptr, chosen, nullptr);
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        // Entries without a chosen variant keep null in programs and parameters.
        if (chosen[i] != nullptr)
        {
            programs[i] = chosen[i]->GetGpuProgram();
            parameters[i] = &chosen[i]->GetParameters();
        }
    }
    const ShaderLab::DeviceStateSet& states = b.pass->state.deviceStates.front();
    GfxDevice& device = b.device;
    const ShaderPropertySheet* global = &b.context.GetProperties();
    BenchmarkRatio::Run(
        state, kPassApplyBenchRounds,
        [&] {
            for (int i = 0; i < kPassApplyBenchRounds; ++i)
                benchmark::DoNotOptimize(
                    b.pass->ApplyPass(0, b.material, b.context, nullptr, nullptr, nullptr, nullptr));
        },
        [&] {
            for (int i = 0; i < kPassApplyBenchRounds; ++i)
            {
                device.CountSetPassCall();
                device.SetShadersMainThread(programs, parameters, b.material, global);
                device.SetBlendState(states.blendState);
                device.SetDepthState(states.depthState);
                device.SetRasterState(states.rasterState);
                device.SetStencilState(states.stencilState, 0);
                // The setters' results are not used here, so this makes the compiler treat their
                // memory writes as observed instead of dropping or merging them across iterations.
                benchmark::ClobberMemory();
            }
        });
}
BENCHMARK(ShaderPass_ApplyPassWarm);

// One untimed SetShaders call produces the packed bytes, and their size sets how much the baseline
// copies. Both sides therefore handle the same number of bytes.
void ShaderPass_SetShadersPacking(benchmark::State& state)
{
    PassApplyBench& b = *s_Bench;
    ShaderLab::SubProgram* subs[kShaderTypeCount] = {};
    subs[1] = b.pass->state.GetProgram(1)->GetSubProgram(0);
    subs[2] = b.pass->state.GetProgram(2)->GetSubProgram(0);
    const ShaderPropertySheet* global = &b.context.GetProperties();
    dynamic_array<uint8_t> packed(kMemShader);
    // These three arrays start uninitialized because SetShaders receives them as outputs; nothing
    // reads them before the first call.
    GpuProgram* programs[kShaderTypeCount];
    const GpuProgramParameters* layouts[kShaderTypeCount];
    const uint8_t* data[kShaderTypeCount];
    GraphicsHelper::SetShaders(packed, programs, layouts, data, subs, b.material, global);
    // A separate copy is needed because the timed engine side clears and refills packed.
    const dynamic_array<uint8_t> source(packed);
    dynamic_array<uint8_t> copy(kMemShader);
    BenchmarkRatio::Run(
        state, kPassApplyBenchRounds,
        [&] {
            for (int i = 0; i < kPassApplyBenchRounds; ++i)
            {
                packed.clear();
                GraphicsHelper::SetShaders(packed, programs, layouts, data, subs, b.material, global);
                benchmark::DoNotOptimize(data[2]);
            }
        },
        [&] {
            for (int i = 0; i < kPassApplyBenchRounds; ++i)
            {
                copy.clear();
                // Skips filling the new bytes, which memcpy overwrites at once; a zeroing resize
                // would add work to the baseline and flatter the ratio.
                copy.resize_uninitialized(source.size());
                std::memcpy(copy.data(), source.data(), source.size());
                benchmark::DoNotOptimize(copy.data());
                benchmark::ClobberMemory();
            }
        });
}
BENCHMARK(ShaderPass_SetShadersPacking);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &PreparePassApplyBench, &CleanupPassApplyBench);
}
