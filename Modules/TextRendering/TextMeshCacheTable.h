// The text mesh cache's table: entries by a 64-bit key, several entries may
// share a key. Open addressing with linear probing over a power-of-two array
// of (key, entry) slots kept at most a quarter full, so a lookup is a mask, a few
// adjacent slots and no node to chase. Entries of one key all lie in the run
// of occupied slots that starts at the key's home slot; a lookup walks that
// run to its first empty slot. Main thread, no lock; the table owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TextRendering
{

template <class T> class TextMeshCacheTable
{
public:
    // Calls f(entry) for every entry stored under key.
    template <class F> void ForEachWithKey(uint64_t key, F&& f) const
    {
        if (m_Slots.empty())
            return;
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = size_t(key) & mask; m_Slots[i].entry != nullptr; i = (i + 1) & mask)
            if (m_Slots[i].key == key)
                f(m_Slots[i].entry);
    }

    // Adds entry (not null) under key, beside any entries the key has.
    void Insert(uint64_t key, T* entry)
    {
        if (4 * (m_Count + 1) > m_Slots.size())
            Grow();
        Place(key, entry);
        ++m_Count;
    }

    // Takes out every entry for which remove(entry) is true (remove may
    // delete it); the others keep their keys.
    template <class F> void RemoveIf(F&& remove)
    {
        size_t removed = 0;
        for (Slot& slot : m_Slots)
            if (slot.entry != nullptr && remove(slot.entry))
            {
                slot.entry = nullptr;
                ++removed;
            }
        if (removed == 0)
            return;
        // The emptied slots may have cut runs: place the rest again, into
        // the array the last prune left (the cache prunes every frame, and
        // a frame whose texts changed would otherwise allocate a table).
        m_Spare.assign(m_Slots.size(), Slot());
        m_Spare.swap(m_Slots);
        for (const Slot& slot : m_Spare)
            if (slot.entry != nullptr)
                Place(slot.key, slot.entry);
        m_Count -= removed;
    }

    template <class F> void ForEach(F&& f) const
    {
        for (const Slot& slot : m_Slots)
            if (slot.entry != nullptr)
                f(slot.entry);
    }

    size_t Size() const { return m_Count; }

private:
    struct Slot
    {
        uint64_t key = 0;
        T* entry = nullptr;
    };

    void Place(uint64_t key, T* entry)
    {
        const size_t mask = m_Slots.size() - 1;
        size_t i = size_t(key) & mask;
        while (m_Slots[i].entry != nullptr)
            i = (i + 1) & mask;
        m_Slots[i].key = key;
        m_Slots[i].entry = entry;
    }

    void Grow()
    {
        std::vector<Slot> old(m_Slots.empty() ? 32 : 2 * m_Slots.size());
        old.swap(m_Slots);
        for (const Slot& slot : old)
            if (slot.entry != nullptr)
                Place(slot.key, slot.entry);
    }

    std::vector<Slot> m_Slots;
    std::vector<Slot> m_Spare; // the slots before the last prune, for the next
    size_t m_Count = 0;
};

} // namespace TextRendering
