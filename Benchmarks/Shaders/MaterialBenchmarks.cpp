// Material setters and passes against the plain work they stand for, side by
// side in one run (counters: engine_ns and baseline_ns per operation, ratio =
// engine / baseline):
// - SetFloat and SetColor on each of the 16 floats (and 16 colours) of a
//   built material, against plain stores into a struct of as many values
//   (goal: within 5x);
// - SetPass of the material's one pass without a property change, against
//   ApplyPass called directly with the material's precomputed state key and
//   sheet (goal: within 1.2x); and SetPass after a change of the render-state
//   property, which recomputes the key, against the same direct ApplyPass.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// With 16 properties, 64 rounds make 1024 setter calls per side in each batch; Material_SetPass
// makes 64 passes.
constexpr int kMaterialBenchRounds = 64;
constexpr int kMaterialBenchProperties = 16;

// Everything the benchmarks share. device wraps inner by reference, so inner has to stay declared
// first: it is then constructed before device and destroyed after it.
struct MaterialBench
{
    GfxDeviceNull inner;
    GfxDeviceRecording device{inner};
    Shader* shader = nullptr;
    Material* material = nullptr;
    int32_t floats[kMaterialBenchProperties] = {};
    int32_t colors[kMaterialBenchProperties] = {};
    int32_t zWrite = -1;
};
// Created by PrepareMaterialBench and deleted by CleanupMaterialBench. The benchmarks dereference
// it without a check, so they can run only between the two.
MaterialBench* s_Bench = nullptr;

// Replaces the service that creates programs. It ignores the serialized program and returns one
// with a single subprogram whose code is two placeholder bytes, "vs" for stage 1 and "fs"
// otherwise, which suffices because the null device sits underneath.
ShaderLab::Program* MaterialBenchProgram(const SerializedProgram&, int stage, int32_t, GpuProgramNameList*,
                                         const Shader*)
{
    ShaderLab::Program* program = ShaderLab::NewProgram(stage, 1, 1);
    const char* code = stage == 1 ? "vs" : "fs";
    // The 4 is the same value that PrepareMaterialBench enters in the caps as the one program
    // type; keep the two equal. The length 2 leaves out the string's terminating zero.
    ShaderLab::SubProgram* sub = new ShaderLab::SubProgram(
        "MaterialBench", 4, reinterpret_cast<const uint8_t*>(code), 2, nullptr, ShaderKeywordSet());
    sub->GetParameters().Finalize();
    program->AddSubProgram(sub);
    return program;
}

// Puts the value in every component of the default, so a vector property given 1.0f starts with
// all its components at 1.
SerializedProperty BenchProperty(const std::string& name, int type, float value)
{
    SerializedProperty p;
    p.m_Name = name.c_str();
    p.m_Type = type;
    for (float& v : p.m_DefValue)
        v = value;
    return p;
}

// Builds the shader in memory, without an asset file. The order matters: name registry and program
// services first, then the devices, then the serialized form, and last the shader and material
// made from it.
void PrepareMaterialBench()
{
    StartEngineClassesForTests();
    if (!IsShaderLabInitialized())
        InitializeShaderLab();
    BuiltinShaderParamNames::Initialize();
    InitializePropertyNameRegistry();
    ShaderLab::InstallProgramServices();
    // Starts from a copy of the installed services and swaps only create, so the others stay as
    // InstallProgramServices set them.
    ShaderLab::ProgramServices services = ShaderLab::GetProgramServices();
    services.create = &MaterialBenchProgram;
    ShaderLab::SetProgramServices(&services);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gpuProgramTypes[0] = 4;
    caps.gpuProgramTypeCount = 1;
    s_Bench = new MaterialBench();
    // The null device is registered as the real one and the recording wrapper as the current one,
    // so calls go through the wrapper to the null device.
    SetRealGfxDevice(&s_Bench->inner);
    SetGfxDevice(&s_Bench->device);
    // Recording is turned off so that the measured passes do not include the cost of logging their
    // calls.
    s_Bench->device.SetRecording(false);

    SerializedShader serialized;
    serialized.m_Name = "MaterialBench";
    for (int i = 0; i < kMaterialBenchProperties; ++i)
    {
        // Each float defaults to its own index, so _BenchFloat3 starts at 3.
        serialized.m_PropInfo.m_Props.push_back(
            BenchProperty("_BenchFloat" + std::to_string(i), kSerializedPropertyFloat, float(i)));
        serialized.m_PropInfo.m_Props.push_back(
            BenchProperty("_BenchColor" + std::to_string(i), kSerializedPropertyVector, 1.0f));
    }
    serialized.m_PropInfo.m_Props.push_back(BenchProperty("_BenchZWrite", kSerializedPropertyFloat, 1.0f));
    SerializedPass pass;
    pass.m_Type = kPassTypeNormal;
    pass.m_State.zClip.val = 1.0f;
    pass.m_State.zWrite.val = 1.0f;
    // Ties the depth-write state to a material property. This is what lets Material_SetPass force
    // a new state key by setting _BenchZWrite.
    pass.m_State.zWrite.name = ShaderLab_Property("_BenchZWrite").index;
    pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
    pass.m_State.stencilOp.comp.val = pass.m_State.stencilOpFront.comp.val = pass.m_State.stencilOpBack.comp.val = 8.0f;
    // The mask names the two stages that have programs, and each gets one default subprogram
    // entry, since MaterialBenchProgram does not read the entries.
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
    pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
    SerializedSubShader sub;
    sub.m_Passes.push_back(pass);
    serialized.m_SubShaders.push_back(sub);

    s_Bench->shader = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    *s_Bench->shader->GetParsedForm() = serialized;
    s_Bench->shader->SetShaderIsBaked(true);
    s_Bench->shader->EnsureRuntimeForm();
    s_Bench->material = Material::CreateMaterial(s_Bench->shader, 0);
    for (int i = 0; i < kMaterialBenchProperties; ++i)
    {
        // Property IDs are resolved here once, so the timed loops measure the setters and not the
        // name lookups.
        s_Bench->floats[i] = ShaderLab_Property(("_BenchFloat" + std::to_string(i)).c_str()).index;
        s_Bench->colors[i] = ShaderLab_Property(("_BenchColor" + std::to_string(i)).c_str()).index;
    }
    s_Bench->zWrite = ShaderLab_Property("_BenchZWrite").index;
    // Warm the variant caches and the device states.
    s_Bench->material->SetPass(0, GetGlobalShaderState());
}

// Destroys the material before the shader it was created from. The device pointers are cleared
// before the delete because both devices are members of s_Bench and would otherwise dangle.
void CleanupMaterialBench()
{
    DestroySingleObject(s_Bench->material);
    DestroySingleObject(s_Bench->shader);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    delete s_Bench;
    s_Bench = nullptr;
}

struct PlainFloats
{
    float values[kMaterialBenchProperties];
};
struct PlainColors
{
    ColorRGBAf values[kMaterialBenchProperties];
};

// Property i is set to r + i in round r, so property 3 takes 3, 4, 5 and so on. Successive writes
// to a property thus differ, and the setter cannot gain from finding the value unchanged.
void Material_SetFloat(benchmark::State& state)
{
    MaterialBench& b = *s_Bench;
    PlainFloats plain{};
    BenchmarkRatio::Run(
        state, int64_t(kMaterialBenchRounds) * kMaterialBenchProperties,
        [&] {
            for (int r = 0; r < kMaterialBenchRounds; ++r)
                for (int i = 0; i < kMaterialBenchProperties; ++i)
                    b.material->SetFloat(b.floats[i], float(r + i));
            benchmark::ClobberMemory();
        },
        [&] {
            for (int r = 0; r < kMaterialBenchRounds; ++r)
                for (int i = 0; i < kMaterialBenchProperties; ++i)
                {
                    plain.values[i] = float(r + i);
                    // Keeps each plain store. Without it the compiler could reduce the 64 rounds
                    // to the last one and the baseline would cost almost nothing.
                    benchmark::DoNotOptimize(plain.values[i]);
                }
        });
}
BENCHMARK(Material_SetFloat);

void Material_SetColor(benchmark::State& state)
{
    MaterialBench& b = *s_Bench;
    PlainColors plain{};
    BenchmarkRatio::Run(
        state, int64_t(kMaterialBenchRounds) * kMaterialBenchProperties,
        [&] {
            // The red component carries the round number, so each colour changes from one round to
            // the next, as the floats do.
            for (int r = 0; r < kMaterialBenchRounds; ++r)
                for (int i = 0; i < kMaterialBenchProperties; ++i)
                    b.material->SetColor(b.colors[i], ColorRGBAf(float(r), float(i), 0.5f, 1.0f));
            benchmark::ClobberMemory();
        },
        [&] {
            for (int r = 0; r < kMaterialBenchRounds; ++r)
                for (int i = 0; i < kMaterialBenchProperties; ++i)
                {
                    plain.values[i] = ColorRGBAf(float(r), float(i), 0.5f, 1.0f);
                    benchmark::DoNotOptimize(plain.values[i]);
                }
        });
}
BENCHMARK(Material_SetColor);

// The direct form: the material's pass applied with its current key and
// sheet, keywords ORed in as SetPass does.
void Material_SetPass(benchmark::State& state)
{
    MaterialBench& b = *s_Bench;
    const bool change = state.range(0) != 0;
    GlobalShaderState& context = GetGlobalShaderState();
    const int applied = b.material->SetPass(0, context);
    const SharedMaterialData* data = b.material->GetSharedMaterialData();
    ShaderLab::Pass* pass = b.shader->GetShaderLabShader()->GetSubShader(0).GetPass(0);
    // SetPass must apply the pass (the channels it answers are the direct
    // call's), or it measures less work than the direct call.
    const ShaderKeywordSet kept = context.keywords;
    // context is the global state shared with the rest of the engine, so the material's keywords
    // are added for this one call and the saved set is put back afterwards.
    context.keywords |= data->keywords;
    const int direct = pass->ApplyPass(data->stateKey, &data->properties, context, b.shader, nullptr, nullptr, nullptr);
    context.keywords = kept;
    // A negative result counts as no pass applied. Either mismatch skips the benchmark, so that no
    // misleading ratio is reported.
    if (applied < 0 || applied != direct)
    {
        state.SkipWithError("SetPass does not apply the pass the direct call applies");
        return;
    }
    float zWrite = 1.0f;
    BenchmarkRatio::Run(
        state, kMaterialBenchRounds,
        [&] {
            for (int r = 0; r < kMaterialBenchRounds; ++r)
            {
                if (change)
                {
                    // Flips between 1 and 0, so each SetPass follows a real change of the
                    // property. 64 flips are an even number: each batch ends back at 1, the
                    // property's default, and the next batch or run starts from the same state.
                    zWrite = 1.0f - zWrite;
                    b.material->SetFloat(b.zWrite, zWrite);
                }
                benchmark::DoNotOptimize(b.material->SetPass(0, context));
            }
        },
        [&] {
            for (int r = 0; r < kMaterialBenchRounds; ++r)
            {
                // Saving, extending and restoring the keywords is timed on purpose, because
                // SetPass does this work too.
                const ShaderKeywordSet saved = context.keywords;
                context.keywords |= data->keywords;
                benchmark::DoNotOptimize(
                    pass->ApplyPass(data->stateKey, &data->properties, context, b.shader, nullptr, nullptr, nullptr));
                context.keywords = saved;
            }
        });
}
// Runs two cases: 0 leaves the material alone between passes, 1 changes _BenchZWrite before each
// one.
BENCHMARK(Material_SetPass)->ArgName("change")->Arg(0)->Arg(1);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &PrepareMaterialBench, &CleanupMaterialBench);
}
