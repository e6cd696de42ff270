#include "Managed/Game/Entity/CollisionRelay.h"

#include "Managed/DorodEngine/Object.h"

namespace SpaceShooter
{
void CollisionRelay_o::SetValueInChildren(DorodEngine::GameObject_o* go, int32_t amount)
{
    if (!DorodEngine::Object_o::op_Implicit(go))
        return;
    vo::Array<CollisionRelay_o*>* relays = DorodEngine::GameObject_GetComponentsInChildrenOf<CollisionRelay_o>(go, true);
    for (int32_t i = 0; i < static_cast<int32_t>(relays->maxLength); ++i)
        relays->At(i)->value = amount;
}
} // namespace SpaceShooter
