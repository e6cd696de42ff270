/*
 * Stores addresses in one open-addressing table whose size is a power of two, probing linearly
 * from a hash of the key. A slot value of 0 ends a search, while 1 marks a removed key that a
 * search must step over. Insertions rebuild the table before live and removed slots together
 * exceed half of it, so the probe loops can count on meeting a 0.
 */
#include "Runtime/Allocator/Internal/PointerSet.h"

#include "Runtime/Allocator/LowLevelAllocator.h"

namespace
{
inline size_t HashPointer(uintptr_t key, size_t mask)
{
    // Blocks are 16-byte aligned: drop the always-zero bits, then mix.
    uint64_t h = static_cast<uint64_t>(key >> 4) * 0x9E3779B97F4A7C15ull;
    // The mask replaces a modulo and needs a power-of-two capacity: with 64 slots it is 63 and
    // keeps bits 20 to 25 of the product.
    return static_cast<size_t>(h >> 20) & mask;
}
}

PointerSet::~PointerSet()
{
    LowLevelAllocator::Free(m_Slots, m_Capacity * sizeof(uintptr_t));
}

size_t PointerSet::FindSlot(uintptr_t key) const
{
    const size_t mask = m_Capacity - 1;
    for (size_t i = HashPointer(key, mask), probes = 0; probes < m_Capacity; i = (i + 1) & mask, probes++)
    {
        if (m_Slots[i] == key || m_Slots[i] == kEmpty)
            return i;
    }
    return m_Capacity;
}

bool PointerSet::Rehash(size_t capacity)
{
    uintptr_t* slots = static_cast<uintptr_t*>(LowLevelAllocator::Calloc(capacity, sizeof(uintptr_t)));
    if (slots == nullptr)
        return false;
    uintptr_t* oldSlots = m_Slots;
    size_t oldCapacity = m_Capacity;
    // The new table goes in before the keys are placed, because FindSlot reads m_Slots and
    // m_Capacity.
    m_Slots = slots;
    m_Capacity = capacity;
    m_Erased = 0;
    for (size_t i = 0; i < oldCapacity; i++)
    {
        uintptr_t key = oldSlots[i];
        if (key != kEmpty && key != kErased)
            m_Slots[FindSlot(key)] = key;
    }
    LowLevelAllocator::Free(oldSlots, oldCapacity * sizeof(uintptr_t));
    return true;
}

bool PointerSet::Insert(const void* ptr)
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(ptr);
    if (key == kEmpty || key == kErased)
        return false;
    if (Contains(ptr))
        return true;
    // Keep at least half of the slots empty so that every probe ends.
    if ((m_Count + m_Erased + 1) * 2 > m_Capacity)
    {
        // Grow until at most a quarter is taken; a table full of erased
        // slots is rebuilt at the same size.
        size_t capacity = m_Capacity == 0 ? 64 : m_Capacity;
        // With 32 live keys in 64 slots, the next needs 33 * 4 = 132 and the size becomes 256.
        while ((m_Count + 1) * 4 > capacity)
            capacity *= 2;
        if (!Rehash(capacity))
            return false;
    }
    const size_t mask = m_Capacity - 1;
    size_t i = HashPointer(key, mask);
    while (m_Slots[i] != kEmpty && m_Slots[i] != kErased)
        i = (i + 1) & mask;
    if (m_Slots[i] == kErased)
        m_Erased--;
    m_Slots[i] = key;
    m_Count++;
    return true;
}

bool PointerSet::Erase(const void* ptr)
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(ptr);
    if (m_Capacity == 0 || key == kEmpty || key == kErased)
        return false;
    size_t i = FindSlot(key);
    if (i == m_Capacity || m_Slots[i] != key)
        return false;
    // Writing 0 here would cut the probe path to keys placed further along.
    m_Slots[i] = kErased;
    m_Count--;
    m_Erased++;
    return true;
}

bool PointerSet::Contains(const void* ptr) const
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(ptr);
    if (m_Capacity == 0 || key == kEmpty || key == kErased)
        return false;
    size_t i = FindSlot(key);
    return i != m_Capacity && m_Slots[i] == key;
}
