// The base of queued operations that read objects on the loading thread and
// integrate them on the main thread while reading goes on: two queues that
// the loading thread fills and the main thread drains without a lock, and
// the time-sliced integration of their objects.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Serialize/PreloadManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

class Object;

// A queue of plain values with one producer thread and one consumer thread,
// which work at the same time without a lock. Storage is a chain of blocks:
// the first holds firstBlockBytes, each later one as much as all earlier
// ones together; the consumer frees a block once it has drained it and the
// producer has moved on. The owner frees what is left at destruction (no
// thread may use the queue then).
template<class T>
class SingleProducerConsumerQueue
{
public:
    SingleProducerConsumerQueue(MemLabel label, size_t firstBlockBytes)
        : m_Label(label)
        , m_FirstCapacity(firstBlockBytes / sizeof(T) > 0 ? firstBlockBytes / sizeof(T) : 1)
    {
    }
    ~SingleProducerConsumerQueue() { FreeAll(); }
    SingleProducerConsumerQueue(const SingleProducerConsumerQueue&) = delete;
    SingleProducerConsumerQueue& operator=(const SingleProducerConsumerQueue&) = delete;

    // Producer. False when no block could be had (the value is dropped).
    bool Push(const T& value)
    {
        Block* tail = m_Tail;
        if (tail == nullptr || tail->written.load(std::memory_order_relaxed) == tail->capacity)
        {
            Block* block = NewBlock(tail == nullptr ? m_FirstCapacity : m_TotalCapacity);
            if (block == nullptr)
                return false;
            m_TotalCapacity += block->capacity;
            m_Blocks.fetch_add(1, std::memory_order_relaxed);
            if (tail == nullptr)
                m_Head.store(block, std::memory_order_release);
            else
                tail->next.store(block, std::memory_order_release);
            m_Tail = tail = block;
        }
        const size_t index = tail->written.load(std::memory_order_relaxed);
        new (&tail->Data()[index]) T(value);
        // Counted before it is published, so the count never falls below
        // what the consumer has taken.
        m_Count.fetch_add(1, std::memory_order_acq_rel);
        tail->written.store(index + 1, std::memory_order_release);
        return true;
    }

    // Consumer: the oldest value, without taking it. False when empty.
    bool Front(T& value)
    {
        Block* head = m_Head.load(std::memory_order_acquire);
        while (head != nullptr)
        {
            if (head->read < head->written.load(std::memory_order_acquire))
            {
                value = head->Data()[head->read];
                return true;
            }
            Block* next = head->next.load(std::memory_order_acquire);
            // A full, drained block is done with once a later one exists:
            // the producer only ever writes into the newest block.
            if (next == nullptr || head->read < head->capacity)
                return false;
            m_Head.store(next, std::memory_order_release);
            FreeBlock(head);
            head = next;
        }
        return false;
    }
    // Consumer: drops the value Front answered.
    void Pop()
    {
        Block* head = m_Head.load(std::memory_order_acquire);
        if (head == nullptr || head->read >= head->written.load(std::memory_order_acquire))
            return;
        ++head->read;
        m_Count.fetch_sub(1, std::memory_order_acq_rel);
    }

    // Any thread: values pushed and not yet popped.
    size_t Size() const { return m_Count.load(std::memory_order_acquire); }
    bool Empty() const { return Size() == 0; }
    // Blocks held now.
    size_t BlockCount() const { return m_Blocks.load(std::memory_order_acquire); }

    // Frees every block. Only while neither side uses the queue.
    void FreeAll()
    {
        Block* block = m_Head.load(std::memory_order_acquire);
        while (block != nullptr)
        {
            Block* next = block->next.load(std::memory_order_acquire);
            FreeBlock(block);
            block = next;
        }
        m_Head.store(nullptr, std::memory_order_release);
        m_Tail = nullptr;
        m_TotalCapacity = 0;
        m_Count.store(0, std::memory_order_release);
    }

private:
    struct Block
    {
        std::atomic<Block*> next{nullptr};
        std::atomic<size_t> written{0};
        size_t read = 0;
        size_t capacity = 0;
        MemLabel label;
        void* storage = nullptr;
        T* Data() { return static_cast<T*>(storage); }
    };

    Block* NewBlock(size_t capacity);
    void FreeBlock(Block* block);

    MemLabel m_Label;
    size_t m_FirstCapacity;
    // Producer only.
    Block* m_Tail = nullptr;
    size_t m_TotalCapacity = 0;
    std::atomic<Block*> m_Head{nullptr};
    std::atomic<size_t> m_Count{0};
    std::atomic<size_t> m_Blocks{0};
};

template<class T>
typename SingleProducerConsumerQueue<T>::Block* SingleProducerConsumerQueue<T>::NewBlock(size_t capacity)
{
    void* storage = MemoryAllocate(capacity * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, m_Label, 1, __FILE__,
                                   __LINE__);
    if (storage == nullptr)
        return nullptr;
    void* record = MemoryAllocate(sizeof(Block), 16, m_Label, 1, __FILE__, __LINE__);
    if (record == nullptr)
    {
        MemoryFree(storage, m_Label);
        return nullptr;
    }
    Block* block = new (record) Block();
    block->capacity = capacity;
    block->label = m_Label;
    block->storage = storage;
    return block;
}

template<class T>
void SingleProducerConsumerQueue<T>::FreeBlock(Block* block)
{
    const MemLabel label = block->label;
    MemoryFree(block->storage, label);
    block->~Block();
    MemoryFree(block, label);
    m_Blocks.fetch_sub(1, std::memory_order_relaxed);
}

// A texture's pending upload to the graphics device: passed once the counter
// no longer holds the recorded value.
struct UploadFence
{
    const std::atomic<uint64_t>* counter = nullptr;
    uint64_t value = 0;

    bool HasPassed() const { return counter == nullptr || counter->load(std::memory_order_acquire) != value; }
};

// Asks the asynchronous upload system whether texture still waits for its
// upload; true fills fence. The graphics layer installs it; until then no
// texture waits. Loading thread.
typedef bool (*PendingUploadFenceQuery)(Object& texture, UploadFence& fence);
void SetPendingUploadFenceQuery(PendingUploadFenceQuery query);

class LoadOperation : public PreloadManagerOperation
{
public:
    explicit LoadOperation(MemLabel label);
    ~LoadOperation() override;

    // Integrates waiting objects until the budget is spent: first those of
    // the upload queue whose upload has passed, then those of the
    // integration queue. True only when both queues are empty. Never blocks:
    // a busy loading queue or a pending upload postpones to a later call.
    // Main thread.
    bool CanIntegrate(int budgetMs) override;
    // Frees the blocks of both queues. Main thread.
    void Integrate() override;

    // The per-object callback handed to the persistent manager: queues the
    // heavy assets (textures, meshes, animation and audio clips) of what was
    // read for early integration. userData is the operation. Loading thread.
    static void StreamedObjectLoaded(Object* object, void* userData);

    struct UploadEntry
    {
        UploadFence fence;
        InstanceID instanceID = 0;
    };

    size_t GetQueuedIntegrationCount() const { return m_IntegrationQueue.Size() + m_UploadQueue.Size(); }

protected:
    // Loading thread: what StreamedObjectLoaded and the scene reads push.
    void QueueForIntegration(InstanceID id) { m_IntegrationQueue.Push(id); }

private:
    // Integrates one object through the persistent manager; false when the
    // loading queue is busy (the entry stays).
    static bool TryIntegrate(InstanceID id);

    SingleProducerConsumerQueue<InstanceID> m_IntegrationQueue;
    SingleProducerConsumerQueue<UploadEntry> m_UploadQueue;
};
