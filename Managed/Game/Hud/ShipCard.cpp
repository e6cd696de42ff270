/*
 * Fills a ship's card in one Setup call: both indices are stored in any case, while the picture or
 * name is left as it was if its component or the entry is missing.
 */
#include "Managed/Game/Hud/ShipCard.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Units/UnitRegistry.h"

namespace SpaceShooter
{
void ShipCard_o::Setup(int32_t display, int32_t ship, DorodEngine::GameObject_o* entry)
{
    displayIndex = display;
    shipIndex = ship;
    if (DorodEngine::Object_o::op_Implicit(picture))
        picture->set_sprite(UnitRegistry_o::GetShipSprite(ship, 0));
    if (DorodEngine::Object_o::op_Implicit(nameText) && DorodEngine::Object_o::op_Implicit(entry))
        nameText->set_text(entry->get_name());
}
} // namespace SpaceShooter
