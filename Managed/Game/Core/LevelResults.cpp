/*
 * Leaves the constructor empty: the field initialiser already allocates the values.
 */
#include "Managed/Game/Core/LevelResults.h"

namespace SpaceShooter
{
void LevelResults_o::Constructor()
{
}
} // namespace SpaceShooter
