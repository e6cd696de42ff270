/*
 * Ranks records by direct comparison rather than subtraction, so extreme scores or ids cannot
 * overflow; equal scores fall back to the id.
 */
#include "Managed/Game/Save/ScoreRecord.h"

namespace SpaceShooter
{
int32_t ScoreRecord_o::Compare(ScoreRecord_o* first, ScoreRecord_o* second)
{
    vo::NullCheck(first);
    vo::NullCheck(second);
    if (first->score != second->score)
        return first->score > second->score ? -1 : 1;
    if (first->id == second->id)
        return 0;
    return first->id < second->id ? -1 : 1;
}
} // namespace SpaceShooter
