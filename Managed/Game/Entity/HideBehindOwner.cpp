/*
 * Polls the owning entity's depth each frame until it drops below 0, then idles until OnEnable
 * clears the flag.
 */
#include "Managed/Game/Entity/HideBehindOwner.h"

#include "Managed/DorodEngine/Component.h"

namespace SpaceShooter
{
void HideBehindOwner_o::Awake()
{
    ownerEntity = DorodEngine::Component_GetComponentInParentOf<GameEntity_o>(this);
}

void HideBehindOwner_o::OnEnable()
{
    parked = false;
    get_transform()->set_localPosition(DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f});
}

void HideBehindOwner_o::Update()
{
    // A depth of exactly 0 doesn't park; once parked, ownerEntity is no longer read.
    if (parked || !(vo::NullCheck(ownerEntity)->position.depth < 0.0f))
        return;
    parked = true;
    get_transform()->set_position(DorodEngine::Vector3_v{-100000.0f, -100000.0f, -100000.0f});
}
} // namespace SpaceShooter
