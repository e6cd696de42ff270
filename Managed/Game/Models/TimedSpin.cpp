/*
 * Turns the target about z over the step's duration, replacing its world rotation, x and y
 * included.
 */
#include "Managed/Game/Models/TimedSpin.h"

namespace SpaceShooter
{
void TimedSpin_o::Constructor(float, float start, float span)
{
    startAngle = start;
    angleSpan = span;
}

TimedSpin_o* TimedSpin_o::Create(float seconds, float start, float span)
{
    return vo::New<TimedSpin_o>(seconds, start, span);
}

void TimedSpin_o::Apply(float p)
{
    // Start 90 with span -180 gives 0 at p 0.5.
    if (DorodEngine::Transform_o* transform = TransformOf(target))
        transform->set_eulerAngles(DorodEngine::Vector3_v{0.0f, 0.0f, startAngle + angleSpan * p});
}
} // namespace SpaceShooter
