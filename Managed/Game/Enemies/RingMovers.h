// The ring movers: small scripted movers of enemies and their shots in the
// tube. Each begins its motion on the object pool's spawn message (OnSpawned)
// and, when it was placed in a scene instead, at start; the laws run in
// Update on scaled game time.
//
// - ZigzagDiver (moves its entity's TubeCoord): begins at depth 25.446903 and
//   radius 2.7, direction -1, no bounces, and retargets. Retarget: the
//   retarget sound; the target angle becomes the first unit's angle about the
//   axis (kept without one); s = Sign(DeltaAngle(angle, target)) and, with
//   k = retarget count mod 7, target = angle + s x (+60 for k 1, 5, 6; -60
//   for k 0, 2, 3, 4). A frame turns the angle towards the target at
//   100 degrees/s; only once it is there the depth moves by direction x depth
//   speed x dt x (1.8 + 13.4 x min(|depth / 16.964602 / 1.5|, 1)). Every 1.2 s
//   it retargets and tests its bounces: coming out (direction < 0) at depth
//   <= 0 it turns back while bounces are left; going in at depth >= 3.3929203
//   it turns out again.
// - ChordShooter (its own transform in the rim plane): runs along 160-degree
//   chords of the rim at 1 unit/s, from centre + 80 to centre - 80 (centre
//   90 at first, 160 less after each chord: a nine-pointed star), its z turn
//   easing towards centre - 90 at 60 degrees/s; a shot every 0.5 s.
// - TrackingShooter: starts on the rim at 170 degrees; while the first unit
//   is active on its layer it moves towards the unit's place 1.5 s ahead at
//   3 units/s, turning towards its present place (factor 0.5); a shot every
//   0.5 s with or without a unit.
//   Both shooters spawn shotPrefab through the object pool with a set-up
//   that runs before the shot's own spawn message: the shooter's parent, the
//   muzzle's position and rotation (the tracking shooter's turned a further
//   90 degrees).
// - RimShot, RimShotTwin: from position p along d = (cos z, sin z, 0) to the
//   far crossing of the ray with the rim circle (p + 10 m d when the ray
//   misses, m = dot(d, -p)), worked out again on each spawn message, at 2
//   units/s; once there it lingers 1 s, then runs its entity's death action
//   and leaves play without dying.
// - StarWanderer: turns at 240 degrees/s towards its aim point on the rim and
//   goes forward at 1 unit/s; within 0.5 of it the aim moves 170 degrees on.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

// The cached transform and the begin-once-a-life messages every mover shares.
#define DOROD_RING_MOVER_LIFE                                                    \
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform), \
    FIELD(Private | NonSerialized, bool, begun),                                \
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()), \
    METHOD(Private, void, Start, ()),                                           \
    METHOD(Private, void, OnSpawned, ()),                                       \
    METHOD(Private, void, OnDisable, ()),                                       \
    METHOD(Public, void, Begin, ()),                                            \
    METHOD(Private, void, Update, ())

namespace SpaceShooter
{
VO_MANAGED_CLASS(ZigzagDiver, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, float, direction, -1.0f),
    FIELD(Public | NonSerialized, float, depthSpeed, 1.0f),
    FIELD(Public, int32_t, maxBounces),
    FIELD(Public | NonSerialized, int32_t, bounceCount),
    FIELD(Public, vo::Vo2ZozString*, retargetSound),
    FIELD(Public | NonSerialized, float, lastRetargetTime),
    FIELD(Public | NonSerialized, float, targetAngle),
    FIELD(Public | NonSerialized, int32_t, retargetCount),
    DOROD_RING_MOVER_LIFE,
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Retarget, ()),
    // The retarget offset for a retarget count: +60 or -60 degrees.
    STATIC_METHOD(Public, float, RetargetOffset, (int32_t count)));

VO_MANAGED_CLASS(ChordShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, muzzle),
    FIELD(Public | NonSerialized, float, centreAngle),
    FIELD(Public | NonSerialized, TubeCoord_v, coord),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, startPoint),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, endPoint),
    FIELD(Public | NonSerialized, float, lastShotTime),
    DOROD_RING_MOVER_LIFE,
    METHOD(Public, void, Shoot, ()),
    METHOD(Public, void, SetUpShot, (DorodEngine::GameObject_o * shot)),
    // The rim point at angle, projected.
    METHOD(Private, DorodEngine::Vector3_v, RimPoint, (float angle)));

VO_MANAGED_CLASS(TrackingShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, DorodEngine::GameObject_o*, muzzle),
    FIELD(Public | NonSerialized, TubeCoord_v, coord),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, startPoint),
    FIELD(Public | NonSerialized, float, lastShotTime),
    DOROD_RING_MOVER_LIFE,
    METHOD(Public, void, Shoot, ()),
    METHOD(Public, void, SetUpShot, (DorodEngine::GameObject_o * shot)));

#define DOROD_RIM_SHOT_MEMBERS                                                   \
    FIELD(Public | NonSerialized, GameEntity_o*, entity),                        \
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, targetPoint),          \
    FIELD(Public | NonSerialized, float, lingerTime),                            \
    DOROD_RING_MOVER_LIFE,                                                       \
    METHOD(Private, void, Awake, ())

VO_MANAGED_CLASS(RimShot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    DOROD_RIM_SHOT_MEMBERS,
    // Where a shot at p heading along the z turn (degrees) ends: the far
    // crossing with the rim circle, or p + 10 m d when it misses.
    STATIC_METHOD(Public, DorodEngine::Vector3_v, PathEnd, (DorodEngine::Vector3_v p, float z)));

VO_MANAGED_CLASS(RimShotTwin, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    DOROD_RIM_SHOT_MEMBERS);
#undef DOROD_RIM_SHOT_MEMBERS

VO_MANAGED_CLASS(StarWanderer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, aimAngle),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, aimPoint),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter

#undef DOROD_RING_MOVER_LIFE
