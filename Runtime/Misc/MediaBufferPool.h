// MediaBufferPool: the video back end's store of released memory blocks for
// reuse, eight buckets, one per power-of-two block size (the back end picks
// the bucket). A process-wide record held by a runtime static (label Video),
// created zero-filled by the runtime initialisation and destroyed by its
// cleanup. The blocks stay the back end's: destroying the pool frees the
// queues' storage, never the blocks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class MediaBufferPool
{
public:
    enum { kBucketCount = 8 };

    // One kept block and the back end's 64-bit count stored with it.
    struct Entry
    {
        void* block;
        uint64_t count;
    };
    static_assert(sizeof(Entry) == 16, "16-byte entries");

    MediaBufferPool();
    ~MediaBufferPool();
    MediaBufferPool(const MediaBufferPool&) = delete;
    MediaBufferPool& operator=(const MediaBufferPool&) = delete;

    // Each operation takes the bucket's spin lock. A bucket outside 0..7 is
    // refused (false, or 0). Any thread.
    // Keeps block at the back of its bucket; false when memory for the queue
    // could not be had.
    bool ReturnBlock(int bucket, void* block, uint64_t count);
    // Takes the most recently returned block of the bucket; false when empty.
    bool TakeBlock(int bucket, Entry& entry);
    // Takes the oldest entry of the bucket (for trimming); false when empty.
    bool TakeOldest(int bucket, Entry& entry);
    size_t GetBlockCount(int bucket) const;

private:
    struct Bucket
    {
        Entry* entries;
        size_t capacity;
        size_t head;
        size_t count;
        mutable std::atomic<uint64_t> lock;
    };

    static void Lock(const Bucket& bucket);
    static void Unlock(const Bucket& bucket);

    Bucket m_Buckets[kBucketCount];
};

// The pool, or null outside the runtime's lifetime.
MediaBufferPool* GetMediaBufferPool();
