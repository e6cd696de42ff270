/*
 * Turns the source's position into polar form, projects it by its depth, and gives the result to
 * the body and the object's scale.
 */
#include "Managed/Game/Enemies/ProjectedBodyFollower.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/GameUtil.h"

#include <cmath>

namespace SpaceShooter
{
void ProjectedBodyFollower_o::Awake()
{
    ownTransform = get_transform();
    body = GetComponent<DorodEngine::Rigidbody2D_o>();
}

void ProjectedBodyFollower_o::Update()
{
    Follow();
}

void ProjectedBodyFollower_o::FixedUpdate()
{
    Follow();
}

void ProjectedBodyFollower_o::Follow()
{
    // With the source or body unset or destroyed, the last place and scale stay.
    if (!DorodEngine::Object_o::op_Implicit(source) || !DorodEngine::Object_o::op_Implicit(body))
        return;
    const DorodEngine::Vector3_v p = source->position();
    // Radians to degrees: a source at (0, 2) gives angle 90 and radius 2, one on the axis 0 and 0.
    const float angle = static_cast<float>(std::atan2(static_cast<double>(p.y), static_cast<double>(p.x))) * 57.29578f;
    const float radius = std::sqrt(p.y * p.y + p.x * p.x);
    const DorodEngine::Vector3_v seen = GameUtil_o::ConvertVector3(angle, radius, p.z);
    body->set_position(DorodEngine::Vector2_v{seen.x, seen.y});
    const float s = GameUtil_o::DepthScale(p.z);
    ownTransform->set_localScale(DorodEngine::Vector3_v{s, s, s});
}
} // namespace SpaceShooter
