// A counting allocator for benchmarks that must not allocate per item: every
// allocation and reallocation the engine asks of its memory manager (global
// operator new included, which the engine routes there), on any thread.
//
// The program links with the manager's entry points wrapped (the link
// options of BENCHMARK_COUNT_ALLOCATIONS_LINK_OPTIONS in its CMakeLists) and
// defines the wrappers with DOROD_BENCHMARK_COUNT_ALLOCATIONS() in exactly
// one of its sources.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace BenchmarkAllocationCount
{
inline std::atomic<int64_t>& Count()
{
    static std::atomic<int64_t> count{0};
    return count;
}
inline int64_t Now()
{
    return Count().load(std::memory_order_relaxed);
}
} // namespace BenchmarkAllocationCount

// The linker's --wrap names of MemoryAllocate, MemoryAllocateAligned and
// MemoryReallocate.
extern "C" void* __real__Z14MemoryAllocatemmiiPKci(size_t, size_t, MemLabel, int, const char*, int);
extern "C" void* __real__Z21MemoryAllocateAlignedmimPKci(size_t, MemLabel, size_t, const char*, int);
extern "C" void* __real__Z16MemoryReallocatePvmmiiPKci(void*, size_t, size_t, MemLabel, int, const char*, int);

#define DOROD_BENCHMARK_COUNT_ALLOCATIONS()                                                                  \
    extern "C" void* __wrap__Z14MemoryAllocatemmiiPKci(size_t size, size_t align, MemLabel label, int options, \
                                                      const char* file, int line)                             \
    {                                                                                                       \
        BenchmarkAllocationCount::Count().fetch_add(1, std::memory_order_relaxed);                          \
        return __real__Z14MemoryAllocatemmiiPKci(size, align, label, options, file, line);                  \
    }                                                                                                       \
    extern "C" void* __wrap__Z21MemoryAllocateAlignedmimPKci(size_t size, MemLabel label, size_t align,       \
                                                            const char* file, int line)                       \
    {                                                                                                       \
        BenchmarkAllocationCount::Count().fetch_add(1, std::memory_order_relaxed);                          \
        return __real__Z21MemoryAllocateAlignedmimPKci(size, label, align, file, line);                     \
    }                                                                                                       \
    extern "C" void* __wrap__Z16MemoryReallocatePvmmiiPKci(void* ptr, size_t size, size_t align, MemLabel label, \
                                                          int options, const char* file, int line)            \
    {                                                                                                       \
        if (size != 0)                                                                                      \
            BenchmarkAllocationCount::Count().fetch_add(1, std::memory_order_relaxed);                      \
        return __real__Z16MemoryReallocatePvmmiiPKci(ptr, size, align, label, options, file, line);         \
    }
