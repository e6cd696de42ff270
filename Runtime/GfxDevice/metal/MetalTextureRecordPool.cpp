/*
 * Hands out fixed-size raw slots for texture records from a linked list of pages. Each page
 * threads its free slots through their first bytes, and its free count, not a marker in the list,
 * tells when the list has ended. Allocate works on the current page until it is full, and Free
 * finds the owning page by address. The pool takes no lock, and neither constructs nor destroys
 * what is put in the slots.
 */
#include "Runtime/GfxDevice/metal/MetalTextureRecordPool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <new>

// The slots lie inside the page itself, 16-byte aligned, so a single allocation serves 255 records
// and an address range test finds the owner.
struct MetalTextureRecordPool::Page
{
    Page* next;
    uint32_t firstFree;
    uint32_t freeCount;
    alignas(16) uint8_t records[kRecordsPerPage][kRecordSize];

    bool Holds(const void* record) const
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(record);
        const uint8_t* first = &records[0][0];
        return bytes >= first && bytes < first + sizeof(records);
    }
};

MetalTextureRecordPool::~MetalTextureRecordPool()
{
    Clear();
}

MetalTextureRecordPool::Page* MetalTextureRecordPool::NewPage()
{
    void* memory =
        MemoryAllocate(sizeof(Page), alignof(Page), kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Page* page = new (memory) Page();
    page->next = nullptr;
    page->firstFree = 0;
    page->freeCount = kRecordsPerPage;
    // Slot i names slot i + 1 as the next free one, and the last names 0, which is not followed
    // because the free count is zero by then. Indices run from 0 to 254 and so fit in one byte.
    for (uint32_t i = 0; i < kRecordsPerPage; ++i)
        page->records[i][0] = uint8_t(i + 1 < kRecordsPerPage ? i + 1 : 0);
    if (m_Last != nullptr)
        m_Last->next = page;
    else
        m_First = page;
    m_Last = page;
    return page;
}

void* MetalTextureRecordPool::Allocate()
{
    Page* page = m_Current;
    if (page == nullptr || page->freeCount == 0)
    {
        // The search starts again at the first page, so slots freed in older pages are used up
        // before a new page is allocated.
        page = m_First;
        while (page != nullptr && page->freeCount == 0)
            page = page->next;
        if (page == nullptr)
            page = NewPage();
        if (page == nullptr)
            return nullptr;
        m_Current = page;
    }
    uint8_t* record = page->records[page->firstFree];
    // The link must be read before the caller gets the slot, since constructing a record there
    // overwrites it.
    page->firstFree = record[0];
    --page->freeCount;
    return record;
}

void MetalTextureRecordPool::Free(void* record)
{
    if (record == nullptr)
        return;
    for (Page* page = m_First; page != nullptr; page = page->next)
    {
        if (!page->Holds(record))
            continue;
        uint8_t* bytes = static_cast<uint8_t*>(record);
        // The byte distance from the page's first slot divided by 32 gives the index: 96 bytes in
        // is slot 3.
        const uint32_t index = uint32_t(bytes - page->records[0]) / kRecordSize;
        // The freed slot goes to the head of the list, so the last slot freed in a page is the
        // first one taken again.
        bytes[0] = uint8_t(page->firstFree);
        page->firstFree = index;
        ++page->freeCount;
        return;
    }
    LogString("Metal: a texture record was freed that no pool page holds", __FILE__, __LINE__, kLogModeError);
}

void MetalTextureRecordPool::Clear()
{
    Page* page = m_First;
    while (page != nullptr)
    {
        // The next pointer is read before the page's memory is released.
        Page* next = page->next;
        page->~Page();
        MemoryFree(page, kMemGfxDevice);
        page = next;
    }
    m_First = m_Current = m_Last = nullptr;
}

size_t MetalTextureRecordPool::GetPageCount() const
{
    size_t count = 0;
    for (const Page* page = m_First; page != nullptr; page = page->next)
        ++count;
    return count;
}

size_t MetalTextureRecordPool::GetFreeCount() const
{
    size_t count = 0;
    for (const Page* page = m_First; page != nullptr; page = page->next)
        count += page->freeCount;
    return count;
}

namespace
{
MetalTextureRecordPool* s_MetalTextureRecordPool = nullptr;

void CreateMetalTextureRecordPool(void*)
{
    if (s_MetalTextureRecordPool == nullptr)
        s_MetalTextureRecordPool = new MetalTextureRecordPool();
}

void DestroyMetalTextureRecordPool(void*)
{
    delete s_MetalTextureRecordPool;
    s_MetalTextureRecordPool = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_MetalTextureRecordPoolRegistration(&CreateMetalTextureRecordPool,
                                                                         &DestroyMetalTextureRecordPool, 0);
} // namespace

// Creation does nothing when the pool exists, so a call that comes before the registered start-up
// step makes the pool that the step then keeps.
MetalTextureRecordPool& GetMetalTextureRecordPool()
{
    CreateMetalTextureRecordPool(nullptr);
    return *s_MetalTextureRecordPool;
}
