#include "Managed/Game/Models/TimedPolarMove.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
void TimedPolarMove_o::Constructor(float, GameEntity_o* target, float angle, float depth)
{
    entity = target;
    angleChange = angle;
    depthChange = depth;
}

void TimedPolarMove_o::set_Target(vo::Vo2ZozObject* owner)
{
    TimedModel_o::set_Target(owner);
    if (!DorodEngine::Object_o::op_Implicit(entity))
        return;
    startAngle = entity->position.angle;
    startRadius = entity->position.radius;
    startDepth = entity->position.depth;
}

void TimedPolarMove_o::Apply(float t)
{
    if (!DorodEngine::Object_o::op_Implicit(entity))
        return;
    entity->position.angle = startAngle + angleChange * t;
    entity->position.depth = startDepth + depthChange * t;
    GameUtil_o::CopyPosition(entity->position, entity->get_CachedTransform(), true);
}
} // namespace SpaceShooter
