// Job temporaries (labels 2 and 4): a lock-free bump allocator over a fixed
// number of blocks. Every allocation must be freed within four frames; a block
// is reused as a whole once its last allocation is freed.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/Internal/PointerSet.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class ThreadsafeLinearAllocator final : public BaseAllocator
{
public:
    // Blocks of blockSize bytes, at most maxBlocks of them (the tag records
    // up to 256; a larger or negative count, or a negative size, is logged as
    // an error and leaves no blocks); the first block is taken at once.
    // Requests that do not fit in a block, or arrive while every block is
    // full, go to label 3. name must outlive the allocator. Any thread.
    ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name);
    ~ThreadsafeLinearAllocator() override;

    // size bytes aligned to align from the current block (one atomic add on
    // the block's word, and the calling thread's own frame count),
    // else from label 3; null when label 3 has no memory, or after an error
    // for an alignment beyond what the tag can record (about 8 MiB).
    void* Allocate(size_t size, int align) override;
    // The same pointer when the stored size suffices, else a new block with
    // the contents copied; null keeps the old block.
    void* Reallocate(void* ptr, size_t size, int align) override;
    // A pointer that is not a live allocation of this allocator (freed twice,
    // foreign) is refused with an error; nothing changes.
    void Deallocate(void* ptr) override;
    // Deallocate; always true.
    bool TryDeallocate(void* ptr) override;
    // Inside one of the blocks, or one of the live overflow allocations.
    bool Contains(const void* ptr) const override;
    // The requested size of a live allocation; 0 for a pointer that is not ours.
    size_t GetPtrSize(const void* ptr) const override;

    // The used bytes of the blocks that hold allocations; blocks * block size.
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;

    // Advances the frame and warns about allocations still alive at the
    // fourth maintenance after they were made; with cleanup, warns once more
    // when any block still holds allocations. Called once per frame by the
    // memory manager, on the main thread.
    void FrameMaintenance(bool cleanup) override;
    // Gives the calling thread's frame counts back (folded into the shared
    // ones), so that a later thread can take them over. The memory manager
    // calls it on every thread's way out.
    void ThreadCleanup() override;

    // State for the memory overview and the tests.
    int GetBlockSize() const { return m_BlockSize; }
    int GetMaxBlocks() const { return m_MaxBlocks; }
    int GetNumBlocks() const { return m_NumBlocks.load(); }
    // The block that serves requests, or -1 while every block is full.
    int GetCurrentBlockIndex() const { return m_CurrentBlockIndex.load(); }
    int GetOverflowAllocationCount() const { return m_OverflowAllocationCount.load(); }
    int GetFrameIndex() const { return m_FrameIndex.load(); }
    // Live allocations made in frame (0 to 3): exact whenever no other thread
    // is allocating or freeing.
    int64_t GetFrameAllocationCount(int frame) const { return FrameCount(frame & 3); }

private:
    // A block's used bytes (low 32 bits) and its live allocations (high 32
    // bits, signed) share one word, so that the fast path of an allocation
    // changes both with a single atomic add.
    struct Block
    {
        char* memory;
        std::atomic<uint64_t> state;
    };

    // Both words before every returned pointer.
    struct Header
    {
        uint64_t size;
        uint64_t tag;
    };

    bool AcquireFreeBlock();
    void RecycleIdleBlock(int index);
    void* AllocateOverflow(size_t size, size_t need, int align);
    void Finish(char* result, size_t size, uint64_t blockBits, uint64_t distance);
    int FindBlock(const void* ptr) const;
    bool IsOverflowAllocation(const void* ptr) const;
    bool LocateAllocation(const void* ptr, int& blockIndex) const;

    // The live allocations of each frame as one thread changed them: its
    // allocations minus its frees, so a thread's own numbers may be
    // negative. Only that thread writes them (no atomic add on the fast
    // path); the maintenance reads the sum of every record and the shared
    // counters under m_CountsMutex. Records live as long as the allocator:
    // a thread that ends without ThreadCleanup leaves its numbers counted.
    struct ThreadFrameCounts
    {
        std::atomic<int64_t> count[4];
        ThreadFrameCounts* next;
        bool inUse; // under m_CountsMutex
        // Keeps the counts of two records off each other's cache lines.
        char padding[64];
    };
    ThreadFrameCounts* CountsOfThisThread();
    ThreadFrameCounts* TakeCountsForThisThread();
    void CountFrame(int frame, int64_t delta);
    int64_t FrameCount(int frame) const;

    int32_t m_BlockSize;
    int32_t m_MaxBlocks;
    Block* m_Blocks = nullptr;
    std::atomic<int32_t> m_CurrentBlockIndex{-1};
    std::atomic<int32_t> m_NumBlocks{0};
    std::atomic<int32_t> m_OverflowAllocationCount{0};
    Mutex m_Mutex;
    std::atomic<int32_t> m_FrameIndex{0};
    // What ended threads left (and what was counted without a record).
    std::atomic<int64_t> m_FrameAllocationCount[4];
    mutable Mutex m_CountsMutex;
    std::atomic<ThreadFrameCounts*> m_ThreadCounts{nullptr};

    // The live overflow allocations, so that a free or an ownership test never
    // has to read in front of a pointer that is not ours.
    mutable Mutex m_OverflowMutex;
    PointerSet m_OverflowAllocations;
};
