#include "Managed/Game/Bosses/ZRotation.h"

#include "Managed/DorodEngine/Quaternion.h"

#include <cmath>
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
// written, without reading it back out of the rotation. One slot a part
// (by address; a part meeting another's slot just reads its rotation). The
// addresses are only compared, never followed, and a stale slot can only
// match the same rotation, whose angle it holds.
struct WrittenZ
{
    const void* part;
    float sine;
    float cosine;
    float z;
};
WrittenZ s_WrittenZ[64];

WrittenZ& WrittenZSlot(const void* part)
{
    return s_WrittenZ[(reinterpret_cast<uintptr_t>(part) >> 4) & 63u];
}
} // namespace

float PartLocalZ(DorodEngine::Transform_o* part)
{
    const DorodEngine::Quaternion_v q = part->localRotation();
    const WrittenZ& written = WrittenZSlot(part);
    if (written.part == part && q.x == 0.0f && q.y == 0.0f && q.z == written.sine && q.w == written.cosine)
        return written.z;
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
    WrittenZSlot(part) = WrittenZ{part, sine, cosine, FoldZ(z)};
}
} // namespace SpaceShooter
