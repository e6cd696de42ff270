// A small open-addressing set of pointers with its storage straight from the
// system heap, for allocators that must recognise their own blocks without
// reading the memory in front of a pointer. Not locked: the owner locks.
#pragma once

#include <cstddef>
#include <cstdint>

class PointerSet
{
public:
    PointerSet() = default;
    ~PointerSet();
    PointerSet(const PointerSet&) = delete;
    PointerSet& operator=(const PointerSet&) = delete;

    // False when the table could not grow (the set is then unchanged).
    // Inserting a pointer that is already there answers true.
    bool Insert(const void* ptr);
    // Whether ptr was there; it is gone afterwards.
    bool Erase(const void* ptr);
    bool Contains(const void* ptr) const;
    size_t Size() const { return m_Count; }

private:
    static constexpr uintptr_t kEmpty = 0;
    static constexpr uintptr_t kErased = 1;

    size_t FindSlot(uintptr_t key) const;
    bool Rehash(size_t capacity);

    uintptr_t* m_Slots = nullptr;
    size_t m_Capacity = 0;
    size_t m_Count = 0;
    size_t m_Erased = 0;
};
