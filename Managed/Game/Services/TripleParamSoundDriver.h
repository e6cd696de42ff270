// SpaceShooter.TripleParamSoundDriver: the three-parameter sibling of
// SingleParamSoundDriver (level paramA, pulse paramB, accent paramC):
//
//   0 stop, destroyed 3 s of unscaled time later
//   1 start: stored 0; A 0, B 0; play; restore mode 2
//   2 stored 0.26; A fades 0.26 to 0.5 over 0.6 s; B 0; restore mode 2
//   3 B fades 0.1 to 0.4 over 2 s      4 B 0
//   5 stored 0.95; A 0.95; B 0; restore mode 5
//   7 C fades 0.5 to 0.8 over 0.6 s    8 C 0
//   9 A fades 0.51 to 0.75 over 0.6 s
//   10 restore: state 5 again in mode 5, state 2 in mode 2, else the
//      stored level
//   6, 11 and above: nothing
//
// The restore mode is kept also without a sound.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(TripleParamSoundDriver, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Public | NonSerialized, GameSound_o*, sound),
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, paramA, vo::StringNew("Level")),
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, paramB, vo::StringNew("Pulse")),
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, paramC, vo::StringNew("Intensity")),
    FIELD(Public | NonSerialized, float, storedLevel),
    FIELD(Public | NonSerialized, int32_t, requestedState),
    FIELD(Public | NonSerialized, int32_t, appliedState),
    FIELD(Public | NonSerialized, int32_t, restoreMode, 2),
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
    METHOD(Public, void, SetLift, (bool on)),
    METHOD(Public, void, SetAccent, (bool on)),
    METHOD(Public, void, Rise, ()),
    METHOD(Public, void, PulseUp, ()),
    METHOD(Public, void, PulseOff, ()),
    METHOD(Public, void, Peak, ()),
    METHOD(Public, void, AccentDirect, (bool on)),
    METHOD(Public, void, LiftDirect, (bool on)),
    METHOD(Public, void, Restore, ()),
    METHOD(Private, void, SetParam, (vo::Vo2ZozString * name, float value)),
    METHOD(Private, void, FadeParam, (vo::Vo2ZozString * name, float duration, float from, float to)));
} // namespace SpaceShooter
