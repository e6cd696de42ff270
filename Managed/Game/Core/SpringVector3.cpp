/*
 * Moves a vector towards a target by running each axis through its own scalar spring.
 */
#include "Managed/Game/Core/SpringVector3.h"

#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
void SpringVector3_v::Configure(float ratio, float duration, float frequency)
{
    x.Configure(ratio, duration, frequency);
    y.Configure(ratio, duration, frequency);
    z.Configure(ratio, duration, frequency);
}

DorodEngine::Vector3_v SpringVector3_v::Step(DorodEngine::Vector3_v current, DorodEngine::Vector3_v target, float dt)
{
    // Each call advances the stored velocities, so a second call in one frame moves the springs
    // twice.
    const float nx = x.Step(current.x, target.x, dt);
    const float ny = y.Step(current.y, target.y, dt);
    const float nz = z.Step(current.z, target.z, dt);
    return GameUtil_o::Vector3Of(nx, ny, nz);
}
} // namespace SpaceShooter
