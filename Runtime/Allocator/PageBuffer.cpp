#include "Runtime/Allocator/PageBuffer.h"

#include "Runtime/Allocator/PageAllocator.h"

void PageBuffer::Init(PageAllocator& pageAllocator)
{
    m_PageAllocator = &pageAllocator;
    StartNewPage(kDefaultPageSize);
}

void PageBuffer::StartNewPage(uint32_t size)
{
    m_UsedSize = 0;
    m_CurrentPage = m_PageAllocator != nullptr ? static_cast<char*>(m_PageAllocator->AllocatePage(size)) : nullptr;
    m_PageSize = m_CurrentPage != nullptr ? size : 0;
}

void* PageBuffer::TryAllocate(uint32_t size, uint32_t alignment)
{
    if (m_CurrentPage == nullptr || alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    // Pages are 64-byte aligned, so aligning the offset aligns the address up
    // to 64; larger alignments are taken from the address itself.
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_CurrentPage);
    const uint64_t start = ((base + m_UsedSize + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1)) - base;
    if (start + size > m_PageSize)
        return nullptr;
    m_UsedSize = static_cast<uint32_t>(start + size);
    return m_CurrentPage + start;
}
