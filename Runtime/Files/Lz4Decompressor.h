// LZ4 block decompression (compression types 2 and 3) through liblz4's safe
// decoder, which never reads past the source or writes past the capacity
// whatever the bytes say. LZ4 blocks cannot be decoded as a stream here.
#pragma once

#include "Runtime/Files/Compression.h"

class Lz4Decompressor : public IDecompressor
{
public:
    explicit Lz4Decompressor(MemLabel label) : IDecompressor(label) {}

    // Type 2 also for decompressors made for type 3.
    int32_t GetCompressionType() const override { return kCompressionLz4; }
    // Decodes exactly *sourceSize bytes (one LZ4 block) into at most
    // *destinationSize bytes; *destinationSize becomes the bytes produced and
    // *sourceSize is left as it was. True when something was produced. A null
    // pointer or a size above kMaxLz4CodecSize is refused with an error in the
    // log; a corrupt block, or one that needs more than the capacity, fails
    // with an error in the log and *destinationSize 0. Any thread.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) override;
    // No streaming: both answer false, and the release does nothing.
    bool CreateStreamContext(void** context) override;
    void ReleaseStreamContext(void* context) override;
    bool DecompressStream(void* context, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, int32_t finishMode) override;
};
