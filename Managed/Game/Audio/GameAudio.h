// SpaceShooter.GameAudio: the game's one audio manager (a singleton through
// Singleton<T>), over the audio studio (Platform/AudioStudio).
//
// - Start reads the configuration's sound-off flag (soundEnabled is its
//   negation; off, the manager stays inert), adds a StudioListener to its
//   object, loads the audio prefab ("Audio/GameAudio" in the resources) for
//   its GameAudioSettings and runs its StudioBankLoader, and gets the two
//   buses. LoadBank and UnloadBank count a bank's references by name (the
//   file in the Raw folder, as the loader names it).
// - PlaySound(path, follow) plays a tracked, self-releasing sound, skipped
//   when the path started 0.01 s of unscaled time ago or less (the stamp is
//   written only when a handle was made); CreateSound gives the caller an
//   unstarted handle it gives back with ReleaseSound (or StopSound: a
//   fade-out, freed 2 s of game time later). Update sweeps the list from
//   the last index; Flush (on quit and destroy) drops it.
// - PlayOneShot and the seven presets fire events at the world origin.
// - SetMuted stores only while sound is on, the volume setters always.
// - SetTarget(kind) swaps the audio target (target prefab 1 to 3 of the
//   settings), whose IAudioTarget component takes the value, signal and
//   flag calls.
// A path that names no event gives no handle and is logged once.
// The game log (GameLog, while the configuration enables it) traces the
// plays ("GameAudio: play <path>", then "sound <path>" as each start is
// noted), the preset requests, the music kind, the end flag, the mute and
// StopAll.
//
// Tests read the paths started (NoteStart, GetStartedSounds: the last 64;
// PlaySound notes a path it does not hold back, GameSound::Play an owned
// sound's, PlayOneShot its own).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using GameSoundList = vo::List<GameSound_o*>;
using StartedSoundList = vo::List<vo::Vo2ZozString*>;
using SoundStartTimes = vo::Dictionary<vo::Vo2ZozString*, float>;
using BankReferenceCounts = vo::Dictionary<vo::Vo2ZozString*, int32_t>;

// The audio prefab's settings: the three target prefabs and the seven preset
// paths (declared in this order). The banks are its StudioBankLoader's.
VO_MANAGED_CLASS(GameAudioSettings, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, targetPrefab1),
    FIELD(Public, DorodEngine::GameObject_o*, targetPrefab2),
    FIELD(Public, DorodEngine::GameObject_o*, targetPrefab3),
    FIELD(Public, vo::Vo2ZozString*, presetSound2),
    FIELD(Public, vo::Vo2ZozString*, presetSound3),
    FIELD(Public, vo::Vo2ZozString*, presetSound4),
    FIELD(Public, vo::Vo2ZozString*, presetSound5),
    FIELD(Public, vo::Vo2ZozString*, presetSound1),
    FIELD(Public, vo::Vo2ZozString*, presetSound6),
    FIELD(Public, vo::Vo2ZozString*, presetSound7));

VO_MANAGED_CLASS(GameAudio, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, intptr_t, busA),
    FIELD(Public | NonSerialized, intptr_t, busB),
    FIELD(Public | NonSerialized, bool, IsMuted),
    FIELD(Public | NonSerialized, int32_t, Volume1),
    FIELD(Public | NonSerialized, int32_t, Volume2),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, targetObject),
    // The IAudioTarget component of targetObject.
    FIELD(Public | NonSerialized, vo::Vo2ZozObject*, target),
    FIELD(Public | NonSerialized, GameSoundList*, sounds, GameSoundList::New()),
    FIELD(Public | NonSerialized, GameAudioSettings_o*, settings),
    FIELD(Public | NonSerialized, bool, soundEnabled, true),
    FIELD(Public | NonSerialized, SoundStartTimes*, lastStartTimes, SoundStartTimes::New()),
    FIELD(Public | NonSerialized, BankReferenceCounts*, bankReferences, BankReferenceCounts::New()),
    STATIC_FIELD(Public, vo::Vo2ZozString*, kPrefabPath, VO_LITERAL("Audio/GameAudio")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, kBusAPath, VO_LITERAL("bus:/Music")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, kBusBPath, VO_LITERAL("bus:/Sounds")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, kNoTarget, VO_LITERAL("null")),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Flush, ()),
    METHOD(Private, void, OnApplicationQuit, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Private, void, OnApplicationPause, (bool paused)),
    METHOD(Public, void, PlaySound, (vo::Vo2ZozString * path)),
    METHOD(Public, void, PlaySound, (vo::Vo2ZozString * path, DorodEngine::Transform_o* follow)),
    METHOD(Public, GameSound_o*, CreateSound, (vo::Vo2ZozString * path)),
    METHOD(Public, void, StopSound, (GameSound_o * sound)),
    METHOD(Public, void, ReleaseSound, (GameSound_o * sound)),
    METHOD(Public, void, StopAll, ()),
    METHOD(Public, void, PauseAll, (bool paused)),
    METHOD(Public, void, PlayOneShot, (vo::Vo2ZozString * path)),
    METHOD(Public, void, PlayPresetSound1, ()),
    METHOD(Public, void, PlayPresetSound2, ()),
    METHOD(Public, void, PlayPresetSound3, ()),
    METHOD(Public, void, PlayPresetSound4, ()),
    METHOD(Public, void, PlayPresetSound5, ()),
    METHOD(Public, void, PlayPresetSound6, ()),
    METHOD(Public, void, PlayPresetSound7, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_PresetSound7Path, ()),
    METHOD(Public, void, LoadBank, (vo::Vo2ZozString * bank)),
    METHOD(Public, void, UnloadBank, (vo::Vo2ZozString * bank)),
    // References the bank's name holds (0 when not loaded).
    METHOD(Public, int32_t, GetBankLoads, (vo::Vo2ZozString * bank)),
    METHOD(Public, void, SetMuted, (bool muted)),
    METHOD(Public, void, SetVolume1, (int32_t volume)),
    METHOD(Public, void, SetVolume2, (int32_t volume)),
    METHOD(Public, int32_t, GetVolume1, ()),
    METHOD(Public, int32_t, GetVolume2, ()),
    METHOD(Public | SpecialName, bool, get_IsMuted, ()),
    METHOD(Public, void, SetTarget, (int32_t kind)),
    METHOD(Public, bool, HasTarget, ()),
    METHOD(Public, void, ApplyValueToTarget, (int32_t code)),
    METHOD(Public, void, SignalTarget, ()),
    METHOD(Public, void, SetTargetFlagA, (bool flag)),
    METHOD(Public, void, SetTargetFlagB, (bool flag)),
    // Set-up logs a missing audio prefab once.
    FIELD(Private | NonSerialized, bool, missingPrefabLogged),
    STATIC_FIELD(Public, StartedSoundList*, startedSounds),
    STATIC_METHOD(Public, void, NoteStart, (vo::Vo2ZozString * path)),
    STATIC_METHOD(Public, StartedSoundList*, GetStartedSounds, ()),
    STATIC_METHOD(Public, void, ClearStartedSounds, ()));
} // namespace SpaceShooter
