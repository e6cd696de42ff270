/*
 * Reallocates a bitset's word array only when the word count changes, then repairs the bits around
 * the old and new ends. Growing from 40 to 100 bits with value true copies two words, fills two
 * more with ones, sets bits 40 to 63, and masks the last word to its low 4 bits.
 */
#include "Runtime/Utilities/DynamicBitset.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

bool DynamicBitset::resize(size_t bitCount, bool value)
{
    if (bitCount == 0)
    {
        if (m_Words != nullptr)
            MemoryFree(m_Words, m_Label);
        m_Words = nullptr;
        m_BitCount = 0;
        return true;
    }

    size_t oldWords = word_count();
    size_t newWords = (bitCount + 31) / 32;
    if (newWords != oldWords)
    {
        if (newWords > SIZE_MAX / sizeof(uint32_t))
            return false;
        uint32_t* words = static_cast<uint32_t*>(MemoryAllocate(newWords * sizeof(uint32_t), 16, m_Label,
                                                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                                __LINE__));
        // Nothing has been changed yet, so a failed allocation leaves the old words and size in
        // force.
        if (words == nullptr)
            return false;
        size_t keep = oldWords < newWords ? oldWords : newWords;
        if (keep != 0)
            memcpy(words, m_Words, keep * sizeof(uint32_t));
        if (newWords > keep)
            memset(words + keep, value ? 0xff : 0, (newWords - keep) * sizeof(uint32_t));
        if (m_Words != nullptr)
            MemoryFree(m_Words, m_Label);
        m_Words = words;
    }

    // Bits past the old size inside the words that were kept (the old last
    // word held zeros there) take the new value too.
    if (value && bitCount > m_BitCount)
    {
        size_t keptEnd = oldWords * 32 < bitCount ? oldWords * 32 : bitCount;
        for (size_t i = m_BitCount; i < keptEnd; ++i)
            m_Words[i >> 5] |= 1u << (i & 31);
    }

    m_BitCount = bitCount;
    size_t tail = bitCount & 31;
    // A tail of 0 means the last word is full; the mask would then be 0 and wipe it.
    if (tail != 0)
        m_Words[newWords - 1] &= (1u << tail) - 1u;
    return true;
}
