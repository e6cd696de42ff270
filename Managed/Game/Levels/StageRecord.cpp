/*
 * Stores the stage number, then hands the record to listeners, even when unchanged.
 */
#include "Managed/Game/Levels/StageRecord.h"

namespace SpaceShooter
{
void StageRecord_o::SetNumber(int32_t value)
{
    number = value;
    if (changed != nullptr)
        changed->Invoke(this);
}
} // namespace SpaceShooter
