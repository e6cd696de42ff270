#include "Managed/Game/Units/ForceField.h"

#include "Managed/DorodEngine/Mathf.h"

#include <cmath>

namespace SpaceShooter
{
float ForceField_v::ContributionAt(float angle)
{
    using DorodEngine::Mathf_v;
    const float d = Mathf_v::DeltaAngle(angle, center);
    // A field of no width reaches nothing away from its centre (the factor
    // is clamped to 1) and its full strength at the centre itself.
    const float t = width != 0.0f ? std::fabs(d) / width : (d == 0.0f ? 0.0f : 1.0f);
    return (d < 0.0f ? -1.0f : 1.0f) * Mathf_v::LerpAngle(strength, 0.0f, t);
}
} // namespace SpaceShooter
