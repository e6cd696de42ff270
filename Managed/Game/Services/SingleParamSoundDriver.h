// SpaceShooter.SingleParamSoundDriver: drives one looping sound event
// through a small state, one parameter (paramName) of it. Game code writes
// requestedState (or calls the switches); each frame a change is applied
// once:
//
//   0 stop, and the object destroyed 3 s of unscaled time later
//   1 start: the parameter 0.1, stored level 0.2, play
//   2 level 0.02    4 level 0.03    5 level 0.04    6 level 0.05
//   7 level 0.07 (stored as 0.04)   8 fade 0.5 to 0.8 over 0.6 s
//   9, 11 back to the stored level  10 the parameter 0.3
//   3 and others: nothing
//
// SetLevel(x) sets the parameter and stores x, except 0.06 stored as 0.02
// and 0.07 as 0.04. Without a sound (sound disabled) every sound step is
// skipped; the states and the countdown still run.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SingleParamSoundDriver, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Public | NonSerialized, GameSound_o*, sound),
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, paramName, vo::StringNew("Intensity")),
    FIELD(Public | NonSerialized, float, storedLevel),
    FIELD(Public | NonSerialized, int32_t, requestedState),
    FIELD(Public | NonSerialized, int32_t, appliedState),
    FIELD(Public | NonSerialized, float, expireCountdown),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Initialise, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, Release, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, ApplyIfChanged, ()),
    METHOD(Public, void, Apply, (int32_t state)),
    METHOD(Public, void, StopAndExpire, ()),
    METHOD(Public, void, SetLevel, (float x)),
    METHOD(Public, void, OnSoundFlag, (bool flag)),
    METHOD(Public, void, SetRaised, (bool on)),
    METHOD(Public, void, SetSwell, (bool on)),
    METHOD(Public, void, SetLevelFive, ()),
    METHOD(Public, void, SwellDirect, (bool on)),
    METHOD(Public, void, RaiseDirect, (bool on)),
    METHOD(Private, void, SetParam, (vo::Vo2ZozString * name, float value)),
    METHOD(Private, void, FadeParam, (vo::Vo2ZozString * name, float duration, float from, float to)));
} // namespace SpaceShooter
