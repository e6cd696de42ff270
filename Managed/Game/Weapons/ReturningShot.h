// SpaceShooter.ReturningShot: a pooled shot that leaves its owner ship,
// bends towards where the ship will be (the pull w = clamp01(|p - s| / 3 -
// 0.2): none within 0.6 units, full beyond 3.6), turns back after its range,
// blending into the way to the ship at 1.5 times its speed by twice the
// range, and is released within 0.2 units of the ship once it has flown its
// range. The owner is the unit behind the pooled object's spawner; once
// the owner is dead the shot flies straight on. Only an object active
// itself and in its hierarchy moves.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ReturningShot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, ownTransform),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, direction),
    FIELD(Public | NonSerialized, float, speed),
    FIELD(Public | NonSerialized, float, range),
    FIELD(Public | NonSerialized, float, travelled),
    FIELD(Public | NonSerialized, GameUnit_o*, owner),
    FIELD(Public | NonSerialized, bool, homing),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Launch, (float x, float y, float z, float angle, float shotSpeed, float shotRange)),
    METHOD(Public, void, CheckOwner, ()),
    METHOD(Public, void, Steer, ()),
    METHOD(Public, void, Move, ()),
    METHOD(Public, void, CheckDone, ()));
} // namespace SpaceShooter
