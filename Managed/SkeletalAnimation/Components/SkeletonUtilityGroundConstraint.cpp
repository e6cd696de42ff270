/*
 * Casts down from above the object on each DoUpdate, turns the hit into a ground height, lifts the
 * object to it and copies the new local x and y into the bone. lastGroundY carries the height from
 * one update to the next, and OnEnable seeds it from the object's world y. rayOrigin and groundY
 * stay behind for the gizmo drawing.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityGroundConstraint.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Gizmos.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2D.h"
#include "Managed/DorodEngine/PhysicsModule/Physics.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Vector2.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

void SkeletonUtilityGroundConstraint_o::OnEnable()
{
    SkeletonUtilityConstraint_o::OnEnable();
    lastGroundY = transform()->position().y;
}

void SkeletonUtilityGroundConstraint_o::OnDisable()
{
    SkeletonUtilityConstraint_o::OnDisable();
}

void SkeletonUtilityGroundConstraint_o::DoUpdate()
{
    Transform_o* t = transform();
    rayOrigin = t->position() + Vector3_v{castOffsetX, castHeight, 0.0f};
    groundY = kNoGroundY;
    // The origin is castHeight above the object, so the cast ends groundOffset below it. With 5
    // and 0.5 it is 5.5 long and still finds ground half a unit under the object.
    const float length = castHeight + groundOffset;
    const int32_t mask = groundLayers.get_value();
    bool hit = false;
    float hitY = 0.0f;
    if (use2D)
    {
        const Vector2_v origin{rayOrigin.x, rayOrigin.y};
        const Vector2_v direction{rayDirection.x, rayDirection.y};
        RaycastHit2D_v found = useRadius ? Physics2D_o::CircleCast(origin, castRadius, direction, length, mask)
                                         : Physics2D_o::Raycast(origin, direction, length, mask);
        hit = Object_o::op_Implicit(found.get_collider());
        hitY = found.get_point().y;
    }
    else
    {
        RaycastHit_v found{};
        hit = useRadius ? Physics_o::SphereCast(rayOrigin, castRadius, rayDirection, &found, length, mask)
                        : Physics_o::Raycast(rayOrigin, rayDirection, &found, length, mask);
        hitY = found.get_point().y;
    }

    const bool playing = Application_o::get_isPlaying();
    const float step = adjustSpeed * Time_o::get_deltaTime();
    if (hit)
    {
        groundY = hitY + groundOffset;
        if (playing)
            groundY = Mathf_v::MoveTowards(lastGroundY, groundY, step);
    }
    else if (playing)
    {
        groundY = Mathf_v::MoveTowards(lastGroundY, t->position().y, step);
    }

    Vector3_v v = t->position();
    // With a last height of 1, ground at 2 and a step of 0.1, groundY is 1.1 and the floor 1, so
    // an object at 0.5 rises to 1 now and can reach 1.1 next time. Outside play mode a miss leaves
    // kNoGroundY, which lifts nothing.
    const float floor = Mathf_v::Min(lastGroundY, groundY);
    if (v.y < floor)
        v.y = floor;
    t->set_position(v);

    Bone_o* bone = vo::NullCheck(vo::NullCheck(utilityBone)->bone);
    // Read after set_position, so the bone gets the lifted position.
    Vector3_v local = t->localPosition();
    bone->x = local.x;
    bone->y = local.y;
    lastGroundY = groundY;
}

void SkeletonUtilityGroundConstraint_o::OnDrawGizmos()
{
    // After a miss outside play mode the difference is huge, and Min keeps the line at castHeight.
    Vector3_v hitEnd = rayOrigin + rayDirection * Mathf_v::Min(castHeight, rayOrigin.y - groundY);
    Vector3_v clearEnd = rayOrigin + rayDirection * castHeight;
    Gizmos_o::DrawLine(rayOrigin, hitEnd);
    if (useRadius)
    {
        Gizmos_o::DrawLine(Vector3_v{hitEnd.x - castRadius, hitEnd.y - groundOffset, hitEnd.z},
                           Vector3_v{hitEnd.x + castRadius, hitEnd.y - groundOffset, hitEnd.z});
        Gizmos_o::DrawLine(Vector3_v{clearEnd.x - castRadius, clearEnd.y, clearEnd.z},
                           Vector3_v{clearEnd.x + castRadius, clearEnd.y, clearEnd.z});
    }
    Gizmos_o::set_color(Color_v::get_red());
    Gizmos_o::DrawLine(hitEnd, clearEnd);
}
} // namespace SkeletalAnimation
