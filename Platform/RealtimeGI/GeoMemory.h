// The stand-in kit's memory: every object the kit or its users allocate for
// it goes through the installed Geo::MemoryAllocator, each call naming its
// source file, line and a text. AnsiAllocator, the default, takes memory
// from the C library and counts the live bytes, so that tests can see
// everything given back. Installing and the default's counters are for one
// thread at a time; the allocator itself may be called from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Geo
{
class MemoryAllocator
{
public:
    virtual ~MemoryAllocator() {}
    // size bytes aligned to alignment (a power of two); null when the
    // memory cannot be had.
    virtual void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* text) = 0;
    // Null is ignored.
    virtual void Free(void* pointer, const char* file, int line, const char* text) = 0;
};

class AnsiAllocator : public MemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* text) override;
    void Free(void* pointer, const char* file, int line, const char* text) override;
    // The bytes asked for and not yet freed, and the live allocations.
    int64_t GetLiveBytes() const { return m_LiveBytes.load(std::memory_order_relaxed); }
    int64_t GetLiveAllocations() const { return m_LiveAllocations.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> m_LiveBytes{0};
    std::atomic<int64_t> m_LiveAllocations{0};
};

// The installed allocator (the process's AnsiAllocator until one is
// installed; null puts it back).
MemoryAllocator& GetMemoryAllocator();
void SetMemoryAllocator(MemoryAllocator* allocator);
AnsiAllocator& GetDefaultAnsiAllocator();
} // namespace Geo
