/*
 * Builds the save file's paths from fileName on each call, so a changed name takes effect in both
 * at once.
 */
#include "Managed/Game/Gameplay/JsonStore.h"

#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
vo::Vo2ZozString* JsonStore_o::get_Path()
{
    return GameUtil_o::PersistentPath(fileName);
}

vo::Vo2ZozString* JsonStore_o::get_LegacyPath()
{
    return GameUtil_o::DocumentsPath(fileName);
}

void AltJsonStore_o::Constructor()
{
    fileName = VO_LITERAL("savedata-alt.json");
    encrypted = true;
}
} // namespace SpaceShooter
