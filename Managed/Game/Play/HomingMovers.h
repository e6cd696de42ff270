// The game's homing and seeking movers.
//
// SpaceShooter.HomingMissile: flies along its facing, speeding up from
// startSpeed to maxSpeed and turning faster from startTurnRate to
// maxTurnRate over its first unit of scaled time (timeScalePercent 100: one
// unit a second), turning towards targetPoint by at most turnRate a unit
// (for turnTime units; 0 or less: always); it finishes on arriving within
// arriveDistance or after lifetime units, and its pooled object is
// released. The release tells hitHandler and spawns effectPrefab where the
// missile ended, handing the effect the owner link of the missile's owner.
// Every life (each enable: the object is pooled) starts afresh.
//
// SpaceShooter.TimedRelease: releases its pooled object lifetime seconds
// after each enable.
//
// SpaceShooter.TargetSeeker: drives its entity towards a live player unit
// (UnitRegistry::FindFirst): a target is kept for 3 s after each enable,
// then picked again every frame, and a dead one is replaced at once. With
// a live target it turns at most 2 degrees a second towards it and moves 2
// units a second along its facing (its z angle - 90); without, 1 a second.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Entity/HitHandler.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(HomingMissile, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, targetPoint),
    FIELD(Public, HitHandler_o*, hitHandler),
    FIELD(Public, float, lifetime, 2.0f),
    FIELD(Public, float, startSpeed, 2.0f),
    FIELD(Public, float, maxSpeed, 5.0f),
    FIELD(Public, float, startTurnRate, 60.0f),
    FIELD(Public, float, maxTurnRate, 180.0f),
    FIELD(Public, float, turnTime),
    FIELD(Public, float, arriveDistance, 0.1f),
    FIELD(Public | NonSerialized, float, lifeElapsed),
    FIELD(Public | NonSerialized, float, speed),
    FIELD(Public | NonSerialized, float, turnRate),
    FIELD(Public | NonSerialized, float, turnElapsed),
    FIELD(Public, float, timeScalePercent, 100.0f),
    FIELD(Public | NonSerialized, bool, finished),
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    FIELD(Public, DorodEngine::GameObject_o*, effectPrefab),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Move, ()),
    METHOD(Public, void, OnReleased, ()),
    METHOD(Public, void, Explode, ()));

VO_MANAGED_CLASS(TimedRelease, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, lifetime),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, PooledObject_o*, pooled),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()));

VO_MANAGED_CLASS(TargetSeeker, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, GameUnit_o*, target),
    FIELD(Public | NonSerialized, float, enableTime),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, AcquireTarget, ()));
} // namespace SpaceShooter
