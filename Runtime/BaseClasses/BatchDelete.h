// Batched object deletion: the main thread takes many objects out of the
// object model at once, and the "BatchDeleteObjects" thread runs their
// destructors and frees their memory, so that the main thread never pays for
// freeing large objects.
//
// The two threads share one single-writer, single-reader ring of 1 MiB. Each
// committed batch is one record in it:
//   1. a 32-bit count n (0 means "stop");
//   2. for n > 0: n object pointers of 8 bytes each, from the next multiple
//      of 8 after the count; unused slots hold null.
// A batch holds at most 256 objects, so a record is at most 4 + 4 + 2,048
// bytes. A full ring makes the main thread wait until the deletion thread has
// freed earlier batches; nothing is dropped.
//
//     BatchDelete batch;
//     BeginDeleteBatch(batch, count);
//     for (Object* object : objects)
//     {
//         if (batch.IsFull())
//         {
//             CommitDeleteBatch(batch);
//             BeginDeleteBatch(batch, kBatchDeleteMaxObjects);
//         }
//         batch.AddObject(object);
//     }
//     CommitDeleteBatch(batch);
//
// A batch remembers each member's instance ID beside its pointer and resolves
// the ID again when it prepares the member, so that a member another member's
// clean-up has already destroyed, or one added twice, is skipped rather than
// freed twice. The ring record is written only once every member of the batch
// has been prepared: a clean-up that commits a batch of its own (destroying a
// hierarchy from a destroy callback) then never publishes a half-filled one.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

#include <cstddef>
#include <cstdint>

class Object;

// The most objects one batch (one ring record) holds.
constexpr uint32_t kBatchDeleteMaxObjects = 256;
// The ring between the main thread and the deletion thread.
constexpr uint32_t kBatchDeleteRingSize = 1024 * 1024;

// A deletion batch, a value on the caller's stack. Main thread only.
class BatchDelete
{
public:
    BatchDelete() = default;
    BatchDelete(const BatchDelete&) = delete;
    BatchDelete& operator=(const BatchDelete&) = delete;

    // Appends an object (null is allowed and ends up as a null slot). Returns
    // false, logs an error and keeps nothing when the batch is full or was
    // never begun: the object then stays alive and registered.
    bool AddObject(Object* object);
    // Appends the registered object of id (a null slot when there is none).
    // Same result as AddObject.
    bool AddInstanceID(InstanceID id);

    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetCount() const { return m_Count; }
    bool IsFull() const { return m_Count >= m_Capacity; }

private:
    friend void BeginDeleteBatch(BatchDelete& batch, size_t wantedCount);
    friend void CommitDeleteBatch(BatchDelete& batch);

    uint32_t m_Capacity = 0;
    uint32_t m_Count = 0;
    // The members in order, and the ID each had when it was added (0 for an
    // object that was not registered).
    Object* m_Objects[kBatchDeleteMaxObjects];
    InstanceID m_InstanceIDs[kBatchDeleteMaxObjects];
};

// Sees each record as the deletion thread reads it, before its objects are
// freed: count slots, unused ones null. Runs on the deletion thread; the
// pointers are only to be compared, never followed. For tests and profiling.
typedef void (*BatchDeleteRecordObserver)(void* userData, uint32_t count, Object* const* slots);

// Creates the deletion thread object (label GarbageCollector, aligned for the
// ring) with a ring of ringSize bytes (the default 1 MiB; tests use a small
// ring to reach the back-pressure), starts the thread "BatchDeleteObjects" at
// priority 1 with an optional record observer, and returns once the thread
// runs. Called at engine start, before the classes are registered. Returns
// false (logged) when the thread is already running, the size is below two
// full records or above the ring's limit, or the thread cannot start; the
// batches are then freed on the main thread. Main thread.
bool StartBatchDeleteThread(uint32_t ringSize = kBatchDeleteRingSize, BatchDeleteRecordObserver observer = nullptr,
                            void* observerData = nullptr);
// Writes the stop record after every queued batch, waits until the thread has
// freed them all and exited, and frees the thread object. Nothing when the
// thread does not run. Called at engine shutdown. Main thread.
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();

// Opens batch with room for min(wantedCount, 256) objects and none filled.
// A batch that is still open from before is forgotten (its members stay
// alive). Main thread.
void BeginDeleteBatch(BatchDelete& batch, size_t wantedCount);
// Prepares every member still registered as the one it was added as, once
// (destroy events, registry erase, CleanupBeforeDestroy, ID 0, wrapper
// released; the count is read again after each member, so members added by
// those steps are prepared too), then hands the record to the deletion thread,
// waiting for room when the ring is full. Without a running deletion thread
// the members are freed here, after all of them are prepared. The batch is
// empty and closed afterwards. Main thread.
void CommitDeleteBatch(BatchDelete& batch);

// Deletes the registered objects of ids[0..count), in batches of 256. IDs
// that are not registered, and repeated IDs, are skipped. Null ids with a
// non-zero count is logged and deletes nothing. Main thread.
void BatchDeleteObjects(const InstanceID* ids, size_t count);
