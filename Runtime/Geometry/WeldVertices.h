// Merges vertices whose positions are bitwise equal: the positions are
// compacted to their first occurrences (in order), remap receives each old
// vertex's new index and the indices are rewritten through it. Indices must
// be below the vertex count (callers check them first). The table is the
// next power of two at least the vertex count, keyed by the coordinate bits'
// hash x + 11 y - 17 z. Any thread.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <vector>

// False (nothing changed) when there are no positions.
bool WeldVertices(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices, std::vector<uint32_t>& remap);
