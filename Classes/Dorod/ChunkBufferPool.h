// The process's pool of read buffers for clips inside engine data files: eight
// size classes of 2^(17+c) bytes (128 KiB to 16 MiB). A released buffer waits
// in its class and is handed out again newest first; a one-second timer,
// running while any buffer waits, ages the waiting buffers and frees the
// oldest ones (after about ten ticks, sooner when many wait).
//
// Threads: Acquire and Release from any thread; the trim timer runs on the
// low-priority global queue. A class is guarded by its spin word only for
// queue operations; buffers are allocated and freed outside it.
#pragma once

#include "Classes/Dorod/SimpleLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace avf
{
class DispatchTimer;
}

struct ChunkBufferPoolEntry
{
    void* buffer;
    int32_t age;
};

class ChunkBufferPool
{
public:
    enum
    {
        kClassCount = 8,
        kBlockEntries = 256,
    };
    static constexpr size_t kLargestBuffer = size_t(1) << (17 + kClassCount - 1);

    ChunkBufferPool();
    // Frees every waiting buffer; stops the timer.
    ~ChunkBufferPool();
    ChunkBufferPool(const ChunkBufferPool&) = delete;
    ChunkBufferPool& operator=(const ChunkBufferPool&) = delete;

    // The class of a size of 1 to 16 MiB: the smallest c with size at most
    // 2^(17+c); -1 outside that range.
    static int GetSizeClass(size_t size);
    static size_t GetClassBytes(int sizeClass) { return size_t(1) << (17 + sizeClass); }

    // A buffer of at least size bytes (alignment 16) and its class; null
    // (with an error in the log) for 0 or more than 16 MiB.
    void* Acquire(size_t size, int& sizeClass);
    void Release(void* buffer, int sizeClass);
    // The timer's work.
    void Trim();
    void UpdateTrimTimer();

    int32_t GetWaitingCount() const { return m_Waiting.load(std::memory_order_acquire); }
    size_t GetWaitingInClass(int sizeClass);
    bool HasTrimTimer();

private:
    struct ClassRecord;
    void LockClass(ClassRecord& record);
    void UnlockClass(ClassRecord& record);

    ClassRecord* m_Classes;
    std::atomic<int32_t> m_Waiting{0};
    avf::DispatchTimer* m_Timer = nullptr;
    SimpleLock m_TimerLock;
};

// The process's pool: made by the runtime initialiser at start-up, freed by
// its cleanup; null outside that span.
ChunkBufferPool* GetChunkBufferPool();
