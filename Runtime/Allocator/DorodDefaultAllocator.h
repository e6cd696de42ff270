// The default heap of the engine: every block comes from the low-level
// allocator with an 8-byte header before it, and an address bitmap records
// which blocks are this allocator's, so that the ownership test is exact.
#pragma once

#include "Runtime/Allocator/AddressBitmap.h"
#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

template <class LLAllocator>
class DorodDefaultAllocator : public BaseAllocator
{
public:
    // name must outlive the allocator (the memory manager passes literals).
    // Any thread may use the allocator at once: the bitmap guards itself by
    // address stripes, and the statistics are atomic counters, exact
    // whenever no other thread is allocating or freeing.
    explicit DorodDefaultAllocator(const char* name);
    ~DorodDefaultAllocator() override;

    // size bytes aligned to align (a power of two, at least 8); null when the
    // system refuses the block or the request overflows. The 8 bytes before
    // the pointer hold size * 2 + gap flag; a gap between the system block
    // and the header is filled with 0xAA and its length stands in the 32-bit
    // word before the header.
    void* Allocate(size_t size, int align) override;
    // Resizes a block of this allocator in the system heap, keeping the
    // payload when the gap before it changes. Null ptr allocates. On failure,
    // or for a pointer that is not this allocator's (logged as an error), it
    // returns null and the old block is untouched.
    void* Reallocate(void* ptr, size_t size, int align) override;
    // Frees a block of this allocator; null does nothing. A pointer that is
    // not this allocator's is logged as an error and left alone.
    void Deallocate(void* ptr) override;
    // Frees ptr when it is this allocator's block and answers whether it was
    // (null: nothing to free, true).
    bool TryDeallocate(void* ptr) override;
    // Exact, from the bitmap.
    bool Contains(const void* ptr) const override;
    // The requested size of a block of this allocator, else 0.
    size_t GetPtrSize(const void* ptr) const override;

    // Requested bytes of the live blocks; reserved adds kBlockOverhead per
    // block; overhead is the bitmap's nodes plus kBlockOverhead per block.
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetOverheadSize() const override;
    uint32_t GetNumberOfAllocations() const override;

    // Every block carries this much bookkeeping in the statistics.
    static const size_t kBlockOverhead = 23;

private:
    struct ReallocateContext;
    static void* MoveBlock(void* context);
    void CountAllocation(size_t size);
    void CountDeallocation(size_t size);
    void LogForeignPointer(const void* ptr, const char* operation) const;

    AddressBitmap m_Bitmap;
    // The number of blocks is the bitmap's count, and the reserved and
    // overhead bytes follow from it, so a block costs one atomic update here.
    alignas(64) std::atomic<uint64_t> m_Allocated{0};
    std::atomic<uint64_t> m_Peak{0};
};

struct LowLevelAllocator;
extern template class DorodDefaultAllocator<LowLevelAllocator>;
