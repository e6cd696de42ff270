#include "Managed/Game/Audio/GameSound.h"

#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/GameLog.h"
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
    lastValue = value;
    GameLog_o::Log(vo::Format("GameSound: {0} {1} = {2}", path, name, value));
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
