// SpaceShooter.GameSound: one sound event instance made by
// GameAudio::CreateSound. A least form until the game's sound: it keeps its
// event path, whether it plays and its last parameter value; Play, Stop and
// SetParameter each write one line to the game log.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
// The sound's one-flag notification.
VO_MANAGED_DELEGATE(SoundFlagCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(bool));

VO_MANAGED_CLASS(GameSound, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, path),
    FIELD(Public, bool, playing),
    FIELD(Public, bool, released),
    FIELD(Public, float, lastValue),
    METHOD(Public, void, Play, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, SetParameter, (vo::Vo2ZozString * name, float value)),
    // Fades: FadeParameter(name, duration, from, to) sets from at once and
    // moves to the end value linearly over duration seconds of unscaled time
    // (one fade at a time; GetParameter reads a parameter's value now);
    // SetParameter of the fading parameter cancels the fade. One line to the
    // game log each.
    FIELD(Public, vo::Vo2ZozString*, fadeName),
    FIELD(Public, float, fadeFrom),
    FIELD(Public, float, fadeTo),
    FIELD(Public, float, fadeStart),
    FIELD(Public, float, fadeDuration),
    FIELD(Public, vo::Vo2ZozString*, lastName),
    FIELD(Public | NonSerialized, SoundFlagCallback_o*, onFlag),
    METHOD(Public, void, FadeParameter, (vo::Vo2ZozString * name, float duration, float from, float to)),
    METHOD(Public, float, GetParameter, (vo::Vo2ZozString * name)),
    METHOD(Public, void, NotifyFlag, (bool flag)),
    // The object whose position the sound follows (null: none). Play notes
    // the start with the audio manager (GameAudio::NoteStart); Stop lets it
    // fade and StopImmediately cuts it, both clearing the playing flag;
    // Release ends the instance for good.
    FIELD(Public, vo::Vo2ZozObject*, follow),
    METHOD(Public, void, StopImmediately, ()),
    METHOD(Public, void, Release, ()));
} // namespace SpaceShooter
