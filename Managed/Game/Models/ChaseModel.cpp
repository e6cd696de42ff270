/*
 * Recomputes the direction to the chased transform on each tick, so the owner follows a moving
 * target.
 */
#include "Managed/Game/Models/ChaseModel.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
using DorodEngine::Vector3_v;

ChaseModel_o* ChaseModel_o::Create(DorodEngine::Transform_o* targetTransform, float unitsPerSecond)
{
    ChaseModel_o* model = vo::New<ChaseModel_o>();
    model->chased = targetTransform;
    model->speed = unitsPerSecond;
    return model;
}

void ChaseModel_o::Tick()
{
    DorodEngine::Transform_o* own = TransformOf(target);
    // Without both transforms the owner stays put and velocity keeps its last value.
    if (own == nullptr || !DorodEngine::Object_o::op_Implicit(chased))
        return;
    const Vector3_v v = Vector3_v::Normalize(chased->position() - own->position()) * speed;
    // Stored per second, before the frame time: speed 4 over 0.25 s moves 1 unit.
    velocity = v;
    own->set_position(own->position() + v * DorodEngine::Time_o::get_deltaTime());
}

bool ChaseModel_o::IsDone()
{
    return false;
}

Vector3_v ChaseModel_o::get_Velocity()
{
    return velocity;
}
} // namespace SpaceShooter
