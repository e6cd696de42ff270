// The bytes behind a MemoryFile: reference-counted, shared by every file open
// over them and by whoever made them. Three kinds exist: growable blocks
// (MultiBlocksMemoryFileData), one contiguous buffer (SingleBlockMemoryFileData)
// and a bounded producer/consumer stream (RingBufferMemoryFileData).
//
// A data object is made with NewSharedObject under its label and starts with
// one reference; the last Release destroys it and frees it under that label.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>

class MemoryFileData : public ThreadSharedObject<MemoryFileData>
{
public:
    explicit MemoryFileData(MemLabel label) : ThreadSharedObject<MemoryFileData>(label) {}

    // Holds the data's lock until UnlockData and gives all bytes in one piece
    // in data (null when the data is empty). False (lock not held, data null)
    // for kinds that cannot offer one piece. Any thread.
    virtual bool LockData(void*& data) = 0;
    // Ends a successful LockData with the pointer it gave. Same thread.
    virtual void UnlockData(void* data) = 0;
    // Copies up to size bytes from position into destination; the bytes
    // copied. Positions past the end copy nothing. Any thread.
    virtual uint64_t Read(uint64_t position, uint64_t size, void* destination) = 0;
    // Takes up to size bytes from source at position; the bytes taken.
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* source) = 0;
    // False (logged) when this data refuses a write of size bytes at position
    // outright, as opposed to taking fewer bytes than offered; a file over it
    // then reports the write as failed. Any thread.
    virtual bool AcceptsWrite(uint64_t, uint64_t) { return true; }
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
    // New data holding a copy of the bytes (one reference, the caller's), or
    // null for kinds that cannot be copied.
    virtual MemoryFileData* Clone() = 0;
};
