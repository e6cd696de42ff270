/*
 * Holds one strength and sends it to the registered targets whenever Shake, Tick or Stop writes
 * it.
 */
#include "Managed/Game/Gameplay/CameraShake.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
float CameraShake_o::get_Strength()
{
    return strength;
}

void CameraShake_o::Tick()
{
    TickWith(DorodEngine::Time_o::get_deltaTime());
}

void CameraShake_o::TickWith(float deltaTime)
{
    // At rest nothing is sent, but the final 0 is: 0.002 less 0.2 x 0.02 is negative, so 0 is
    // stored and broadcast once, and the next tick returns here.
    if (!(strength > 0.0f))
        return;
    const float decayed = strength - 0.2f * deltaTime;
    strength = decayed > 0.0f ? decayed : 0.0f;
    Broadcast(strength);
}

void CameraShake_o::Shake(float value)
{
    if (!(value > strength))
        return;
    strength = value;
    Broadcast(strength);
}

void CameraShake_o::Stop()
{
    strength = 0.0f;
    Broadcast(0.0f);
}

void CameraShake_o::Register(ShakeTarget_o* target)
{
    // A second registration is ignored. A new target hears the strength only at the next
    // broadcast.
    for (int32_t i = 0; i < targets->Count(); ++i)
        if (targets->At(i) == target)
            return;
    targets->Add(target);
}

void CameraShake_o::Broadcast(float value)
{
    const int32_t count = targets->Count();
    for (int32_t i = 0; i < count; ++i)
        if (ShakeTarget_o* target = targets->At(i))
            target->set_Strength(value);
}
} // namespace SpaceShooter
