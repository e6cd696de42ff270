// The debugging allocator ("-debugallocator"): every block gets its own
// mapping that ends in a guard page right after the block, and addresses are
// handed out in rising order, so that overruns and uses after free fault.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class DebugAllocator : public BaseAllocator
{
public:
    // Reads the page size and places the address hint after a first
    // mapping. name must outlive the allocator. Any thread.
    explicit DebugAllocator(const char* name);
    ~DebugAllocator() override;

    // 0: the page after a block stays writable; 1: read-only; 2 (default):
    // inaccessible and its contents given back to the system. Any other
    // value is treated as 2. Set once, before the first Allocate.
    void SetGuardMode(int mode);
    int GetGuardMode() const { return m_GuardMode; }

    // A block that ends at (or at most align - 1 bytes before) the guard
    // page. Null when no mapping could be had, when the request overflows,
    // or when the alignment is too large for the block header (logged).
    void* Allocate(size_t size, int align) override;
    // Always a new block with the contents copied; null keeps the old block.
    void* Reallocate(void* ptr, size_t size, int align) override;
    // Unmaps the block's whole mapping; null does nothing.
    void Deallocate(void* ptr) override;
    // Non-null and the 32-bit word before the pointer is the block magic.
    bool Contains(const void* ptr) const override;
    // The stored size (0 for null).
    size_t GetPtrSize(const void* ptr) const override;

    static const uint32_t kMagic = 0x0D09F00D;

private:
    // The 16 bytes before every block.
    struct Header
    {
        uint64_t size;
        uint16_t offsetFromMapping; // mapping start to the pointer
        uint16_t mappingSlack;      // mapping size minus the requested size
        uint32_t magic;
    };
    static_assert(sizeof(Header) == 16, "the debug block header is 16 bytes");

    void* Reserve(size_t length);

    size_t m_PageSize;
    size_t m_Granularity;
    int m_GuardMode = 2;
    Mutex m_Mutex;
    std::atomic<uint64_t> m_AddressHint{0};
};
