// The per-thread scratch allocator behind label 1: one system block used as a
// last-in, first-out stack. What does not fit goes to the overflow label.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemLabel.h"

#include <cstddef>
#include <cstdint>

class StackAllocator final : public BaseAllocator
{
public:
    // Takes the whole block of blockSize bytes from the system at once (a
    // failed block leaves the allocator empty; every request then overflows).
    // overflowLabel's allocator serves what does not fit: 2 on the main
    // thread, 3 elsewhere. name must outlive the allocator. Used only by the
    // thread that owns it.
    StackAllocator(size_t blockSize, MemLabel overflowLabel, const char* name);
    ~StackAllocator() override;

    // A pointer bump inside the block, or the overflow allocator's block.
    void* Allocate(size_t size, int align) override;
    // In place for the top (or a shrink) when there is room, else a new block
    // with the contents copied; null keeps the old block.
    void* Reallocate(void* ptr, size_t size, int align) override;
    // TryDeallocate.
    void Deallocate(void* ptr) override;
    // Frees a block of this stack or hands a foreign pointer to the overflow
    // allocator; always answers true.
    bool TryDeallocate(void* ptr) override;
    // The top, any pointer into the block while the stack is not empty, or
    // what the overflow allocator owns.
    bool Contains(const void* ptr) const override;
    // The requested size of a block of this stack, or the overflow
    // allocator's answer for its blocks.
    size_t GetPtrSize(const void* ptr) const override;
    // Shrinks a grown block back to the configured size while the stack is empty.
    void FrameMaintenance(bool cleanup) override;

    MemLabel GetOverflowLabel() const { return m_OverflowLabel; }
    // Whether no block of the stack is live (what the overflow served aside).
    bool IsEmpty() const { return m_LastAlloc == nullptr; }
    // Whether ptr lies inside this allocator's own block.
    bool InBlock(const void* ptr) const;

private:
    // Before every block: the previous top and size * 2 + freed flag.
    struct Header
    {
        void* prevPtr;
        uint32_t sizeAndFreed;
        uint32_t unused;
    };
    static_assert(sizeof(Header) == 16, "the stack header is 16 bytes");

    static Header* GetHeader(const void* ptr) { return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - sizeof(Header)); }
    static size_t GetSize(const void* ptr) { return GetHeader(ptr)->sizeAndFreed >> 1; }
    static bool IsFreed(const void* ptr) { return (GetHeader(ptr)->sizeAndFreed & 1) != 0; }

    bool HasHeader(const void* ptr) const;
    void* AllocateOverflow(size_t size, int align);
    char* Top() const;
    BaseAllocator* GetOverflowAllocator() const;

    char* m_Block = nullptr;
    size_t m_BlockSize = 0;
    size_t m_DefaultBlockSize = 0;
    MemLabel m_OverflowLabel;
    void* m_LastAlloc = nullptr;
};
