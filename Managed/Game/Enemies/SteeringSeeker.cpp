/*
 * Builds one Steering when the object starts and steps it towards the target each frame, skipping
 * frames that have no target.
 */
#include "Managed/Game/Enemies/SteeringSeeker.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
void SteeringSeeker_o::Start()
{
    // This code reads speedPercent only here, so changing the field after Start does not alter the
    // steering.
    steering = vo::New<Steering_o>(speedPercent, 0.0f, 0.0f, 6.0f, 0.0f);
}

void SteeringSeeker_o::Update()
{
    if (steering == nullptr || !DorodEngine::Object_o::op_Implicit(target))
        return;
    steering->Step(get_transform(), target->localPosition());
}
} // namespace SpaceShooter
