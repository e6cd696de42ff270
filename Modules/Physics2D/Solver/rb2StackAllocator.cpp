/*
 * Hands out slices of a fixed buffer by moving m_index up, and takes them back in reverse order by
 * moving it down. Each Allocate pushes an entry recording where its memory came from, and Free
 * reads the top entry to undo just that; breaking the order or the entry limit aborts.
 */
#include "Modules/Physics2D/Solver/rb2StackAllocator.h"

#include <cstdio>
#include <cstdlib>

#include "Modules/Physics2D/Solver/rb2Memory.h"

namespace
{
[[noreturn]] void Rb2StackAllocatorFault(const char* what)
{
    fprintf(stderr, "rb2StackAllocator: %s\n", what);
    fflush(stderr);
    abort();
}
}

rb2StackAllocator::rb2StackAllocator()
    : m_index(0), m_allocation(0), m_maxAllocation(0), m_entryCount(0)
{
}

rb2StackAllocator::~rb2StackAllocator()
{
    // Entries left behind are a fault of the caller; what came from the heap
    // is still returned.
    while (m_entryCount > 0)
    {
        --m_entryCount;
        if (m_entries[m_entryCount].usedMalloc)
            rb2Free(m_entries[m_entryCount].data);
    }
}

void* rb2StackAllocator::Allocate(int32_t size)
{
    if (m_entryCount >= rb2_maxStackEntries)
        Rb2StackAllocatorFault("more than 32 live entries");
    // A negative size becomes an empty entry that still needs its own Free.
    if (size < 0)
        size = 0;

    rb2StackEntry* entry = m_entries + m_entryCount;
    entry->size = size;
    // Heap entries leave m_index alone, so a smaller request may fit later: with 100000 bytes
    // used, 4000 goes to the heap, yet 2000 still fits.
    if (m_index + size > rb2_stackSize)
    {
        entry->data = static_cast<char*>(rb2Alloc(static_cast<size_t>(size)));
        entry->usedMalloc = true;
    }
    else
    {
        entry->data = m_data + m_index;
        entry->usedMalloc = false;
        m_index += size;
    }

    m_allocation += size;
    if (m_allocation > m_maxAllocation)
        m_maxAllocation = m_allocation;
    ++m_entryCount;
    return entry->data;
}

void rb2StackAllocator::Free(void* p)
{
    if (m_entryCount <= 0)
        Rb2StackAllocatorFault("free without a live entry");
    rb2StackEntry* entry = m_entries + m_entryCount - 1;
    if (p != entry->data)
        Rb2StackAllocatorFault("free out of last-in-first-out order");
    if (entry->usedMalloc)
        rb2Free(p);
    else
        m_index -= entry->size;
    m_allocation -= entry->size;
    --m_entryCount;
}
