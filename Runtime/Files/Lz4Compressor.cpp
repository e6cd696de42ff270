/*
 * Packs one whole source range into one LZ4 block with a single liblz4 call, after checking
 * pointers and sizes. *destinationSize goes in as the capacity and comes out as the block's size,
 * so a caller that reuses the variable must set it again before the next call. No state is kept
 * between calls.
 */
#include "Runtime/Files/Lz4Compressor.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <lz4.h>

uint32_t Lz4Compressor::GetMaxCompressedSize(uint32_t sourceSize) const
{
    // Tested before the cast to int, which could turn a huge size negative. For 1000 bytes the
    // bound is 1000 + 1000 / 255 + 16 = 1019.
    if (sourceSize > static_cast<uint32_t>(LZ4_MAX_INPUT_SIZE))
        return 0;
    return static_cast<uint32_t>(LZ4_compressBound(static_cast<int>(sourceSize)));
}

bool Lz4Compressor::Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize,
                             int32_t option)
{
    // Null is accepted when its size is 0. A refusal here or below leaves *destinationSize as it
    // was.
    if (destinationSize == nullptr || (source == nullptr && sourceSize > 0) ||
        (destination == nullptr && *destinationSize > 0))
    {
        LogString("LZ4 compression called with a null buffer or size", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (sourceSize > kMaxLz4CodecSize || *destinationSize > kMaxLz4CodecSize)
    {
        LogString(Format("LZ4 compression refused: source size %u or destination size %u is above %u", sourceSize,
                         *destinationSize, kMaxLz4CodecSize)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // liblz4 wants real pointers even for empty ranges.
    static const char s_Empty = 0;
    // An empty source still yields a one-byte block, so it succeeds if the capacity is at least 1.
    const char* from = sourceSize > 0 ? static_cast<const char*>(source) : &s_Empty;
    char emptyOut = 0;
    char* to = *destinationSize > 0 ? static_cast<char*>(destination) : &emptyOut;
    const int written =
        LZ4_compress_default(from, to, static_cast<int>(sourceSize), static_cast<int>(*destinationSize));
    *destinationSize = written > 0 ? static_cast<uint32_t>(written) : 0;
    return written > 0;
}

bool Lz4Compressor::CreateStreamContext(void** context, int32_t option)
{
    return false;
}

void Lz4Compressor::ReleaseStreamContext(void* context)
{
}

bool Lz4Compressor::CompressStream(void* context, const void* source, uint32_t* sourceSize, void* destination,
                                   uint32_t* destinationSize, bool final)
{
    return false;
}
