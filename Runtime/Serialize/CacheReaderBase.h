// The block source under every reading cursor: a stream handed out one
// fixed-size block at a time as a pair of pointers.
#pragma once

#include "Runtime/Utilities/CoreString.h"

#include <cstddef>
#include <cstdint>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies count bytes at the absolute position straight into destination,
    // without the blocks. The caller has checked the range against the
    // stream's length. Bytes the source cannot deliver are zeros, and
    // LastDirectReadSucceeded then answers false.
    virtual void DirectRead(void* destination, uint64_t position, size_t count) = 0;
    // Makes block index resident; start is its first byte, end is past its
    // last valid byte. Both are null for a block beyond the stream, and for
    // a block inside it that could not be read (the cursor then reports the
    // stream as corrupted).
    virtual void LockBlock(size_t index, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockBlock(size_t index) = 0;
    // A multiple of 4.
    virtual uint64_t GetBlockSize() const = 0;
    // Names the stream in messages.
    virtual core::string GetPathName() const = 0;
    virtual uint64_t GetFileLength() const = 0;
    // The whole stream in memory, or null (logged) when it has no such form.
    virtual void* GetAddressOfMemory();
    // Whether the latest DirectRead delivered every byte: false after a
    // failed file read, which the cursor reports as corruption. Sources in
    // memory cannot fail once the range is checked.
    virtual bool LastDirectReadSucceeded() const { return true; }
};

// Copies [position, position + count) block by block through source's own
// LockBlock/UnlockBlock; for sources without a faster direct read. The
// caller keeps the range inside the stream. Bytes that no block delivered
// (a failed block read, a block shorter than the range) are zeros, and the
// answer is then false.
bool ReadThroughBlocks(CacheReaderBase& source, void* destination, uint64_t position, size_t count);
