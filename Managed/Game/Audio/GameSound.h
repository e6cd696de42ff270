// SpaceShooter.GameSound: the game's handle on one event instance of the
// audio studio (Platform/AudioStudio). GameAudio makes and lists every
// handle and runs its Update each frame; owners start and stop it, set its
// named parameters at once or as fades over unscaled time, and may take
// over its pausing (pauseHandler). A handle that follows a transform takes
// its 3D attributes from it at start and on every update.
//
// instance is the studio instance's address (0 once released); every call
// checks that the studio still knows it, so an instance the studio freed
// (its bank unloaded) acts as none. Parameters found are cached by name
// (misses are looked up again); fades keep one record a parameter.
//
// The game log (GameLog, while the configuration enables it) traces the
// calls that reach the studio: a start as GameAudio::NoteStart's
// "sound <path>", "GameSound: stop <path>", "GameSound: stop now <path>",
// "GameSound: <path> <name> = <value>" and "GameSound: <path> <name> fades
// <from> to <to> over <duration> s".
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
// The pause handler: true to pause, false to resume.
VO_MANAGED_DELEGATE(SoundFlagCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));

// One running fade: the parameter instance's address, the start in unscaled
// seconds, the duration and the two values.
VO_MANAGED_STRUCT(ParameterFade, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, intptr_t, parameter),
    FIELD(Public, float, startTime),
    FIELD(Public, float, duration),
    FIELD(Public, float, from),
    FIELD(Public, float, to));

using ParameterFadeList = vo::List<ParameterFade_v>;
using SoundParameterMap = vo::Dictionary<vo::Vo2ZozString*, intptr_t>;

VO_MANAGED_CLASS(GameSound, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, path),
    FIELD(Public, intptr_t, instance),
    FIELD(Public, bool, autoRelease),
    FIELD(Public, bool, isPlaying),
    FIELD(Public, float, releaseAt, __builtin_inff()),
    FIELD(Public, DorodEngine::Transform_o*, followTransform),
    // The last 3D attributes sent (velocity is never written).
    FIELD(Public, DorodEngine::Vector3_v, position),
    FIELD(Public, DorodEngine::Vector3_v, velocity),
    FIELD(Public, DorodEngine::Vector3_v, forward),
    FIELD(Public, DorodEngine::Vector3_v, up),
    FIELD(Public, SoundParameterMap*, parameters, SoundParameterMap::New()),
    FIELD(Public, ParameterFadeList*, fades, ParameterFadeList::New()),
    FIELD(Public | NonSerialized, SoundFlagCallback_o*, pauseHandler),
    STATIC_METHOD(Public, GameSound_o*, Create, (vo::Vo2ZozString * path)),
    STATIC_METHOD(Public, intptr_t, CreateInstance, (vo::Vo2ZozString * path)),
    STATIC_METHOD(Public, void, ReleaseInstance, (intptr_t instance)),
    METHOD(Public, void, Play, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, StopImmediate, ()),
    METHOD(Public, void, Release, ()),
    METHOD(Public, void, SetPaused, (bool paused)),
    METHOD(Public, void, Apply3DAttributes, (DorodEngine::Transform_o * transform)),
    STATIC_METHOD(Public, intptr_t, FindParameter, (intptr_t instance, vo::Vo2ZozString* name)),
    METHOD(Public, intptr_t, GetParameter, (vo::Vo2ZozString * name)),
    METHOD(Public, void, SetParameter, (vo::Vo2ZozString * name, float value)),
    METHOD(Public, float, GetParameterValue, (vo::Vo2ZozString * name)),
    STATIC_METHOD(Public, void, SetParameterValue, (intptr_t parameter, float value)),
    METHOD(Public, void, FadeParameter, (vo::Vo2ZozString * name, float duration, float from, float to)),
    METHOD(Public, void, CancelFade, (vo::Vo2ZozString * name)),
    METHOD(Public, void, UpdateFades, ()),
    METHOD(Public, void, Update, ()));
} // namespace SpaceShooter
