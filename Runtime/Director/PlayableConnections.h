// The port record of one playable and its pool. A record of size class c
// (0..4) has room for 4 << c entries in each port array; records are
// recycled through one lock-free free stack per class, with atomic counters,
// so that worker threads may acquire and release them.
#pragma once

#include "Runtime/Threads/AtomicNode.h"

#include <atomic>
#include <cstdint>
#include <vector>

class Playable;
class AtomicStack;

// A port: its weight and the playable at its other end. The playable field
// may also hold the marker value 2 (see PlayableMarker()).
struct PlayablePort
{
    float weight;
    Playable* playable;
};

inline Playable* PlayableMarker()
{
    return reinterpret_cast<Playable*>(static_cast<uintptr_t>(2));
}
// A port's other end that is a real playable (neither none nor the marker).
inline bool IsRealPlayable(const Playable* p)
{
    return p != nullptr && p != PlayableMarker();
}

struct PlayableConnections
{
    // The free stack's link; data[0] points back at this record.
    AtomicNode link;
    std::vector<PlayablePort> inputs;
    std::vector<PlayablePort> outputs;
    void* reservedCallback = nullptr;
    int32_t sizeClass = 0;
    // The room of each array before the record must grow.
    int32_t capacity = 0;
};

enum
{
    kPlayableConnectionsSizeClasses = 5
};

struct PlayableConnectionsPool
{
    float growthFactor = 1.0f;
    std::atomic<int32_t> refillNeeded{0};
    std::atomic<int32_t> created[kPlayableConnectionsSizeClasses] = {};
    std::atomic<int32_t> inUse[kPlayableConnectionsSizeClasses] = {};
    AtomicStack* stacks[kPlayableConnectionsSizeClasses] = {};
};

PlayableConnectionsPool& GetPlayableConnectionsPool();

// Creates and destroys the pool's stacks (the director scheduler's start-up
// and clean-up); destroying drains and frees every record still pooled.
void CreatePlayableConnectionsPool();
void DestroyPlayableConnectionsPool();

// A record of class c with both arrays empty. Any thread.
PlayableConnections* AcquirePlayableConnections(int32_t sizeClass);
// Back to its class's stack. Any thread.
void ReleasePlayableConnections(PlayableConnections* record);
// Makes room for one more input port: a record below class 4 moves to the
// next class (the ports copied, the old record released); a class-4 record
// doubles its room in place. Returns the record to use.
PlayableConnections* GrowPlayableConnections(PlayableConnections* record);
// For each class whose stack is empty and that has created records, adds as
// many new records as it created so far × the growth factor; only when a
// fresh allocation asked for it. Main thread, per frame.
void RefillPlayableConnectionsPool();
