/*
 * Squares the progress, so a step starts slowly: half the time gives a quarter of the way.
 */
#include "Managed/Game/Models/EaseInQuadStep.h"

namespace SpaceShooter
{
void EaseInQuadStep_o::Constructor(TimedModel_o*)
{
}

EaseInQuadStep_o* EaseInQuadStep_o::Create(TimedModel_o* wrapped)
{
    return vo::New<EaseInQuadStep_o>(wrapped);
}

float EaseInQuadStep_o::Ease(float t)
{
    return t * t;
}
} // namespace SpaceShooter
