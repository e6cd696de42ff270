// Hands out small integer indices with an 8-bit generation, so that a stale
// handle can be recognised: a handle is the index in its low 24 bits and the
// generation in its high 8. Index 0 is never handed out. One thread (the
// owner's).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class FreeIndexList
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFF;
    static constexpr uint32_t kInvalidHandle = 0;

    // The entries live under label.
    explicit FreeIndexList(MemLabel label);
    ~FreeIndexList();
    FreeIndexList(const FreeIndexList&) = delete;
    FreeIndexList& operator=(const FreeIndexList&) = delete;

    // A new handle: the most recently freed index with its next generation, or
    // a new index. When all 16,777,214 indices are taken it logs an error and
    // returns kInvalidHandle (0), which is never valid.
    uint32_t AllocateHandle();
    // AllocateHandle's index alone (0 when full).
    uint32_t Allocate() { return AllocateHandle() & kIndexMask; }
    // Frees an index or a handle (only the low 24 bits count); the generation
    // stays. Index 0, an index that was never handed out and an index that
    // is already free are refused with an error and change nothing.
    void Free(uint32_t indexOrHandle);
    // Whether handle is the live handle of its index.
    bool IsValid(uint32_t handle) const;
    // Frees every index that is handed out.
    void FreeAll();

    // Entries, entry 0 included.
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    dynamic_array<uint32_t> m_Entries;
    uint32_t m_FreeHead;
};
