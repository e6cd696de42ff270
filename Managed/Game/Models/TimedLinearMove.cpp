/*
 * Places the target on the straight line between two fixed world points, by the progress the base
 * class passes to Apply.
 */
#include "Managed/Game/Models/TimedLinearMove.h"

#include "Managed/DorodEngine/Mathf.h"

namespace SpaceShooter
{
void TimedLinearMove_o::Constructor(float)
{
}

void TimedLinearMove_o::Constructor(float, float fromX, float fromY, float fromZ, float toX, float toY, float toZ)
{
    from = DorodEngine::Vector3_v{fromX, fromY, fromZ};
    to = DorodEngine::Vector3_v{toX, toY, toZ};
}

TimedLinearMove_o* TimedLinearMove_o::Create(float duration, float fromX, float fromY, float fromZ, float toX,
                                             float toY, float toZ)
{
    return vo::New<TimedLinearMove_o>(duration, fromX, fromY, fromZ, toX, toY, toZ);
}

void TimedLinearMove_o::Apply(float t)
{
    // The owner's own position is not read, so it jumps to the line on the first tick. From x 2 to
    // x 6, t 0.25 gives x 3.
    if (DorodEngine::Transform_o* transform = TransformOf(target))
        transform->set_position(DorodEngine::Vector3_v::Lerp(from, to, DorodEngine::Mathf_v::Clamp01(t)));
}
} // namespace SpaceShooter
