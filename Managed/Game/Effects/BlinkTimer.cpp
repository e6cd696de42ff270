/*
 * Keeps a blink as two floats that Advance moves in step: remaining decides whether it still runs,
 * and elapsed gives its phase.
 */
#include "Managed/Game/Effects/BlinkTimer.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"

#include <cmath>

namespace SpaceShooter
{
BlinkTimer_o* BlinkTimer_o::Create(DorodEngine::GameObject_o* go, float half)
{
    BlinkTimer_o* timer = vo::New<BlinkTimer_o>();
    if (DorodEngine::Object_o::op_Implicit(go))
    {
        DorodEngine::Renderer_o* renderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(go);
        timer->target = DorodEngine::Object_o::op_Implicit(renderer) ? renderer : nullptr;
    }
    timer->halfPeriod = half;
    return timer;
}

void BlinkTimer_o::Restart()
{
    if (!DorodEngine::Object_o::op_Implicit(target))
        return;
    if (remaining <= 0.0f)
        elapsed = 0.0f;
    remaining = 2.0f * halfPeriod;
}

void BlinkTimer_o::Advance()
{
    if (!DorodEngine::Object_o::op_Implicit(target) || remaining <= 0.0f)
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    remaining -= dt;
    elapsed += dt;
}

bool BlinkTimer_o::get_IsOn()
{
    // With a half-period of 0.1 s, elapsed 0.05 is off and 0.15 is on. Testing remaining first
    // also avoids fmod with a zero period, since Restart then leaves remaining at 0.
    return remaining <= 0.0f || std::fmod(elapsed, 2.0f * halfPeriod) > halfPeriod;
}
} // namespace SpaceShooter
