// The compression types of archive blocks and the two interfaces through which
// the engine compresses and decompresses them, with the factories that pick an
// implementation for a type.
//
// Sizes are u32 throughout: an archive block never exceeds 4 GiB. Every
// in/out size is read before the call and written back as the operation says;
// a refused call answers false and never reads or writes outside the ranges
// its sizes describe.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstdint>

enum CompressionType : int32_t
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    // A second LZ4 type whose blocks decode exactly like kCompressionLz4.
    kCompressionLz4HC = 3,
    kCompressionCount = 4
};

// How a stream decoding call may end: anywhere (the default), or where the
// caller's output ends with the stream's end. Only LZMA streams take it.
enum DecompressFinishMode : int32_t
{
    kDecompressFinishAny = 0,
    kDecompressFinishEnd = 1
};

// The largest source or destination size the LZ4 codec takes (2^31 - 2).
const uint32_t kMaxLz4CodecSize = 2147483646u;

class ICompressor
{
public:
    explicit ICompressor(MemLabel label) : m_Label(label) {}
    virtual ~ICompressor();

    virtual int32_t GetCompressionType() const = 0;
    // The worst-case compressed size of sourceSize bytes (0 when the codec
    // cannot take that many).
    virtual uint32_t GetMaxCompressedSize(uint32_t sourceSize) const = 0;
    // Compresses sourceSize bytes into at most *destinationSize bytes; on
    // success *destinationSize becomes the bytes written.
    virtual bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize,
                          int32_t option) = 0;
    virtual bool CreateStreamContext(void** context, int32_t option) = 0;
    virtual void ReleaseStreamContext(void* context) = 0;
    virtual bool CompressStream(void* context, const void* source, uint32_t* sourceSize, void* destination,
                                uint32_t* destinationSize, bool final) = 0;

    // The label the object was allocated under (DestroyCompressor frees it there).
    MemLabel GetMemLabel() const { return m_Label; }

private:
    MemLabel m_Label;
};

class IDecompressor
{
public:
    explicit IDecompressor(MemLabel label) : m_Label(label) {}
    virtual ~IDecompressor();

    virtual int32_t GetCompressionType() const = 0;
    // Decodes one whole block. *destinationSize is the capacity on entry and
    // the bytes produced on success; *sourceSize is the compressed size on
    // entry.
    virtual bool Decompress(const void* source, uint32_t* sourceSize, void* destination,
                            uint32_t* destinationSize) = 0;
    // Makes *context ready for a new stream: creates it when *context is null,
    // resets it otherwise.
    virtual bool CreateStreamContext(void** context) = 0;
    virtual void ReleaseStreamContext(void* context) = 0;
    // Decodes the next part of a stream: consumes at most *sourceSize bytes and
    // produces at most *destinationSize bytes; on success both become what was
    // consumed and produced. finishMode is a DecompressFinishMode.
    virtual bool DecompressStream(void* context, const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize, int32_t finishMode) = 0;

    MemLabel GetMemLabel() const { return m_Label; }

private:
    MemLabel m_Label;
};

// Creates the compressor of a compression type, allocated under label (owner:
// the caller, who frees it with DestroyCompressor). Type 0 gives null
// silently; any type but LZ4 (2) gives null after logging "Compressing this
// format (%d) is not supported on this platform." as an error. Any thread.
ICompressor* CreateCompressor(int32_t compressionType, MemLabel label);

// Creates the decompressor of a compression type, allocated under label
// (owner: the caller, who frees it with DestroyDecompressor): LZMA for 1, LZ4
// for 2 and 3. Type 0 gives null silently; any other type gives null after
// logging "Decompressing this format (%d) is not supported on this platform."
// as an error. Any thread.
IDecompressor* CreateDecompressor(int32_t compressionType, MemLabel label);

// Destroys a codec made by the factories and frees it under its label. Null
// does nothing.
void DestroyCompressor(ICompressor* compressor);
void DestroyDecompressor(IDecompressor* decompressor);
