#include "Managed/Game/Bosses/ZRotation.h"

#include "Managed/DorodEngine/Quaternion.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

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
// written, without reading it back out of the rotation. One slot a part,
// chosen by its instance id (never by its address, so that which parts read
// their written angle is the same on every run): a part whose slot another
// part took since reads its rotation until it is written again, and a stale
// slot (its part gone or turned since) can only match the same rotation,
// whose angle it holds.
struct WrittenZ
{
    int32_t id;
    float sine;
    float cosine;
    float z;
};
constexpr size_t kWrittenZSlots = 4096;
WrittenZ& WrittenZSlot(int32_t id)
{
    static WrittenZ slots[kWrittenZSlots] = {};
    return slots[static_cast<uint32_t>(id) % kWrittenZSlots];
}
} // namespace

float PartLocalZ(DorodEngine::Transform_o* part)
{
    const DorodEngine::Quaternion_v q = part->localRotation();
    const int32_t id = part->GetInstanceID();
    const WrittenZ& slot = WrittenZSlot(id);
    if (slot.id == id && id != 0 && q.x == 0.0f && q.y == 0.0f && q.z == slot.sine && q.w == slot.cosine)
        return slot.z;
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
    const int32_t id = part->GetInstanceID();
    WrittenZSlot(id) = WrittenZ{id, sine, cosine, FoldZ(z)};
}
} // namespace SpaceShooter
