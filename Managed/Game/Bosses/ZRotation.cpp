#include "Managed/Game/Bosses/ZRotation.h"

#include "Managed/DorodEngine/Quaternion.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace SpaceShooter
{
namespace
{
// An angle into the Euler angles' range: (-180, 180] first, then [0, 360)
// with their tolerance at either end.
float FoldZ(float z)
{
    if (!(std::fabs(z) <= 540.0f))
        z = std::fmod(z, 360.0f);
    if (z > 180.0f)
        z -= 360.0f;
    else if (z <= -180.0f)
        z += 360.0f;
    if (z < -0.00572957797f)
        z += 360.0f;
    else if (z > 359.994263f)
        z -= 360.0f;
    return z;
}

float ZOf(DorodEngine::Quaternion_v q)
{
    if (q.x != 0.0f || q.y != 0.0f)
        return q.get_eulerAngles().z;
    return FoldZ(2.0f * std::atan2(q.z, q.w) * 57.2957802f);
}

// The z angle last written to a part by SetPartLocalZ, with the rotation it
// wrote: while the part still holds that very rotation, its z is the angle
// written, without reading it back out of the rotation. One entry a part,
// by its instance id, so that which parts read their written angle never
// depends on where they live in memory. A stale entry (its part gone or
// turned since) can only match the same rotation, whose angle it holds; the
// table is emptied whenever it reaches its bound, after which each part
// reads its rotation until it is written again.
struct WrittenZ
{
    float sine;
    float cosine;
    float z;
};
constexpr size_t kWrittenZLimit = 4096;
std::unordered_map<int32_t, WrittenZ>& WrittenZTable()
{
    static std::unordered_map<int32_t, WrittenZ> table;
    return table;
}
} // namespace

float PartLocalZ(DorodEngine::Transform_o* part)
{
    const DorodEngine::Quaternion_v q = part->localRotation();
    const std::unordered_map<int32_t, WrittenZ>& table = WrittenZTable();
    const auto found = table.find(part->GetInstanceID());
    if (found != table.end() && q.x == 0.0f && q.y == 0.0f && q.z == found->second.sine &&
        q.w == found->second.cosine)
        return found->second.z;
    return ZOf(q);
}

float PartWorldZ(DorodEngine::Transform_o* part)
{
    return ZOf(part->rotation());
}

void SetPartLocalZ(DorodEngine::Transform_o* part, float z)
{
    // In single precision, as the engine's own Euler conversion.
    const float half = z * 0.00872664626f;
    float sine;
    float cosine;
    ::sincosf(half, &sine, &cosine);
    part->set_localRotation(DorodEngine::Quaternion_v{0.0f, 0.0f, sine, cosine});
    std::unordered_map<int32_t, WrittenZ>& table = WrittenZTable();
    if (table.size() >= kWrittenZLimit)
        table.clear();
    table[part->GetInstanceID()] = WrittenZ{sine, cosine, FoldZ(z)};
}
} // namespace SpaceShooter
