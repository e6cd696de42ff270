/*
 * Runs an action through slot 0 of its interface, passing the action through NullCheck first.
 */
#include "Managed/Game/Weapons/ISpawnAction.h"

namespace SpaceShooter
{
void ISpawnAction_Run(vo::Vo2ZozObject* action, DorodEngine::GameObject_o* source)
{
    vo::CallInterface<void(DorodEngine::GameObject_o*)>(vo::NullCheck(action), ISpawnAction_o::vo_Class(), 0, source);
}
} // namespace SpaceShooter
