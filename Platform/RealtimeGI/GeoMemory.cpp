/*
 * Hands out aligned blocks from the C library through a replaceable process-wide allocator, and
 * counts the live ones. A header just before each block is written on allocation and read back on
 * freeing, to correct the counters and find the pointer malloc gave. A block must therefore return
 * to the allocator that supplied it, even after another is installed.
 */
#include "Platform/RealtimeGI/GeoMemory.h"

#include <cstdlib>
#include <cstring>

namespace Geo
{
namespace
{
// Each block keeps its size and the distance back to the C library's block
// in the 16 bytes (or the alignment, when larger) before the pointer given.
struct GeoBlockHeader
{
    uint64_t size;
    uint64_t offset;
};

MemoryAllocator* s_GeoAllocator = nullptr;
} // namespace

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char*, int, const char*)
{
    if (alignment < 16)
        alignment = 16;
    if ((alignment & (alignment - 1)) != 0 || size > SIZE_MAX - 2 * alignment)
        return nullptr;
    uint8_t* raw = static_cast<uint8_t*>(std::malloc(size + 2 * alignment));
    if (raw == nullptr)
        return nullptr;
    // Leaves room for the header, then rounds up: with alignment 64, raw 0x1010 goes through
    // 0x1020 to 0x1040, an offset of 48. The two extra alignments in the malloc size cover both
    // steps.
    uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(GeoBlockHeader);
    start = (start + alignment - 1) & ~uintptr_t(alignment - 1);
    uint8_t* pointer = reinterpret_cast<uint8_t*>(start);
    GeoBlockHeader header{uint64_t(size), uint64_t(pointer - raw)};
    std::memcpy(pointer - sizeof(GeoBlockHeader), &header, sizeof(header));
    m_LiveBytes.fetch_add(int64_t(size), std::memory_order_relaxed);
    m_LiveAllocations.fetch_add(1, std::memory_order_relaxed);
    return pointer;
}

void AnsiAllocator::Free(void* pointer, const char*, int, const char*)
{
    if (pointer == nullptr)
        return;
    uint8_t* at = static_cast<uint8_t*>(pointer);
    GeoBlockHeader header;
    std::memcpy(&header, at - sizeof(GeoBlockHeader), sizeof(header));
    m_LiveBytes.fetch_sub(int64_t(header.size), std::memory_order_relaxed);
    m_LiveAllocations.fetch_sub(1, std::memory_order_relaxed);
    std::free(at - header.offset);
}

AnsiAllocator& GetDefaultAnsiAllocator()
{
    static AnsiAllocator s_Default;
    return s_Default;
}

MemoryAllocator& GetMemoryAllocator()
{
    return s_GeoAllocator != nullptr ? *s_GeoAllocator : GetDefaultAnsiAllocator();
}

void SetMemoryAllocator(MemoryAllocator* allocator)
{
    s_GeoAllocator = allocator;
}
} // namespace Geo
