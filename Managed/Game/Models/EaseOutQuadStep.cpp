/*
 * Squares the remaining share, so a step slows towards its end: t = 0.5 gives 1 - 0.25 = 0.75.
 */
#include "Managed/Game/Models/EaseOutQuadStep.h"

namespace SpaceShooter
{
void EaseOutQuadStep_o::Constructor(TimedModel_o*)
{
}

EaseOutQuadStep_o* EaseOutQuadStep_o::Create(TimedModel_o* wrapped)
{
    return vo::New<EaseOutQuadStep_o>(wrapped);
}

float EaseOutQuadStep_o::Ease(float t)
{
    const float u = 1.0f - t;
    return 1.0f - u * u;
}
} // namespace SpaceShooter
