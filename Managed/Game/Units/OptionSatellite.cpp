#include "Managed/Game/Units/OptionSatellite.h"

namespace SpaceShooter
{
void OptionSatellite_o::Release()
{
}

void OptionSatellite_o::SetBlinking(bool)
{
}

void OptionSatellite_o::ShowOverlay(float)
{
}
} // namespace SpaceShooter
