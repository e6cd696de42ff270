/*
 * Compiles the heap's member code once, over LowLevelAllocator.
 */
#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include "Runtime/Allocator/Internal/DynamicHeapAllocatorImpl.h"
#include "Runtime/Allocator/LowLevelAllocator.h"

// The header's extern template suppresses implicit instantiation, so linking needs this.
template class DynamicHeapAllocator<LowLevelAllocator>;
