/*
 * Recycles the port records of playables so that connecting them rarely has to allocate. Acquire
 * pops a record from the stack of its size class or allocates one, Grow moves the ports to a
 * larger class, and Release pushes the record back. An allocation on an empty stack raises a flag,
 * which the refill later answers by stocking the empty classes. The counters track records that
 * exist and records handed out, and must change together with the stacks.
 */
#include "Runtime/Director/PlayableConnections.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicStack.h"

#include <new>

namespace
{
PlayableConnectionsPool s_ConnectionsPool;

PlayableConnections* NewConnectionsRecord(int32_t sizeClass)
{
    void* memory = MemoryAllocateAligned(sizeof(PlayableConnections), kMemDirector, 16, __FILE__, __LINE__);
    PlayableConnections* record = new (memory) PlayableConnections();
    // Popping the stack yields only the link node, so this back pointer is how Acquire and the
    // clean-up get from the node to its record.
    record->link.SetData(0, record);
    record->sizeClass = sizeClass;
    // Class 0 has room for 4 ports, class 3 for 4 << 3 = 32.
    record->capacity = 4 << sizeClass;
    record->inputs.reserve(static_cast<size_t>(record->capacity));
    record->outputs.reserve(static_cast<size_t>(record->capacity));
    s_ConnectionsPool.created[sizeClass].fetch_add(1);
    s_ConnectionsPool.inUse[sizeClass].fetch_add(1);
    return record;
}

void FreeConnectionsRecord(PlayableConnections* record)
{
    // The record was built with placement new, so its destructor must run explicitly to free the
    // port arrays before the raw memory goes.
    record->~PlayableConnections();
    MemoryFree(record, kMemDirector);
}
} // namespace

PlayableConnectionsPool& GetPlayableConnectionsPool()
{
    return s_ConnectionsPool;
}

void CreatePlayableConnectionsPool()
{
    for (int c = 0; c < kPlayableConnectionsSizeClasses; ++c)
        if (s_ConnectionsPool.stacks[c] == nullptr)
            s_ConnectionsPool.stacks[c] = CreateAtomicStack();
}

// Records still held by playables are not reached here. They stay counted, and
// ReleasePlayableConnections frees them once the stacks are gone.
void DestroyPlayableConnectionsPool()
{
    for (int c = 0; c < kPlayableConnectionsSizeClasses; ++c)
    {
        AtomicStack* stack = s_ConnectionsPool.stacks[c];
        if (stack == nullptr)
            continue;
        while (AtomicNode* node = stack->Pop())
        {
            FreeConnectionsRecord(static_cast<PlayableConnections*>(node->GetData(0)));
            s_ConnectionsPool.created[c].fetch_sub(1);
        }
        DestroyAtomicStack(stack);
        s_ConnectionsPool.stacks[c] = nullptr;
    }
    s_ConnectionsPool.refillNeeded.store(0);
}

PlayableConnections* AcquirePlayableConnections(int32_t sizeClass)
{
    if (sizeClass < 0 || sizeClass >= kPlayableConnectionsSizeClasses)
        sizeClass = 0;
    AtomicStack* stack = s_ConnectionsPool.stacks[sizeClass];
    PlayableConnections* record = nullptr;
    if (stack != nullptr)
        if (AtomicNode* node = stack->Pop())
        {
            record = static_cast<PlayableConnections*>(node->GetData(0));
            s_ConnectionsPool.inUse[sizeClass].fetch_add(1);
        }
    if (record == nullptr)
    {
        record = NewConnectionsRecord(sizeClass);
        int32_t expected = s_ConnectionsPool.refillNeeded.load();
        // A failed exchange reloads expected, so the loop ends as soon as the flag has been set to
        // 1.
        while (!s_ConnectionsPool.refillNeeded.compare_exchange_weak(expected, 1))
        {
        }
    }
    // Records come back with their old ports still in them. Clearing drops the entries but keeps
    // the reserved room.
    record->inputs.clear();
    record->outputs.clear();
    return record;
}

void ReleasePlayableConnections(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    const int32_t c = record->sizeClass;
    s_ConnectionsPool.inUse[c].fetch_sub(1);
    AtomicStack* stack = s_ConnectionsPool.stacks[c];
    if (stack == nullptr)
    {
        // No pool any more (after the director's clean-up): free it here.
        s_ConnectionsPool.created[c].fetch_sub(1);
        FreeConnectionsRecord(record);
        return;
    }
    // After the push another thread may pop the record at once, so nothing may touch it from here
    // on.
    stack->Push(&record->link);
}

PlayableConnections* GrowPlayableConnections(PlayableConnections* record)
{
    // The top class has nowhere to move to, so its record grows from 64 to 128 ports and keeps its
    // class. It later returns to the same stack with the larger room.
    if (record->sizeClass >= kPlayableConnectionsSizeClasses - 1)
    {
        record->capacity *= 2;
        record->inputs.reserve(static_cast<size_t>(record->capacity));
        record->outputs.reserve(static_cast<size_t>(record->capacity));
        return record;
    }
    PlayableConnections* grown = AcquirePlayableConnections(record->sizeClass + 1);
    grown->inputs = record->inputs;
    grown->outputs = record->outputs;
    // The ports must be copied before this release, and the caller must replace its pointer with
    // the returned one.
    ReleasePlayableConnections(record);
    return grown;
}

void RefillPlayableConnectionsPool()
{
    if (s_ConnectionsPool.refillNeeded.load() == 0)
        return;
    for (int c = 0; c < kPlayableConnectionsSizeClasses; ++c)
    {
        AtomicStack* stack = s_ConnectionsPool.stacks[c];
        // Read before the loop, because each new record raises the counter. With 6 created and a
        // factor of 1, 6 more are added.
        const int32_t n = s_ConnectionsPool.created[c].load();
        if (stack == nullptr || !stack->IsEmpty() || n <= 0)
            continue;
        const int32_t count = static_cast<int32_t>(static_cast<float>(n) * s_ConnectionsPool.growthFactor);
        for (int32_t i = 0; i < count; ++i)
        {
            PlayableConnections* record = NewConnectionsRecord(c);
            // NewConnectionsRecord counts its record as handed out; these go straight to the
            // stack, so that count is taken back.
            s_ConnectionsPool.inUse[c].fetch_sub(1);
            stack->Push(&record->link);
        }
    }
    s_ConnectionsPool.refillNeeded.store(0);
}
