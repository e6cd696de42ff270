#include "Managed/Game/Entity/EnemyList.h"

namespace SpaceShooter
{
void EnemyList_o::Constructor()
{
}

int32_t EnemyList_o::get_Count()
{
    return entities->Count();
}
} // namespace SpaceShooter
