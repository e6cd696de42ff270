/*
 * Gives out pages by claiming a slot of a fixed table with an atomic counter, so threads need no
 * lock, and frees all the slots together in FreeAll, which the destructor calls too.
 */
#include "Runtime/Allocator/PageAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

PageAllocator::PageAllocator(const char* name, MemLabel label)
    : m_Label(label), m_Name(name != nullptr ? name : "")
{
}

PageAllocator::~PageAllocator()
{
    FreeAll();
}

void* PageAllocator::AllocatePage(size_t size)
{
    // Each caller gets an index of its own, so no two threads write the same slot. Refused calls
    // raise the counter as well.
    const uint32_t index = m_PageCount.fetch_add(1, std::memory_order_acq_rel);
    if (index >= kMaxPages)
    {
        core::string maximum = FormatBytes(kMaxAllowedMemory);
        core::string message = Format("%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name, maximum.c_str());
        LogStringToConsole(message.c_str(), 0, __FILE__, 30, kLogModeErrorWithPlace, 0, 0, nullptr);
        return nullptr;
    }
    void* page = MemoryAllocate(size, 64, m_Label, kAllocateOptionNone, "", 36);
    m_Pages[index] = page;
    return page;
}

void PageAllocator::FreeAll()
{
    uint32_t count = m_PageCount.load(std::memory_order_acquire);
    // Refused requests counted too, but only the table's slots hold pages.
    if (count > kMaxPages)
        count = kMaxPages;
    for (uint32_t i = 0; i < count; i++)
    {
        MemoryFree(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    // Reset after the slots are cleared, so the next page starts again at slot 0.
    m_PageCount.store(0, std::memory_order_release);
}
