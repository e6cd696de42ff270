#include "Managed/Game/Gameplay/PlayRecord.h"

#include "Platform/ScriptingRuntime/VoDateTime.h"

namespace SpaceShooter
{
void PlayRecord_o::CountSync()
{
    syncCount += 1;
}

void PlayRecord_o::StampSync()
{
    lastSyncText = vo::DateTime::Now().ToString();
}

void PlayRecord_o::Normalize()
{
    if (lastSyncText == nullptr)
        lastSyncText = VO_LITERAL("");
}

void PlayRecord_o::Merge(PlayRecord_o* other)
{
    vo::NullCheck(other);
}
} // namespace SpaceShooter
