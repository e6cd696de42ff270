/*
 * Times the Metal device's draw preparation when the pipeline it needs is already cached, with a
 * standard hash map lookup as the yardstick. One function builds the whole scene by hand: device,
 * two programs, a small colour target, an open render encoder and a blend state. An untimed loop
 * then fills the device's cache and the baseline map with matching keys that differ only in vertex
 * stride. The timed rounds ask both for the first of those keys, and the teardown undoes the setup
 * before the layer is reset.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace
{
// Both entry points sit in one source, so the two programs are created from the same text and
// differ only in the entry name they pass.
const char kPipelineBenchSource[] = "vertex float4 vertMain(uint v [[vertex_id]]) { return float4(0); }\n"
                                    "fragment half4 fragMain() { return half4(1); }\n";
// Also the operations per timed round and the pipeline count the setup must reach, so the three
// stay equal.
const int kPipelineBenchKeys = 16;

struct PipelineBenchKeyHash
{
    size_t operator()(const MetalPipelineKey& key) const
    {
        // Hashes the raw bytes of the key, padding included. Two keys with equal fields hash alike
        // only if their padding matches too, which is why each key is cleared with memset before
        // its fields are filled.
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&key), sizeof key));
    }
};

// PrepareDraw on an open pass with its pipeline cached and already set (the
// cache holds 16 pipelines), against building the same key and finding it in
// a std::unordered_map of the same 16 keys. Switching pipelines adds the
// encoder call, which is measured by the frame benchmark.
void BM_PrepareDrawCacheHitMetal(benchmark::State& state)
{
    // Declared first so that it is destroyed last, after everything below that may leave
    // autoreleased objects in it.
    mtl::AutoreleasePool pool;
    mtl::MetalProfile profile;
    profile.hasDevice = true;
    profile.featureSets = mtl::FeatureSetsOfFamily(3);
    mtl::SetMetalProfile(profile);
    GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    if (device == nullptr)
    {
        state.SkipWithError("no Metal device");
        return;
    }
    GpuProgramMetal* vertex = new GpuProgramMetal(DorodGetMetalDevice());
    GpuProgramMetal* fragment = new GpuProgramMetal(DorodGetMetalDevice());
    vertex->CreateFromSource(1, kPipelineBenchSource, sizeof kPipelineBenchSource - 1, "vertMain");
    fragment->CreateFromSource(2, kPipelineBenchSource, sizeof kPipelineBenchSource - 1, "fragMain");
    RenderSurfaceHandle color = device->CreateRenderColorSurface(TextureID(1000101), 8, 8, 1, 1, 0, kTexDim2D, 0);
    RenderTargetSetup setup;
    setup.color[0] = color.object;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    mtl::Ref<mtl::RenderPassDescriptor> pass =
        NewMetalDescriptor<mtl::RenderPassDescriptor>(kMetalClassRenderPassDescriptor);
    pass->ColorAttachment(0)->texture = static_cast<RenderSurfaceMetal*>(color.object)->mainTexture;
    // Stages other than vertex and fragment stay null, as do all the parameter and data pointers.
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kShaderVertex] = vertex;
    programs[kShaderFragment] = fragment;
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    const uint8_t* data[kShaderTypeCount] = {};
    device->SetShadersThreadable(programs, parameters, data);
    device->OpenRenderEncoder(pass.Get());
    VertexChannelsLayout layout;
    layout.channels[0] = {0, 0, 0, 3};
    const DeviceBlendState* blend = device->CreateBlendState(GfxBlendState());
    device->SetBlendState(blend);

    std::unordered_map<MetalPipelineKey, void*, PipelineBenchKeyHash, MetalPipelineKeyEqual> baseline;
    bool ok = true;
    for (uint32_t i = 0; i < kPipelineBenchKeys; ++i)
    {
        // Strides run 12, 16, 20 up to 72 for i = 15. The stride is part of the key, so each pass
        // needs a pipeline of its own.
        const uint32_t stride = 12 + 4 * i;
        ok = ok && device->PrepareDraw(&layout, &stride, 1, 1);
        MetalPipelineKey key;
        std::memset(&key, 0, sizeof key);
        key.vertexProgram = vertex;
        key.fragmentProgram = fragment;
        key.layout = &layout;
        key.blendState = blend;
        key.remap = kMetalPipelineNoRemap;
        key.packed = MetalPipelinePackedWord(false, 0, 1, 0);
        key.strides[0] = uint16_t(stride);
        // The value is only a filler, since the timed loop looks at nothing but the result of
        // find.
        baseline[key] = vertex;
    }
    // Fewer pipelines than keys would mean that some strides shared one, and the lookup would run
    // over a smaller cache than the baseline's. Both branches go on to the teardown below.
    if (!ok || device->GetPipelineCount() != size_t(kPipelineBenchKeys))
        state.SkipWithError("the pipelines were not made");
    else
        BenchmarkRatio::Run(
            state, kPipelineBenchKeys,
            [&] {
                // The fill loop ended on stride 72, so the first call here switches back to the
                // pipeline of stride 12 and the calls after it find that one already set.
                const uint32_t stride = 12;
                for (uint32_t i = 0; i < kPipelineBenchKeys; ++i)
                    benchmark::DoNotOptimize(device->PrepareDraw(&layout, &stride, 1, 1));
            },
            [&] {
                for (uint32_t i = 0; i < kPipelineBenchKeys; ++i)
                {
                    // The key is built anew in every pass, because building it is part of the work
                    // being compared. These fields must match those of the fill loop with i = 0,
                    // or find would time a miss.
                    MetalPipelineKey key;
                    std::memset(&key, 0, sizeof key);
                    key.vertexProgram = vertex;
                    key.fragmentProgram = fragment;
                    key.layout = &layout;
                    key.blendState = blend;
                    key.remap = kMetalPipelineNoRemap;
                    key.packed = MetalPipelinePackedWord(false, 0, 1, 0);
                    key.strides[0] = uint16_t(12);
                    benchmark::DoNotOptimize(baseline.find(key));
                }
            });
    // The encoder is closed before the surface and the programs it uses are destroyed, and the GPU
    // is let run until idle before the device itself goes.
    device->CloseRenderPass();
    device->DestroyRenderSurface(color);
    device->DestroyGpuProgram(vertex);
    device->DestroyGpuProgram(fragment);
    mtl::HoldGpu(false);
    mtl::WaitUntilGpuIdle();
    // The destructor is called by hand because the memory goes back through MemoryFree under its
    // label, not through delete.
    device->~GfxDeviceMetal();
    MemoryFree(device, kMemGfxDevice);
    mtl::ResetMetalLayerForTests();
    DorodResetMetalShellForTests();
}
BENCHMARK(BM_PrepareDrawCacheHitMetal);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
