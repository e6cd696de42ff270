// SpaceShooter.SoundEmitter: owns one GameSound for a fixed event path and
// lives on a child object of whatever makes the sound, so that the sound
// follows that object. A least form over the least GameAudio:
//
// - Attach(parent, path), static: the emitter already on the parent's
//   object or its active children (FindInChildren); else none for a null or
//   empty path; else a new child object "Sound Emitter" of the parent
//   (world placement kept: it sits at the world origin until its owner
//   places it) with an emitter made for the path;
// - Awake caches the own transform; Init(path) makes the sound through the
//   GameAudio singleton when one exists, following cachedTransform;
// - Play starts the sound and counts the start (playCount); Replay plays it
//   again (counted too);
// - on disable Stop (a fade-out, freed by the manager 2 s of game time
//   later), on destroy Release (cut and freed at once); only while a
//   GameAudio exists; either way the emitter drops the sound.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SoundEmitter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameSound_o*, sound),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Public | NonSerialized, int32_t, playCount),
    STATIC_METHOD(Public, SoundEmitter_o*, Attach, (DorodEngine::Transform_o * parent, vo::Vo2ZozString* path)),
    STATIC_METHOD(Public, SoundEmitter_o*, FindInChildren, (DorodEngine::Transform_o * transform)),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, Init, (vo::Vo2ZozString * path)),
    METHOD(Public, void, Play, ()),
    METHOD(Public, void, Replay, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, Release, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, OnDestroy, ()));
} // namespace SpaceShooter
