/*
 * Records in one flag whether Show or Hide ran last.
 */
#include "Managed/Game/Levels/MenuButtonGroup.h"

namespace SpaceShooter
{
void MenuButtonGroup_o::Show()
{
    shown = true;
}

void MenuButtonGroup_o::Hide()
{
    shown = false;
}
} // namespace SpaceShooter
