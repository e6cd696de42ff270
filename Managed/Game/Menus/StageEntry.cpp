/*
 * Defines an empty constructor, so a new entry keeps its default values.
 */
#include "Managed/Game/Menus/StageEntry.h"

namespace SpaceShooter
{
void StageEntry_o::Constructor()
{
}
} // namespace SpaceShooter
