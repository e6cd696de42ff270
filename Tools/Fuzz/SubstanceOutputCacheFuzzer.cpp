// Fuzzes the reader of procedural-material cache files: the input is a whole
// "%u.cache" file, read for an RGBA32 output. Whatever the bytes, the reader
// allocates no more pixels than the file's LZ4 block can decode to (255
// bytes for each of its bytes) nor than any cache file holds, decodes
// exactly the size the output's mip chain needs at the stored width, height
// and mip count or fails, and leaves no pixels behind when it fails.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceOutputCache.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    // What the bytes can back: the block behind the 20-byte header at LZ4's
    // best ratio, within the largest file's pixels. The stored width and
    // height alone back nothing.
    const uint64_t block = size > kSubstanceCacheHeaderSize ? size - kSubstanceCacheHeaderSize : 0;
    const uint64_t backed = std::min<uint64_t>(block * kSubstanceCacheMaxLz4Ratio, kSubstanceCacheMaxUncompressedSize);
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemSubstance);
    for (int format : {int(kTexFormatRGBA32), int(kTexFormatAlpha8)})
    {
        SubstanceOutput output;
        output.deviceFormat = format;
        SubstanceTextureResult result;
        const size_t peakBefore = allocator != nullptr ? allocator->GetPeakAllocatedMemorySize() : 0;
        const size_t inUse = allocator != nullptr ? allocator->GetAllocatedMemorySize() : 0;
        const bool read = DecodeSubstanceCacheData(data, size, output, result);
        // The peak rises only by what the bytes back (and the decoder's own
        // small state).
        if (allocator != nullptr)
            DOROD_FUZZ_CHECK(allocator->GetPeakAllocatedMemorySize() <=
                             std::max<uint64_t>(peakBefore, inUse + backed + (1u << 20)));
        if (!read)
        {
            DOROD_FUZZ_CHECK(result.pixels == nullptr);
            continue;
        }
        DOROD_FUZZ_CHECK(result.pixels != nullptr);
        DOROD_FUZZ_CHECK(size >= kSubstanceCacheHeaderSize);
        const uint64_t chain = SubstanceOutputChainSize(output, result.width, result.height, result.mipCount);
        DOROD_FUZZ_CHECK(chain > 0 && chain <= backed);
        // Touch every decoded byte: the buffer holds the whole chain.
        uint8_t sum = 0;
        for (uint64_t i = 0; i < chain; ++i)
            sum = uint8_t(sum + static_cast<uint8_t*>(result.pixels)[i]);
        (void)sum;
        MemoryFree(result.pixels, kMemSubstance);
    }
    return 0;
}
