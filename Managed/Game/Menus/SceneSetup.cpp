#include "Managed/Game/Menus/SceneSetup.h"

namespace SpaceShooter
{
void SceneSetup_o::Prepare()
{
}
} // namespace SpaceShooter
