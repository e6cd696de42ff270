/*
 * Applies the configuration switch once, in Start; a null configuration counts as off, so the
 * object is deactivated.
 */
#include "Managed/Game/Menus/ConfigGatedObject.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Services/GameConfig.h"

namespace SpaceShooter
{
void ConfigGatedObject_o::Start()
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    get_gameObject()->SetActive(config != nullptr && config->optionalItemVisible);
}
} // namespace SpaceShooter
