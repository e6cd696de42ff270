// Writing a program's complete value stream (looked up in the material sheet,
// then the global sheet, then the device's built-in values) for a sprite
// program and for a fifty-parameter program with arrays and constant buffers,
// against memcpy of the same bytes into a buffer of the same size. Counters:
// engine_ns and baseline_ns per stream, ratio = engine / baseline.

#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const int kStreamsPerRound = 1000;

// Turns a property name into the index the sheet setters take. It is used only while building a
// fixture, so name lookup stays out of the timed loops.
int32_t Id(const char* name)
{
    return ShaderLab_Property(name).index;
}

// Holds all that WriteValues reads from: the two sheets, the parameter list and the installed
// device. The constructor installs the device globally and the destructor body uninstalls it
// before the members are destroyed, so the global pointer does not outlive the device. Only one
// fixture should exist at a time.
struct Fixture
{
    GfxDeviceNull device;
    ShaderPropertySheet material{kMemShader};
    ShaderPropertySheet global{kMemShader};
    GpuProgramParameters params;

    Fixture()
    {
        BuiltinShaderParamNames::Initialize();
        SetGfxDevice(&device);
    }
    ~Fixture() { SetGfxDevice(nullptr); }
};

void BuildSprite(Fixture& f)
{
    GpuProgramParameters& p = f.params;
    // Byte offsets follow the sizes: two 64-byte matrices at 0 and 64, then vectors 16 bytes apart
    // from 128. The -1 stands where BuildFifty passes a constant buffer index; nothing here
    // belongs to a buffer.
    p.AddMatrixParam("dorod_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, -1, 1, nullptr);
    p.AddMatrixParam("dorod_MatrixVP", 64, 0, kShaderParamFloat, 4, 4, -1, 1, nullptr);
    p.AddVectorParam("_Color", 128, 0, kShaderParamFloat, 4, -1, nullptr);
    p.AddVectorParam("_RendererColor", 144, 0, kShaderParamFloat, 4, -1, nullptr);
    p.AddVectorParam("_Flip", 160, 0, kShaderParamFloat, 2, -1, nullptr);
    p.AddVectorParam("_EnableExternalAlpha", 176, 0, kShaderParamFloat, 1, -1, nullptr);
    p.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
    p.AddTextureParam("_AlphaTex", 1, 1, kTexDim2D, nullptr);
    p.Finalize();
    float color[4] = {1, 0.5f, 0.25f, 1};
    f.material.SetFloat(Id("_EnableExternalAlpha"), 0, 1.0f);
    f.material.SetVector(Id("_Color"), color);
    f.material.SetTextureID(Id("_MainTex"), TextureID(7), kTexDim2D);
    // These two are set only in the global sheet, so their lookup misses in the material first.
    // The two matrices are in neither sheet and fall through to the device. One stream thus takes
    // all three lookup paths.
    f.global.SetVector(Id("_RendererColor"), color);
    f.global.SetVector(Id("_Flip"), color);
}

// The fifty are value parameters: 1 instanced colour, 6 in Props, 16 floats, 18 vectors, the light
// colour and time make 43, and 6 matrices plus the view matrix make 7. Textures, the buffer and
// the sampler come on top.
void BuildFifty(Fixture& f)
{
    GpuProgramParameters& p = f.params;
    int instancing = p.AddConstantBuffer("DorodInstancing_Props", 80, 1, false);
    int props = p.AddConstantBuffer("Props", 128, 2, false);
    p.AddVectorParam("_InstColor", 0, 4, kShaderParamFloat, 4, instancing, nullptr);
    char name[16];
    // All zeros, since only the amount of data matters. Row 0 has 16 floats, enough for one matrix
    // or for the longest vector array set below, 4 * 4 floats.
    float values[8][16] = {};
    for (int i = 0; i < 6; ++i)
    {
        std::snprintf(name, sizeof(name), "_P%d", i);
        // Six vectors at offsets 0 to 80 end at byte 96, within the 128 bytes declared for Props.
        p.AddVectorParam(name, i * 16, 0, kShaderParamFloat, 4, props, nullptr);
        f.material.SetVector(Id(name), values[0]);
    }
    for (int i = 0; i < 16; ++i)
    {
        // Even numbers go to the material and odd ones to the global sheet, so eight of the
        // sixteen lookups fail once before they succeed.
        std::snprintf(name, sizeof(name), "_S%d", i);
        p.AddVectorParam(name, 0, i == 3 ? 3 : 0, kShaderParamFloat, 1, -1, nullptr);
        (i % 2 ? f.global : f.material).SetFloat(Id(name), 0, float(i));
    }
    for (int i = 0; i < 18; ++i)
    {
        std::snprintf(name, sizeof(name), "_V%d", i);
        // _V5 has 4 elements and _V7 has 2. For the rest, 0 declares a plain vector, which the
        // sheet still stores as one element.
        int arraySize = i == 5 ? 4 : (i == 7 ? 2 : 0);
        p.AddVectorParam(name, 0, arraySize, kShaderParamFloat, 4, -1, nullptr);
        f.material.SetArrayProperty(Id(name), kShaderPropVector, values, arraySize == 0 ? 1 : arraySize);
    }
    // The light colour, _Time and, further down, dorod_MatrixV are set in neither sheet, so their
    // lookups go past both.
    p.AddVectorParam("dorod_LightColor", 0, 8, kShaderParamFloat, 4, -1, nullptr);
    p.AddVectorParam("_Time", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    for (int i = 0; i < 6; ++i)
    {
        std::snprintf(name, sizeof(name), "_M%d", i);
        p.AddMatrixParam(name, 0, i == 2 ? 2 : 0, kShaderParamFloat, 4, 4, -1, 1, nullptr);
        f.material.SetMatrix(Id(name), values[0]);
    }
    p.AddMatrixParam("dorod_MatrixV", 0, 0, kShaderParamFloat, 4, 4, -1, 1, nullptr);
    p.AddTextureParam("_MainTex", 0, 0, kTexDim2D, nullptr);
    p.AddTextureParam("white", 1, 1, kTexDim2D, nullptr);
    p.AddBufferParam("_Buf0", 0, nullptr);
    p.AddSampler(3, 1);
    // Comes after the last parameter is added and before RunStreams writes any values, as in
    // BuildSprite.
    p.Finalize();
    f.material.SetTextureID(Id("_MainTex"), TextureID(7), kTexDim2D);
}

void RunStreams(benchmark::State& state, void (*build)(Fixture&))
{
    Fixture f;
    build(f);
    dynamic_array<uint8_t> stream(kMemGfxDevice);
    // One untimed stream fixes the byte count and becomes the source of the baseline's memcpy, so
    // the baseline moves exactly the bytes the engine produced.
    f.params.WriteValues(&f.material, &f.global, stream, 0, nullptr, nullptr);
    const size_t bytes = stream.size();
    dynamic_array<uint8_t> engineOut(kMemGfxDevice);
    // Reserving up front keeps buffer growth out of the timed passes as far as the estimate covers
    // the stream. The baseline buffer is likewise allocated before timing.
    engineOut.reserve(size_t(f.params.GetValueStreamSizeEstimate()));
    std::vector<uint8_t> baselineOut(bytes);
    BenchmarkRatio::Run(
        state, kStreamsPerRound,
        [&] {
            for (int i = 0; i < kStreamsPerRound; ++i)
            {
                // Emptied so that each pass writes one stream from the beginning instead of adding
                // to the last one.
                engineOut.resize_uninitialized(0);
                f.params.WriteValues(&f.material, &f.global, engineOut, 0, nullptr, nullptr);
                benchmark::DoNotOptimize(engineOut.data());
                benchmark::ClobberMemory();
            }
        },
        [&] {
            for (int i = 0; i < kStreamsPerRound; ++i)
            {
                std::memcpy(baselineOut.data(), stream.data(), bytes);
                benchmark::DoNotOptimize(baselineOut.data());
                // Makes the copied bytes count as read. Without it the compiler could drop
                // repeated copies of the same data.
                benchmark::ClobberMemory();
            }
        });
    // Puts the ratio in context: the baseline's time depends on this size, the engine's also on
    // how many lookups it makes.
    state.counters["stream_bytes"] = double(bytes);
}

void BM_WriteValues_Sprite(benchmark::State& state)
{
    RunStreams(state, BuildSprite);
}
BENCHMARK(BM_WriteValues_Sprite);

void BM_WriteValues_FiftyParameters(benchmark::State& state)
{
    RunStreams(state, BuildFifty);
}
BENCHMARK(BM_WriteValues_FiftyParameters);
} // namespace

BENCHMARK_MAIN();
