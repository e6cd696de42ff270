// LZ4 block compression (compression type 2) through liblz4. It offers no
// streaming: archive blocks are compressed one whole block at a time.
#pragma once

#include "Runtime/Files/Compression.h"

class Lz4Compressor : public ICompressor
{
public:
    explicit Lz4Compressor(MemLabel label) : ICompressor(label) {}

    int32_t GetCompressionType() const override { return kCompressionLz4; }
    // LZ4's compress bound; 0 above LZ4's largest input.
    uint32_t GetMaxCompressedSize(uint32_t sourceSize) const override;
    // One LZ4 block of the whole source into at most *destinationSize bytes;
    // *destinationSize becomes the bytes written (0 when the block did not
    // fit). False, after an error in the log, for a null pointer or a size
    // above kMaxLz4CodecSize; false when the block does not fit. option is
    // ignored. Any thread.
    bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize,
                  int32_t option) override;
    // No streaming: both answer false, and the release does nothing.
    bool CreateStreamContext(void** context, int32_t option) override;
    void ReleaseStreamContext(void* context) override;
    bool CompressStream(void* context, const void* source, uint32_t* sourceSize, void* destination,
                        uint32_t* destinationSize, bool final) override;
};
