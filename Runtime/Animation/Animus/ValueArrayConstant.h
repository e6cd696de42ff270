// The value-table helpers the clip binding set and the controllers build
// with: a ValueArrayConstant of count entries of one type, its release, and
// the lookup of a value by binding id.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/ClipMuscle.h"

#include <cstdint>

namespace animus
{
// The type a new entry holds until its real one is set.
constexpr uint32_t kLastValueType = 10;

// A constant of count entries {id 0, type, index its position} (no entries
// for 0) in allocator; null when the memory is not there.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
// A constant of count entries copied from the first ones of source (new
// entries past source's end); null when the memory is not there.
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                            memory::Allocator& allocator);
// Frees the entries and the table; nothing for null.
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);
// The position of the first entry whose id is id; -1 for a null or empty
// constant or no match.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

} // namespace animus
