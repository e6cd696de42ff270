// The global operators new and delete, served by the memory manager under
// label 9 (NewDelete). Linked into every executable as an object file so that
// they replace the C++ library's own.
#include "Runtime/Allocator/MemoryManager.h"

#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DOROD_ASAN_ARRAY_COOKIES 1
#endif
#endif
#if !defined(DOROD_ASAN_ARRAY_COOKIES) && defined(__SANITIZE_ADDRESS__)
#define DOROD_ASAN_ARRAY_COOKIES 1
#endif
#if defined(DOROD_ASAN_ARRAY_COOKIES)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
// The throwing forms may never return null (the compiler relies on it): the
// manager has already printed its out-of-memory report when this throws.
inline void* CheckedResult(void* ptr)
{
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

// The address sanitizer poisons the element count that a new[] of a type with
// a destructor keeps at the start of the block, and only its own allocator
// clears that again: our allocator writes its free-list links there, so the
// count's bytes are made writable before the block goes back.
inline void FreeArray(void* ptr, size_t cookieRoom)
{
#if defined(DOROD_ASAN_ARRAY_COOKIES)
    if (ptr != nullptr)
        __asan_unpoison_memory_region(ptr, cookieRoom);
#else
    (void)cookieRoom;
#endif
    MemoryFreeNoThrow(ptr, kMemNewDelete);
}
}

void* operator new(size_t size)
{
    return CheckedResult(MemoryAllocate(size == 0 ? 4 : size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0));
}

void* operator new[](size_t size)
{
    return CheckedResult(MemoryAllocate(size == 0 ? 4 : size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0));
}

// The non-throwing forms pass the size unchanged (0 stays 0) and return null
// on failure.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return MemoryAllocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return MemoryAllocate(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

// Over-aligned requests keep their alignment.
void* operator new(size_t size, std::align_val_t align)
{
    return CheckedResult(MemoryAllocate(size == 0 ? 4 : size, static_cast<size_t>(align), kMemNewDelete, kAllocateOptionNone,
                                        "Overloaded New", 0));
}

void* operator new[](size_t size, std::align_val_t align)
{
    return CheckedResult(MemoryAllocate(size == 0 ? 4 : size, static_cast<size_t>(align), kMemNewDelete, kAllocateOptionNone,
                                        "Overloaded New[]", 0));
}

void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return MemoryAllocate(size, static_cast<size_t>(align), kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return MemoryAllocate(size, static_cast<size_t>(align), kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void operator delete(void* ptr) noexcept { MemoryFreeNoThrow(ptr, kMemNewDelete); }
void operator delete[](void* ptr) noexcept { FreeArray(ptr, 16); }
void operator delete(void* ptr, size_t) noexcept { MemoryFreeNoThrow(ptr, kMemNewDelete); }
void operator delete[](void* ptr, size_t) noexcept { FreeArray(ptr, 16); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { MemoryFreeNoThrow(ptr, kMemNewDelete); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { FreeArray(ptr, 16); }
void operator delete(void* ptr, std::align_val_t) noexcept { MemoryFreeNoThrow(ptr, kMemNewDelete); }
void operator delete[](void* ptr, std::align_val_t align) noexcept { FreeArray(ptr, static_cast<size_t>(align)); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { MemoryFreeNoThrow(ptr, kMemNewDelete); }
void operator delete[](void* ptr, size_t, std::align_val_t align) noexcept
{
    FreeArray(ptr, static_cast<size_t>(align));
}
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { MemoryFreeNoThrow(ptr, kMemNewDelete); }
void operator delete[](void* ptr, std::align_val_t align, const std::nothrow_t&) noexcept
{
    FreeArray(ptr, static_cast<size_t>(align));
}
