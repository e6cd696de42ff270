// SpaceShooter.GameAudio: the audio manager (a singleton through
// Singleton<T>). A least form until the game's sound: the enable flag, the
// current target (its object and its IAudioTarget component, set with
// SetTarget) and the four calls that reach the target; each does nothing
// unless sound is enabled and a target is set.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameAudio, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, soundEnabled, true),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, targetObject),
    // The IAudioTarget component of targetObject.
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, target),
    // The player's audio settings (volumes in percent, 100 full), which the
    // data service applies after loading and reads back before each save.
    FIELD(Public | NonSerialized, bool, settingsFlag),
    FIELD(Public | NonSerialized, int32_t, firstVolume, 100),
    FIELD(Public | NonSerialized, int32_t, secondVolume, 100),
    // Makes target (a component implementing IAudioTarget, or null) the
    // current target.
    METHOD(Public, void, SetTarget, (vo::Vo2ZozObject * component)),
    METHOD(Public, bool, HasTarget, ()),
    METHOD(Public, void, ApplyValueToTarget, (int32_t code)),
    METHOD(Public, void, SignalTarget, ()),
    METHOD(Public, void, SetTargetFlagA, (bool flag)),
    METHOD(Public, void, SetTargetFlagB, (bool flag)));
} // namespace SpaceShooter
