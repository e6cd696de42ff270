// Private helpers of the temporary allocators: where their overflow goes and
// how they normalise an alignment.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"

// The allocator that serves label right now (the routing changes when the
// memory manager initialises and tears down), or null.
inline BaseAllocator* GetTempOverflowAllocator(MemLabel label)
{
    return GetMemoryManager().GetAllocator(label);
}

// The alignment the memory manager passes: at least 16 and a multiple of 16.
// A direct caller's zero or negative alignment is taken as 16 so that the
// rounding below can never move a block outside its room.
inline int NormalizeTempAlignment(int align)
{
    return align <= 0 ? 16 : ((align - 1) | 15) + 1;
}
