#include "Managed/Game/Audio/GameSound.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void GameSound_o::Play()
{
    if (released)
        return;
    playing = true;
    GameAudio_o::NoteStart(path);
}

void GameSound_o::Stop()
{
    if (released)
        return;
    playing = false;
    GameLog_o::Log(vo::Concat("GameSound: stop ", path));
}

void GameSound_o::SetParameter(vo::Vo2ZozString* name, float value)
{
    if (released)
        return;
    if (fadeName != nullptr && vo::EqualityComparer<vo::Vo2ZozString*>::Equals(fadeName, name))
        fadeName = nullptr;
    lastValue = value;
    lastName = name;
    GameLog_o::Log(vo::Format("GameSound: {0} {1} = {2}", path, name, value));
}

void GameSound_o::FadeParameter(vo::Vo2ZozString* name, float duration, float from, float to)
{
    if (released)
        return;
    fadeName = name;
    fadeFrom = from;
    fadeTo = to;
    fadeStart = DorodEngine::Time_o::get_unscaledTime();
    fadeDuration = duration;
    lastValue = from;
    lastName = name;
    GameLog_o::Log(vo::Format("GameSound: {0} {1} fades {2} to {3} over {4} s", path, name, from, to, duration));
}

float GameSound_o::GetParameter(vo::Vo2ZozString* name)
{
    if (fadeName != nullptr && vo::EqualityComparer<vo::Vo2ZozString*>::Equals(fadeName, name))
    {
        if (fadeDuration <= 0.0f)
            return fadeTo;
        const float t = (DorodEngine::Time_o::get_unscaledTime() - fadeStart) / fadeDuration;
        return DorodEngine::Mathf_v::Lerp(fadeFrom, fadeTo, t);
    }
    if (lastName != nullptr && vo::EqualityComparer<vo::Vo2ZozString*>::Equals(lastName, name))
        return lastValue;
    return 0.0f;
}

void GameSound_o::NotifyFlag(bool flag)
{
    if (onFlag != nullptr)
        onFlag->Invoke(flag);
}
} // namespace SpaceShooter

// Stopping at once and the release.
namespace SpaceShooter
{
void GameSound_o::StopImmediately()
{
    if (released)
        return;
    playing = false;
    GameLog_o::Log(vo::Concat("GameSound: stop now ", path));
}

void GameSound_o::Release()
{
    playing = false;
    released = true;
    follow = nullptr;
}
} // namespace SpaceShooter
