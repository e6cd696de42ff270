#include "Runtime/Geometry/WeldVertices.h"

#include <cstring>

namespace
{
uint32_t WeldHash(const Vector3f& p)
{
    uint32_t x, y, z;
    std::memcpy(&x, &p.x, 4);
    std::memcpy(&y, &p.y, 4);
    std::memcpy(&z, &p.z, 4);
    return x + 11u * y - 17u * z;
}

bool WeldSameBits(const Vector3f& a, const Vector3f& b)
{
    return std::memcmp(&a.x, &b.x, 4) == 0 && std::memcmp(&a.y, &b.y, 4) == 0 && std::memcmp(&a.z, &b.z, 4) == 0;
}
} // namespace

bool WeldVertices(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices, std::vector<uint32_t>& remap)
{
    const size_t count = positions.size();
    if (count == 0)
        return false;
    size_t tableSize = 1;
    int bits = 0;
    while (tableSize < count)
    {
        tableSize <<= 1;
        ++bits;
    }
    const uint32_t mask = uint32_t(tableSize - 1);
    // The hash's low bits are the coordinates' low mantissa bits, all zero
    // for whole or simple numbers: the slot comes from its high bits after a
    // multiplicative mix, so that grids do not pile into one run of slots.
    const auto slotOf = [bits](uint32_t hash) { return bits == 0 ? 0u : (hash * 0x9E3779B1u) >> (32 - bits); };
    constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    // Each slot holds a new index; probing is linear.
    std::vector<uint32_t> table(tableSize, kEmpty);
    remap.resize(count);
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f p = positions[i];
        uint32_t slot = slotOf(WeldHash(p));
        while (table[slot] != kEmpty && !WeldSameBits(positions[table[slot]], p))
            slot = (slot + 1) & mask;
        if (table[slot] == kEmpty)
        {
            table[slot] = uint32_t(kept);
            positions[kept++] = p;
        }
        remap[i] = table[slot];
    }
    positions.resize(kept);
    for (uint16_t& index : indices)
        if (index < count)
            index = uint16_t(remap[index]);
    return true;
}
