// The pool the Metal texture records come from: pages of 255 slots of 32
// bytes, each page with its own free list run through the first byte of its
// free slots. Slots are raw memory; the texture code constructs its record in
// one. Used on the thread that executes device commands.
#pragma once

#include <cstddef>
#include <cstdint>

class MetalTextureRecordPool
{
public:
    enum : uint32_t
    {
        kRecordsPerPage = 255,
        kRecordSize = 32
    };

    MetalTextureRecordPool() = default;
    ~MetalTextureRecordPool();
    MetalTextureRecordPool(const MetalTextureRecordPool&) = delete;
    MetalTextureRecordPool& operator=(const MetalTextureRecordPool&) = delete;

    // A free slot of the current page, else of the first page that has one,
    // else of a new page appended to the list.
    void* Allocate();
    // Returns a slot to the free list of the page that holds it; a pointer
    // no page holds is refused with an error.
    void Free(void* record);
    // Frees every page (slots still in use become invalid).
    void Clear();

    size_t GetPageCount() const;
    size_t GetFreeCount() const;

private:
    struct Page;
    Page* NewPage();

    Page* m_First = nullptr;
    Page* m_Current = nullptr;
    Page* m_Last = nullptr;
};

// The process-wide pool: made at start-up and freed at shutdown through the
// runtime initialise-and-cleanup table, or made on first use before that.
MetalTextureRecordPool& GetMetalTextureRecordPool();
