/*
 * Stores two flags that callers set singly or together; SetFlags writes the second before the
 * first.
 */
#include "Managed/Game/Menus/MenuAnimator.h"

namespace SpaceShooter
{
void MenuAnimator_o::SetFirst(bool value)
{
    firstFlag = value;
}

void MenuAnimator_o::SetSecond(bool value)
{
    secondFlag = value;
}

void MenuAnimator_o::SetFlags(bool first, bool second)
{
    SetSecond(second);
    SetFirst(first);
}
} // namespace SpaceShooter
