#include "Runtime/Serialize/CacheReaderBase.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

void* CacheReaderBase::GetAddressOfMemory()
{
    LogString("GetAddressOfMemory called on CacheReaderBase which does not support it", __FILE__, __LINE__,
              kLogModeError);
    return nullptr;
}

void ReadThroughBlocks(CacheReaderBase& source, void* destination, uint64_t position, size_t count)
{
    if (count == 0)
        return;
    uint64_t blockSize = source.GetBlockSize();
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t end = position + count;
    for (uint64_t block = position / blockSize; block <= (end - 1) / blockSize; ++block)
    {
        uint8_t* start = nullptr;
        uint8_t* blockEnd = nullptr;
        source.LockBlock(static_cast<size_t>(block), &start, &blockEnd);
        uint64_t blockBegin = block * blockSize;
        uint64_t from = std::max(position, blockBegin);
        uint64_t to = std::min(end, blockBegin + static_cast<uint64_t>(blockEnd - start));
        if (start != nullptr && to > from)
            std::memcpy(out + (from - position), start + (from - blockBegin), static_cast<size_t>(to - from));
        source.UnlockBlock(static_cast<size_t>(block));
    }
}
