/*
 * Runs the game's sound: play and create calls put GameSound handles in one shared list, and
 * Update sweeps that list to free those that are done. soundEnabled, decided in Start, gates
 * nearly every call, while settings or a bus left unset turns the calls that need it into no-ops.
 * Banks are counted by name so that several users can share one load. A single audio target is
 * kept under the manager's transform and reached through interface slots.
 */
#include "Managed/Game/Audio/GameAudio.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Resources.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/Audio/StudioBankLoader.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/AudioStudio/AudioStudio.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string>

namespace SpaceShooter
{
namespace
{
// A plain cast with no lookup, so callers test the handle for 0 first.
audiostudio::Bus* GameAudioBusOf(intptr_t handle)
{
    return reinterpret_cast<audiostudio::Bus*>(handle);
}

bool GameAudioHasText(vo::Vo2ZozString* text)
{
    return text != nullptr && vo::StringLength(text) > 0;
}
} // namespace

// Set-up, the sweep and the end.
void GameAudio_o::Start()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    // A missing configuration counts as sound on; only an explicit soundOff silences the game.
    soundEnabled = !(config != nullptr && config->soundOff);
    if (!soundEnabled)
        return;
    DorodEngine::GameObject_AddComponentOf<StudioListener_o>(get_gameObject());
    auto* prefab = vo::As<DorodEngine::GameObject_o>(DorodEngine::Resources_o::Load(vo_GetStatics()->kPrefabPath));
    if (DorodEngine::Object_o::op_Implicit(prefab))
    {
        settings = DorodEngine::GameObject_GetComponentOf<GameAudioSettings_o>(prefab);
        StudioBankLoader_o* loader = DorodEngine::GameObject_GetComponentOf<StudioBankLoader_o>(prefab);
        // The loader has to run before the buses are requested below, since they are expected to
        // come from the banks it loads.
        if (DorodEngine::Object_o::op_Implicit(loader))
            loader->Load();
    }
    else if (!missingPrefabLogged)
    {
        missingPrefabLogged = true;
        // A build without sound data (a bench, a tool's scene) plays silent.
        DorodEngine::Debug_o::LogWarning(vo::Concat("GameAudio: no audio prefab at ", vo_GetStatics()->kPrefabPath));
    }
    // Without the prefab no bank was loaded here, so a missing bus is
    // expected then and only a warning.
    const bool prefabLoaded = settings != nullptr;
    const auto reportMissingBus = [prefabLoaded](vo::Vo2ZozString* path) {
        vo::Vo2ZozString* message = vo::Concat("GameAudio: bus not found: ", path);
        if (prefabLoaded)
            DorodEngine::Debug_o::LogError(message);
        else
            DorodEngine::Debug_o::LogWarning(message);
    };
    // A missing bus ends the set-up there (a missing first leaves both unset).
    audiostudio::Bus* bus = nullptr;
    // Until a bus is found its handle stays 0, which is what SetMuted and the volume setters test
    // before using it.
    if (audiostudio::System::Get().getBus(DorodEngine::support::Utf8(vo_GetStatics()->kBusAPath), &bus) !=
        audiostudio::kResultOk)
    {
        reportMissingBus(vo_GetStatics()->kBusAPath);
        return;
    }
    busA = reinterpret_cast<intptr_t>(bus);
    if (audiostudio::System::Get().getBus(DorodEngine::support::Utf8(vo_GetStatics()->kBusBPath), &bus) !=
        audiostudio::kResultOk)
    {
        reportMissingBus(vo_GetStatics()->kBusBPath);
        return;
    }
    busB = reinterpret_cast<intptr_t>(bus);
}

void GameAudio_o::Update()
{
    if (!soundEnabled)
        return;
    // Going from the last index down keeps RemoveAt from shifting entries not yet visited: with
    // three sounds, removing index 1 moves the old index 2 into its place, and that one has
    // already been handled.
    for (int32_t i = sounds->Count() - 1; i >= 0; --i)
    {
        GameSound_o* sound = sounds->At(i);
        sound->Update();
        // A sound that is still playing is never freed here. Once it has stopped, a self-releasing
        // one goes at once, and an owned one when game time reaches its releaseAt.
        if (!sound->isPlaying && (sound->autoRelease || DorodEngine::Time_o::get_time() >= sound->releaseAt))
        {
            GameSound_o::ReleaseInstance(sound->instance);
            // Cleared because the caller may still hold this GameSound, and it must not keep the
            // address of a released instance.
            sound->instance = 0;
            sounds->RemoveAt(i);
        }
    }
}

// Quit and destroy both end here. The first call empties the list, so a second one finds nothing
// to do. Entries stay in place during the loop and are dropped together by Clear.
void GameAudio_o::Flush()
{
    for (int32_t i = sounds->Count() - 1; i >= 0; --i)
    {
        GameSound_o* sound = sounds->At(i);
        sound->Update();
        if (sound->autoRelease && !sound->isPlaying)
        {
            GameSound_o::ReleaseInstance(sound->instance);
            sound->instance = 0;
        }
    }
    sounds->Clear();
}

void GameAudio_o::OnApplicationQuit()
{
    Flush();
}

void GameAudio_o::OnDestroy()
{
    Flush();
}

// Called for both pausing and resuming; the flag is handed on as it is.
void GameAudio_o::OnApplicationPause(bool paused)
{
    PauseAll(paused);
}

void GameAudio_o::PauseAll(bool paused)
{
    if (!soundEnabled)
        return;
    for (int32_t i = sounds->Count() - 1; i >= 0; --i)
        if (sounds->At(i)->isPlaying)
            sounds->At(i)->SetPaused(paused);
}
} // namespace SpaceShooter

// Sounds.
namespace SpaceShooter
{
void GameAudio_o::PlaySound(vo::Vo2ZozString* path)
{
    PlaySound(path, nullptr);
}

// Plays a sound nobody needs to hold on to: the list keeps it, and Update frees it after it ends.
// follow may be null, as the one-argument overload passes it.
void GameAudio_o::PlaySound(vo::Vo2ZozString* path, DorodEngine::Transform_o* follow)
{
    if (!soundEnabled || !GameAudioHasText(path))
        return;
    float last = 0.0f;
    // Holds back near-simultaneous repeats of one path: after a start at 5.000, a request at 5.008
    // is dropped and one at 5.020 plays. Unscaled time keeps this window the same when the game is
    // slowed or paused.
    if (lastStartTimes->TryGetValue(path, &last) && DorodEngine::Time_o::get_unscaledTime() - last <= 0.01f)
        return;
    GameLog_o::Log(vo::Concat("GameAudio: play ", path));
    // Noted before the handle is made, so the path appears among the started sounds even when
    // Create returns null.
    NoteStart(path);
    GameSound_o* sound = GameSound_o::Create(path);
    if (sound == nullptr)
        return;
    sounds->Add(sound);
    lastStartTimes->Set(path, DorodEngine::Time_o::get_unscaledTime());
    // Both fields are set before Play, so the sound already knows its owner rule and its transform
    // when it starts.
    sound->autoRelease = true;
    sound->followTransform = follow;
    sound->Play();
}

// Listing the sound is what lets Update drive it and what makes StopSound and ReleaseSound accept
// it. autoRelease is not set here, and the result is null when sound is off, the path is empty or
// no handle could be made.
GameSound_o* GameAudio_o::CreateSound(vo::Vo2ZozString* path)
{
    if (!soundEnabled || !GameAudioHasText(path))
        return nullptr;
    GameSound_o* sound = GameSound_o::Create(path);
    if (sound != nullptr)
        sounds->Add(sound);
    return sound;
}

void GameAudio_o::StopSound(GameSound_o* sound)
{
    // A sound no longer in the list, because it was swept, released or flushed, is ignored, so
    // stopping it late does nothing.
    if (!soundEnabled || sound == nullptr || !sounds->Contains(sound))
        return;
    sound->Stop();
    // The sound stays listed so that Update can free it: stopped at 10.0, it may go from 12.0 on,
    // provided it is no longer playing.
    sound->releaseAt = DorodEngine::Time_o::get_time() + 2.0f;
}

// Ends the sound without the delay StopSound leaves. Taking it off the list makes a second call
// with the same handle a no-op.
void GameAudio_o::ReleaseSound(GameSound_o* sound)
{
    if (!soundEnabled || sound == nullptr || !sounds->Contains(sound))
        return;
    sound->StopImmediate();
    sound->Release();
    sounds->Remove(sound);
}

// Self-releasing and owned sounds alike are stopped and released, so handles held by callers are
// no longer accepted by StopSound or ReleaseSound afterwards.
void GameAudio_o::StopAll()
{
    if (!soundEnabled)
        return;
    for (int32_t i = sounds->Count() - 1; i >= 0; --i)
    {
        sounds->At(i)->Stop();
        sounds->At(i)->Release();
    }
    sounds->Clear();
    GameLog_o::Log(VO_LITERAL("GameAudio: all sounds stopped"));
}

// Plays without a GameSound: the instance never enters the list, so StopAll, PauseAll and the
// sweep do not reach it, and the repeat window of PlaySound does not apply.
void GameAudio_o::PlayOneShot(vo::Vo2ZozString* path)
{
    if (!soundEnabled || !GameAudioHasText(path))
        return;
    NoteStart(path);
    auto* instance = reinterpret_cast<audiostudio::EventInstance*>(GameSound_o::CreateInstance(path));
    if (instance == nullptr)
        return;
    audiostudio::Attributes3D origin;
    origin.position = audiostudio::Vector3{0.0f, 0.0f, 0.0f};
    origin.velocity = audiostudio::Vector3{0.0f, 0.0f, 0.0f};
    // Forward and up are unit vectors at right angles, giving the event a proper orientation at
    // the origin.
    origin.forward = audiostudio::Vector3{0.0f, 0.0f, 1.0f};
    origin.up = audiostudio::Vector3{0.0f, 1.0f, 0.0f};
    instance->set3DAttributes(origin);
    instance->start();
    // Released right after the start because no reference is kept that could release it later.
    instance->release();
}

// Without settings (no audio prefab) the presets play nothing.
#define DOROD_GAME_AUDIO_PRESET(N)                                                                                     \
    void GameAudio_o::PlayPresetSound##N()                                                                             \
    {                                                                                                                  \
        GameLog_o::Log(VO_LITERAL("GameAudio: preset sound " #N));                                                     \
        if (soundEnabled && settings != nullptr)                                                                       \
            PlayOneShot(settings->presetSound##N);                                                                     \
    }
// Each line defines one method, with the number pasted into both the method name and the settings
// field. The request is logged before the checks, so it leaves a trace even when nothing plays; an
// empty preset path is turned away by PlayOneShot.
DOROD_GAME_AUDIO_PRESET(1)
DOROD_GAME_AUDIO_PRESET(2)
DOROD_GAME_AUDIO_PRESET(3)
DOROD_GAME_AUDIO_PRESET(4)
DOROD_GAME_AUDIO_PRESET(5)
DOROD_GAME_AUDIO_PRESET(6)
DOROD_GAME_AUDIO_PRESET(7)
#undef DOROD_GAME_AUDIO_PRESET

vo::Vo2ZozString* GameAudio_o::get_PresetSound7Path()
{
    return settings != nullptr ? settings->presetSound7 : nullptr;
}

void GameAudio_o::NoteStart(vo::Vo2ZozString* path)
{
    StartedSoundList* list = GetStartedSounds();
    // Dropping the oldest entry first keeps the list at 64 or fewer: the 65th start pushes out the
    // first.
    if (list->Count() >= 64)
        list->RemoveAt(0);
    list->Add(path);
    GameLog_o::Log(vo::Concat("sound ", path));
}

// The list is static, shared by all instances, and made on first use, so callers should come
// through here and not read the field, which may still be null.
StartedSoundList* GameAudio_o::GetStartedSounds()
{
    vo_Statics* statics = vo_GetStatics();
    if (statics->startedSounds == nullptr)
        statics->startedSounds = StartedSoundList::New();
    return statics->startedSounds;
}

void GameAudio_o::ClearStartedSounds()
{
    GetStartedSounds()->Clear();
}
} // namespace SpaceShooter

// Banks and buses.
namespace SpaceShooter
{
// Only the first request for a name reaches the studio; later ones raise the count, so each
// successful LoadBank needs its own UnloadBank.
void GameAudio_o::LoadBank(vo::Vo2ZozString* bank)
{
    if (!soundEnabled || !GameAudioHasText(bank))
        return;
    // A bank already loaded gains a reference; a failed load counts none.
    int32_t references = 0;
    if (bankReferences->TryGetValue(bank, &references) && references > 0)
    {
        bankReferences->Set(bank, references + 1);
        return;
    }
    vo::Vo2ZozString* path = StudioBankLoader_o::BankPath(bank);
    audiostudio::Bank* loaded = nullptr;
    if (path == nullptr ||
        audiostudio::System::Get().loadBankFile(DorodEngine::support::Utf8(path), &loaded) != audiostudio::kResultOk)
    {
        // No count was stored, so a later call for the same bank tries the load again.
        DorodEngine::Debug_o::LogError(vo::Concat("GameAudio: bank not loaded: ", bank));
        return;
    }
    bankReferences->Set(bank, 1);
    loaded->loadSampleData();
}

// Gives back one reference. A bank loaded twice goes from 2 to 1 on the first call and is unloaded
// on the second; a name without a count is ignored.
void GameAudio_o::UnloadBank(vo::Vo2ZozString* bank)
{
    int32_t references = 0;
    if (!soundEnabled || !GameAudioHasText(bank) || !bankReferences->TryGetValue(bank, &references))
        return;
    if (references > 1)
    {
        bankReferences->Set(bank, references - 1);
        return;
    }
    bankReferences->Remove(bank);
    audiostudio::System& studio = audiostudio::System::Get();
    vo::Vo2ZozString* path = StudioBankLoader_o::BankPath(bank);
    if (path == nullptr)
        return;
    const std::string name = DorodEngine::support::Utf8(path);
    // Loaded banks are matched by the same path LoadBank used. The loop ends at the first match,
    // so the bank list is not indexed again after unload.
    for (int32_t i = 0; i < studio.BankCount(); ++i)
        if (studio.GetBank(i)->Name() == name)
        {
            studio.GetBank(i)->unload();
            return;
        }
}

// Reads the count without sound having to be on; a null name or one never loaded answers 0.
int32_t GameAudio_o::GetBankLoads(vo::Vo2ZozString* bank)
{
    int32_t references = 0;
    if (bank != nullptr)
        bankReferences->TryGetValue(bank, &references);
    return references;
}

void GameAudio_o::SetMuted(bool muted)
{
    if (!soundEnabled)
        return;
    GameLog_o::Log(muted ? VO_LITERAL("GameAudio: muted") : VO_LITERAL("GameAudio: unmuted"));
    // The buses are tested separately because Start may have found only the first.
    if (busA != 0)
        GameAudioBusOf(busA)->setMute(muted);
    if (busB != 0)
        GameAudioBusOf(busB)->setMute(muted);
    IsMuted = muted;
}

void GameAudio_o::SetVolume1(int32_t volume)
{
    Volume1 = volume;
    // The volume is a percentage: 75 becomes 0.75. Dividing by 100.0 matters, as an integer
    // division would turn every value below 100 into 0.
    if (soundEnabled && busA != 0)
        GameAudioBusOf(busA)->setVolume(static_cast<float>(volume / 100.0));
}

void GameAudio_o::SetVolume2(int32_t volume)
{
    Volume2 = volume;
    if (soundEnabled && busB != 0)
        GameAudioBusOf(busB)->setVolume(static_cast<float>(volume / 100.0));
}

int32_t GameAudio_o::GetVolume1()
{
    return Volume1;
}

int32_t GameAudio_o::GetVolume2()
{
    return Volume2;
}

bool GameAudio_o::get_IsMuted()
{
    return IsMuted;
}
} // namespace SpaceShooter

// The audio target.
namespace SpaceShooter
{
// Ends the current target, then builds the one for kind. Any kind outside 1 to 3, or missing
// settings, selects no prefab, so the call then only ends the old target. Asking for the same kind
// again makes a fresh instance.
void GameAudio_o::SetTarget(int32_t kind)
{
    if (!soundEnabled)
        return;
    GameLog_o::Log(vo::Format("GameAudio: music {0}", kind));
    DorodEngine::GameObject_o* prefab = nullptr;
    if (settings != nullptr)
        prefab = kind == 1 ? settings->targetPrefab1 : kind == 2 ? settings->targetPrefab2 : kind == 3 ? settings->targetPrefab3 : nullptr;
    if (HasTarget())
    {
        // The outgoing target is sent the value 0 through the slot ApplyValueToTarget uses, before
        // the references to it are dropped.
        vo::CallInterface<void(int32_t)>(target, IAudioTarget_o::vo_Class(), 0, 0);
        target = nullptr;
        targetObject = nullptr;
    }
    if (!DorodEngine::Object_o::op_Implicit(prefab))
        return;
    auto* made = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(prefab));
    if (made == nullptr)
        return;
    made->get_transform()->SetParent(get_transform());
    targetObject = made;
    // The component is looked up by interface, so any class implementing IAudioTarget will do. If
    // the prefab has none, HasTarget answers false and the target calls do nothing.
    target = made->GetComponent(vo::ClassGetSystemType(IAudioTarget_o::vo_Class()));
}

bool GameAudio_o::HasTarget()
{
    // A target is held when its component is alive and its text is not the
    // missing object's marker.
    if (target == nullptr || !DorodEngine::Object_o::op_Implicit(static_cast<DorodEngine::Object_o*>(target)))
        return false;
    // Reached only for a live component, since ToString is called on it.
    return !vo::StringTextEquals(static_cast<DorodEngine::Object_o*>(target)->ToString(), vo_GetStatics()->kNoTarget);
}

// The number after the class picks the interface method: 0 takes the value, 1 the signal, 2 and 3
// the flags. These numbers and the signatures must stay in step with IAudioTarget's declaration.
void GameAudio_o::ApplyValueToTarget(int32_t code)
{
    if (soundEnabled && HasTarget())
        vo::CallInterface<void(int32_t)>(target, IAudioTarget_o::vo_Class(), 0, code);
}

void GameAudio_o::SignalTarget()
{
    if (soundEnabled && HasTarget())
        vo::CallInterface<void()>(target, IAudioTarget_o::vo_Class(), 1);
}

void GameAudio_o::SetTargetFlagA(bool flag)
{
    // Logged ahead of the check, so the flag is traced even without a target.
    GameLog_o::Log(vo::Format("GameAudio: end flag {0}", flag));
    if (soundEnabled && HasTarget())
        vo::CallInterface<void(bool)>(target, IAudioTarget_o::vo_Class(), 2, flag);
}

void GameAudio_o::SetTargetFlagB(bool flag)
{
    if (soundEnabled && HasTarget())
        vo::CallInterface<void(bool)>(target, IAudioTarget_o::vo_Class(), 3, flag);
}
} // namespace SpaceShooter
