// The enemies' one-shot sounds: an event path played once through the game
// log's sound line (empty and null paths play nothing). The audio manager's
// own one-shot call takes its place once the game's sound has it.
#pragma once

#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
inline void PlayEnemySound(vo::Vo2ZozString* path)
{
    if (path == nullptr || vo::StringLength(path) == 0)
        return;
    GameLog_o::Log(vo::Concat("GameAudio: play ", path));
}
} // namespace SpaceShooter
