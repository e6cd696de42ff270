// Samples.AmbienceDirector: the level's ambience. On start its mixer goes
// to the normal snapshot at once (a run after a game over begins loud) and
// it listens for the unit registry's game over. At game over it logs
// "AmbienceDirector: game over, the sting plays and the ambience goes quiet",
// moves the mixer to the quiet snapshot over quietTime seconds and switches
// on the sting object (inactive in the scene; its source plays on awake and
// sends into the rumble's ducking). Its object then outlives the scene load
// until the sting source has stopped, and goes, the mixer back at the
// normal snapshot. Without a registry it only sets the normal snapshot.
#pragma once

#include "Managed/DorodEngine/AudioModule/AudioMixer.h"
#include "Managed/DorodEngine/AudioModule/AudioSource.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameOverCallback.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace Samples
{
VO_MANAGED_CLASS(AmbienceDirector, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "Samples", vo::kClassPublic,
    FIELD(Public, DorodEngine::AudioMixerSnapshot_o*, normal),
    FIELD(Public, DorodEngine::AudioMixerSnapshot_o*, quiet),
    FIELD(Public, float, quietTime, 0.5f),
    FIELD(Public, DorodEngine::AudioSource_o*, sting),
    FIELD(Private | NonSerialized, SpaceShooter::UnitRegistry_o*, m_Registry),
    FIELD(Private | NonSerialized, SpaceShooter::GameOverCallback_o*, m_OnGameOver),
    FIELD(Private | NonSerialized, bool, m_StingStarted),
    FIELD(Private | NonSerialized, int32_t, m_StingFrames),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, OnGameOver, ()));
} // namespace Samples
