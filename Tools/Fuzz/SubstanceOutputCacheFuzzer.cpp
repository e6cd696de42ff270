// Fuzzes the reader of procedural-material cache files: the input is a whole
// "%u.cache" file, read for an RGBA32 output. Whatever the bytes, the reader
// allocates only the size the output's mip chain needs at the stored width,
// height and mip count, decodes exactly that many bytes or fails, and leaves
// no pixels behind when it fails.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceOutputCache.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    for (int format : {int(kTexFormatRGBA32), int(kTexFormatAlpha8)})
    {
        SubstanceOutput output;
        output.deviceFormat = format;
        SubstanceTextureResult result;
        const bool read = DecodeSubstanceCacheData(data, size, output, result);
        if (!read)
        {
            DOROD_FUZZ_CHECK(result.pixels == nullptr);
            continue;
        }
        DOROD_FUZZ_CHECK(result.pixels != nullptr);
        DOROD_FUZZ_CHECK(size >= kSubstanceCacheHeaderSize);
        const uint64_t chain = SubstanceOutputChainSize(output, result.width, result.height, result.mipCount);
        DOROD_FUZZ_CHECK(chain > 0);
        // Touch every decoded byte: the buffer holds the whole chain.
        uint8_t sum = 0;
        for (uint64_t i = 0; i < chain; ++i)
            sum = uint8_t(sum + static_cast<uint8_t*>(result.pixels)[i]);
        (void)sum;
        MemoryFree(result.pixels, kMemSubstance);
    }
    return 0;
}
