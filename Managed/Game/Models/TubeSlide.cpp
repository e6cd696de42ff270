/*
 * Moves an entity's angle and depth in a straight line over progress. Setting the target captures
 * the start values, and each Apply computes from those, so frame steps never add up errors.
 */
#include "Managed/Game/Models/TubeSlide.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
void TubeSlide_o::Constructor(float, GameEntity_o* target, float angle, float depth)
{
    entity = target;
    angleDelta = angle;
    depthDelta = depth;
}

TubeSlide_o* TubeSlide_o::Create(float duration, GameEntity_o* target, float angle, float depth)
{
    return vo::New<TubeSlide_o>(duration, target, angle, depth);
}

void TubeSlide_o::set_Target(vo::Vo2ZozObject* owner)
{
    // The start is read here, not in the constructor, so it is where the entity stands when the
    // slide gets its target.
    if (DorodEngine::Object_o::op_Implicit(entity))
    {
        startAngle = entity->position.angle;
        startDepth = entity->position.depth;
    }
    TimedModel_o::set_Target(owner);
}

void TubeSlide_o::Apply(float t)
{
    if (!DorodEngine::Object_o::op_Implicit(entity))
        return;
    // From angle 30 with a delta of 90, progress 0.5 gives 75.
    entity->position.angle = startAngle + angleDelta * t;
    entity->position.depth = startDepth + depthDelta * t;
    GameUtil_o::CopyPosition(entity->position, entity->get_CachedTransform(), true);
}
} // namespace SpaceShooter
