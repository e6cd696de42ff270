/*
 * Eases progress in two parabolic halves that meet at 1/2.
 */
#include "Managed/Game/Models/EaseInOutQuadStep.h"

namespace SpaceShooter
{
void EaseInOutQuadStep_o::Constructor(TimedModel_o*)
{
}

EaseInOutQuadStep_o* EaseInOutQuadStep_o::Create(TimedModel_o* wrapped)
{
    return vo::New<EaseInOutQuadStep_o>(wrapped);
}

float EaseInOutQuadStep_o::Ease(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return u * u * 0.5f;
    // For t = 0.75, u is 1.5 and v 0.5: 0.375 + 0.5 = 0.875.
    const float v = 2.0f - u;
    return (1.0f - v * v) * 0.5f + 0.5f;
}
} // namespace SpaceShooter
