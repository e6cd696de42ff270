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

bool ReadThroughBlocks(CacheReaderBase& source, void* destination, uint64_t position, size_t count)
{
    if (count == 0)
        return true;
    bool complete = true;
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
        uint64_t wantTo = std::min(end, blockBegin + blockSize);
        if (start == nullptr || blockEnd == nullptr || blockEnd < start)
            to = from;
        if (to > from)
            std::memcpy(out + (from - position), start + (from - blockBegin), static_cast<size_t>(to - from));
        if (to < wantTo)
        {
            // The block could not be read or ends early: zeros, not whatever
            // the destination held.
            uint64_t gapFrom = std::max(from, to);
            std::memset(out + (gapFrom - position), 0, static_cast<size_t>(wantTo - gapFrom));
            complete = false;
        }
        source.UnlockBlock(static_cast<size_t>(block));
    }
    return complete;
}
