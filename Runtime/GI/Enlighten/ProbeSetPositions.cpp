/*
 * Loads probe positions from a stream in one block and manages the record that holds them. Create
 * builds the record in place in raw kit memory, so it must go back through Destroy and never
 * through delete.
 */
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoStream.h"

#include <new>

namespace
{
constexpr const char* kProbeSetPositionsSource = "Runtime/GI/Enlighten/ProbeSetPositions";
}

ProbeSetPositions::ProbeSetPositions() : positions(kMemDynamicArray)
{
}

bool ProbeSetPositions::Read(Geo::IGeoInputStream& stream, uint64_t bytesLeft)
{
    // bytesLeft includes these four bytes. With 36 left, a count of 2 needs 32 and passes; 3 needs
    // 48 and fails.
    uint32_t count = 0;
    if (stream.Read(&count, 4, 1) != 1)
        return false;
    // The count must fit in what the file still holds.
    if (bytesLeft < 4 || uint64_t(count) * 16 > bytesLeft - 4)
        return false;
    if (positions.capacity() < count && !positions.reserve(count))
        return false;
    positions.resize_uninitialized(count);
    // After a short read the array already has its full size, so its contents must not be used.
    return count == 0 || stream.Read(positions.data(), 16, count) == count;
}

ProbeSetPositions* ProbeSetPositions::Create()
{
    void* memory = Geo::GetMemoryAllocator().Allocate(sizeof(ProbeSetPositions), 16, kProbeSetPositionsSource,
                                                      __LINE__, "ProbeSetPositions");
    return memory != nullptr ? new (memory) ProbeSetPositions() : nullptr;
}

void ProbeSetPositions::Destroy(ProbeSetPositions* record)
{
    if (record == nullptr)
        return;
    record->positions.clear_dealloc();
    record->~ProbeSetPositions();
    Geo::GetMemoryAllocator().Free(record, kProbeSetPositionsSource, __LINE__, "ProbeSetPositions ptr");
}
