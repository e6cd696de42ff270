// The guns behind IWeapon.
//
// SpaceShooter.WeaponTrigger: turns a stream of per-frame Fire calls into a
//   press (onStart), shots at `rate` a second (onShot, whose last
//   subscriber's answer Fire returns; false without one) and a release
//   (onStop). The first call of a press starts it: with firstDelay > 0 the
//   first shot comes when the delay has passed, else the cooldown restarts
//   (a press cannot shoot before the last press's cooldown has run out; a
//   due one shoots on the very call). Each shot adds the interval to the
//   last shot time, one shot a call at most; a rate of 0 or less shoots on
//   every call. A frame without a call ends the press (checked in the late
//   update, after the scripts' calls); disabling ends it too. The target
//   forms pass mode Target for a live target, else None; the point forms
//   Position.
// SpaceShooter.WeaponSet: the IWeapon of each active direct child at start,
//   all fired by one call (true when any shot; every member is called);
//   with autoFire it fires itself every frame. Its last shot time is its
//   first member's (0 without), written to all.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Managed/Game/Weapons/ShotCooldown.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
// (FireMode mode, owner, target, position, value) -> shot made.
VO_MANAGED_DELEGATE(ValueCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    bool(int32_t, DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, DorodEngine::Vector3_v,
                         float));
VO_MANAGED_DELEGATE(TriggerCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());

VO_MANAGED_CLASS(WeaponTrigger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    FIELD(Public, float, rate, 1.0f),
    FIELD(Public, float, firstDelay),
    FIELD(Public | NonSerialized, TriggerCallback_o*, onStart),
    FIELD(Public | NonSerialized, ValueCallback_o*, onShot),
    FIELD(Public | NonSerialized, TriggerCallback_o*, onStop),
    // The fire handler: 0 none yet, 1 FireAfterDelay, 2 FireAtRate (called
    // directly, not through a delegate).
    FIELD(Private | NonSerialized, int32_t, fireHandler),
    FIELD(Public | NonSerialized, bool, held),
    FIELD(Public | NonSerialized, bool, firing),
    // The cooldown: the last shot's time and the interval in force.
    FIELD(Public | NonSerialized, ShotCooldown_v, cooldown),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    DOROD_WEAPON_FIRE_METHODS,
    METHOD(Public, bool, Fire,
           (int32_t mode, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,
            DorodEngine::Vector3_v position, float value)),
    METHOD(Public, float, GetInterval, ()),
    METHOD(Public, void, ResetCooldown, ()),
    METHOD(Public, void, RaiseStop, ()),
    METHOD(Public, void, StartFiring, ()),
    METHOD(Public, bool, FireAfterDelay,
           (int32_t mode, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,
            DorodEngine::Vector3_v position, float value)),
    METHOD(Public, bool, FireAtRate,
           (int32_t mode, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,
            DorodEngine::Vector3_v position, float value)),
    METHOD(Public, void, CheckRelease, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Private, void, OnDisable, ()));

VO_MANAGED_CLASS(WeaponSet, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    FIELD(Public | NonSerialized, vo::List<DorodEngine::Component_o*>*, weapons),
    FIELD(Public, bool, autoFire),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    DOROD_WEAPON_FIRE_METHODS);
} // namespace SpaceShooter
