#include "Managed/Game/Bosses/ZRotation.h"

#include "Managed/DorodEngine/Quaternion.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
float ZOf(DorodEngine::Quaternion_v q)
{
    if (q.x != 0.0f || q.y != 0.0f)
        return q.get_eulerAngles().z;
    float z = 2.0f * std::atan2(q.z, q.w) * 57.2957802f;
    if (z > 180.0f)
        z -= 360.0f;
    else if (z <= -180.0f)
        z += 360.0f;
    // The Euler angles' folding into [0, 360).
    if (z < -0.00572957797f)
        z += 360.0f;
    else if (z > 359.994263f)
        z -= 360.0f;
    return z;
}
} // namespace

float PartLocalZ(DorodEngine::Transform_o* part)
{
    return ZOf(part->localRotation());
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
}
} // namespace SpaceShooter
