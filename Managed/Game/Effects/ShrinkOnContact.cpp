/*
 * Shrinks a target when contact damage arrives and grows it back over time. Awake registers the
 * damage handler; the handler and Update both change the shared scale, clamped to 0.3 to 1, and
 * apply it at once.
 */
#include "Managed/Game/Effects/ShrinkOnContact.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Entity/CollisionRelay.h"

namespace SpaceShooter
{
void ShrinkOnContact_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
    CollisionRelay_o::AddHandler(
        get_gameObject(), CollisionHandler_o::New(this, vo::ClassGetMethod(ShrinkOnContact_o::vo_Class(), "OnContactDamage", 3)));
}

void ShrinkOnContact_o::OnEnable()
{
    scale = 1.0f;
    ApplyScale(scale);
}

void ShrinkOnContact_o::Update()
{
    scale = GameUtil_o::ClampBetween(scale + growPerSecond * DorodEngine::Time_o::get_deltaTime(), 0.3f, 1.0f);
    ApplyScale(scale);
}

void ShrinkOnContact_o::OnContactDamage(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t damage)
{
    // With shrinkPerDamage at 0.1, 3 damage takes 1.0 to 0.7, and 9 would stop at 0.3.
    scale = GameUtil_o::ClampBetween(scale - shrinkPerDamage * static_cast<float>(damage), 0.3f, 1.0f);
    ApplyScale(scale);
}

void ShrinkOnContact_o::ApplyScale(float x)
{
    if (DorodEngine::Object_o::op_Implicit(target))
        target->set_localScale(DorodEngine::Vector3_v{x, x, x});
}
} // namespace SpaceShooter
