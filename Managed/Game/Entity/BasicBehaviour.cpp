#include "Managed/Game/Entity/BasicBehaviour.h"

namespace SpaceShooter
{
bool BasicBehaviour_o::get_Finished()
{
    return finished;
}

void BasicBehaviour_o::set_Finished(bool value)
{
    finished = value;
}
} // namespace SpaceShooter
