/*
 * Moves a group of eye transforms towards a target, each staying within radius of its own rest
 * position. OnEnable records the rest positions and their centre in local space, and DoUpdate
 * turns them into world space on each run, so the eyes keep up with a moving object. Both enabling
 * and disabling do nothing outside play mode.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityEyeConstraint.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Time.h"

#include <algorithm>

namespace SkeletalAnimation
{
using namespace DorodEngine;

void SkeletonUtilityEyeConstraint_o::OnEnable()
{
    if (!Application_o::get_isPlaying())
        return;
    SkeletonUtilityConstraint_o::OnEnable();
    const intptr_t count = eyes != nullptr ? static_cast<intptr_t>(eyes->maxLength) : 0;
    restPositions = vo::Array<Vector3_v>::New(count);
    if (count == 0)
    {
        restCentre = Vector3_v{0.0f, 0.0f, 0.0f};
        return;
    }
    Bounds_v bounds{};
    // The box starts at the first eye, not the origin, which would pull the centre: eyes at x 2
    // and 4 give 3, not 2.
    bounds.Constructor(vo::NullCheck(eyes->Data()[0])->localPosition(), Vector3_v{0.0f, 0.0f, 0.0f});
    for (intptr_t i = 0; i < count; ++i)
    {
        restPositions->Data()[i] = vo::NullCheck(eyes->Data()[i])->localPosition();
        bounds.Encapsulate(restPositions->Data()[i]);
    }
    restCentre = bounds.get_center();
}

void SkeletonUtilityEyeConstraint_o::OnDisable()
{
    if (!Application_o::get_isPlaying())
        return;
    SkeletonUtilityConstraint_o::OnDisable();
}

void SkeletonUtilityEyeConstraint_o::DoUpdate()
{
    // Without a target the last targetPosition stays in force.
    if (Object_o::op_Implicit(target))
        targetPosition = target->position();
    Transform_o* t = transform();
    Vector3_v centre = t->TransformPoint(restCentre);
    Vector3_v direction = targetPosition - centre;
    // Only longer vectors are cut to length 1, so a target 0.5 away shifts the eyes by half of
    // radius.
    if (direction.get_magnitude() > 1.0f)
        direction.Normalize();
    if (eyes == nullptr || restPositions == nullptr)
        return;
    // Eyes added after the constraint was enabled have no rest position.
    const uintptr_t count = std::min(eyes->maxLength, restPositions->maxLength);
    const float step = speed * Time_o::get_deltaTime();
    for (uintptr_t i = 0; i < count; ++i)
    {
        Transform_o* eye = vo::NullCheck(eyes->Data()[i]);
        Vector3_v goal = t->TransformPoint(restPositions->Data()[i]) + direction * radius;
        eye->set_position(Vector3_v::MoveTowards(eye->position(), goal, step));
    }
}
} // namespace SkeletalAnimation
