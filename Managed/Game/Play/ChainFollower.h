// SpaceShooter.ChainFollower and SpaceShooter.ChainSpawner: a snake of pooled
// segments winding along a path of waypoints.
//
// The spawner takes a segment from the object pool every 0.05 s (for as
// long as it is enabled), puts it under the director's spawn root at its
// own position and angles, and links it behind the segment spawned before.
// Each follower steers in the plane: towards the member ahead while both
// aim at the same waypoint (stopping reachRadius short of it), otherwise
// along the path; a waypoint within reachRadius + 0.01 counts as reached,
// and past the last (or without a path) it flies straight on. The turn is
// at most turnRate degrees a second; it moves at speed units a second
// along its z angle. A disabled follower unlinks itself from both
// neighbours.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct ChainFollower_o;
struct ChainSpawner_o;

VO_MANAGED_CLASS(ChainFollower, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, ChainFollower_o*, ahead),
    FIELD(Public | NonSerialized, ChainFollower_o*, behind),
    FIELD(Public | NonSerialized, ChainSpawner_o*, path),
    FIELD(Public | NonSerialized, int32_t, waypointIndex),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, float, turnRate, 720.0f),
    FIELD(Public, float, speed, 10.0f),
    FIELD(Public, float, reachRadius, 0.5f),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, FollowPath, ()),
    METHOD(Public, void, MoveForward, ()),
    METHOD(Public, void, SteerTo, (DorodEngine::Vector3_v point)));

using WaypointList = vo::List<DorodEngine::Transform_o*>;

VO_MANAGED_CLASS(ChainSpawner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, WaypointList*, waypoints),
    FIELD(Public | NonSerialized, GameTimer_o*, timer, vo::New<GameTimer_o>()),
    FIELD(Public | NonSerialized, ChainFollower_o*, last),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    // Null outside 0..count - 1 (and without a list).
    METHOD(Public, DorodEngine::Transform_o*, GetWaypoint, (int32_t index)),
    METHOD(Public, void, Spawn, (int32_t tick)));
} // namespace SpaceShooter
