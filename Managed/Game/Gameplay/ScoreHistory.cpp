#include "Managed/Game/Gameplay/ScoreHistory.h"

namespace SpaceShooter
{
void ScoreHistory_o::NormalizeDates() {}

void ScoreHistory_o::Merge(ScoreHistory_o* other)
{
    if (vo::NullCheck(other)->bestScore > bestScore)
        bestScore = other->bestScore;
}
} // namespace SpaceShooter
