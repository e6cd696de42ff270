/*
 * Instantiates the default heap that the header declares extern.
 */
#include "Runtime/Allocator/DorodDefaultAllocator.h"

#include "Runtime/Allocator/Internal/DorodDefaultAllocatorImpl.h"
#include "Runtime/Allocator/LowLevelAllocator.h"

template class DorodDefaultAllocator<LowLevelAllocator>;
