/*
 * Runs the callback lists, where a null field stands for an empty list and is skipped without a
 * call.
 */
#include "Managed/Game/Weapons/ProjectileSource.h"

namespace SpaceShooter
{
void ProjectileSource_o::RaiseBegin()
{
    if (onBegin != nullptr)
        onBegin->Invoke();
}

bool ProjectileSource_o::RaiseHit(DorodEngine::GameObject_o* hitObject)
{
    return onHit != nullptr && onHit->Invoke(this, hitObject);
}

void ProjectileSource_o::RaiseEnd()
{
    if (onEnd != nullptr)
        onEnd->Invoke();
}
} // namespace SpaceShooter
