#include "Runtime/BaseClasses/BatchDelete.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
const uint32_t kStopCount = 0;
const uint32_t kCountSize = sizeof(uint32_t);
const uint32_t kSlotSize = sizeof(Object*);
static_assert(sizeof(Object*) == 8, "ring records hold 8-byte object pointers");
// Room for two largest records side by side, so that a record wrapped to the
// ring's start never waits for the room of the one the reader is reading.
const uint32_t kMinRingSize = 2 * (2 * kCountSize + kBatchDeleteMaxObjects * kSlotSize);

struct BatchDeleteThread
{
    explicit BatchDeleteThread(MemLabel label) : ring(label) {}

    Thread thread;
    ThreadedStreamBuffer ring;
    // Signalled by the thread once it runs (its own allocators set up), so
    // that the thread's start-up never overlaps anything the main thread
    // does after StartBatchDeleteThread, such as a shutdown.
    Semaphore started;
    BatchDeleteRecordObserver observer = nullptr;
    void* observerData = nullptr;
};

BatchDeleteThread* s_BatchDeleteThread = nullptr;

void LogBatchDeleteError(const char* message, int line)
{
    LogString(message, __FILE__, line, kLogModeError);
}

// The deletion thread: reads one record after the other until the stop
// record. It touches nothing but the objects' destructors and the memory
// manager: every object reached it only after it left the registry and ran
// its clean-up on the main thread.
void* BatchDeleteThreadMain(void* userData)
{
    BatchDeleteThread& deleter = *static_cast<BatchDeleteThread*>(userData);
    ThreadedStreamBuffer& ring = deleter.ring;
    deleter.started.Signal();
    for (;;)
    {
        // The count is copied out and its room given back at once, so that the
        // writer can place the slots even in a ring barely larger than them.
        uint32_t count = kStopCount;
        if (!ring.ReadValueType(count, alignof(uint32_t)) || count == kStopCount)
            break;
        if (count > kBatchDeleteMaxObjects)
        {
            // Only our own writer fills the ring; a count beyond a batch means
            // the stream is out of step, and reading on would free garbage.
            LogBatchDeleteError("BatchDeleteObjects: a deletion record holds more objects than a batch can; the "
                                "deletion thread stops.",
                                __LINE__);
            break;
        }
        const void* slots = ring.GetReadDataPointer(count * kSlotSize, kSlotSize);
        if (slots == nullptr)
            break;
        Object* const* objects = static_cast<Object* const*>(slots);
        if (deleter.observer != nullptr)
            deleter.observer(deleter.observerData, count, objects);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (objects[i] != nullptr)
                DeleteObjectMemory(objects[i]);
        }
        ring.PublishReads();
    }
    return nullptr;
}

// Writes one record of count slots (count > 0) and publishes it. Waits for
// room when the ring is full.
bool WriteRecord(ThreadedStreamBuffer& ring, Object* const* objects, uint32_t count)
{
    void* countMemory = ring.GetWriteDataPointer(kCountSize, alignof(uint32_t));
    if (countMemory == nullptr)
        return false;
    std::memcpy(countMemory, &count, kCountSize);
    void* slots = ring.GetWriteDataPointer(count * kSlotSize, kSlotSize);
    if (slots == nullptr)
    {
        // The count is already in the ring: it must be followed by its slots
        // or the reader falls out of step. This cannot happen for a ring of at
        // least kMinRingSize; fail loudly rather than corrupt the stream.
        LogBatchDeleteError("BatchDeleteObjects: no room for a deletion record's slots.", __LINE__);
        return false;
    }
    std::memcpy(slots, objects, static_cast<size_t>(count) * kSlotSize);
    ring.PublishWrites();
    return true;
}

// Whether object already fills one of the slots before index (only asked for
// members without an ID, which the registry cannot tell apart).
bool IsEarlierMember(Object* const* objects, uint32_t index, const Object* object)
{
    for (uint32_t i = 0; i < index; ++i)
    {
        if (objects[i] == object)
            return true;
    }
    return false;
}
}

bool BatchDelete::AddObject(Object* object)
{
    if (m_Count >= m_Capacity)
    {
        LogBatchDeleteError("BatchDeleteObjects: an object was added to a deletion batch that is full or not begun; "
                            "it is not deleted.",
                            __LINE__);
        return false;
    }
    m_Objects[m_Count] = object;
    m_InstanceIDs[m_Count] = object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
    ++m_Count;
    return true;
}

bool BatchDelete::AddInstanceID(InstanceID id)
{
    return AddObject(FindObjectInRegistry(id));
}

bool StartBatchDeleteThread(uint32_t ringSize, BatchDeleteRecordObserver observer, void* observerData)
{
    char message[200];
    if (s_BatchDeleteThread != nullptr)
    {
        LogBatchDeleteError("BatchDeleteObjects: the deletion thread is already running.", __LINE__);
        return false;
    }
    if (ringSize < kMinRingSize || ringSize > ThreadedStreamBuffer::kMaxBufferSize)
    {
        snprintf(message, sizeof(message),
                 "BatchDeleteObjects: a deletion ring of %u bytes is outside %u to %u bytes; the thread is not "
                 "started.",
                 ringSize, kMinRingSize, ThreadedStreamBuffer::kMaxBufferSize);
        LogBatchDeleteError(message, __LINE__);
        return false;
    }

    // The ring keeps its two sides on cache lines of their own, so the thread
    // object needs their 64-byte alignment.
    void* memory = MemoryAllocate(sizeof(BatchDeleteThread), alignof(BatchDeleteThread), kMemGarbageCollector,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    BatchDeleteThread* deleter = new (memory) BatchDeleteThread(kMemGarbageCollector);
    if (!deleter->ring.Create(ThreadedStreamBuffer::kModeThreaded, ringSize))
    {
        deleter->~BatchDeleteThread();
        MemoryFree(deleter, kMemGarbageCollector);
        return false;
    }
    // Nothing waits for the frees: the thread sleeps as soon as the ring is
    // empty instead of spinning beside the main thread after every batch.
    deleter->ring.SetReaderSpinCount(0);
    deleter->observer = observer;
    deleter->observerData = observerData;
    deleter->thread.SetName("BatchDeleteObjects");
    deleter->thread.SetPriority(kThreadPriorityBelowNormal);
    if (!deleter->thread.Run(&BatchDeleteThreadMain, deleter))
    {
        deleter->~BatchDeleteThread();
        MemoryFree(deleter, kMemGarbageCollector);
        return false;
    }
    deleter->started.WaitForSignal();
    s_BatchDeleteThread = deleter;
    // The memory manager's teardown at shutdown joins the thread first, so
    // that its last frees never meet allocators being destroyed.
    GetMemoryManager().RegisterThreadStopper(&StopBatchDeleteThread);
    return true;
}

void StopBatchDeleteThread()
{
    BatchDeleteThread* deleter = s_BatchDeleteThread;
    if (deleter == nullptr)
        return;
    // The stop record comes after every batch, so the thread frees them all
    // before it reads it. WriteValueType publishes and wakes the reader.
    deleter->ring.WriteValueType(kStopCount, alignof(uint32_t));
    deleter->thread.WaitForExit();
    s_BatchDeleteThread = nullptr;
    deleter->~BatchDeleteThread();
    MemoryFree(deleter, kMemGarbageCollector);
}

bool IsBatchDeleteThreadRunning()
{
    return s_BatchDeleteThread != nullptr;
}

void BeginDeleteBatch(BatchDelete& batch, size_t wantedCount)
{
    batch.m_Capacity = static_cast<uint32_t>(std::min<size_t>(wantedCount, kBatchDeleteMaxObjects));
    batch.m_Count = 0;
}

void CommitDeleteBatch(BatchDelete& batch)
{
    // Each member is resolved again by the ID it was added with: one that a
    // destroy callback or clean-up of an earlier member destroyed, or one
    // added twice, is no longer registered as itself and is skipped. The
    // count is read on every pass, since those steps may add members.
    for (uint32_t i = 0; i < batch.m_Count; ++i)
    {
        Object* object = batch.m_Objects[i];
        batch.m_Objects[i] = nullptr;
        if (object == nullptr)
            continue;
        InstanceID id = batch.m_InstanceIDs[i];
        if (id != kInstanceIDNone ? FindObjectInRegistry(id) != object : IsEarlierMember(batch.m_Objects, i, object))
            continue;
        PrepareObjectForDestruction(object);
        batch.m_Objects[i] = object;
    }
    const uint32_t count = batch.m_Count;
    const uint32_t capacity = batch.m_Capacity;
    std::fill(batch.m_Objects + count, batch.m_Objects + capacity, nullptr);
    batch.m_Count = 0;
    batch.m_Capacity = 0;

    // A batch of no room writes nothing: its count of 0 would read as the
    // stop record.
    if (capacity == 0)
        return;
    if (s_BatchDeleteThread != nullptr && WriteRecord(s_BatchDeleteThread->ring, batch.m_Objects, capacity))
        return;
    for (uint32_t i = 0; i < count; ++i)
        DeleteObjectMemory(batch.m_Objects[i]);
}

void BatchDeleteObjects(const InstanceID* ids, size_t count)
{
    if (ids == nullptr && count != 0)
    {
        LogBatchDeleteError("BatchDeleteObjects: no instance IDs were given for a non-zero count.", __LINE__);
        return;
    }
    BatchDelete batch;
    while (count > 0)
    {
        BeginDeleteBatch(batch, count);
        const uint32_t n = batch.GetCapacity();
        for (uint32_t i = 0; i < n; ++i)
            batch.AddInstanceID(ids[i]);
        CommitDeleteBatch(batch);
        ids += n;
        count -= n;
    }
}
