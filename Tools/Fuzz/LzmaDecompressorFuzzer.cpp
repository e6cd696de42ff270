// Fuzzes the LZMA decoder: the input (5 property bytes, then the raw stream)
// as one block, then as a stream fed in pieces into small windows, both under
// the same output cap. Whatever both decode must be the same bytes, and a
// block that reached its end mark must come out of the stream whole too.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Files/LzmaDecompressor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The output cap: the dictionary of both forms is capped by it, so hostile
// property bytes cost no more than this.
const uint32_t kCapacity = 256u * 1024u;

uint8_t* Allocate(size_t size)
{
    return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    LzmaDecompressor decompressor(kMemFile);
    uint8_t* source = Allocate(size);
    if (size != 0)
        std::memcpy(source, data, size);

    uint8_t* block = Allocate(kCapacity);
    uint32_t blockSource = static_cast<uint32_t>(size);
    uint32_t blockProduced = kCapacity;
    bool blockOk = decompressor.Decompress(source, &blockSource, block, &blockProduced);
    if (blockOk)
    {
        DOROD_FUZZ_CHECK(blockSource >= kLzmaPropertiesSize && blockSource <= size);
        DOROD_FUZZ_CHECK(blockProduced <= kCapacity);
    }
    else
    {
        DOROD_FUZZ_CHECK(blockSource == size && blockProduced == kCapacity);
    }

    // Piece and window sizes follow from the input's length, so that the
    // fuzzer explores them along with the bytes.
    const size_t piece = 1 + size % 61;
    const uint32_t windowStep = static_cast<uint32_t>(1 + (size * 37) % 4099);
    void* context = nullptr;
    DOROD_FUZZ_CHECK(decompressor.CreateStreamContext(&context));
    LzmaDecompressor::SetStreamDictionaryLimit(context, kCapacity);
    uint8_t* stream = Allocate(kCapacity);
    size_t consumed = 0;
    uint32_t produced = 0;
    bool streamFailed = false;
    // Each call that does not end the loop moves at least one byte, so more
    // calls than bytes in and out would be a hang.
    size_t callsLeft = size + kCapacity + 2;
    for (bool first = true;; first = false)
    {
        DOROD_FUZZ_CHECK(callsLeft-- != 0);
        size_t offer = std::min(size - consumed, first ? std::max<size_t>(piece, kLzmaPropertiesSize) : piece);
        uint32_t sourceSize = static_cast<uint32_t>(offer);
        uint32_t window = std::min(windowStep, kCapacity - produced);
        uint32_t windowSize = window;
        if (!decompressor.DecompressStream(context, source + consumed, &sourceSize, stream + produced, &windowSize, 0))
        {
            streamFailed = true;
            break;
        }
        DOROD_FUZZ_CHECK(sourceSize <= offer && windowSize <= window);
        consumed += sourceSize;
        produced += windowSize;
        if ((sourceSize == 0 && windowSize == 0) || produced == kCapacity)
            break;
    }
    decompressor.ReleaseStreamContext(context);

    uint32_t common = std::min(produced, blockOk ? blockProduced : 0u);
    DOROD_FUZZ_CHECK(common == 0 || std::memcmp(block, stream, common) == 0);
    if (blockOk && blockProduced < kCapacity)
        DOROD_FUZZ_CHECK(!streamFailed && produced == blockProduced);

    std::free(stream);
    std::free(block);
    std::free(source);
    return 0;
}
