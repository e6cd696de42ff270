#include "Managed/Game/Models/TimedLinearMove.h"

namespace SpaceShooter
{
void TimedLinearMove_o::Constructor(float, float fromX, float fromY, float fromZ, float toX, float toY, float toZ)
{
    from = DorodEngine::Vector3_v{fromX, fromY, fromZ};
    to = DorodEngine::Vector3_v{toX, toY, toZ};
}

void TimedLinearMove_o::Apply(float t)
{
    if (DorodEngine::Transform_o* transform = TransformOf(target))
        transform->set_position(DorodEngine::Vector3_v::Lerp(from, to, t));
}
} // namespace SpaceShooter
