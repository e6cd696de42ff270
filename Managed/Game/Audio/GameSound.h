// SpaceShooter.GameSound: one sound event instance made by
// GameAudio::CreateSound. A least form until the game's sound: it keeps its
// event path, whether it plays and its last parameter value; Play, Stop and
// SetParameter each write one line to the game log.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameSound, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, path),
    FIELD(Public, bool, playing),
    FIELD(Public, bool, released),
    FIELD(Public, float, lastValue),
    METHOD(Public, void, Play, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, SetParameter, (vo::Vo2ZozString * name, float value)),
    // The object whose position the sound follows (null: none). Play notes
    // the start with the audio manager (GameAudio::NoteStart); Stop lets it
    // fade and StopImmediately cuts it, both clearing the playing flag;
    // Release ends the instance for good.
    FIELD(Public, vo::Vo2ZozObject*, follow),
    METHOD(Public, void, StopImmediately, ()),
    METHOD(Public, void, Release, ()));
} // namespace SpaceShooter
