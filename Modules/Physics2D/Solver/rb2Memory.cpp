/*
 * Forwards the solver's allocations and frees to the engine, both under one label.
 */
#include "Modules/Physics2D/Solver/rb2Memory.h"

#include "Runtime/Allocator/MemoryManager.h"

void* rb2Alloc(size_t size)
{
    return MemoryAllocate(size, 16, kMemPhysics2D, kAllocateOptionNone, "", 32);
}

void rb2Free(void* memory)
{
    MemoryFree(memory, kMemPhysics2D);
}
