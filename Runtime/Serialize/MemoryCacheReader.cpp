#include "Runtime/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

void MemoryCacheReader::DirectRead(void* destination, uint64_t position, size_t count)
{
    // The cursor checks its range against the length first; clamp anyway so
    // that a caller's mistake cannot read past the array.
    uint64_t size = m_Data.size();
    if (count == 0)
        return;
    size_t available = position >= size ? 0 : static_cast<size_t>(std::min<uint64_t>(count, size - position));
    if (available > 0)
        std::memcpy(destination, m_Data.data() + position, available);
    if (available < count)
        std::memset(static_cast<uint8_t*>(destination) + available, 0, count - available);
}

void MemoryCacheReader::LockBlock(size_t index, uint8_t** start, uint8_t** end)
{
    uint64_t begin = static_cast<uint64_t>(index) * kBlockSize;
    if (begin >= m_Data.size())
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    *start = m_Data.data() + begin;
    *end = *start + std::min<uint64_t>(kBlockSize, m_Data.size() - begin);
}
