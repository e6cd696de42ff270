// An append buffer over pages of a PageAllocator: callers take bytes from the
// current page and start a new page when it cannot hold a request. The pages
// belong to the page allocator. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

class PageAllocator;

class PageBuffer
{
public:
    static constexpr uint32_t kDefaultPageSize = 32 * 1024;

    PageBuffer() = default;

    // Binds the buffer to pageAllocator and takes a first page of 32 KiB.
    void Init(PageAllocator& pageAllocator);
    // Resets the used bytes to 0 and takes a new page of size bytes from the
    // page allocator; when none is given the buffer has no room (capacity 0).
    // Without Init it has no page allocator and gets no page.
    void StartNewPage(uint32_t size);

    // size bytes at alignment (a power of two) from the current page, or null
    // when the page cannot hold them (the caller then starts a new page).
    void* TryAllocate(uint32_t size, uint32_t alignment);

    void* GetCurrentPage() const { return m_CurrentPage; }
    uint32_t GetUsedSize() const { return m_UsedSize; }
    uint32_t GetPageSize() const { return m_PageSize; }
    PageAllocator* GetPageAllocator() const { return m_PageAllocator; }

private:
    char* m_CurrentPage = nullptr;
    uint32_t m_UsedSize = 0;
    uint32_t m_PageSize = 0;
    PageAllocator* m_PageAllocator = nullptr;
};
