/*
 * Plain data whose constructor body sets no field itself.
 */
#include "Managed/Game/Menus/ChoiceEntry.h"

namespace SpaceShooter
{
void ChoiceEntry_o::Constructor()
{
}
} // namespace SpaceShooter
