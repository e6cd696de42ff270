// What hangs on a WeaponTrigger's events (the trigger of `source`, its own
// object when none is set; without a trigger there it stays silent). Its
// handlers are added at start, never removed.
//
// SpaceShooter.MuzzleFlash: its flash (an instance of flashPrefab under its
//   own transform, inactive until a flash) shows at a press and a shot
//   unless a flash is running: over 0.15 s its scale falls from 1 to 0.2,
//   where it stays until the next shot or the press's end hides it.
// SpaceShooter.WeaponLoopSound: a sound instance of soundPath started with
//   each press; the press's end sets its parameter to the stop value (the
//   event ends itself) or, without a parameter name, stops it. Released
//   when the component goes.
// SpaceShooter.WeaponShotSound: soundPath played at each shot.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

// The three trigger handlers of an attachment.
#define DOROD_TRIGGER_HANDLERS                                                                                   \
    METHOD(Public, void, OnTriggerStart, ()),                                                                    \
    METHOD(Public, bool, OnTriggerShot,                                                                          \
           (int32_t mode, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,                   \
            DorodEngine::Vector3_v position, float value)),                                                      \
    METHOD(Public, void, OnTriggerStop, ())

namespace SpaceShooter
{
VO_MANAGED_CLASS(SoundParameterSetting, vo::Object_o, kGameAssembly, "SpaceShooter",
                 vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, vo::Vo2ZozString*, name),
    FIELD(Public, float, startValue),
    FIELD(Public, float, stopValue));

VO_MANAGED_CLASS(MuzzleFlash, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, source),
    FIELD(Public, DorodEngine::GameObject_o*, flashPrefab),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, flash),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, flashStart),
    FIELD(Public | NonSerialized, bool, flashing),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    DOROD_TRIGGER_HANDLERS,
    METHOD(Public, void, BeginFlash, ()),
    METHOD(Public, void, UpdateFlash, ()));

VO_MANAGED_CLASS(WeaponLoopSound, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, source),
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Public | NonSerialized, GameSound_o*, sound),
    FIELD(Public, SoundParameterSetting_o*, parameter),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnDestroy, ()),
    DOROD_TRIGGER_HANDLERS);

VO_MANAGED_CLASS(WeaponShotSound, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, source),
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    METHOD(Private, void, Start, ()),
    DOROD_TRIGGER_HANDLERS);
} // namespace SpaceShooter
