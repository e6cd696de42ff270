// LZMA decompression (compression type 1) through liblzma's raw LZMA1 decoder.
// Compressed data, in one piece or as a stream, is the 5 LZMA property bytes
// (literal/position bits byte, u32 little-endian dictionary size) followed by
// the raw LZMA stream with no size field; the stream may or may not carry an
// end mark.
//
// Archives are outside input, so the properties are checked before the
// decoder is set up and the dictionary is capped: for a whole block at the
// block's decoded size, for a stream at kMaxLzmaStreamDictionarySize or the
// limit set with SetStreamDictionaryLimit. A stream whose matches reach
// further back than the cap fails as corrupt data; nothing is read or written
// outside the caller's ranges.
#pragma once

#include "Runtime/Files/Compression.h"

const uint32_t kLzmaPropertiesSize = 5;
// The dictionary cap of a stream whose decoded size the caller did not give.
const uint32_t kMaxLzmaStreamDictionarySize = 128u * 1024u * 1024u;

class LzmaDecompressor : public IDecompressor
{
public:
    explicit LzmaDecompressor(MemLabel label) : IDecompressor(label) {}

    int32_t GetCompressionType() const override { return kCompressionLzma; }
    // Decodes a whole block: the first 5 source bytes are the properties, the
    // rest the data. Decoding ends at the end mark or when the capacity is
    // full; on success *sourceSize becomes the bytes consumed (properties
    // included) and *destinationSize the bytes produced. A source shorter than
    // 5 bytes, bad properties, corrupt or truncated data, or a null pointer
    // give false with an error in the log and leave both sizes as they were.
    // The decoder's tables are allocated under label 55 ("File") and freed
    // before the call returns. Any thread.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) override;
    // Creates a stream context (label 55) when *context is null; otherwise frees
    // the decoder of the given context, so that its next call expects the
    // properties of a new stream. False only for a null argument or a failed
    // allocation. The context belongs to one caller at a time.
    bool CreateStreamContext(void** context) override;
    // Frees the decoder and the context; null does nothing.
    void ReleaseStreamContext(void* context) override;
    // Decodes the next part of the stream into the caller's window. The first
    // call of a stream takes the 5 property bytes (fewer than 5 → false) and
    // counts them as consumed. Decoding goes on until the window is full, the
    // stream's end mark was read or more input is needed; on success
    // *sourceSize becomes the bytes consumed and *destinationSize the bytes
    // produced (both may be 0). After the end mark, calls consume and produce
    // nothing. Bad properties, corrupt data, a finish mode other than 0 or 1 or
    // a null pointer give false with an error in the log; after corrupt data
    // every call fails until the context is created again. Both finish modes
    // decode alike: the caller sizes its window to end where the block ends.
    bool DecompressStream(void* context, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, int32_t finishMode) override;

    // Caps the dictionary of the stream that the context starts next at
    // decodedSize bytes (at least 4096), the block's decoded size, so that a
    // hostile dictionary size costs no more memory than the block needs.
    // CreateStreamContext resets the cap to kMaxLzmaStreamDictionarySize. Call
    // it before the stream's first DecompressStream; later it has no effect.
    static void SetStreamDictionaryLimit(void* context, uint32_t decodedSize);
};
