/*
 * Grows a caller's byte array as blocks are locked and finally cuts it to the length written.
 */
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <algorithm>

bool MemoryCacheWriter::CompleteWriting(size_t totalLength)
{
    // The length must fit the locked blocks: with two locked, 600 fails against 512 bytes.
    if (totalLength > m_Data.size())
        return false;
    m_Data.resize_uninitialized(totalLength);
    if (m_Data.owns_data() && m_Data.capacity() != totalLength)
    {
        // Trim the doubling's slack: the copy lives as long as its user.
        dynamic_array<uint8_t> trimmed(m_Data.get_memory_label());
        trimmed.assign(m_Data.begin(), m_Data.end());
        m_Data.swap(trimmed);
    }
    return m_Data.size() == totalLength;
}

void MemoryCacheWriter::LockBlock(size_t index, uint8_t** start, uint8_t** end)
{
    size_t needed = (index + 1) * kBlockSize;
    if (needed > m_Data.size())
    {
        // At least doubling the capacity keeps moves rare, but a move leaves pointers handed out
        // for earlier blocks stale.
        if (needed > m_Data.capacity() && !m_Data.reserve(std::max(2 * m_Data.capacity(), needed)))
        {
            *start = nullptr;
            *end = nullptr;
            return;
        }
        m_Data.resize_uninitialized(needed);
    }
    *start = m_Data.data() + index * kBlockSize;
    *end = *start + kBlockSize;
}
