/*
 * Runs the segments of a chain and the spawner that feeds it. Each frame a segment picks a point,
 * either the member ahead or a place on the path, and SteerTo does all turning and moving towards
 * it. The links are plain pointers on both neighbours, set in Spawn and cleared in OnDisable,
 * while waypointIndex decides which of the two points is followed.
 */
#include "Managed/Game/Play/ChainFollower.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

void ChainFollower_o::Awake()
{
    cachedTransform = get_transform();
}

void ChainFollower_o::OnDisable()
{
    // A neighbour's link is cleared only if it still points here, so one that has since been
    // linked to another member keeps it.
    if (Object_o::op_Implicit(behind) && behind->ahead == this)
        behind->ahead = nullptr;
    if (Object_o::op_Implicit(ahead) && ahead->behind == this)
        ahead->behind = nullptr;
}

void ChainFollower_o::Update()
{
    // A member ahead that has already passed the waypoint no longer leads. This one walks to the
    // waypoint itself, so it does not cut the corner, and follows again once the indices match.
    if (!Object_o::op_Implicit(ahead) || ahead->waypointIndex != waypointIndex)
        FollowPath();
    else
        SteerTo(vo::NullCheck(ahead->cachedTransform)->position());
}

void ChainFollower_o::FollowPath()
{
    Transform_o* waypoint = Object_o::op_Implicit(path) ? path->GetWaypoint(waypointIndex) : nullptr;
    if (!Object_o::op_Implicit(waypoint))
    {
        MoveForward();
        return;
    }
    const Vector3_v target = waypoint->position();
    SteerTo(target);
    // Read again after steering, so the test sees this frame's move. At most one waypoint is
    // passed per frame.
    const Vector3_v at = cachedTransform->position();
    const float dx = target.x - at.x, dy = target.y - at.y, dz = target.z - at.z;
    // SteerTo stops moving at reachRadius, and the margin lets a segment halted right at that edge
    // still count as arrived.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= reachRadius + 0.01f)
        ++waypointIndex;
}

void ChainFollower_o::MoveForward()
{
    // The aim lies on the present heading, speed units away: at 90 degrees and speed 10 it is 10
    // units up in y, so SteerTo has nothing to turn.
    const float heading = cachedTransform->eulerAngles().z * 0.017453292f;
    const Vector3_v at = cachedTransform->position();
    SteerTo(Vector3_v{at.x + std::cos(heading) * speed, at.y + std::sin(heading) * speed, at.z});
}

void ChainFollower_o::SteerTo(Vector3_v point)
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    const Vector3_v at = cachedTransform->position();
    const Vector3_v delta{point.x - at.x, point.y - at.y, point.z - at.z};
    const float target = GameUtil_o::Angle360(delta);
    // At 720 degrees a second, a 0.02 s frame turns at most 14.4 degrees.
    const float heading =
        DorodEngine::Mathf_v::MoveTowardsAngle(cachedTransform->eulerAngles().z, target, turnRate * dt);
    cachedTransform->set_eulerAngles(Vector3_v{0.0f, 0.0f, heading});
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    if (length > reachRadius)
    {
        const float radians = heading * 0.017453292f;
        const float step = speed * dt;
        // The step follows the new heading, not the line to the point, so the segment curves
        // round; z is kept.
        cachedTransform->set_position(
            Vector3_v{at.x + std::cos(radians) * step, at.y + std::sin(radians) * step, at.z});
    }
}

void ChainSpawner_o::Start()
{
    // Spawn is looked up by name and parameter count, so renaming it means changing this string
    // too.
    vo::NullCheck(timer)->Start(1, -1, TimerCallback_o::New(this, vo::ClassGetMethod(ChainSpawner_o::vo_Class(), "Spawn", 1)),
                                0.05f);
}

void ChainSpawner_o::Update()
{
    vo::NullCheck(timer)->Update();
}

Transform_o* ChainSpawner_o::GetWaypoint(int32_t index)
{
    if (waypoints == nullptr || index < 0 || index >= waypoints->Count())
        return nullptr;
    return waypoints->At(index);
}

void ChainSpawner_o::Spawn(int32_t)
{
    DorodEngine::GameObject_o* go = vo::NullCheck(Singleton<ObjectPool_o>::get_Instance())->Spawn(prefab);
    if (!Object_o::op_Implicit(go))
        return;
    Transform_o* t = go->get_transform();
    Transform_o* root = Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot()
                                                                : nullptr;
    t->SetParent(root);
    Transform_o* own = get_transform();
    // World position and angles are set after parenting, so the root's own placement does not
    // shift the segment.
    t->set_position(own->position());
    t->set_eulerAngles(own->eulerAngles());
    ChainFollower_o* follower = DorodEngine::GameObject_GetComponentOf<ChainFollower_o>(go);
    if (follower != nullptr)
    {
        follower->waypointIndex = 0;
        follower->path = this;
        follower->ahead = last;
        if (Object_o::op_Implicit(last))
            last->behind = follower;
    }
    // An object without a follower leaves null here, and the next segment then starts a new chain.
    last = follower;
}
} // namespace SpaceShooter
