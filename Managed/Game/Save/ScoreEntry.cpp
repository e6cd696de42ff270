/*
 * Ranks entries with a three-way comparison that parses the date texts only when two scores tie.
 */
#include "Managed/Game/Save/ScoreEntry.h"

#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter::Records
{
int64_t ScoreEntry_o::get_Date()
{
    // Text that does not parse gives 0, ranking before later dates.
    return GameUtil_o::ParseOrDefault(dateText, 0);
}

int32_t ScoreEntry_o::Compare(ScoreEntry_o* a, ScoreEntry_o* b)
{
    vo::NullCheck(a);
    vo::NullCheck(b);
    if (a->score != b->score)
        return a->score > b->score ? -1 : 1;
    int64_t first = a->get_Date();
    int64_t second = b->get_Date();
    if (first == second)
        return 0;
    return first < second ? -1 : 1;
}
} // namespace SpaceShooter::Records
