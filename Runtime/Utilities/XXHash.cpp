/*
 * Passes bytes, length and seed straight to libxxhash and returns its result unchanged.
 */
#include "Runtime/Utilities/XXHash.h"

#include <xxhash.h>

uint32_t ComputeXXHash32(const void* data, size_t length, uint32_t seed)
{
    return XXH32(data, length, seed);
}
