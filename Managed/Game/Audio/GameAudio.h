// SpaceShooter.GameAudio: the audio manager (a singleton through
// Singleton<T>). A least form until the game's sound: the enable flag, the
// current target (its object and its IAudioTarget component, set with
// SetTarget) and the four calls that reach the target; each does nothing
// unless sound is enabled and a target is set.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Audio/GameSound.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using GameSoundList = vo::List<GameSound_o*>;
using StartedSoundList = vo::List<vo::Vo2ZozString*>;
} // namespace SpaceShooter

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
    // The music and the sound banks (GameAudioBanks.cpp), recorded and
    // logged until the game's sound: PlayMusic(kind) keeps kinds 1 to 3 and
    // stops the music (0) for any other; LoadBank and UnloadBank count the
    // loads of each bank (one list entry a load; unloading a bank not
    // loaded does nothing).
    FIELD(Public | NonSerialized, int32_t, music),
    FIELD(Public | NonSerialized, StartedSoundList*, bankLoads, StartedSoundList::New()),
    METHOD(Public, void, PlayMusic, (int32_t kind)),
    METHOD(Public, void, LoadBank, (vo::Vo2ZozString * bank)),
    METHOD(Public, void, UnloadBank, (vo::Vo2ZozString * bank)),
    METHOD(Public, int32_t, GetBankLoads, (vo::Vo2ZozString * bank)),
    // Makes target (a component implementing IAudioTarget, or null) the
    // current target.
    METHOD(Public, void, SetTarget, (vo::Vo2ZozObject * component)),
    METHOD(Public, bool, HasTarget, ()),
    METHOD(Public, void, ApplyValueToTarget, (int32_t code)),
    METHOD(Public, void, SignalTarget, ()),
    METHOD(Public, void, SetTargetFlagA, (bool flag)),
    METHOD(Public, void, SetTargetFlagB, (bool flag)),
    // Sound instances: CreateSound gives a new GameSound for an event path
    // (null while sound is disabled or for a null path); ReleaseSound stops
    // one, marks it released and forgets it (null or unknown: nothing).
    // Each writes one line to the game log.
    FIELD(Private | NonSerialized, GameSoundList*, sounds, GameSoundList::New()),
    METHOD(Public, GameSound_o*, CreateSound, (vo::Vo2ZozString * path)),
    METHOD(Public, void, ReleaseSound, (GameSound_o * sound)),
    // Every listed sound stopped and released, from the last to the first,
    // then the list emptied (one game log line).
    METHOD(Public, void, StopAll, ()),
    // The menus' and results' calls; until the game's sound each writes one
    // game log line. PlaySound skips an empty path and the path it started
    // less than 0.01 s of unscaled time ago; PlayTrack (while the music
    // switch is on) takes tracks 1 to 3 and nothing else. The two flag calls
    // reach the target as SetTargetFlagA and SetTargetFlagB do.
    FIELD(Public | NonSerialized, bool, musicOn, true),
    FIELD(Public | NonSerialized, int32_t, currentTrack),
    FIELD(Private | NonSerialized, vo::Vo2ZozString*, lastSoundPath),
    FIELD(Private | NonSerialized, float, lastSoundTime),
    METHOD(Public, void, PlayPresetSound1, ()),
    METHOD(Public, void, PlayPresetSound2, ()),
    // The sound setting's mute flag (the game's two sound buses follow it).
    FIELD(Public | NonSerialized, bool, muted),
    METHOD(Public | SpecialName, bool, get_Muted, ()),
    METHOD(Public, void, SetMuted, (bool flag)),
    METHOD(Public, void, PlayPresetSound3, ()),
    METHOD(Public, void, PlayPresetSound4, ()),
    METHOD(Public, void, PlayPresetSound5, ()),
    METHOD(Public, void, PlayPresetSound6, ()),
    // The seventh preset path (the pickers' browse loop), not played.
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, presetSound7),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_PresetSound7Path, ()),
    METHOD(Public, void, PlayTrack, (int32_t track)),
    METHOD(Public, void, ApplyEndFlagToTarget, (bool flag)),
    METHOD(Public, void, ApplyFlagToTarget, (bool flag)),
    // One-shot sounds: PlaySound (path) is PlaySoundFollowing (path, null);
    // PlaySoundFollowing (path, the object whose position the sound
    // follows) writes its game log line and notes the start. Until the
    // sound runtime is in, a start is only noted: NoteStart keeps the last
    // 64 paths started (one-shots and handles alike, in startedSounds, which
    // tests read) and logs "sound <path>".
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, lastFollowed),
    STATIC_FIELD(Public, StartedSoundList*, startedSounds),
    METHOD(Public, void, PlaySound, (vo::Vo2ZozString * path)),
    METHOD(Public, void, PlaySoundFollowing, (vo::Vo2ZozString * path, DorodEngine::GameObject_o* follow)),
    STATIC_METHOD(Public, void, NoteStart, (vo::Vo2ZozString * path)),
    STATIC_METHOD(Public, StartedSoundList*, GetStartedSounds, ()),
    STATIC_METHOD(Public, void, ClearStartedSounds, ()));
} // namespace SpaceShooter
