/*
 * Keeps released read buffers in one queue per size class and hands them out again. Acquire and
 * Release work at the back of a queue, while Trim ages the entries and frees from the front, where
 * the oldest are. Each queue is guarded by its record's spin word; the timer pointer has its own
 * lock. An atomic count over all classes governs the timer: Release starts it when the count rises
 * from 0 to 1, and a Trim that finds it at 0 retires it.
 */
#include "Classes/Dorod/ChunkBufferPool.h"

#include "Platform/AVFoundation/AVFoundation.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <sched.h>

namespace
{
// Held in a record's lockWord while a thread owns that class; 0 means free.
constexpr uint64_t kWriterWord = 4294967281ull;

// A double-ended queue of entries in blocks of 256 (label 93); positions run
// from front to back over the blocks in order. A block that empties at the
// front moves to the back as a spare; two spare blocks or more at the back
// lose the last one.
struct ChunkEntryDeque
{
    ChunkBufferPoolEntry** blocks = nullptr;
    size_t blockCapacity = 0;
    size_t blockCount = 0;
    size_t front = 0;
    size_t back = 0;

    size_t Size() const { return back - front; }
    ChunkBufferPoolEntry& At(size_t i)
    {
        const size_t p = front + i;
        return blocks[p / ChunkBufferPool::kBlockEntries][p % ChunkBufferPool::kBlockEntries];
    }

    void PushBack(const ChunkBufferPoolEntry& entry)
    {
        if (back == blockCount * ChunkBufferPool::kBlockEntries)
        {
            if (front >= ChunkBufferPool::kBlockEntries)
                RotateFront();
            else
                AddBlock();
        }
        blocks[back / ChunkBufferPool::kBlockEntries][back % ChunkBufferPool::kBlockEntries] = entry;
        ++back;
    }

    ChunkBufferPoolEntry PopBack()
    {
        --back;
        const ChunkBufferPoolEntry entry = blocks[back / ChunkBufferPool::kBlockEntries][back % ChunkBufferPool::kBlockEntries];
        // One spare block is kept, so pushes and pops around a block edge do not allocate and free
        // each time. With 3 blocks (768 slots), the third goes when back falls to 256.
        if (blockCount * ChunkBufferPool::kBlockEntries - back >= 2 * ChunkBufferPool::kBlockEntries)
            FreeLastBlock();
        return entry;
    }

    // count must not exceed Size(). Example: 3 blocks, 600 entries, count 592: front rotates twice
    // from 592 to 80, back becomes 88, and one of the two spare blocks is freed.
    void PopFront(size_t count)
    {
        front += count;
        while (front >= ChunkBufferPool::kBlockEntries)
            RotateFront();
        while (blockCount * ChunkBufferPool::kBlockEntries - back >= 2 * ChunkBufferPool::kBlockEntries)
            FreeLastBlock();
    }

    // Frees the blocks and the table but not the buffers the entries point to; the pool's
    // destructor frees those first.
    void Release()
    {
        for (size_t i = 0; i < blockCount; ++i)
            MemoryFree(blocks[i], kMemVideo);
        MemoryFree(blocks, kMemVideo);
        blocks = nullptr;
        blockCapacity = blockCount = front = back = 0;
    }

private:
    // Both positions drop by one block with the move, so At(i) still finds the same entries.
    void RotateFront()
    {
        ChunkBufferPoolEntry* first = blocks[0];
        std::memmove(blocks, blocks + 1, (blockCount - 1) * sizeof(blocks[0]));
        blocks[blockCount - 1] = first;
        front -= ChunkBufferPool::kBlockEntries;
        back -= ChunkBufferPool::kBlockEntries;
    }

    void AddBlock()
    {
        if (blockCount == blockCapacity)
        {
            const size_t capacity = blockCapacity == 0 ? 4 : blockCapacity * 2;
            auto grown = static_cast<ChunkBufferPoolEntry**>(
                MemoryAllocate(capacity * sizeof(ChunkBufferPoolEntry*), alignof(void*), kMemVideo, 0, __FILE__, __LINE__));
            // On the first growth blocks is null, which memcpy must not be given even for zero
            // bytes.
            if (blockCount)
                std::memcpy(grown, blocks, blockCount * sizeof(blocks[0]));
            MemoryFree(blocks, kMemVideo);
            blocks = grown;
            blockCapacity = capacity;
        }
        blocks[blockCount++] = static_cast<ChunkBufferPoolEntry*>(MemoryAllocate(
            ChunkBufferPool::kBlockEntries * sizeof(ChunkBufferPoolEntry), alignof(ChunkBufferPoolEntry), kMemVideo, 0, __FILE__, __LINE__));
    }

    void FreeLastBlock()
    {
        MemoryFree(blocks[--blockCount], kMemVideo);
    }
};

ChunkBufferPool* s_ChunkBufferPool = nullptr;

void CreateChunkBufferPool(void*)
{
    if (!s_ChunkBufferPool)
        s_ChunkBufferPool = new ChunkBufferPool();
}

void DestroyChunkBufferPool(void*)
{
    delete s_ChunkBufferPool;
    s_ChunkBufferPool = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_ChunkBufferPoolRegistration(&CreateChunkBufferPool, &DestroyChunkBufferPool, 0);
} // namespace

struct ChunkBufferPool::ClassRecord
{
    ChunkEntryDeque queue;
    std::atomic<uint64_t> lockWord;
};

ChunkBufferPool* GetChunkBufferPool()
{
    return s_ChunkBufferPool;
}

ChunkBufferPool::ChunkBufferPool()
{
    // One zeroed block for the eight records (label 93).
    void* block = MemoryAllocate(sizeof(ClassRecord) * kClassCount, alignof(ClassRecord), kMemVideo, 0, __FILE__, __LINE__);
    std::memset(block, 0, sizeof(ClassRecord) * kClassCount);
    m_Classes = static_cast<ClassRecord*>(block);
    for (int c = 0; c < kClassCount; ++c)
        new (&m_Classes[c]) ClassRecord();
}

ChunkBufferPool::~ChunkBufferPool()
{
    avf::DispatchTimer* timer = nullptr;
    {
        SimpleLock::AutoLock lock(m_TimerLock);
        timer = m_Timer;
        m_Timer = nullptr;
    }
    // Outside the lock: a handler in progress finishes first.
    delete timer;
    for (int c = 0; c < kClassCount; ++c)
    {
        ClassRecord& record = m_Classes[c];
        for (size_t i = 0; i < record.queue.Size(); ++i)
            MemoryFree(record.queue.At(i).buffer, kMemVideo);
        record.queue.Release();
        record.~ClassRecord();
    }
    MemoryFree(m_Classes, kMemVideo);
}

int ChunkBufferPool::GetSizeClass(size_t size)
{
    if (size == 0 || size > kLargestBuffer)
        return -1;
    for (int c = 0; c < kClassCount; ++c)
        if (size <= GetClassBytes(c))
            return c;
    return -1;
}

// Spins until the word goes from 0 to kWriterWord. Not recursive: a thread that locks a class it
// already holds waits for ever.
void ChunkBufferPool::LockClass(ClassRecord& record)
{
    uint64_t expected = 0;
    while (!record.lockWord.compare_exchange_weak(expected, kWriterWord, std::memory_order_acquire, std::memory_order_relaxed))
    {
        // A failed exchange writes the value it saw into expected. Without the reset the next try
        // would match the held word and succeed, giving the class two owners.
        expected = 0;
        sched_yield();
    }
}

void ChunkBufferPool::UnlockClass(ClassRecord& record)
{
    record.lockWord.store(0, std::memory_order_release);
}

// A reused buffer still has its old contents. The caller must keep sizeClass for Release, because
// the buffer itself does not record it.
void* ChunkBufferPool::Acquire(size_t size, int& sizeClass)
{
    sizeClass = GetSizeClass(size);
    if (sizeClass < 0)
    {
        const core::string message = Format("ChunkBufferPool: a buffer of %zu bytes is outside the pool's 1 to %zu bytes.", size, kLargestBuffer);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    ClassRecord& record = m_Classes[sizeClass];
    LockClass(record);
    if (record.queue.Size() != 0)
    {
        const ChunkBufferPoolEntry entry = record.queue.PopBack();
        m_Waiting.fetch_sub(1, std::memory_order_acq_rel);
        UnlockClass(record);
        return entry.buffer;
    }
    UnlockClass(record);
    // The full class size is allocated, so the buffer can later serve any request of its class:
    // 200000 bytes gets 262144.
    return MemoryAllocate(GetClassBytes(sizeClass), 16, kMemVideo, 0, __FILE__, __LINE__);
}

void ChunkBufferPool::Release(void* buffer, int sizeClass)
{
    if (!buffer || sizeClass < 0 || sizeClass >= kClassCount)
        return;
    ClassRecord& record = m_Classes[sizeClass];
    LockClass(record);
    record.queue.PushBack({buffer, 0});
    UnlockClass(record);
    // Only the step from 0 to 1 gets through. The count changes after the unlock, so an Acquire in
    // between can take the entry first and bring it briefly to -1; this add then gives 0.
    if (m_Waiting.fetch_add(1, std::memory_order_acq_rel) + 1 == 1)
        UpdateTrimTimer();
}

void ChunkBufferPool::UpdateTrimTimer()
{
    avf::DispatchTimer* retired = nullptr;
    {
        SimpleLock::AutoLock lock(m_TimerLock);
        // The count is read again under the lock, so the choice follows the current state and not
        // the caller's older reading.
        if (GetWaitingCount() <= 0)
        {
            if (m_Timer)
            {
                m_Timer->Cancel();
                retired = m_Timer;
                m_Timer = nullptr;
            }
        }
        else if (!m_Timer)
        {
            // The handler runs on the timer's own thread (the low-priority
            // global queue's stand-in), or on the stepped clock's caller.
            m_Timer = new avf::DispatchTimer(1000000000ull, 1000000000ull, [this] { Trim(); });
            m_Timer->Resume();
        }
    }
    // Freed outside the lock: a handler in progress may be waiting for it
    // (its own trim ends in this function), and the timer's end waits for
    // the handler.
    delete retired;
}

void ChunkBufferPool::Trim()
{
    for (int c = 0; c < kClassCount; ++c)
    {
        ClassRecord& record = m_Classes[c];
        dynamic_array<void*> freed(kMemTempAlloc);
        LockClass(record);
        const size_t n = record.queue.Size();
        if (n == 0)
        {
            UnlockClass(record);
            continue;
        }
        size_t k = 0;
        for (; k < n; ++k)
        {
            // n is the length before this pass frees anything. The arithmetic is signed since 10 -
            // n goes below zero for long queues. One entry gives 9; with 600, entries 0 to 591 get
            // 1 and entry 592 gets 2.
            const int64_t threshold = std::max<int64_t>(1, 10 - static_cast<int64_t>(n) + static_cast<int64_t>(k));
            const ChunkBufferPoolEntry& entry = record.queue.At(k);
            // Ages never rise from front to back and thresholds never fall, so the rest would stay
            // too.
            if (entry.age <= threshold)
                break;
            freed.push_back(entry.buffer);
            m_Waiting.fetch_sub(1, std::memory_order_acq_rel);
        }
        record.queue.PopFront(k);
        // Ageing comes after the check, so a buffer released just before a tick is checked at age
        // 0 and leaves at 1.
        for (size_t i = 0; i < record.queue.Size(); ++i)
            ++record.queue.At(i).age;
        UnlockClass(record);
        for (void* buffer : freed)
            MemoryFree(buffer, kMemVideo);
    }
    // Acquire can also empty the pool without touching the timer; the next tick then ends it here.
    if (GetWaitingCount() == 0)
        UpdateTrimTimer();
}

size_t ChunkBufferPool::GetWaitingInClass(int sizeClass)
{
    ClassRecord& record = m_Classes[sizeClass];
    LockClass(record);
    const size_t n = record.queue.Size();
    UnlockClass(record);
    return n;
}

bool ChunkBufferPool::HasTrimTimer()
{
    SimpleLock::AutoLock lock(m_TimerLock);
    return m_Timer != nullptr;
}
