/*
 * Keeps GUI events in a ring buffer over raw memory, beside a parallel array with a sequence
 * number for each slot. Queue position i lives at slot (m_Head + i) % m_Capacity, and the m_Count
 * slots from m_Head on hold constructed records, so records are constructed and destroyed by hand
 * as they enter and leave. The two arrays must stay in step: code that moves a record also moves
 * its number.
 */
#include "Runtime/IMGUI/GUIEventManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <new>

namespace
{
RuntimeLifetimeStatic<GUIEventManager> s_GUIEventManager("", "GUIEventManager", kRuntimeLifetimeCreateAtInitialize,
                                                         0, kMemInput);
} // namespace

GUIEventManager* GetGUIEventManager()
{
    return s_GUIEventManager.Get();
}

GUIEventManager::GUIEventManager()
    : m_Storage(nullptr), m_Sequences(nullptr), m_NextSequence(1), m_Capacity(0), m_Head(0), m_Count(0)
{
}

GUIEventManager::~GUIEventManager()
{
    // Freeing raw storage runs no GUIEvent destructors, so Clear has to come first to release the
    // command names.
    Clear();
    if (m_Storage != nullptr)
        MemoryFree(m_Storage, kMemInput);
    if (m_Sequences != nullptr)
        MemoryFree(m_Sequences, kMemInput);
}

bool GUIEventManager::Grow()
{
    const size_t capacity = m_Capacity + kBlockSize;
    void* memory = MemoryAllocate(capacity * sizeof(GUIEvent), alignof(GUIEvent), kMemInput, kAllocateOptionNone,
                                  __FILE__, __LINE__);
    if (memory == nullptr)
        return false;
    void* sequenceMemory = MemoryAllocate(capacity * sizeof(uint64_t), alignof(uint64_t), kMemInput,
                                          kAllocateOptionNone, __FILE__, __LINE__);
    if (sequenceMemory == nullptr)
    {
        MemoryFree(memory, kMemInput);
        return false;
    }
    GUIEvent* storage = static_cast<GUIEvent*>(memory);
    uint64_t* sequences = static_cast<uint64_t*>(sequenceMemory);
    // Move the records into queue order at the start of the new storage.
    for (size_t i = 0; i < m_Count; ++i)
    {
        // Slot still uses the old head and capacity here, so those members may change only after
        // this loop. With head 30 and capacity 64, position 34 is read from slot 0 and lands in
        // storage[34].
        GUIEvent& old = m_Storage[Slot(i)];
        new (&storage[i]) GUIEvent(old);
        old.~GUIEvent();
        sequences[i] = m_Sequences[Slot(i)];
    }
    if (m_Storage != nullptr)
        MemoryFree(m_Storage, kMemInput);
    if (m_Sequences != nullptr)
        MemoryFree(m_Sequences, kMemInput);
    m_Storage = storage;
    m_Sequences = sequences;
    m_Capacity = capacity;
    m_Head = 0;
    return true;
}

bool GUIEventManager::QueueEvent(const GUIEvent& event)
{
    // A new queue has count 0 and capacity 0, so the first event grows it before Slot divides by
    // the capacity.
    if (m_Count == m_Capacity && !Grow())
        return false;
    new (&m_Storage[Slot(m_Count)]) GUIEvent(event);
    m_Sequences[Slot(m_Count)] = m_NextSequence++;
    ++m_Count;
    return true;
}

bool GUIEventManager::PopEvent(GUIEvent& event)
{
    if (m_Count == 0)
        return false;
    GUIEvent& front = m_Storage[m_Head];
    event = front;
    front.~GUIEvent();
    m_Head = (m_Head + 1) % m_Capacity;
    --m_Count;
    return true;
}

GUIEvent& GUIEventManager::GetEventAt(size_t index)
{
    return m_Storage[Slot(index)];
}

void GUIEventManager::EraseEventAt(size_t index)
{
    if (index >= m_Count)
        return;
    for (size_t i = index; i + 1 < m_Count; ++i)
    {
        // Erasing position 1 of 4 assigns 2 to 1 and 3 to 2; position 3 is then a leftover copy,
        // destroyed below.
        m_Storage[Slot(i)] = m_Storage[Slot(i + 1)];
        m_Sequences[Slot(i)] = m_Sequences[Slot(i + 1)];
    }
    m_Storage[Slot(m_Count - 1)].~GUIEvent();
    --m_Count;
}

bool GUIEventManager::EraseEventWithSequence(uint64_t sequence)
{
    for (size_t i = 0; i < m_Count; ++i)
        if (m_Sequences[Slot(i)] == sequence)
        {
            EraseEventAt(i);
            return true;
        }
    return false;
}

int GUIEventManager::FindLastEventForDisplay(int32_t displayIndex) const
{
    for (size_t i = m_Count; i > 0; --i)
    {
        if (m_Storage[(m_Head + i - 1) % m_Capacity].displayIndex == displayIndex)
            return static_cast<int>(i - 1);
    }
    return -1;
}

void GUIEventManager::Clear()
{
    for (size_t i = 0; i < m_Count; ++i)
        m_Storage[Slot(i)].~GUIEvent();
    // m_NextSequence is not reset, so a number held from before Clear cannot match a later record.
    m_Count = 0;
    m_Head = 0;
}
