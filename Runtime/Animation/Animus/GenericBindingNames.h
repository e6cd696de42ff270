// The runtime's fixed vocabulary of 103 generic value names ("T", "Q", "S",
// ranges, weights, state and transition times, foot and root values, the
// position, quaternion and scale components, "DynamicCurve") with their ids,
// the standard CRC-32 of each name; built once per process on first use.
#pragma once

#include <cstdint>

namespace animus
{
struct GenericBindingName
{
    uint32_t id = 0;
    const char* name = nullptr;
};

constexpr uint32_t kGenericBindingNameCount = 103;
// The one name the animation-set builder asks for.
constexpr uint32_t kGravityWeightBindingName = 43;

// The table of kGenericBindingNameCount entries, built on the first call.
// Thread-safe.
const GenericBindingName* GetGenericBindingNameTable();
// The id of entry index (below kGenericBindingNameCount; 0 beyond).
uint32_t GetGenericBindingID(uint32_t index);
} // namespace animus
