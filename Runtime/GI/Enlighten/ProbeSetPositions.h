// The probe positions of a realtime probe set (the "pos" file: a uint32
// count, then count 16-byte records). The record lives in the kit's memory
// (Geo::MemoryAllocator), its array under label 70. Main thread.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

namespace Geo
{
class IGeoInputStream;
}

struct ProbeSetPosition
{
    float x, y, z, w;
};
static_assert(sizeof(ProbeSetPosition) == 16, "16 bytes a probe");

struct ProbeSetPositions
{
    dynamic_array<ProbeSetPosition> positions;

    ProbeSetPositions();
    // Fills the array from the stream; fails on a short count, a count that
    // the bytes left in the file cannot hold (before anything grows), or a
    // short array.
    bool Read(Geo::IGeoInputStream& stream, uint64_t bytesLeft);

    // A new empty record in the kit's memory, and its release (the array's
    // storage, then the record); null is ignored.
    static ProbeSetPositions* Create();
    static void Destroy(ProbeSetPositions* record);
};
