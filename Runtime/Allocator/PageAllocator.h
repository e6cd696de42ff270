// Hands out whole pages under one label to append buffers (render-node data
// and the like) and frees them all at once. Several jobs may take pages at the
// same time.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class PageAllocator
{
public:
    static constexpr uint32_t kMaxPages = 8192;
    // What the page table allows: 8,192 pages of 32 KiB.
    static constexpr int64_t kMaxAllowedMemory = 268435456;

    // name (shown in the out-of-pages message) must outlive the allocator.
    PageAllocator(const char* name, MemLabel label);
    // Frees every page taken.
    ~PageAllocator();
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // A page of size bytes, 64-byte aligned, under the allocator's label; the
    // allocator owns it. Null, after an error, once 8,192 pages were taken
    // since the last FreeAll (or when the memory manager has no memory). Any
    // thread.
    void* AllocatePage(size_t size);
    // Frees every page; the pages handed out become invalid. Not while another
    // thread takes pages.
    void FreeAll();

    MemLabel GetLabel() const { return m_Label; }
    const char* GetName() const { return m_Name; }
    // Pages taken since the last FreeAll (refused requests included).
    uint32_t GetPageCount() const { return m_PageCount.load(std::memory_order_acquire); }

private:
    MemLabel m_Label;
    const char* m_Name;
    void* m_Pages[kMaxPages] = {};
    std::atomic<uint32_t> m_PageCount{0};
};
