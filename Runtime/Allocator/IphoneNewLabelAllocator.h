// The allocator of the global new and delete (label 9): the system heap as it
// is, with an address bitmap so that the owner search only ever claims the
// blocks that this allocator handed out.
#pragma once

#include "Runtime/Allocator/AddressBitmap.h"
#include "Runtime/Allocator/BaseAllocator.h"

#include <cstddef>

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    // name must outlive the allocator. Keeps no statistics. Any thread; the
    // bitmap guards itself, the heap is the system's.
    explicit IphoneNewLabelAllocator(const char* name);
    ~IphoneNewLabelAllocator() override;

    // posix_memalign for alignments above 8, else malloc; null on refusal.
    void* Allocate(size_t size, int align) override;
    // A new aligned block with the contents copied for alignments above 8,
    // else realloc. Null ptr allocates; size 0 frees and returns null. On
    // failure, or for a pointer that is not this allocator's (logged as an
    // error), it returns null and the old block is untouched.
    void* Reallocate(void* ptr, size_t size, int align) override;
    // Frees a block of this allocator; a foreign pointer is logged as an
    // error and left alone; null does nothing.
    void Deallocate(void* ptr) override;
    // Frees ptr when it is this allocator's block and answers whether it was
    // (null: true).
    bool TryDeallocate(void* ptr) override;
    // Exact, from the bitmap: the system heap is never asked about a
    // pointer that may not be its own.
    bool Contains(const void* ptr) const override;
    // The system's usable size of a block of this allocator, else 0.
    size_t GetPtrSize(const void* ptr) const override;

private:
    bool Record(void* ptr);
    bool Forget(void* ptr);

    AddressBitmap m_Bitmap;
};
