// A growable set of bits kept in 32-bit words under one memory label.
//
// Resizing keeps the bits that stay, sets the new ones to the given value and
// keeps the unused bits of the last word clear, so whole words can be
// compared or counted. Not safe for concurrent writers.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstddef>
#include <cstdint>

class DynamicBitset
{
public:
    // Empty; storage will come from label.
    explicit DynamicBitset(MemLabel label) : m_Label(label) {}
    // Frees the words under the label.
    ~DynamicBitset() { resize(0); }
    DynamicBitset(const DynamicBitset&) = delete;
    DynamicBitset& operator=(const DynamicBitset&) = delete;

    // Sets the size to bitCount; new bits take value. Size 0 frees the
    // words. When memory runs out the set is left as it was and false is
    // returned (logged by the memory manager).
    bool resize(size_t bitCount, bool value = false);

    size_t size() const { return m_BitCount; }
    size_t word_count() const { return (m_BitCount + 31) / 32; }

    // The bit at index; false past the size.
    bool test(size_t index) const
    {
        if (index >= m_BitCount)
            return false;
        return (m_Words[index >> 5] >> (index & 31)) & 1u;
    }
    // Sets or clears the bit at index; an index past the size changes nothing.
    void set(size_t index, bool value = true)
    {
        if (index >= m_BitCount)
            return;
        uint32_t mask = 1u << (index & 31);
        if (value)
            m_Words[index >> 5] |= mask;
        else
            m_Words[index >> 5] &= ~mask;
    }
    void reset(size_t index) { set(index, false); }

    // The words themselves, word_count() of them (null when empty).
    const uint32_t* words() const { return m_Words; }

private:
    uint32_t* m_Words = nullptr;
    size_t m_BitCount = 0;
    MemLabel m_Label;
};
