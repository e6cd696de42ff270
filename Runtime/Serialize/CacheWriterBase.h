// The block sink under every writing cursor.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Fixes the stream's final length; true on success.
    virtual bool CompleteWriting(size_t totalLength) = 0;
    // Kept for the sinks' shape; the memory sinks answer false and nothing
    // calls it.
    virtual bool WriteHeaderAndCloseFile(void*, size_t, size_t) { return false; }
    // Makes block index writable; start is its first byte, end past its last.
    // Both null when the sink cannot provide the block (out of memory).
    virtual void LockBlock(size_t index, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockBlock(size_t index) = 0;
    // A multiple of 4.
    virtual size_t GetBlockSize() const = 0;
    virtual core::string GetPathName() const = 0;
    // Not supported by the sinks of this engine: logs and answers null.
    virtual void* GetAddressOfMemory();
    virtual size_t GetFileLength() const = 0;
};
