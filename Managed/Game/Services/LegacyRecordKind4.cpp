/*
 * Answers kind 4 for its record and upgrades it by changing nothing.
 */
#include "Managed/Game/Services/LegacyRecordKind4.h"

namespace SpaceShooter
{
int32_t LegacyRecordKind4_o::get_Kind()
{
    return 4;
}

void LegacyRecordKind4_o::Upgrade(vo::Vo2ZozString*, vo::Vo2ZozString*) {}
} // namespace SpaceShooter
