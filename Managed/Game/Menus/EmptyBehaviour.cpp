/*
 * Supplies the empty Start and Update of a component without behaviour.
 */
#include "Managed/Game/Menus/EmptyBehaviour.h"

namespace SpaceShooter
{
void EmptyBehaviour_o::Start() {}

void EmptyBehaviour_o::Update() {}
} // namespace SpaceShooter
