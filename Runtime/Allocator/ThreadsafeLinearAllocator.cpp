#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include "Runtime/Allocator/Internal/TempAllocatorSupport.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// The tag word in front of every allocation:
//   bits 0-7 block index, bit 8 overflow, bits 9-31 distance from the start
//   of the reserved area to the pointer, bits 32-59 magic, bits 60-63 frame.
const uint64_t kLiveMagic = 0x0D06F00D;
const uint64_t kFreedMagic = 0x0DCDCDCD;
const uint64_t kOverflowBit = 1ull << 8;
const uint64_t kMagicMask = 0x0FFFFFFFull << 32;
const int kMaxBlockIndexCount = 256;
const uint64_t kMaxDistance = (1ull << 23) - 1;

// The block word: used bytes in the low half, live allocations in the high.
const uint64_t kOneLive = 1ull << 32;
const uint64_t kUsedMask = 0xFFFFFFFFull;
inline uint32_t StateUsed(uint64_t state) { return static_cast<uint32_t>(state & kUsedMask); }
inline int32_t StateLive(uint64_t state) { return static_cast<int32_t>(static_cast<uint32_t>(state >> 32)); }

inline uint64_t TagMagic(uint64_t tag) { return (tag >> 32) & 0x0FFFFFFF; }
inline int TagBlock(uint64_t tag) { return static_cast<int>(tag & 0xFF); }
inline bool TagOverflow(uint64_t tag) { return (tag & kOverflowBit) != 0; }
inline uint64_t TagDistance(uint64_t tag) { return (tag >> 9) & kMaxDistance; }
inline int TagFrame(uint64_t tag) { return static_cast<int>(tag >> 60) & 3; }

inline uint64_t* TagWord(const void* ptr)
{
    return reinterpret_cast<uint64_t*>(const_cast<char*>(static_cast<const char*>(ptr))) - 1;
}

inline uint64_t* SizeWord(const void* ptr)
{
    return reinterpret_cast<uint64_t*>(const_cast<char*>(static_cast<const char*>(ptr))) - 2;
}

// The calling thread's frame-count records of the last few allocators it
// used, by allocator identifier (unique for the process's lifetime, so an
// entry of a destroyed allocator never matches a later one; 0 = empty).
struct CountsCacheEntry
{
    int32_t allocator;
    void* counts;
};
const int kCountsCacheSize = 4;
thread_local CountsCacheEntry t_CountsCache[kCountsCacheSize] = {};
thread_local unsigned t_CountsCacheNext = 0;

void LogInvalidPointer(const char* text, int line)
{
    LogStringToConsole(text, 0, __FILE__, line, kLogModeError, 0, 0, nullptr);
}
}

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(int blockSize, int maxBlocks, const char* name)
    : BaseAllocator(name), m_BlockSize(blockSize), m_MaxBlocks(maxBlocks)
{
    for (int i = 0; i < 4; i++)
        m_FrameAllocationCount[i].store(0, std::memory_order_relaxed);

    // The tag keeps the block index in 8 bits.
    if (m_MaxBlocks < 0 || m_MaxBlocks > kMaxBlockIndexCount || m_BlockSize < 0)
    {
        char text[160];
        snprintf(text, sizeof(text), "ThreadsafeLinearAllocator %s: %d blocks of %d bytes cannot be used; every request goes to the overflow label",
                 name != nullptr ? name : "", maxBlocks, blockSize);
        LogStringToConsole(text, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        m_MaxBlocks = 0;
        m_BlockSize = 0;
    }
    if (m_MaxBlocks > 0)
    {
        m_Blocks = static_cast<Block*>(LowLevelAllocator::Malloc(sizeof(Block) * m_MaxBlocks));
        if (m_Blocks == nullptr)
            m_MaxBlocks = 0;
        for (int i = 0; i < m_MaxBlocks; i++)
        {
            m_Blocks[i].memory = nullptr;
            new (&m_Blocks[i].state) std::atomic<uint64_t>(0);
        }
    }
    ScopedMutexLock lock(m_Mutex);
    AcquireFreeBlock();
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    {
        ScopedMutexLock countsLock(m_CountsMutex);
        ThreadFrameCounts* counts = m_ThreadCounts.exchange(nullptr, std::memory_order_acq_rel);
        while (counts != nullptr)
        {
            ThreadFrameCounts* next = counts->next;
            counts->~ThreadFrameCounts();
            LowLevelAllocator::Free(counts, sizeof(ThreadFrameCounts));
            counts = next;
        }
    }
    ScopedMutexLock lock(m_Mutex);
    const int numBlocks = m_NumBlocks.load(std::memory_order_acquire);
    for (int i = 0; i < numBlocks; i++)
        LowLevelAllocator::Free(m_Blocks[i].memory, m_BlockSize);
    LowLevelAllocator::Free(m_Blocks, sizeof(Block) * m_MaxBlocks);
    m_Blocks = nullptr;
}

// Called with the mutex held (or during construction).
bool ThreadsafeLinearAllocator::AcquireFreeBlock()
{
    const int numBlocks = m_NumBlocks.load(std::memory_order_acquire);
    const int current = m_CurrentBlockIndex.load(std::memory_order_acquire);
    for (int i = 0; i < numBlocks; i++)
    {
        if (i == current || StateLive(m_Blocks[i].state.load(std::memory_order_acquire)) != 0)
            continue;
        // The used bytes go back to 0; a request counting itself in
        // meanwhile keeps its live count.
        m_Blocks[i].state.fetch_and(~kUsedMask, std::memory_order_acq_rel);
        int expected = current;
        while (!m_CurrentBlockIndex.compare_exchange_weak(expected, i, std::memory_order_acq_rel))
        {
        }
        return true;
    }
    if (numBlocks >= m_MaxBlocks || m_BlockSize <= 0)
        return false;
    char* memory = static_cast<char*>(LowLevelAllocator::Malloc(m_BlockSize));
    if (memory == nullptr)
        return false;
    Block& block = m_Blocks[numBlocks];
    block.memory = memory;
    block.state.store(0, std::memory_order_relaxed);
    // Publishing the count makes the block's memory visible to the lock-free
    // readers that walk the table.
    m_NumBlocks.fetch_add(1, std::memory_order_acq_rel);
    int expected = current;
    while (!m_CurrentBlockIndex.compare_exchange_weak(expected, numBlocks, std::memory_order_acq_rel))
    {
    }
    return true;
}

int ThreadsafeLinearAllocator::FindBlock(const void* ptr) const
{
    const char* p = static_cast<const char*>(ptr);
    // Most frees are of the block that serves requests now: look there first.
    const int current = m_CurrentBlockIndex.load(std::memory_order_acquire);
    if (current >= 0 && p >= m_Blocks[current].memory && p < m_Blocks[current].memory + m_BlockSize)
        return current;
    const int numBlocks = m_NumBlocks.load(std::memory_order_acquire);
    for (int i = 0; i < numBlocks; i++)
    {
        const char* memory = m_Blocks[i].memory;
        if (p >= memory && p < memory + m_BlockSize)
            return i;
    }
    return -1;
}

bool ThreadsafeLinearAllocator::IsOverflowAllocation(const void* ptr) const
{
    if (m_OverflowAllocationCount.load(std::memory_order_acquire) <= 0)
        return false;
    ScopedMutexLock lock(m_OverflowMutex);
    return m_OverflowAllocations.Contains(ptr);
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size, size_t need, int align)
{
    m_OverflowAllocationCount.fetch_add(1, std::memory_order_acq_rel);
    char* area = static_cast<char*>(MemoryAllocate(need, 16, kMemTempOverflow, kAllocateOptionNone, "", 178));
    if (area == nullptr)
    {
        m_OverflowAllocationCount.fetch_sub(1, std::memory_order_acq_rel);
        return nullptr;
    }
    char* result = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(area) + align + 15) & -static_cast<uintptr_t>(align));
    {
        ScopedMutexLock lock(m_OverflowMutex);
        if (!m_OverflowAllocations.Insert(result))
        {
            MemoryFree(area, kMemTempOverflow);
            m_OverflowAllocationCount.fetch_sub(1, std::memory_order_acq_rel);
            return nullptr;
        }
    }
    Finish(result, size, kOverflowBit, static_cast<uint64_t>(result - area));
    return result;
}

void ThreadsafeLinearAllocator::Finish(char* result, size_t size, uint64_t blockBits, uint64_t distance)
{
    const int frame = m_FrameIndex.load(std::memory_order_acquire);
    *SizeWord(result) = size;
    *TagWord(result) = blockBits | (distance << 9) | (kLiveMagic << 32) | (static_cast<uint64_t>(frame) << 60);
    CountFrame(frame, 1);
}

ThreadsafeLinearAllocator::ThreadFrameCounts* ThreadsafeLinearAllocator::CountsOfThisThread()
{
    const int32_t identifier = GetAllocatorIdentifier();
    for (const CountsCacheEntry& entry : t_CountsCache)
        if (entry.allocator == identifier)
            return static_cast<ThreadFrameCounts*>(entry.counts);
    return TakeCountsForThisThread();
}

ThreadsafeLinearAllocator::ThreadFrameCounts* ThreadsafeLinearAllocator::TakeCountsForThisThread()
{
    ThreadFrameCounts* counts = nullptr;
    {
        ScopedMutexLock lock(m_CountsMutex);
        for (ThreadFrameCounts* record = m_ThreadCounts.load(std::memory_order_relaxed); record != nullptr;
             record = record->next)
        {
            if (!record->inUse)
            {
                counts = record;
                break;
            }
        }
        if (counts == nullptr)
        {
            void* memory = LowLevelAllocator::Malloc(sizeof(ThreadFrameCounts));
            if (memory == nullptr)
                return nullptr;
            counts = new (memory) ThreadFrameCounts();
            for (std::atomic<int64_t>& count : counts->count)
                count.store(0, std::memory_order_relaxed);
            counts->next = m_ThreadCounts.load(std::memory_order_relaxed);
            m_ThreadCounts.store(counts, std::memory_order_release);
        }
        counts->inUse = true;
    }
    // An evicted entry's record stays in use, and counted, for good.
    CountsCacheEntry& entry = t_CountsCache[t_CountsCacheNext++ % kCountsCacheSize];
    entry.allocator = GetAllocatorIdentifier();
    entry.counts = counts;
    return counts;
}

void ThreadsafeLinearAllocator::CountFrame(int frame, int64_t delta)
{
    if (ThreadFrameCounts* counts = CountsOfThisThread())
    {
        // This thread alone writes its record.
        std::atomic<int64_t>& count = counts->count[frame];
        count.store(count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
        return;
    }
    m_FrameAllocationCount[frame].fetch_add(delta, std::memory_order_acq_rel);
}

int64_t ThreadsafeLinearAllocator::FrameCount(int frame) const
{
    ScopedMutexLock lock(m_CountsMutex);
    int64_t total = m_FrameAllocationCount[frame].load(std::memory_order_acquire);
    for (const ThreadFrameCounts* record = m_ThreadCounts.load(std::memory_order_acquire); record != nullptr;
         record = record->next)
        total += record->count[frame].load(std::memory_order_relaxed);
    return total;
}

void ThreadsafeLinearAllocator::ThreadCleanup()
{
    const int32_t identifier = GetAllocatorIdentifier();
    for (CountsCacheEntry& entry : t_CountsCache)
    {
        if (entry.allocator != identifier)
            continue;
        ThreadFrameCounts* counts = static_cast<ThreadFrameCounts*>(entry.counts);
        entry.allocator = 0;
        entry.counts = nullptr;
        // Under the lock of the sum, so that the maintenance never sees the
        // numbers twice or not at all.
        ScopedMutexLock lock(m_CountsMutex);
        for (int frame = 0; frame < 4; ++frame)
        {
            m_FrameAllocationCount[frame].fetch_add(counts->count[frame].load(std::memory_order_relaxed),
                                                    std::memory_order_acq_rel);
            counts->count[frame].store(0, std::memory_order_relaxed);
        }
        counts->inUse = false;
    }
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, int align)
{
    align = NormalizeTempAlignment(align);
    // The tag records the distance to the pointer in 23 bits.
    if (static_cast<uint64_t>(align) + 15 > kMaxDistance || size > SIZE_MAX - align - 15)
    {
        char text[160];
        snprintf(text, sizeof(text), "ThreadsafeLinearAllocator::Allocate cannot serve %zu bytes aligned to %d", size, align);
        LogStringToConsole(text, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        return nullptr;
    }
    const size_t need = size + align + 15;
    if (need >= static_cast<size_t>(m_BlockSize))
        return AllocateOverflow(size, need, align);

    for (;;)
    {
        const int index = m_CurrentBlockIndex.load(std::memory_order_acquire);
        if (index < 0)
            return AllocateOverflow(size, need, align);
        Block& block = m_Blocks[index];
        // The live count and the used bytes in one step: the live count is
        // in before the bytes are, exactly as two adds in that order. A
        // block already seen full takes no add at all, which keeps the
        // oversized used bytes of a full block far below a carry into the
        // live count.
        bool idle = false;
        if (StateUsed(block.state.load(std::memory_order_relaxed)) <= static_cast<uint32_t>(m_BlockSize))
        {
            const uint64_t before = block.state.fetch_add(kOneLive + need, std::memory_order_acq_rel);
            const uint32_t used = StateUsed(before) + static_cast<uint32_t>(need);
            if (used <= static_cast<uint32_t>(m_BlockSize))
            {
                char* area = block.memory + used - need;
                char* result = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(area) + align + 15) & -static_cast<uintptr_t>(align));
                Finish(result, size, static_cast<uint64_t>(index), static_cast<uint64_t>(result - area));
                return result;
            }
            // The block is full. It keeps its oversized used count until it
            // is recycled; one thread switches to another block meanwhile.
            idle = StateLive(block.state.fetch_sub(kOneLive, std::memory_order_acq_rel)) == 1;
        }
        else
        {
            idle = StateLive(block.state.load(std::memory_order_acquire)) == 0;
        }
        bool allFull = false;
        {
            ScopedMutexLock lock(m_Mutex);
            const int current = m_CurrentBlockIndex.load(std::memory_order_acquire);
            if (current == index)
            {
                if (!AcquireFreeBlock())
                {
                    int expected = index;
                    allFull = m_CurrentBlockIndex.compare_exchange_strong(expected, -1, std::memory_order_acq_rel);
                }
            }
            else if (current < 0 && idle)
            {
                // The last free of this block may have come while this request
                // still counted itself in it; nothing else would reuse it then.
                RecycleIdleBlock(index);
            }
        }
        if (allFull)
            return AllocateOverflow(size, need, align);
    }
}

// Makes an idle block current while no block is; takes the mutex.
void ThreadsafeLinearAllocator::RecycleIdleBlock(int index)
{
    ScopedMutexLock lock(m_Mutex);
    if (m_CurrentBlockIndex.load(std::memory_order_acquire) != -1)
        return;
    if (StateLive(m_Blocks[index].state.load(std::memory_order_acquire)) != 0)
        return;
    m_Blocks[index].state.fetch_and(~kUsedMask, std::memory_order_acq_rel);
    m_CurrentBlockIndex.store(index, std::memory_order_release);
}

// Reads the header of ptr when ptr is a block or overflow allocation of this
// allocator (so that the read stays inside memory it owns); false otherwise.
bool ThreadsafeLinearAllocator::LocateAllocation(const void* ptr, int& blockIndex) const
{
    if (ptr == nullptr)
        return false;
    blockIndex = FindBlock(ptr);
    if (blockIndex >= 0)
        return static_cast<const char*>(ptr) >= m_Blocks[blockIndex].memory + sizeof(Header);
    return IsOverflowAllocation(ptr);
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    int blockIndex = -1;
    if (!LocateAllocation(ptr, blockIndex))
    {
        LogInvalidPointer("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 224);
        return;
    }

    uint64_t* tagWord = TagWord(ptr);
    const uint64_t tag = *tagWord;
    const bool matchesPlace = blockIndex >= 0 ? (!TagOverflow(tag) && TagBlock(tag) == blockIndex) : TagOverflow(tag);
    if (TagMagic(tag) != kLiveMagic || !matchesPlace)
    {
        LogInvalidPointer("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!", 224);
        return;
    }
    *tagWord = (tag & ~kMagicMask) | (kFreedMagic << 32);
    CountFrame(TagFrame(tag), -1);

    if (blockIndex < 0)
    {
        char* area = static_cast<char*>(ptr) - TagDistance(tag);
        {
            ScopedMutexLock lock(m_OverflowMutex);
            m_OverflowAllocations.Erase(ptr);
        }
        MemoryFree(area, kMemTempOverflow);
        m_OverflowAllocationCount.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }

    if (StateLive(m_Blocks[blockIndex].state.fetch_sub(kOneLive, std::memory_order_acq_rel)) == 1 &&
        m_CurrentBlockIndex.load(std::memory_order_acquire) == -1)
        RecycleIdleBlock(blockIndex);
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* ptr)
{
    Deallocate(ptr);
    return true;
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    int blockIndex = -1;
    if (!LocateAllocation(ptr, blockIndex) || TagMagic(*TagWord(ptr)) != kLiveMagic)
    {
        LogInvalidPointer("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Reallocate!", __LINE__);
        return nullptr;
    }
    const size_t storedSize = *SizeWord(ptr);
    const int normalized = NormalizeTempAlignment(align);
    if (storedSize >= size && (reinterpret_cast<uintptr_t>(ptr) & (static_cast<uintptr_t>(normalized) - 1)) == 0)
        return ptr;
    void* result = Allocate(size, align);
    if (result == nullptr)
        return nullptr;
    memcpy(result, ptr, storedSize < size ? storedSize : size);
    Deallocate(ptr);
    return result;
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    if (FindBlock(ptr) >= 0)
        return true;
    // The label-3 allocator does not know the pointers inside its blocks, so
    // the overflow allocations are recognised from our own record of them.
    return IsOverflowAllocation(ptr);
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr) const
{
    int blockIndex = -1;
    if (!LocateAllocation(ptr, blockIndex))
        return 0;
    return static_cast<size_t>(*SizeWord(ptr));
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    const int numBlocks = m_NumBlocks.load(std::memory_order_acquire);
    for (int i = 0; i < numBlocks; i++)
    {
        const uint64_t state = m_Blocks[i].state.load(std::memory_order_acquire);
        if (StateLive(state) <= 0)
            continue;
        // A full block carries the failed requests in its count as well.
        const uint32_t used = StateUsed(state);
        total += used < static_cast<uint32_t>(m_BlockSize) ? used : static_cast<uint32_t>(m_BlockSize);
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return static_cast<size_t>(m_BlockSize) * static_cast<size_t>(m_NumBlocks.load(std::memory_order_acquire));
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    const int next = (m_FrameIndex.load(std::memory_order_acquire) + 1) & 3;
    // The counter of the slot about to be reused holds exactly the live
    // allocations made four maintenances ago or earlier. It is read, not
    // cleared: their frees still decrement it, so clearing would make it
    // wrong for every allocation that is freed late. A leak is therefore
    // reported again every fourth frame while it lives.
    if (FrameCount(next) > 0)
        LogStringToConsole("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak",
                           0, __FILE__, 371, kLogModeWarning, 0, 0, nullptr);
    m_FrameIndex.store(next, std::memory_order_release);

    if (!cleanup)
        return;
    const int numBlocks = m_NumBlocks.load(std::memory_order_acquire);
    for (int i = 0; i < numBlocks; i++)
    {
        if (StateLive(m_Blocks[i].state.load(std::memory_order_acquire)) > 0)
        {
            LogStringToConsole("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance",
                               0, __FILE__, 383, kLogModeWarning, 0, 0, nullptr);
            break;
        }
    }
}
