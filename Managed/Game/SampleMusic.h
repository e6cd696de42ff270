// SpaceShooter.SampleMusic: the sample's audio target, the component of the
// audio prefab's target prefabs (GameAudio::SetTarget): one sustained music
// event (musicPath) made when it starts and played at once, with the
// event's "stage" parameter at stage (plus one while the second flag is
// set: a boss). ApplyValue(0) stops the music with its fade-out and any
// other code plays it again (the parameter at stage + code - 1); the first
// flag set (the run is over) stops it and plays endPath once. Once the
// manager holds another target it destroys its object, giving its sound
// back.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SampleMusic, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IAudioTarget_o),
    FIELD(Public, vo::Vo2ZozString*, musicPath),
    FIELD(Public, vo::Vo2ZozString*, endPath),
    FIELD(Public, float, stage),
    FIELD(Public | NonSerialized, GameSound_o*, sound),
    FIELD(Public | NonSerialized, bool, boss),
    STATIC_FIELD(Public, vo::Vo2ZozString*, kStageParameter, VO_LITERAL("stage")),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, ApplyValue, (int32_t code)),
    METHOD(Public, void, Signal, ()),
    METHOD(Public, void, SetFlagA, (bool flag)),
    METHOD(Public, void, SetFlagB, (bool flag)),
    CPP(void PlayAt(float value);));
} // namespace SpaceShooter
