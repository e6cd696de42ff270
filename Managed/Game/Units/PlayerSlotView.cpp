/*
 * Switches the children and not its own object, so hiding them does not disable the component that
 * has to show them again. With a playerCount of 1, slot 0 shows its children and slot 1 hides
 * them.
 */
#include "Managed/Game/Units/PlayerSlotView.h"

#include "Managed/Game/Units/UnitRegistry.h"

namespace SpaceShooter
{
void PlayerSlotView_o::Start()
{
    Check();
}

void PlayerSlotView_o::OnEnable()
{
    Check();
}

void PlayerSlotView_o::Check()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(registry))
        return;
    const bool show = slotIndex < registry->playerCount;
    DorodEngine::Transform_o* own = get_transform();
    const int32_t children = own->get_childCount();
    for (int32_t i = 0; i < children; ++i)
        own->GetChild(i)->get_gameObject()->SetActive(show);
}
} // namespace SpaceShooter
