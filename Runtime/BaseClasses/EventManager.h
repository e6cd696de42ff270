// Per-object lists of callbacks that run when something happens to the
// object: a renderer became visible or invisible, the object is being
// destroyed, an animator tears down its bound state.
//
// Each entry is one 32-byte block of the "EventManager" memory pool; an
// object's list hangs off its m_EventList. A callback may add or remove
// entries of the list being invoked (its own included): removed entries stay
// alive until the walk has passed them and are skipped.
#pragma once

#include "Runtime/Allocator/MemoryPool.h"

#include <atomic>
#include <cstdint>

class Object;

enum EventKind
{
    kEventRendererBecameVisible = 0,
    kEventRendererBecameInvisible = 1,
    kEventWillDestroy = 2,
    kEventAnimatorClearBoundState = 3,
};

typedef void (*EventCallback)(void* userData, Object* sender, int eventKind);

struct EventEntry
{
    void* userData;
    EventEntry* next;
    EventCallback callback;
    // 1 while in a list; a walk holds one more on every entry it will pass.
    std::atomic<int32_t> referenceCount;
};

static_assert(sizeof(EventEntry) <= 32, "event entries are 32-byte pool blocks");

class EventManager
{
public:
    // The pool is label Manager, 32-byte blocks in 4,096-byte bubbles.
    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Pushes (callback, userData) at the head of the object's list. A null
    // callback is refused with an error. Main thread.
    void AddEvent(Object& object, EventCallback callback, void* userData);
    // Unlinks and releases the first entry with this callback and user data;
    // nothing when there is none. Main thread.
    void RemoveEvent(Object& object, EventCallback callback, void* userData);
    // Whether the object's list holds such an entry. Main thread.
    bool HasEvent(const Object& object, EventCallback callback, void* userData) const;
    // Calls every entry of the list that is still linked when the walk
    // reaches it, each at most once. Main thread.
    void InvokeEvent(Object& object, int eventKind);
    // Releases every entry of the object's list and empties it (destruction).
    // Main thread.
    void RemoveAllEvents(Object& object);

    // Entries currently taken from the pool.
    int32_t GetLiveEntryCount() const { return m_LiveEntries; }

private:
    void ReleaseEntry(EventEntry* entry);

    MemoryPool m_Pool;
    int32_t m_LiveEntries;
};

// The process's event manager (created by the runtime initialisation, or on
// first use). Main thread.
EventManager& GetEventManager();
