// A unit's events wired to its effects and drops.
//
// SpaceShooter.HitDropper: on each hit of the ProjectileSource on its object,
// asks its item dropper for a drop where the hit object stands (false, and
// no drop, without a dropper or a hit object); a drop made is logged
// ("HitDropper: Ship Gun Barrel drops Option Satellite(Clone) where it hit
// Raider(Clone)").
//
// SpaceShooter.EffectRelay: at start an inactive copy of effectPrefab under
// the director's spawn root, at this object's place; the source's begin
// and end start and stop its IUnitEffect here, and a hit object's
// IEffectValue is handed on to the copy's. The copy goes with the relay.
//
// SpaceShooter.TriggeredEffect: the same copy, whose effect runs exactly as
// long as Trigger is called every frame (before its Update, or continuous
// is set): it begins on the first triggered frame and ends in the first
// Update without a trigger.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Effects/IUnitEffect.h"
#include "Managed/Game/Enemies/ItemDropper.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Weapons/ProjectileSource.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(HitDropper, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ItemDropper_o*, drops),
    FIELD(Public | NonSerialized, ProjectileSource_o*, source),
    METHOD(Private, void, Start, ()),
    METHOD(Public, bool, OnHit, (vo::Vo2ZozObject * sender, DorodEngine::GameObject_o* hitObject)));

VO_MANAGED_CLASS(EffectRelay, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, effectPrefab),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, effectInstance),
    FIELD(Public | NonSerialized, IUnitEffect_o*, effect),
    FIELD(Public | NonSerialized, IEffectValue_o*, effectValue),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnBegin, ()),
    METHOD(Public, bool, OnHit, (vo::Vo2ZozObject * sender, DorodEngine::GameObject_o* hitObject)),
    METHOD(Public, void, OnEnd, ()),
    // The inactive copy of prefab under the spawn root at at's place (null
    // for a null or destroyed prefab).
    STATIC_METHOD(Public, DorodEngine::GameObject_o*, MakeEffectCopy,
                  (DorodEngine::GameObject_o * prefab, DorodEngine::Transform_o* at)));

VO_MANAGED_CLASS(TriggeredEffect, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, effectPrefab),
    FIELD(Public | NonSerialized, IUnitEffect_o*, effect),
    FIELD(Public | NonSerialized, bool, pulse),
    FIELD(Public | NonSerialized, bool, playing),
    FIELD(Public, bool, continuous),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, bool, Trigger, ()),
    // The same, for callers that name the object that triggers it.
    METHOD(Public, bool, Trigger, (DorodEngine::GameObject_o * from)));
} // namespace SpaceShooter
