/*
 * Counts the catalogue's level names, an unassigned array being zero levels.
 */
#include "Managed/Game/Levels/LevelCatalogue.h"

namespace SpaceShooter
{
int32_t LevelCatalogue_o::get_LevelCount()
{
    return levelNames == nullptr ? 0 : static_cast<int32_t>(levelNames->maxLength);
}
} // namespace SpaceShooter
