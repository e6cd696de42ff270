#include "Managed/Game/Audio/GameAudio.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void GameAudio_o::SetTarget(vo::Vo2ZozObject* component)
{
    if (component != nullptr && vo::IsInst(component, IAudioTarget_o::vo_Class()) == nullptr)
        component = nullptr;
    target = component;
    targetObject = component != nullptr ? static_cast<DorodEngine::Component_o*>(component)->get_gameObject() : nullptr;
}

bool GameAudio_o::HasTarget()
{
    return target != nullptr && DorodEngine::Object_o::op_Implicit(static_cast<DorodEngine::Object_o*>(target));
}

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
    if (soundEnabled && HasTarget())
        vo::CallInterface<void(bool)>(target, IAudioTarget_o::vo_Class(), 2, flag);
}

void GameAudio_o::SetTargetFlagB(bool flag)
{
    if (soundEnabled && HasTarget())
        vo::CallInterface<void(bool)>(target, IAudioTarget_o::vo_Class(), 3, flag);
}

void GameAudio_o::PlayPresetSound1()
{
    GameLog_o::Log(VO_LITERAL("GameAudio: preset sound 1"));
}

void GameAudio_o::PlayPresetSound2()
{
    GameLog_o::Log(VO_LITERAL("GameAudio: preset sound 2"));
}

void GameAudio_o::PlayPresetSound3()
{
    GameLog_o::Log(VO_LITERAL("GameAudio: preset sound 3"));
}

void GameAudio_o::PlayPresetSound6()
{
    GameLog_o::Log(VO_LITERAL("GameAudio: preset sound 6"));
}

vo::Vo2ZozString* GameAudio_o::get_PresetSound7Path()
{
    return presetSound7;
}

void GameAudio_o::PlayPresetSound4()
{
    GameLog_o::Log(VO_LITERAL("GameAudio: preset sound 4"));
}

void GameAudio_o::PlayPresetSound5()
{
    GameLog_o::Log(VO_LITERAL("GameAudio: preset sound 5"));
}

void GameAudio_o::PlayTrack(int32_t track)
{
    if (!musicOn || track < 1 || track > 3)
        return;
    currentTrack = track;
    GameLog_o::Log(vo::Format("GameAudio: track {0}", track));
}

void GameAudio_o::ApplyEndFlagToTarget(bool flag)
{
    GameLog_o::Log(vo::Format("GameAudio: end flag {0}", flag));
    SetTargetFlagA(flag);
}

void GameAudio_o::ApplyFlagToTarget(bool flag)
{
    GameLog_o::Log(vo::Format("GameAudio: pause flag {0}", flag));
    SetTargetFlagB(flag);
}
} // namespace SpaceShooter

// Sound instances.
namespace SpaceShooter
{
GameSound_o* GameAudio_o::CreateSound(vo::Vo2ZozString* path)
{
    if (!soundEnabled || path == nullptr)
    {
        GameLog_o::Log(vo::Concat("GameAudio: no sound for ", path));
        return nullptr;
    }
    GameSound_o* sound = vo::New<GameSound_o>();
    sound->path = path;
    sounds->Add(sound);
    GameLog_o::Log(vo::Concat("GameAudio: sound ", path));
    return sound;
}

void GameAudio_o::ReleaseSound(GameSound_o* sound)
{
    if (sound == nullptr || !sounds->Remove(sound))
        return;
    sound->playing = false;
    sound->released = true;
    GameLog_o::Log(vo::Concat("GameAudio: released ", sound->path));
}

void GameAudio_o::StopAll()
{
    if (!soundEnabled)
        return;
    for (int32_t i = sounds->Count() - 1; i >= 0; --i)
    {
        GameSound_o* sound = sounds->At(i);
        if (sound == nullptr)
            continue;
        sound->Stop();
        sound->released = true;
    }
    sounds->Clear();
    GameLog_o::Log(VO_LITERAL("GameAudio: all sounds stopped"));
}
} // namespace SpaceShooter

// One-shot sounds and the notes of started sounds.
namespace SpaceShooter
{
void GameAudio_o::PlaySound(vo::Vo2ZozString* path)
{
    PlaySoundFollowing(path, nullptr);
}

void GameAudio_o::PlaySoundFollowing(vo::Vo2ZozString* path, DorodEngine::GameObject_o* follow)
{
    if (path == nullptr || path->length == 0)
        return;
    const float now = DorodEngine::Time_o::get_unscaledTime();
    if (lastSoundPath != nullptr && vo::StringTextEquals(lastSoundPath, path) && now - lastSoundTime < 0.01f)
        return;
    lastSoundPath = path;
    lastSoundTime = now;
    GameLog_o::Log(vo::Concat("GameAudio: play ", path));
    // A self-releasing instance: nothing is kept of it but the note and
    // the object it follows.
    lastFollowed = follow;
    NoteStart(path);
}

void GameAudio_o::NoteStart(vo::Vo2ZozString* path)
{
    StartedSoundList* list = GetStartedSounds();
    if (list->Count() >= 64)
        list->RemoveAt(0);
    list->Add(path);
    GameLog_o::Log(vo::Concat("sound ", path));
}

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
bool GameAudio_o::get_Muted()
{
    return muted;
}

void GameAudio_o::SetMuted(bool flag)
{
    muted = flag;
    GameLog_o::Log(flag ? VO_LITERAL("GameAudio: muted") : VO_LITERAL("GameAudio: unmuted"));
}
} // namespace SpaceShooter
