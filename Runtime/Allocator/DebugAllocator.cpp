/*
 * Gives every block a mapping of its own and places it as close to a final guard page as its
 * alignment allows, so that a write past the end can fault at once. Reserve asks for ever higher
 * addresses, which keeps freed ones from being reused soon. A header directly before the block
 * holds the size and the way back to the mapping, so freeing and size queries need no lookup. The
 * mutex guards only the statistics; mapping and unmapping happen outside it.
 */
#include "Runtime/Allocator/DebugAllocator.h"

#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
// The top of the user address space: hints beyond it cannot be honoured.
const uint64_t kUserAddressLimit = uint64_t(1) << 47;
}

DebugAllocator::DebugAllocator(const char* name)
    : BaseAllocator(name)
{
    long page = sysconf(_SC_PAGESIZE);
    m_PageSize = page > 0 ? static_cast<size_t>(page) : 4096;
    m_Granularity = m_PageSize;
    // A throwaway mapping shows where the system currently places memory; the hint starts one page
    // above it.
    void* first = mmap(nullptr, m_PageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (first != MAP_FAILED)
    {
        m_AddressHint.store(reinterpret_cast<uint64_t>(first) + m_PageSize);
        munmap(first, m_PageSize);
    }
}

DebugAllocator::~DebugAllocator()
{
}

void DebugAllocator::SetGuardMode(int mode)
{
    m_GuardMode = (mode == 0 || mode == 1) ? mode : 2;
}

void* DebugAllocator::Reserve(size_t length)
{
    const uint64_t page = m_PageSize;
    const uint64_t granularity = m_Granularity;
    void* mapping = nullptr;
    for (int attempt = 0; attempt <= 32 && mapping == nullptr; ++attempt)
    {
        // The first attempt advances the hint by length rounded up to the granularity, later ones
        // by ever more to leap over occupied ranges. With 4096-byte pages and a length of 8192 the
        // steps are 8192, 12288, 20480. Since fetch_add hands out each range once, threads do not
        // wish for the same addresses.
        uint64_t step = (length - 1 - page + (page << attempt) + granularity) & ~(granularity - 1);
        uint64_t wished = m_AddressHint.fetch_add(step);
        // Once the hint has run past the top of the address space no wish
        // can be met any more; the unhinted mapping below serves instead.
        if (wished >= kUserAddressLimit || wished + length >= kUserAddressLimit)
            break;
        void* candidate = mmap(reinterpret_cast<void*>(wished), length, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (candidate == MAP_FAILED)
            continue;
        // Without MAP_FIXED the address is only a wish. A mapping placed elsewhere is kept unless
        // it lies more than one granule below the wish, which would break the rising order.
        if (reinterpret_cast<uint64_t>(candidate) + granularity >= wished)
            mapping = candidate;
        else
            munmap(candidate, length);
    }
    if (mapping == nullptr)
    {
        // Rising addresses are a help for finding uses after free, not a
        // condition for working: take the system's choice.
        void* candidate = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (candidate == MAP_FAILED)
            return nullptr;
        mapping = candidate;
    }

    // The guard is the last page of length, so callers must count it in. Mode 2 faults on any
    // access to it and mode 1 on writes only, while mode 0 leaves it open.
    char* guard = static_cast<char*>(mapping) + length - page;
    if (m_GuardMode == 2)
    {
        mprotect(guard, page, PROT_NONE);
        madvise(guard, page, MADV_DONTNEED);
    }
    else if (m_GuardMode == 1)
    {
        mprotect(guard, page, PROT_READ);
    }
    return mapping;
}

void* DebugAllocator::Allocate(size_t size, int align)
{
    if (align <= 0)
        return nullptr;
    const size_t page = m_PageSize;
    size_t need;
    // Rounding down to whole pages drops at most page - 1 bytes, so at least size + align + 16
    // bytes remain ahead of the guard, enough for the alignment loss and the header.
    if (__builtin_add_overflow(size, static_cast<size_t>(align) + 2 * page + 15, &need))
        return nullptr;
    size_t mappingSize = need & ~(page - 1);
    // The header keeps the offset and the slack in 16 bits each.
    if (mappingSize - size > 0xFFFF)
    {
        char message[160];
        snprintf(message, sizeof(message), "DebugAllocator cannot serve an alignment of %d bytes.", align);
        LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
        return nullptr;
    }
    char* mapping = static_cast<char*>(Reserve(mappingSize));
    if (mapping == nullptr)
        return nullptr;

    uintptr_t end = (reinterpret_cast<uintptr_t>(mapping) + mappingSize) & ~(uintptr_t(page) - 1);
    // Aligning downwards can leave a small gap before the guard. With 4096-byte pages, 100 bytes
    // aligned to 16 get a mapping of 8192: 4096 - 100 = 3996 rounds down to offset 3984, and the
    // block ends 12 bytes short of the guard.
    uintptr_t address = (end - page - size) & ~(uintptr_t(align) - 1);
    char* ptr = reinterpret_cast<char*>(address);
    Header* header = reinterpret_cast<Header*>(ptr - sizeof(Header));
    header->size = size;
    // Block and guard page both follow this offset, so it is smaller than the slack, and the limit
    // checked above covers both 16-bit fields.
    header->offsetFromMapping = static_cast<uint16_t>(ptr - mapping);
    header->mappingSlack = static_cast<uint16_t>(mappingSize - size);
    header->magic = kMagic;

    ScopedMutexLock lock(m_Mutex);
    m_TotalReservedBytes += mappingSize;
    RegisterAllocationData(size, mappingSize - size);
    return ptr;
}

void* DebugAllocator::Reallocate(void* ptr, size_t size, int align)
{
    // The block always moves, even when it shrinks. Allocating first keeps the old block intact on
    // failure, and a null ptr makes this a plain allocation.
    void* result = Allocate(size, align);
    if (result != nullptr && ptr != nullptr)
    {
        size_t oldSize = GetPtrSize(ptr);
        memcpy(result, ptr, oldSize < size ? oldSize : size);
        Deallocate(ptr);
    }
    return result;
}

void DebugAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    const Header* header = reinterpret_cast<const Header*>(static_cast<char*>(ptr) - sizeof(Header));
    // The header lies inside the mapping, so everything needed from it must be read before munmap.
    size_t size = header->size;
    size_t mappingSize = header->mappingSlack + size;
    char* mapping = static_cast<char*>(ptr) - header->offsetFromMapping;
    {
        ScopedMutexLock lock(m_Mutex);
        m_TotalReservedBytes -= mappingSize;
        RegisterDeallocationData(size, mappingSize - size);
    }
    munmap(mapping, mappingSize);
}

bool DebugAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    uint32_t magic;
    // Ownership is judged by the mark in the four bytes before ptr, which must therefore be
    // readable; memcpy allows ptr to be unaligned.
    memcpy(&magic, static_cast<const char*>(ptr) - 4, sizeof(magic));
    return magic == kMagic;
}

size_t DebugAllocator::GetPtrSize(const void* ptr) const
{
    if (ptr == nullptr)
        return 0;
    return reinterpret_cast<const Header*>(static_cast<const char*>(ptr) - sizeof(Header))->size;
}
