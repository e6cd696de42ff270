// Four small movers and drawers of the tube.
//
// SpaceShooter.FlyAwayEffect: Launch sends the object off down the tube:
//   speed from 0, growing 3 a second, its spin pivot turning speed x 100
//   degrees a second; at world z 100 or more it stops and is switched off.
// SpaceShooter.CurveRunner: Begin puts its entity on the rim (radius 2.7)
//   and runs its path from the entity's angle, placing the entity with
//   rotation and firing its weapon every frame (the weapon decides when a
//   shot is due) until the path is finished, where the entity stays.
// SpaceShooter.ArcLine: an arc of the circle of radius r centred at local
//   (0, r, 0), so through its parent's origin, drawn by its line renderer
//   (60 points from angle b to just short of c) with a matching trigger edge
//   collider dealing 1; equal angles hide both. The line's width follows
//   the projection's scale at its depth (x 0.5). As an owner link it answers
//   state 1 and passes on the owner it was given.
// SpaceShooter.ArcShield: owns an ArcLine made from its prefab; Trigger
//   (at most once a second) opens it by maxHalfAngle a second for one
//   second, then it closes by 10 degrees a second for the next; later it
//   rests as it is.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/LineRenderer.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/EdgeCollider2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tube/CurveUtil.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using ArcPoints = vo::Array<DorodEngine::Vector2_v>;

VO_MANAGED_CLASS(FlyAwayEffect, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, spinPivot),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, acceleration),
    FIELD(Public | NonSerialized, float, speed),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, Launch, ()),
    METHOD(Public, void, BeginFlight, ()),
    METHOD(Public, void, Fly, ()));

VO_MANAGED_CLASS(CurveRunner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public, CurveUtil_o*, path),
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Public, void, StartPath, ()),
    METHOD(Public, void, Run, ()));

VO_MANAGED_CLASS(ArcLine, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEntityLink_o),
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, ownerLink),
    FIELD(Public | NonSerialized, DorodEngine::LineRenderer_o*, line),
    FIELD(Public | NonSerialized, DorodEngine::EdgeCollider2D_o*, edge),
    FIELD(Public | NonSerialized, ArcPoints*, points),
    METHOD(Public, void, SetOwner, (vo::Vo2ZozObject * owner)),
    METHOD(Public, vo::Vo2ZozObject*, GetOwner, ()),
    METHOD(Public, int32_t, GetState, ()),
    METHOD(Public, DorodEngine::GameObject_o*, GetGameObject, ()),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnContact, (DorodEngine::GameObject_o * own, DorodEngine::GameObject_o* other, int32_t amount)),
    METHOD(Public, void, UpdateWidth, (float z)),
    METHOD(Public, void, Show, (float r, float b, float c)));

VO_MANAGED_CLASS(ArcShield, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, arcPrefab),
    FIELD(Public | NonSerialized, ArcLine_o*, arc),
    FIELD(Public, float, maxHalfAngle, 200.0f),
    FIELD(Public | NonSerialized, float, halfAngle),
    FIELD(Public | NonSerialized, float, lastTriggerTime),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, float, get_LastTriggerTime, ()),
    METHOD(Public | SpecialName, void, set_LastTriggerTime, (float value)),
    METHOD(Public, bool, Trigger, (DorodEngine::GameObject_o * owner)),
    CPP(void Redraw();));
} // namespace SpaceShooter
