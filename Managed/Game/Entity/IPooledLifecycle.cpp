/*
 * Forwards both getters through the interface's method table by slot number, so 1 and 2 must match
 * the METHOD order in the header.
 */
#include "Managed/Game/Entity/IPooledLifecycle.h"

namespace SpaceShooter
{
vo::Vo2ZozObject* IPooledLifecycle_get_Linked(vo::Vo2ZozObject* lifecycle)
{
    return vo::CallInterface<vo::Vo2ZozObject*()>(vo::NullCheck(lifecycle), IPooledLifecycle_o::vo_Class(), 1);
}

int32_t IPooledLifecycle_get_StateCode(vo::Vo2ZozObject* lifecycle)
{
    return vo::CallInterface<int32_t()>(vo::NullCheck(lifecycle), IPooledLifecycle_o::vo_Class(), 2);
}
} // namespace SpaceShooter
