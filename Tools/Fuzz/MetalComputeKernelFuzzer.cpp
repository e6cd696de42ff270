// Fuzzes compute kernel creation on the Metal back end from a kernel blob as it
// arrives from compute shader assets: Metal source text followed by the
// 12-byte thread-group trailer. The in-memory Metal layer compiles the text
// and makes the pipeline. The whole input is the blob, copied into a buffer of
// exactly its size so that any read past it is a finding.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalCompute.h"

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kFuzzMaxThreads = 1024;

MetalComputeState& FuzzComputeState()
{
    static MetalComputeState* s_State = [] {
        mtl::MetalProfile profile;
        profile.hasDevice = true;
        profile.featureSets = mtl::FeatureSetsOfFamily(3);
        profile.maxTotalThreadsPerThreadgroup = kFuzzMaxThreads;
        mtl::SetMetalProfile(profile);
        GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        DOROD_FUZZ_CHECK(device != nullptr);
        return new MetalComputeState(*device);
    }();
    return *s_State;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    MetalComputeState& compute = FuzzComputeState();
    std::vector<uint8_t> blob(data, data + size);
    const uint8_t* bytes = blob.empty() ? nullptr : blob.data();

    size_t sourceLength = 0;
    uint32_t groupSize[3] = {};
    const bool parsed = ParseMetalComputeKernelBlob(bytes, blob.size(), sourceLength, groupSize);
    DOROD_FUZZ_CHECK(parsed == (size >= kMetalComputeKernelTrailerSize));

    mtl::AutoreleasePool pool;
    MetalComputeProgram* program = compute.CreateProgram(bytes, blob.size());
    if (program == nullptr)
        return 0;
    DOROD_FUZZ_CHECK(parsed);
    DOROD_FUZZ_CHECK(std::memcmp(program->threadGroupSize, groupSize, sizeof groupSize) == 0);
    DOROD_FUZZ_CHECK(uint64_t(groupSize[0]) * groupSize[1] * groupSize[2] <= kFuzzMaxThreads);
    DOROD_FUZZ_CHECK(program->pipeline);
    compute.DestroyProgram(program);
    DOROD_FUZZ_CHECK(program == nullptr);
    DOROD_FUZZ_CHECK(compute.GetPipelineCacheSize() == 0);
    return 0;
}
