/*
 * Stores both actions as given, without a null check.
 */
#include "Managed/Game/Core/StatePair.h"

namespace SpaceShooter
{
void StatePair_v::Constructor(StateAction_o* enterAction, StateAction_o* updateAction)
{
    enter = enterAction;
    update = updateAction;
}
} // namespace SpaceShooter
