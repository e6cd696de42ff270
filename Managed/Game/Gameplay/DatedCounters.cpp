/*
 * Ties four counters to one date, so that a merge takes the later-dated set whole instead of
 * mixing counters from two records.
 */
#include "Managed/Game/Gameplay/DatedCounters.h"

#include "Managed/Game/Levels/GameUtil.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

namespace SpaceShooter
{
int64_t DatedCounters_o::GetDateTicks()
{
    return GameUtil_o::ParseOrDefault(dateText, 0);
}

void DatedCounters_o::NormalizeDate()
{
    dateText = vo::DateTime::FromTicks(GetDateTicks()).ToString();
}

void DatedCounters_o::Merge(DatedCounters_o* other)
{
    // Equal dates return here too: on a tie this record keeps its own counters.
    if (vo::NullCheck(other)->GetDateTicks() <= GetDateTicks())
        return;
    dateText = other->dateText;
    counter1 = other->counter1;
    counter2 = other->counter2;
    counter3 = other->counter3;
    counter4 = other->counter4;
}
} // namespace SpaceShooter
