// The memory manager's free functions: every native allocation of the engine
// goes through these with a label, an alignment and a source place.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstddef>

// Allocates size bytes aligned to align (at least 16) under label. options is a
// MemAllocOptions bit set. file and line only reach the out-of-memory report.
// Returns null on failure (after the report, unless options bit 0 is set).
// Any thread.
void* MemoryAllocate(size_t size, size_t align, MemLabel label, int options, const char* file, int line);
void* MemoryAllocateAligned(size_t size, MemLabel label, size_t align, const char* file, int line);

// Frees ptr, which was allocated under label (a wrong label above 4 still
// reaches the owner). Null does nothing. Any thread, except that label-1
// memory is freed on the thread that allocated it.
void MemoryFree(void* ptr, MemLabel label);
void MemoryFreeNoThrow(void* ptr, MemLabel label) noexcept;

// Resizes ptr to size bytes; null allocates, size 0 frees and returns null.
// On failure returns null and the old block stays valid.
void* MemoryReallocate(void* ptr, size_t size, size_t align, MemLabel label, int options, const char* file, int line);
