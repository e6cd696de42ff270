// GUIEventManager: the queue of GUI input events between the producers (the
// input manager's touch emulation, the platform layer) and the
// immediate-mode GUI, which consumes them once per frame; the player loop
// clears it at the end of every frame. A runtime static named
// "GUIEventManager" under label Input: created by the runtime
// initialisation, destroyed by its cleanup.
#pragma once

#include "Runtime/IMGUI/GUIEvent.h"

#include <cstddef>
#include <cstdint>

class GUIEventManager
{
public:
    // The queue grows by this many records at a time.
    enum { kBlockSize = 64 };

    GUIEventManager();
    ~GUIEventManager();
    GUIEventManager(const GUIEventManager&) = delete;
    GUIEventManager& operator=(const GUIEventManager&) = delete;

    // Copies event to the back. False only when memory for a further block
    // could not be had (logged by the memory manager). Main thread.
    bool QueueEvent(const GUIEvent& event);
    // Assigns the front record to event and removes it; false (event
    // untouched) on an empty queue.
    bool PopEvent(GUIEvent& event);
    size_t GetEventCount() const { return m_Count; }
    // The record at index (0 is the front); index must be below the count.
    GUIEvent& GetEventAt(size_t index);
    // Removes the record at index; an index past the end does nothing.
    void EraseEventAt(size_t index);
    // Every queued record carries a sequence number, unique for the queue's
    // lifetime: readers that remove records while others are dispatched
    // find them again by it.
    uint64_t GetSequenceAt(size_t index) const { return m_Sequences[Slot(index)]; }
    // Removes the record of sequence; false when it is no longer queued.
    bool EraseEventWithSequence(uint64_t sequence);
    // The index of the last queued record of displayIndex, or -1.
    int FindLastEventForDisplay(int32_t displayIndex) const;
    // Destroys every record.
    void Clear();

private:
    // Storage index of queue position index.
    size_t Slot(size_t index) const { return (m_Head + index) % m_Capacity; }
    bool Grow();

    GUIEvent* m_Storage;
    uint64_t* m_Sequences;
    uint64_t m_NextSequence;
    size_t m_Capacity;
    size_t m_Head;
    size_t m_Count;
};

// The queue, or null outside the runtime's lifetime. Main thread.
GUIEventManager* GetGUIEventManager();
