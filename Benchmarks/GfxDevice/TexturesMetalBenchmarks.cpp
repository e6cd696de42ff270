/*
 * Times the upload, lookup and deletion of a mipmapped texture in the Metal back end against a
 * memcpy of the same bytes. The device profile, the classes and the registered device are
 * process-wide state that the benchmark puts in place before its first upload and resets at the
 * end. Texture records are found by TextureID, and the rounds share one id, so each round deletes
 * its record before the next uploads again.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
const int kTexturesMetalBenchmarkSize = 1024;
const int kTexturesMetalBenchmarkMips = 11;

// A 1024 x 1024 RGBA8 texture with its 11 levels made and filled in the
// Metal layer through the back end's upload, against memcpy of the same
// chain into a buffer made once.
void BM_UploadMippedRGBA8TextureMetal(benchmark::State& state)
{
    // The profile is set before the device is asked for, and the device is registered before the
    // first upload.
    mtl::MetalProfile profile;
    profile.hasDevice = true;
    profile.featureSets = mtl::FeatureSetsOfFamily(3);
    mtl::SetMetalProfile(profile);
    mtl::Device* device = DorodGetMetalDevice();
    LoadMetalClasses();
    SetMetalDevice(device);
    // The 11 levels hold 1,398,101 pixels, which is 5,592,404 bytes at 4 bytes each when packed
    // without gaps.
    const size_t chainBytes = size_t(CalculateMipChainSize(kTexturesMetalBenchmarkSize, kTexturesMetalBenchmarkSize,
                                                           kTexFormatRGBA32, kTexturesMetalBenchmarkMips));
    const std::vector<uint8_t> chain(chainBytes, 0x5A);
    // Allocated and zeroed here, so the baseline's rounds do not pay for fresh memory.
    std::vector<uint8_t> copy(chainBytes);
    const TextureID id(1000001);
    {
        // The texture must exist, or the engine's side measures nothing.
        UploadMetalTexture(device, id, kTexDim2D, kTexFormatRGBA32, chain.data(), chain.size(), 0,
                           kTexturesMetalBenchmarkSize, kTexturesMetalBenchmarkSize, 1, kTexturesMetalBenchmarkMips,
                           false);
        mtl::Texture* texture = GetMetalTexture(id);
        if (texture == nullptr || texture->MipmapLevelCount() != uint32_t(kTexturesMetalBenchmarkMips))
        {
            state.SkipWithError("the layer made no mipped texture");
            return;
        }
        // Removes the trial's record, so the first timed round starts without one, like those
        // after it.
        DeleteMetalTextureRecord(id);
    }
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // Scoped to one round, so autoreleased objects do not pile up over the run; draining
            // the pool is part of the engine's time.
            mtl::AutoreleasePool pool;
            UploadMetalTexture(device, id, kTexDim2D, kTexFormatRGBA32, chain.data(), chain.size(), 0,
                               kTexturesMetalBenchmarkSize, kTexturesMetalBenchmarkSize, 1,
                               kTexturesMetalBenchmarkMips, false);
            benchmark::DoNotOptimize(GetMetalTexture(id));
            DeleteMetalTextureRecord(id);
        },
        [&] {
            std::memcpy(copy.data(), chain.data(), chain.size());
            benchmark::DoNotOptimize(copy.data());
            // Makes the compiler treat the copied bytes as observed, so the memcpy cannot be
            // dropped.
            benchmark::ClobberMemory();
        });
    // Each round deletes what it uploaded, so a count other than 0 means the rounds did not all do
    // the same work, and the result is marked as an error.
    if (GetMetalTextureRecordCount() != 0)
        state.SkipWithError("the upload left a texture record behind");
    SetMetalDevice(nullptr);
    mtl::ResetMetalLayerForTests();
    DorodResetMetalShellForTests();
}
BENCHMARK(BM_UploadMippedRGBA8TextureMetal)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
