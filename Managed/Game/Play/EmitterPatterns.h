// The attack patterns of orbit units: they fly in from depth on their
// orbit (distance 2.7, from depth 25.446903) while alternating two firing
// points (IWeapon's Fire(owner), the points' emitters).
//
// SpaceShooter.TwinEmitterPattern: every interval seconds the turn passes
// between point A and point B; B fires only while the unit's leader (the
// member it follows in its chain, else its chain's head) lives: the
// leader's end, or the unit's own, leaves A alone. Depth falls 2 a second.
//
// SpaceShooter.CyclingEmitterPattern: the A phase lasts min(interval,
// phaseALimit), the other interval; B fires whenever its turn flag is up,
// independently of A. Extra points fire in windows: first for window
// seconds after firstDelay, then in the last window seconds of every
// period + window. The unit turns turnSpeed degrees a second and falls
// depthSpeed a second; a loop sound under its parent follows its depth.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/SoundEmitter.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TwinEmitterPattern, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public, DorodEngine::GameObject_o*, pointA),
    FIELD(Public, DorodEngine::GameObject_o*, pointB),
    FIELD(Public, float, interval),
    FIELD(Public | NonSerialized, IWeapon_o*, emitterA),
    FIELD(Public | NonSerialized, IWeapon_o*, emitterB),
    FIELD(Public | NonSerialized, float, lastToggle),
    FIELD(Public | NonSerialized, bool, useA),
    FIELD(Public | NonSerialized, bool, useB),
    FIELD(Public | NonSerialized, bool, linked),
    FIELD(Public | NonSerialized, GameEntity_o*, leader),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnLeaderDeath, (GameEntity_o * dead)),
    METHOD(Public, void, OnEntityEnd, (GameEntity_o * ended)),
    // The leader of an entity: the member ahead of it, else its chain's
    // head (itself at the head).
    STATIC_METHOD(Public, GameEntity_o*, LeaderOf, (GameEntity_o * of)),
    // The orbit start of both patterns: distance 2.7, depth 25.446903, placed.
    STATIC_METHOD(Public, void, PlaceAtEntry, (GameEntity_o * of, DorodEngine::Transform_o* at)));

VO_MANAGED_CLASS(ExtraEmitPoint, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, DorodEngine::GameObject_o*, point),
    FIELD(Public, float, firstDelay),
    FIELD(Public, float, window),
    FIELD(Public, float, period),
    FIELD(Public | NonSerialized, float, remaining),
    FIELD(Public | NonSerialized, IWeapon_o*, emitter));

using ExtraEmitPointArray = vo::Array<ExtraEmitPoint_o*>;

VO_MANAGED_CLASS(CyclingEmitterPattern, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public, DorodEngine::GameObject_o*, pointA),
    FIELD(Public, DorodEngine::GameObject_o*, pointB),
    FIELD(Public, float, interval),
    FIELD(Public, float, phaseALimit),
    FIELD(Public, float, depthSpeed, 5.0f),
    FIELD(Public, float, turnSpeed),
    FIELD(Public, ExtraEmitPointArray*, extraPoints),
    FIELD(Public | NonSerialized, IWeapon_o*, emitterA),
    FIELD(Public | NonSerialized, IWeapon_o*, emitterB),
    FIELD(Public | NonSerialized, float, lastToggle),
    FIELD(Public | NonSerialized, bool, useA),
    FIELD(Public | NonSerialized, bool, useB),
    FIELD(Public | NonSerialized, bool, linked),
    FIELD(Public | NonSerialized, GameEntity_o*, leader),
    FIELD(Public, vo::Vo2ZozString*, loopSound),
    FIELD(Public | NonSerialized, SoundEmitter_o*, sound),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnLeaderDeath, (GameEntity_o * dead)),
    METHOD(Public, void, OnEntityEnd, (GameEntity_o * ended)),
    METHOD(Private, void, KeepSoundAtDepth, ()));
} // namespace SpaceShooter
