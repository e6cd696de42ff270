#include "Managed/Game/Gameplay/UnlockPanel.h"

#include "Managed/DorodEngine/GameObject.h"

namespace SpaceShooter
{
void UnlockPanel_o::ShowItem(int32_t item)
{
    if (item < 1)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    get_gameObject()->SetActive(true);
    shownItem = item;
}
} // namespace SpaceShooter
