// The enemies' one-shot sounds: an event path played once through the
// audio manager (GameAudio::PlaySound: empty paths play nothing); nothing
// while the manager is shut down.
#pragma once

#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
inline void PlayEnemySound(vo::Vo2ZozString* path)
{
    if (path == nullptr || vo::StringLength(path) == 0)
        return;
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlaySound(path);
}
} // namespace SpaceShooter
