/*
 * Keeps each bucket's entries in a ring described by head and count, guarded by that bucket's own
 * spin lock, so work on one bucket does not hold up another. ReturnBlock appends behind the newest
 * entry and doubles a full ring, TakeBlock removes from that same end, and TakeOldest removes at
 * head. Each call checks the index before it touches a lock, and each path out after locking
 * unlocks.
 */
#include "Runtime/Misc/MediaBufferPool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

namespace
{
RuntimeLifetimeStatic<MediaBufferPool> s_MediaBufferPool("", "", kRuntimeLifetimeCreateAtInitialize, 0, kMemVideo,
                                                         16);
const size_t kInitialCapacity = 8;

bool ValidBucket(int bucket)
{
    return bucket >= 0 && bucket < MediaBufferPool::kBucketCount;
}
} // namespace

MediaBufferPool* GetMediaBufferPool()
{
    return s_MediaBufferPool.Get();
}

MediaBufferPool::MediaBufferPool()
{
    for (Bucket& bucket : m_Buckets)
    {
        bucket.entries = nullptr;
        bucket.capacity = 0;
        bucket.head = 0;
        bucket.count = 0;
        bucket.lock.store(0, std::memory_order_relaxed);
    }
}

MediaBufferPool::~MediaBufferPool()
{
    for (int i = kBucketCount - 1; i >= 0; --i)
    {
        if (m_Buckets[i].entries != nullptr)
            MemoryFree(m_Buckets[i].entries, kMemVideo);
        m_Buckets[i].entries = nullptr;
    }
}

void MediaBufferPool::Lock(const Bucket& bucket)
{
    uint64_t expected = 0;
    // A failed exchange writes the value it saw into expected, so it is reset to 0; otherwise the
    // next try would match a held lock's 1 and succeed. Acquire pairs with the release in Unlock,
    // which makes the last holder's changes visible.
    while (!bucket.lock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        expected = 0;
}

void MediaBufferPool::Unlock(const Bucket& bucket)
{
    bucket.lock.store(0, std::memory_order_release);
}

bool MediaBufferPool::ReturnBlock(int index, void* block, uint64_t count)
{
    if (!ValidBucket(index))
        return false;
    Bucket& bucket = m_Buckets[index];
    Lock(bucket);
    if (bucket.count == bucket.capacity)
    {
        const size_t capacity = bucket.capacity == 0 ? kInitialCapacity : bucket.capacity * 2;
        Entry* entries = static_cast<Entry*>(
            MemoryAllocate(capacity * sizeof(Entry), 16, kMemVideo, kAllocateOptionNone, __FILE__, __LINE__));
        if (entries == nullptr)
        {
            Unlock(bucket);
            return false;
        }
        // Unrolls the ring in age order, since the slot arithmetic changes with the capacity: with
        // capacity 8 and head 3, old slots 3..7, 0..2 become 0..7. An empty first ring skips the
        // loop, and so the modulo by zero.
        for (size_t i = 0; i < bucket.count; ++i)
            entries[i] = bucket.entries[(bucket.head + i) % bucket.capacity];
        if (bucket.entries != nullptr)
            MemoryFree(bucket.entries, kMemVideo);
        bucket.entries = entries;
        bucket.capacity = capacity;
        bucket.head = 0;
    }
    bucket.entries[(bucket.head + bucket.count) % bucket.capacity] = Entry{block, count};
    ++bucket.count;
    Unlock(bucket);
    return true;
}

bool MediaBufferPool::TakeBlock(int index, Entry& entry)
{
    if (!ValidBucket(index))
        return false;
    Bucket& bucket = m_Buckets[index];
    Lock(bucket);
    const bool found = bucket.count != 0;
    if (found)
    {
        // The newest entry sits at head + count - 1, wrapped: capacity 8, head 6 and count 4 give
        // slot 1.
        entry = bucket.entries[(bucket.head + bucket.count - 1) % bucket.capacity];
        --bucket.count;
    }
    Unlock(bucket);
    return found;
}

bool MediaBufferPool::TakeOldest(int index, Entry& entry)
{
    if (!ValidBucket(index))
        return false;
    Bucket& bucket = m_Buckets[index];
    Lock(bucket);
    const bool found = bucket.count != 0;
    if (found)
    {
        entry = bucket.entries[bucket.head];
        bucket.head = (bucket.head + 1) % bucket.capacity;
        --bucket.count;
    }
    Unlock(bucket);
    return found;
}

size_t MediaBufferPool::GetBlockCount(int index) const
{
    if (!ValidBucket(index))
        return 0;
    const Bucket& bucket = m_Buckets[index];
    Lock(bucket);
    const size_t count = bucket.count;
    Unlock(bucket);
    return count;
}
