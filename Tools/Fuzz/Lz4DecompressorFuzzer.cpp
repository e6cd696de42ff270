// Fuzzes the LZ4 block decoder: the input as one block into ample room, then
// into a capacity one byte smaller than what it produced; the
// input as plain data must round-trip through the compressor. The decoder
// offers no stream, which must be refused cleanly.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/Files/Lz4Compressor.h"
#include "Runtime/Files/Lz4Decompressor.h"

#include <cstdlib>
#include <cstring>

namespace
{
// A heap block of exactly size bytes (at least one, so that it is a pointer).
uint8_t* Allocate(size_t size)
{
    return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();

    Lz4Decompressor decompressor(kMemFile);
    uint8_t* source = Allocate(size);
    if (size != 0)
        std::memcpy(source, data, size);

    // An LZ4 block expands at most about 255 times, so this room never limits
    // the decode (up to 1 MiB, which keeps the runs fast).
    uint32_t capacity = static_cast<uint32_t>(size < 4096 ? size * 255 + 16 : 1u << 20);
    uint8_t* destination = Allocate(capacity);
    uint32_t sourceSize = static_cast<uint32_t>(size);
    uint32_t produced = capacity;
    bool ok = decompressor.Decompress(source, &sourceSize, destination, &produced);
    DOROD_FUZZ_CHECK(sourceSize == size);
    DOROD_FUZZ_CHECK(produced <= capacity);
    DOROD_FUZZ_CHECK(ok == (produced != 0));

    // The same block with one byte less room than it needs must fail whole,
    // never give a partial success.
    if (ok && produced > 0)
    {
        uint32_t smaller = produced - 1;
        uint8_t* tight = Allocate(smaller);
        uint32_t tightSize = smaller;
        sourceSize = static_cast<uint32_t>(size);
        bool tightOk = decompressor.Decompress(source, &sourceSize, tight, &tightSize);
        DOROD_FUZZ_CHECK(!tightOk && tightSize == 0);
        std::free(tight);
    }
    std::free(destination);

    // Round trip of the input as plain data.
    Lz4Compressor compressor(kMemFile);
    uint32_t bound = compressor.GetMaxCompressedSize(static_cast<uint32_t>(size));
    uint8_t* compressed = Allocate(bound);
    uint32_t compressedSize = bound;
    DOROD_FUZZ_CHECK(compressor.Compress(source, static_cast<uint32_t>(size), compressed, &compressedSize, 0));
    DOROD_FUZZ_CHECK(compressedSize <= bound);
    uint8_t* decoded = Allocate(size);
    uint32_t decodedSize = static_cast<uint32_t>(size);
    bool roundTrip = decompressor.Decompress(compressed, &compressedSize, decoded, &decodedSize);
    DOROD_FUZZ_CHECK(size == 0 || (roundTrip && decodedSize == size && std::memcmp(decoded, data, size) == 0));
    std::free(decoded);
    std::free(compressed);

    void* context = nullptr;
    DOROD_FUZZ_CHECK(!decompressor.CreateStreamContext(&context));
    sourceSize = static_cast<uint32_t>(size);
    uint32_t window = 0;
    DOROD_FUZZ_CHECK(!decompressor.DecompressStream(context, source, &sourceSize, source, &window, 0));
    decompressor.ReleaseStreamContext(context);
    std::free(source);
    return 0;
}
