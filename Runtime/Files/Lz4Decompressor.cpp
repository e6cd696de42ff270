/*
 * Unpacks one complete LZ4 block in a single liblz4 call and sorts the result into three outcomes:
 * bytes produced, nothing produced, or an error. *destinationSize is the capacity on entry and the
 * decoded size afterwards, so it has to be set again before each call. Nothing is kept between
 * calls.
 */
#include "Runtime/Files/Lz4Decompressor.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <lz4.h>

bool Lz4Decompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination,
                                 uint32_t* destinationSize)
{
    if (sourceSize == nullptr || destinationSize == nullptr || (source == nullptr && *sourceSize > 0) ||
        (destination == nullptr && *destinationSize > 0))
    {
        LogString("LZ4 decompression called with a null buffer or size", __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // Both sizes are checked before they are cast to int for liblz4. These early refusals leave
    // *destinationSize unchanged, unlike a decoding error, which sets it to 0.
    if (*sourceSize > kMaxLz4CodecSize || *destinationSize > kMaxLz4CodecSize)
    {
        LogString(Format("LZ4 decompression refused: source size %u or destination size %u is above %u", *sourceSize,
                         *destinationSize, kMaxLz4CodecSize)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return false;
    }
    static const char s_Empty = 0;
    const char* from = *sourceSize > 0 ? static_cast<const char*>(source) : &s_Empty;
    char emptyOut = 0;
    // With no capacity liblz4 still gets a real pointer, and a capacity of 0 keeps it from writing
    // there.
    char* to = *destinationSize > 0 ? static_cast<char*>(destination) : &emptyOut;
    const int produced =
        LZ4_decompress_safe(from, to, static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    if (produced < 0)
    {
        // A negative result is liblz4's error, not a size: the caller must not
        // see it as one.
        LogString(Format("LZ4 block of %u bytes is corrupt or decodes to more than %u bytes", *sourceSize,
                         *destinationSize)
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        *destinationSize = 0;
        return false;
    }
    *destinationSize = static_cast<uint32_t>(produced);
    // A block that decodes to nothing, such as the single zero byte of an empty one, answers false
    // without a log entry.
    return produced > 0;
}

bool Lz4Decompressor::CreateStreamContext(void** context)
{
    return false;
}

void Lz4Decompressor::ReleaseStreamContext(void* context)
{
}

bool Lz4Decompressor::DecompressStream(void* context, const void* source, uint32_t* sourceSize, void* destination,
                                       uint32_t* destinationSize, int32_t finishMode)
{
    return false;
}
