// The solver's only way to the engine's memory manager: memory label 37
// (kMemPhysics2D), alignment 16. A failed request has already been reported
// by the manager's out-of-memory path and comes back null.
#pragma once

#include <cstddef>

void* rb2Alloc(size_t size);
void rb2Free(void* memory);
