// The Metal back end's short-lived memory over the in-memory Metal layer.
// Scratch slices: 1,000 slices of 16 to 256 bytes a frame from the device's
// scratch pool (the frame advanced and completed between rounds, as the GPU
// does), against malloc and free of the same sizes. Dynamic buffers: a 64 KiB
// vertex buffer written whole every frame while the GPU still reads the last
// frame's slice (so every write renames), against memcpy of the same bytes.
// Counters: engine_ns and baseline_ns per operation, ratio = engine / baseline.

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kSlicesPerFrame = 1000;

// A Metal device over a profile that has one, destroyed with the scope.
struct BenchmarkMetalDevice
{
    mtl::AutoreleasePool pool;
    GfxDeviceMetal* device = nullptr;
    BenchmarkMetalDevice()
    {
        mtl::MetalProfile profile;
        profile.hasDevice = true;
        profile.featureSets = mtl::FeatureSetsOfFamily(3);
        mtl::SetMetalProfile(profile);
        device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    }
    ~BenchmarkMetalDevice()
    {
        if (device != nullptr)
        {
            device->~GfxDeviceMetal();
            MemoryFree(device, kMemGfxDevice);
        }
        mtl::ResetMetalLayerForTests();
        DorodResetMetalShellForTests();
    }
};

// The frame the GPU would be in: the next frame, the one before completed.
void NextMetalFrame()
{
    const uint32_t frame = AdvanceMetalFrameNumber();
    StoreMetalCompletedFrame(frame - 1);
}

uint32_t SliceSize(int i)
{
    return 16u + static_cast<uint32_t>((i * 37) % 241);
}

void BM_ScratchSlicesAgainstMalloc(benchmark::State& state)
{
    BenchmarkMetalDevice metal;
    if (metal.device == nullptr)
    {
        state.SkipWithError("no Metal device");
        return;
    }
    MetalScratchBuffer& scratch = metal.device->GetScratchBuffer();
    std::vector<void*> blocks(kSlicesPerFrame);
    BenchmarkRatio::Run(
        state, kSlicesPerFrame,
        [&] {
            NextMetalFrame();
            scratch.Update();
            for (int i = 0; i < kSlicesPerFrame; ++i)
                benchmark::DoNotOptimize(scratch.Allocate(SliceSize(i), nullptr, 16));
        },
        [&] {
            for (int i = 0; i < kSlicesPerFrame; ++i)
                blocks[i] = std::malloc(SliceSize(i));
            benchmark::DoNotOptimize(blocks.data());
            for (int i = 0; i < kSlicesPerFrame; ++i)
                std::free(blocks[i]);
        });
}
BENCHMARK(BM_ScratchSlicesAgainstMalloc)->Unit(benchmark::kMicrosecond);

void BM_DynamicBufferWriteAgainstMemcpy(benchmark::State& state)
{
    const size_t size = 64 * 1024;
    BenchmarkMetalDevice metal;
    if (metal.device == nullptr)
    {
        state.SkipWithError("no Metal device");
        return;
    }
    GfxDevice& device = *metal.device;
    GfxBufferDesc desc;
    desc.size = size;
    desc.mode = kGfxBufferModeDynamic;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    // Source and both destinations start on pages: glibc's copy slows down
    // tenfold when the destination lies a few bytes past the source modulo
    // 4096, which a heap vector could hit by chance. The baseline copies
    // into a buffer of the layer, as the scratch slices are.
    mtl::Ref<mtl::Buffer> sourceBuffer = GetMetalDevice()->NewBuffer(size, 0);
    std::memset(sourceBuffer->Contents(), 0x5a, size);
    const uint8_t* sourceBytes = static_cast<const uint8_t*>(sourceBuffer->Contents());
    mtl::Ref<mtl::Buffer> target = GetMetalDevice()->NewBuffer(size, 0);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            NextMetalFrame();
            void* to = device.BeginBufferWrite(buffer, 0, size);
            std::memcpy(to, sourceBytes, size);
            device.EndBufferWrite(buffer, size);
            benchmark::DoNotOptimize(to);
        },
        [&] {
            std::memcpy(target->Contents(), sourceBytes, size);
            benchmark::DoNotOptimize(target->Contents());
        });
    device.DeleteBuffer(buffer);
}
BENCHMARK(BM_DynamicBufferWriteAgainstMemcpy)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
