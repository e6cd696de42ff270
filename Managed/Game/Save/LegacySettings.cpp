/*
 * Reports record kind 1 and leaves its fields unchanged on upgrade.
 */
#include "Managed/Game/Save/LegacySettings.h"

namespace SpaceShooter
{
int32_t LegacySettings_o::get_Kind()
{
    return 1;
}

void LegacySettings_o::Upgrade(vo::Vo2ZozString*, vo::Vo2ZozString*) {}
} // namespace SpaceShooter
