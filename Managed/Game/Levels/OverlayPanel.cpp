/*
 * Flips one flag at once; no fade is run here.
 */
#include "Managed/Game/Levels/OverlayPanel.h"

namespace SpaceShooter
{
void OverlayPanel_o::Show()
{
    showing = true;
}

void OverlayPanel_o::Hide()
{
    showing = false;
}
} // namespace SpaceShooter
